/*
 * Runs the purchase-lot form. It edits one lot at a time, either a new one or the current row of a
 * result set loaded by ViewRecords or SeekRecord, and it leaves saving, deleting and the rules on
 * what may change to lot functions such as SaveLot, DeleteLot and LockedLotField. FieldBehaviour
 * reports focus entering and leaving the editable fields to enterField and leaveField, which
 * normalise numbers and dates, look up a new symbol in the register, and fill in brokerage and
 * amounts. form() gathers the fields into a LotForm for every check and save. p_MaintainValue
 * tracks new, view or edit mode, and GammeltTransnummer and VentendeOriginalverdier carry the
 * shown lot's number and its pending original values until the lot is saved or the form is
 * cleared.
 */
#include "transactions/frmKjop.h"

#include "data/Conversions.h"
#include "data/Format.h"
#include "data/Schema.h"
#include "register/Register.h"
#include "settings/Session.h"
#include "shell/CommandSteps.h"
#include "shell/FieldBehaviour.h"
#include "shell/RecordStatusBar.h"
#include "shell/frmMain.h"
#include "transactions/CashLedger.h"
#include "shell/TickerDropDown.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

namespace {

const QString kCaption = QStringLiteral("Kjøp av aksjer");
const QString kSavingStatus = QStringLiteral("Save record...");
const QString kEditingStatus = QStringLiteral("Edit record...");
// Prices brought from the register are shown in this four-decimal format.
const QString &kRegisterKursFormat = kFormatFourDecimals;
const QString kDatoNeedsEditMessage = QStringLiteral("Du må klikke på edit-knappen for å endre dato for kjøpet.");
const QString kResetRestTitle = QStringLiteral("RESETTE REST");
const QString kResetRestQuestion = QStringList{
    QStringLiteral("Du har trykket koden Ctrl + Alt + F10 i kjøpsposten. "),
    QStringLiteral("Dette gjør at resten på posten blir satt til antall."),
    QStringLiteral("DETTE MÅ BARE GJØRES HVIS DET AV EN ELLER ANNEN GRUNN"),
    QStringLiteral("IKKE ER NOE SALG FOR KJØPET, OG RESTEN ER MINDRE ENN ANTALL."),
    QStringLiteral("Hvis Resten settes lik Antall, og det eksisterer en salgspost av kjøpet,"),
    QStringLiteral("vil ikke aksjebeholdningen stemme med antall solgte aksjer."),
    QString(),
    QStringLiteral("ER DU 100% SIKKER PÅ AT DU VIL SETTE REST LIK ANTALL ?"),
}.join(QLatin1Char('\n'));
// Asked before the Ctrl+Alt+F10 shortcut sets Rest to Antall; only Yes changes the field.
const Question kResetRest{"lot.resetRest", QuestionKind::Warning, kResetRestQuestion, Buttons::YesNo,
                          kResetRestTitle};

} // namespace

frmKjop::frmKjop(frmMain &main, QWidget *parent) : RecordFormBase(main, parent)
{
    setObjectName(QStringLiteral("frmKjøp"));
    setWindowTitle(kCaption);

    m_transnummer = addField(QStringLiteral("Transnummer"));
    // The number is copied into the lot's cash entry and sale rows, which hold 20 characters.
    m_transnummer->setMaxLength(20);
    m_ticker = addField(QStringLiteral("Ticker"));
    m_ticker->setMaxLength(kMaxTickerLength);
    m_antall = addField(QStringLiteral("Antall"));
    m_kurs = addField(QStringLiteral("Kurs"));
    m_kurtasje = addField(QStringLiteral("Kurtasje"));
    m_dato = addField(QStringLiteral("Dato"));
    m_dato->setMaxLength(11);
    for (QLineEdit *number : {m_antall, m_kurs, m_kurtasje}) {
        number->setAlignment(Qt::AlignRight);
        // textEdited fires only on user edits, so the setText below does not run this handler
        // again; the text is replaced only when ExpandAmountShortcut changed it.
        connect(number, &QLineEdit::textEdited, this, [this, number](const QString &text) {
            const QString expanded = ExpandAmountShortcut(text, mainWindow().session().notation);
            if (expanded != text)
                number->setText(expanded);
        });
    }

    // Typing in Kurtasje clears the flag that marks it as filled by fillBrokerage; BrokerageToFill
    // receives that flag.
    connect(m_kurtasje, &QLineEdit::textEdited, this, [this] { m_kurtasjeComputed = false; });

    m_navn = addReadOnly(QStringLiteral("Navn"));
    m_beløp = addReadOnly(QStringLiteral("Beløp"));
    m_rest = addReadOnly(QStringLiteral("Rest"));
    m_typeKjøp = addReadOnly(QStringLiteral("TypeKjøp"));
    m_originalStr = addReadOnly(QStringLiteral("OriginalStr"));
    m_maxBeløp = addReadOnly(QStringLiteral("MaxBeløp"));
    for (QLineEdit *amount : {m_beløp, m_rest, m_maxBeløp})
        amount->setAlignment(Qt::AlignRight);

    m_tickerCombo = new TickerDropDown([this] { return TickerList(db()); }, body());
    // The drop-down is as wide as the Ticker field is high, so it sits beside the field as a small
    // square.
    m_tickerCombo->setFixedWidth(m_ticker->sizeHint().height() + 2);
    // After a choice the index goes back to -1, so the combo holds no symbol of its own and Ticker
    // carries the choice.
    connect(m_tickerCombo, &QComboBox::activated, this, [this](int index) {
        chooseTicker(m_tickerCombo->itemText(index));
        m_tickerCombo->setCurrentIndex(-1);
    });

    m_cmdDato = new QPushButton(QStringLiteral("Dagens"), body());
    m_cmdDato->setObjectName(QStringLiteral("cmdDato"));
    connect(m_cmdDato, &QPushButton::clicked, this, &frmKjop::putTodayInDato);

    auto *knappOriginal = new QPushButton(QStringLiteral("Sett Originale verdier for Kjøp"), body());
    knappOriginal->setObjectName(QStringLiteral("knappOriginal"));
    connect(knappOriginal, &QPushButton::clicked, this, &frmKjop::setOriginalValues);

    m_beregn = new QCheckBox(QStringLiteral("Beregn"), body());
    m_beregn->setObjectName(QStringLiteral("Beregn"));
    m_beregn->setChecked(true);
    // Unchecking Beregn empties the balance field, and checking it computes the balance again.
    connect(m_beregn, &QCheckBox::toggled, this, &frmKjop::refreshBalance);

    auto *sortFrame = new QGroupBox(QStringLiteral("Sorter poster etter:"), body());
    auto *sortLayout = new QVBoxLayout(sortFrame);
    const auto sortOption = [&](const QString &name, const QString &caption) {
        auto *option = new QRadioButton(caption, sortFrame);
        option->setObjectName(name);
        sortLayout->addWidget(option);
        // A new order reloads the list only while records are shown; in new mode the choice takes
        // effect at the next ViewRecords.
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            if (on && (p_MaintainValue == ViewMode || p_MaintainValue == EditMode))
                ViewRecords();
        });
        return option;
    };
    m_sorterTicker = sortOption(QStringLiteral("SorterTicker"), QStringLiteral("Sorter etter Symbol"));
    m_sorterRegistrert = sortOption(QStringLiteral("SorterRegistrert"), QStringLiteral("Sorter etter transnummer"));
    m_sorterDato = sortOption(QStringLiteral("SorterDato"), QStringLiteral("Sorter etter Dato"));
    m_sorterRegistrert->setChecked(true);

    // Wide enough for the longest symbol, a date and large amounts, with room to spare.
    const int charWidth = m_ticker->fontMetrics().horizontalAdvance(QLatin1Char('W'));
    m_transnummer->setFixedWidth(charWidth * 14);
    for (QLineEdit *field : {m_ticker, m_antall, m_kurs, m_kurtasje, m_dato, m_beløp, m_rest, m_typeKjøp, m_maxBeløp})
        field->setFixedWidth(charWidth * 10);
    m_navn->setMinimumWidth(charWidth * 18);
    m_originalStr->setMinimumWidth(charWidth * 18);

    auto *grid = new QGridLayout(body());
    int row = 0;
    const auto addRow = [&](const QString &caption, QWidget *field, QWidget *beside = nullptr) {
        auto *label = new QLabel(caption, body());
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        auto *line = new QHBoxLayout;
        // No spacing between Ticker and its drop-down, so they read as one control.
        line->setSpacing(beside == m_tickerCombo ? 0 : 6);
        line->addWidget(field);
        if (beside)
            line->addWidget(beside);
        line->addStretch();
        grid->addLayout(line, row, 1);
        ++row;
    };
    addRow(QStringLiteral("Transnummer"), m_transnummer);
    addRow(QStringLiteral("Ticker"), m_ticker, m_tickerCombo);
    addRow(QStringLiteral("Navn"), m_navn);
    addRow(QStringLiteral("Antall"), m_antall);
    addRow(QStringLiteral("Kurs"), m_kurs);
    addRow(QStringLiteral("Kurtasje"), m_kurtasje);
    addRow(QStringLiteral("Dato"), m_dato, m_cmdDato);
    addRow(QStringLiteral("Beløp"), m_beløp);
    addRow(QStringLiteral("Rest"), m_rest);
    addRow(QStringLiteral("Type"), m_typeKjøp);
    addRow(QStringLiteral("Original Kurs / Kjøps Dato / Kurtasje"), m_originalStr, knappOriginal);
    addRow(QStringLiteral("Balanse (Max Beløp)"), m_maxBeløp, m_beregn);
    // The sort options take a third column beside the first six rows.
    grid->addWidget(sortFrame, 0, 2, 6, 1, Qt::AlignTop);
    grid->setColumnStretch(1, 1);
    // The stretch below the last row keeps the rows packed at the top.
    grid->setRowStretch(row, 1);

    setTabOrder(m_transnummer, m_ticker);
    setTabOrder(m_ticker, m_antall);
    setTabOrder(m_antall, m_kurs);
    setTabOrder(m_kurs, m_kurtasje);
    setTabOrder(m_kurtasje, m_dato);
    // FieldBehaviour calls enterField and leaveField for these six fields only.
    m_fieldBehaviour = new FieldBehaviour(
        session(), {m_transnummer, m_ticker, m_antall, m_kurs, m_kurtasje, m_dato},
        [this](QLineEdit *field) { enterField(field); }, [this](QLineEdit *field) { leaveField(field); }, this);
    // A click on Rest recomputes it from the sales.
    m_fieldBehaviour->onClick(m_rest, [this] { recomputeRest(); });
    // As a WidgetShortcut, the key works only while Transnummer has focus.
    new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F10), m_transnummer, this, &frmKjop::askResetRest,
                  Qt::WidgetShortcut);
    setFirstField(m_transnummer);

    m_typeKjøp->setText(kTypeKjøp);
    // Beregn starts checked, so the balance is shown from the start.
    refreshBalance();
    resize(sizeHint());
}

QLineEdit *frmKjop::addField(const QString &name)
{
    auto *field = new QLineEdit(body());
    field->setObjectName(name);
    return field;
}

QLineEdit *frmKjop::addReadOnly(const QString &name)
{
    auto *field = new QLineEdit(body());
    field->setObjectName(name);
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::ClickFocus);
    return field;
}

// A snapshot of the fields as unparsed text, plus the pending original values; every check and
// save works from it, so a field's text at the moment of the call is what counts.
LotForm frmKjop::form() const
{
    LotForm f;
    f.Transnummer = m_transnummer->text();
    f.Ticker = m_ticker->text();
    f.Antall = m_antall->text();
    f.Kurs = m_kurs->text();
    f.Kurtasje = m_kurtasje->text();
    f.Dato = m_dato->text();
    f.Rest = m_rest->text();
    f.Type = m_typeKjøp->text();
    f.OriginalStr = m_originalStr->text();
    f.pending = VentendeOriginalverdier;
    return f;
}

bool frmKjop::hasCurrent() const
{
    // A missing or empty set, or a position past either end, means the form holds a new lot.
    return Records && !Records->bof() && !Records->eof();
}

TradeSortOrder frmKjop::sortOrder() const
{
    if (m_sorterDato->isChecked())
        return TradeSortOrder::Dato;
    if (m_sorterTicker->isChecked())
        return TradeSortOrder::Ticker;
    return TradeSortOrder::Transnummer;
}

void frmKjop::Activated()
{
    // The balance is computed again on every activation, before the base class handles it.
    refreshBalance();
    RecordFormBase::Activated();
}

void frmKjop::clearForm()
{
    // Releasing the record set makes hasCurrent false, so the next save creates a new lot.
    ReleaseRecordSet();
    for (QLineEdit *field : {m_rest, m_transnummer, m_antall, m_ticker, m_kurs, m_kurtasje, m_beløp, m_dato, m_navn,
                             m_originalStr})
        field->clear();
    recordStatus()->setMessage({});
    m_typeKjøp->setText(kTypeKjøp);
    VentendeOriginalverdier = {};
    GammeltTransnummer.clear();
    m_kurtasjeComputed = false;
    p_MaintainValue = NewMode;
    setMode(p_MaintainValue);
    // The field left behind holds nothing to check any more.
    m_fieldBehaviour->moveFocusTo(m_transnummer);
    refreshBalance();
}

void frmKjop::NewRecord()
{
    // The main window leaves unsaved input of this window to the window itself.
    if (!SaveChangesFirst()) {
        // When the user keeps unsaved input, the lock that fits the current mode is restored:
        // fields stay locked only in view mode.
        LockRecords(p_MaintainValue == ViewMode);
        setMode(p_MaintainValue);
        return;
    }
    clearForm();
}

void frmKjop::SaveRecord(bool askUser)
{
    frmMain &main = mainWindow();
    // Decided before LagreRecord, which clears the form after saving a new lot, so the error
    // prefix still matches what was attempted.
    const bool isNew = !hasCurrent();
    QString message;
    try {
        // Leaving the focused field runs its leave handling first, so the last value typed is
        // normalised before form() reads it.
        m_fieldBehaviour->leaveFocusedField();
        main.setStatusMessage(isNew ? kSavingStatus : kEditingStatus);
        message = LagreRecord(askUser);
    } catch (const std::exception &error) {
        message = ErrorText(error);
    }
    // The status line is cleared on every path, including after an exception.
    main.setStatusMessage({});
    if (!message.isEmpty())
        main.prompter().inform(isNew ? kKanIkkeLagrePrefix + message : message);
}

QString frmKjop::LagreRecord(bool askUser)
{
    const bool isNew = !hasCurrent();
    // An existing lot is saved through the current row of Records; a new lot has no row.
    const LotSaveResult result = SaveLot(mainWindow().session(), form(), isNew ? nullptr : &*Records, askUser);
    switch (result.outcome) {
    case TradeOutcome::Done:
        // A new lot clears the form for the next entry; an existing one is shown again as it was
        // stored.
        if (isNew)
            clearForm();
        else
            showLot();
        return {};
    case TradeOutcome::Refused:
        // result.field names a field by the object name the constructor gave it, so focus goes to
        // the refused field.
        if (!result.field.isEmpty())
            if (auto *field = body()->findChild<QLineEdit *>(result.field))
                field->setFocus();
        return result.message;
    case TradeOutcome::Declined:
    // Declined and Aborted end silently, while Stopped and Failed return result.message as a
    // refusal does.
    case TradeOutcome::Aborted:
        return {};
    case TradeOutcome::Stopped:
    case TradeOutcome::Failed:
        break;
    }
    return result.message;
}

void frmKjop::DeleteRecord()
{
    frmMain &main = mainWindow();
    ResultSet none;
    // Without a current lot, DeleteLot gets an empty set.
    ResultSet &lots = hasCurrent() ? *Records : none;
    const int deletedNumber = RecordNumber;
    TradeResult result;
    try {
        result = DeleteLot(main.session(), lots, true);
    } catch (const std::exception &) {
        main.prompter().inform(kCannotDeleteLotMessage);
        return;
    }
    // A refusal that has no message ends silently.
    if (!result.done()) {
        if (!result.message.isEmpty())
            main.prompter().inform(result.message);
        return;
    }
    if (!Records || Records->isEmpty()) {
        clearForm();
        return;
    }
    // The lot before the deleted one, or the one after it when it was the first.
    RecordNumber = deletedNumber > 1 ? deletedNumber - 1 : 1;
    Records->moveTo(RecordNumber - 1);
    UpdateCurrentRecord();
    updatePosition();
}

bool frmKjop::RecordChanged()
{
    try {
        // An exception counts as no change.
        return LotChanged(form(), hasCurrent() ? &*Records : nullptr, mainWindow().session());
    } catch (const std::exception &) {
        return false;
    }
}

void frmKjop::LockRecords(bool lock)
{
    for (QLineEdit *field : {m_antall, m_ticker, m_kurs, m_kurtasje, m_dato})
        field->setReadOnly(lock);
    // A lot that has been sold from keeps its number open, so that it can be renumbered.
    const Notation &n = mainWindow().session().notation;
    // Example: Antall 100 with Rest 100 counts as unsold, so Transnummer locks with the others;
    // with Rest 40, locking leaves Transnummer's read-only state as it was.
    const bool unsold = NumberOrZero(m_antall->text(), n) == NumberOrZero(m_rest->text(), n);
    if (!lock || unsold)
        m_transnummer->setReadOnly(lock);
    // The list would otherwise change a locked symbol.
    m_tickerCombo->setEnabled(!lock);
}

void frmKjop::showLot()
{
    Session &session = mainWindow().session();
    // The stored number is kept in GammeltTransnummer, which setOriginalValues uses for a stored
    // lot instead of the field's text, since that text may have been edited.
    const LotForm shown = ShownLot(*Records, session);
    m_transnummer->setText(shown.Transnummer);
    m_ticker->setText(shown.Ticker);
    m_antall->setText(shown.Antall);
    m_kurs->setText(shown.Kurs);
    m_kurtasje->setText(shown.Kurtasje);
    m_dato->setText(shown.Dato);
    m_rest->setText(shown.Rest);
    m_typeKjøp->setText(shown.Type);
    m_originalStr->setText(shown.OriginalStr);
    GammeltTransnummer = shown.Transnummer;
    VentendeOriginalverdier = {};
    m_kurtasjeComputed = false;
    m_navn->setText(SecurityName(*session.MainDatabase, shown.Ticker));
    // Beløp and the balance follow the values just shown.
    refreshAmounts();
}

void frmKjop::UpdateCurrentRecord()
{
    if (!hasCurrent())
        return;
    try {
        showLot();
    } catch (const std::exception &error) {
        // If the lot cannot be shown, the mode stays as it was.
        mainWindow().prompter().inform(ErrorText(error));
        return;
    }
    p_MaintainValue = ViewMode;
    setMode(p_MaintainValue);
}

void frmKjop::SeekRecord()
{
    frmMain &main = mainWindow();
    const std::optional<QString> answer = main.prompter().input(kTradeSeek);
    if (!answer)
        return;
    try {
        TradeSeekResult found = SeekLots(main.session(), *answer);
        if (!found.message.isEmpty()) {
            main.prompter().inform(found.message);
            return;
        }
        ShowRecordSet(std::move(found.rows));
    } catch (const std::exception &error) {
        main.prompter().inform(ErrorText(error));
        return;
    }
    // Found rows stay open for editing, unlike ViewRecords, which locks them.
    LockRecords(false);
}

void frmKjop::ViewRecords()
{
    frmMain &main = mainWindow();
    // Unsaved input is dealt with first; if the user keeps it, only the mode display is restored.
    if (!SaveChangesFirst()) {
        setMode(p_MaintainValue);
        return;
    }
    ResultSet lots;
    try {
        lots = LoadLots(*main.session().MainDatabase, sortOrder());
    } catch (const std::exception &error) {
        main.prompter().inform(ErrorText(error));
        setMode(p_MaintainValue);
        return;
    }
    // With no lots there is nothing to browse, so a message is shown and the form becomes a blank
    // new lot.
    if (lots.isEmpty()) {
        main.prompter().inform(kNoLotsMessage);
        clearForm();
        return;
    }
    ShowRecordSet(std::move(lots));
    LockRecords(true);
}

bool frmKjop::AvsluttetRecord()
{
    Session &session = mainWindow().session();
    try {
        m_fieldBehaviour->leaveFocusedField();
        // When AvsluttetKjøp returns false, the form is left as it is and false is passed on.
        if (!AvsluttetKjøp(session, form(), hasCurrent() ? &*Records : nullptr, RecordChanged()))
            return false;
        // What is stored now: the changes saved, or dropped after No.
        if (hasCurrent())
            showLot();
    } catch (const std::exception &error) {
        // An error counts as not finished.
        session.prompter().inform(ErrorText(error));
        return false;
    }
    return true;
}

void frmKjop::closeEvent(QCloseEvent *event)
{
    // If the user keeps unsaved changes, the close is refused.
    if (!SaveChangesFirst()) {
        event->ignore();
        return;
    }
    try {
        RemoveBlankLots(*mainWindow().session().MainDatabase);
    } catch (const std::exception &) {
        // Blank rows left behind change no figure; the next close removes them.
    }
    RecordFormBase::closeEvent(event);
}

void frmKjop::enterField(QLineEdit *field)
{
    // Recorded on every entry, even into a locked field, so leaveTicker can tell whether the
    // symbol changed.
    if (field == m_ticker)
        m_tickerOnEntry = m_ticker->text();
    // The rules of entering guard changes; a locked field cannot be changed.
    if (field->isReadOnly() || field == m_transnummer)
        return;
    const Session &session = mainWindow().session();
    const Notation &n = session.notation;
    Prompter &prompter = mainWindow().prompter();
    if (field == m_antall) {
        const QString message = LockedLotField(form(), LotField::Antall, session);
        if (!message.isEmpty()) {
            prompter.inform(message);
            // The stored quantity is put back, undoing any typed change; a new lot has nothing to
            // restore.
            if (hasCurrent())
                m_antall->setText(ShownLot(*Records, session).Antall);
            return;
        }
        // Saving computes the remainder of a lot whose quantity is being typed.
        m_rest->clear();
        return;
    }
    // Transnummer and Antall have already returned and FieldBehaviour watches only six fields, so
    // the remaining case is Kurtasje.
    const LotField which = field == m_ticker  ? LotField::Ticker
                           : field == m_kurs  ? LotField::Kurs
                           : field == m_dato  ? LotField::Dato
                                              : LotField::Kurtasje;
    const QString message = LockedLotField(form(), which, session);
    if (!message.isEmpty()) {
        prompter.inform(message);
        // The cursor leaves a sold lot's symbol, before another symbol brings its register price.
        if (field != m_ticker || message == kSoldLotTickerMessage)
            m_fieldBehaviour->returnFocusTo(m_transnummer);
        return;
    }
    // On entry a numeric brokerage is rewritten by BrokerageAsLeft, and a date is rewritten only
    // when DateFromText reads it.
    if (field == m_kurtasje && ReadsAsNumber(m_kurtasje->text(), n)) {
        m_kurtasje->setText(BrokerageAsLeft(NumberOrZero(m_kurtasje->text(), n), n));
    } else if (field == m_dato) {
        const QString date = DateFromText(m_dato->text(), session.today(), n);
        if (!date.isEmpty())
            m_dato->setText(date);
    }
}

void frmKjop::leaveField(QLineEdit *field)
{
    // A locked field cannot have changed, so there is nothing to normalise.
    if (field->isReadOnly())
        return;
    const Notation &n = mainWindow().session().notation;
    if (field == m_ticker) {
        leaveTicker();
    } else if (field == m_dato) {
        leaveDato();
    } else if (field == m_antall) {
        if (ReadsAsNumber(m_antall->text(), n))
            m_antall->setText(GeneralNumber(NumberOrZero(m_antall->text(), n), n));
        // In new mode Rest follows Antall, because a fresh lot has nothing sold.
        if (p_MaintainValue == NewMode)
            m_rest->setText(m_antall->text());
        // Antall and Kurs both feed the brokerage, so leaving either one may fill it.
        fillBrokerage();
    } else if (field == m_kurs) {
        if (ReadsAsNumber(m_kurs->text(), n))
            m_kurs->setText(LotPriceAsLeft(NumberOrZero(m_kurs->text(), n), n));
        fillBrokerage();
    } else if (field == m_kurtasje) {
        if (ReadsAsNumber(m_kurtasje->text(), n))
            m_kurtasje->setText(BrokerageAsLeft(NumberOrZero(m_kurtasje->text(), n), n));
        // A typed brokerage is only normalised; Beløp and the balance are then computed from it.
        refreshAmounts();
    }
}

void frmKjop::leaveTicker()
{
    m_ticker->setText(m_ticker->text().toUpper());
    const QString symbol = m_ticker->text();
    // An unchanged symbol keeps the price and name already shown, even if they were typed over.
    if (symbol == m_tickerOnEntry)
        return;
    fillFromRegister(symbol.trimmed());
    m_tickerOnEntry = m_ticker->text();
}

void frmKjop::fillFromRegister(const QString &symbol)
{
    ResultSet security = FindSecurity(*mainWindow().session().MainDatabase, symbol);
    // An unknown symbol empties Ticker, Kurs and Navn, so no price or name stays without its
    // symbol.
    if (!security.first()) {
        mainWindow().prompter().inform(kSymbolUnknownMessage);
        for (QLineEdit *field : {m_ticker, m_kurs, m_navn})
            field->clear();
        return;
    }
    const Notation &n = mainWindow().session().notation;
    const QVariant kurs = security.value(db::Verdipapir2::KURS);
    // A null register price leaves Kurs empty rather than showing 0.
    m_kurs->setText(kurs.isNull() ? QString() : FormatNumber(NumberOrZero(kurs, n), kRegisterKursFormat, n));
    m_navn->setText(TextOrEmpty(security.value(db::Verdipapir2::BESKRIVELSE), n));
}

void frmKjop::chooseTicker(const QString &symbol)
{
    try {
        // A choice from the combo never passes through enterField for Ticker, so the lock is
        // checked here.
        const QString message = LockedLotField(form(), LotField::TickerCombo, mainWindow().session());
        if (!message.isEmpty()) {
            mainWindow().prompter().inform(message);
            m_transnummer->setFocus();
            return;
        }
        m_ticker->setText(symbol);
        // Set as the entry value, so leaving Ticker later does not look the symbol up again.
        m_tickerOnEntry = symbol;
        fillFromRegister(symbol);
    } catch (const std::exception &error) {
        mainWindow().prompter().inform(ErrorText(error));
        return;
    }
    // Focus moves on to Antall only after a successful choice.
    m_antall->setFocus();
}

void frmKjop::leaveDato()
{
    const Session &session = mainWindow().session();
    const QString text = m_dato->text();
    const QString date = DateFromText(text, session.today(), session.notation);
    if (!date.isEmpty())
        m_dato->setText(date);
    else if (!text.trimmed().isEmpty())
        m_fieldBehaviour->returnFocusTo(m_dato);
}

void frmKjop::fillBrokerage()
{
    // The register's price stands in Kurs until the real one is typed: a brokerage computed
    // from it follows the price typed after it.
    if (const std::optional<QString> computed = BrokerageToFill(mainWindow().session(), m_antall->text(),
                                                                m_kurs->text(), m_kurtasje->text(), m_kurtasjeComputed)) {
        m_kurtasje->setText(*computed);
        // Kurtasje stays marked as computed until the user types in it.
        m_kurtasjeComputed = true;
    }
    refreshAmounts();
}

void frmKjop::refreshAmounts()
{
    m_beløp->setText(LotAmountText(form(), mainWindow().session()));
    refreshBalance();
}

void frmKjop::refreshBalance()
{
    // With Beregn off, the balance is left blank.
    if (!m_beregn->isChecked()) {
        m_maxBeløp->clear();
        return;
    }
    const Session &session = mainWindow().session();
    try {
        m_maxBeløp->setText(
            FormatNumber(BalanseFørDato(*session.MainDatabase, {}, session), kFormatStandard, session.notation));
    } catch (const std::exception &) {
        // Any error leaves the field blank rather than showing an old figure.
        m_maxBeløp->clear();
    }
}

void frmKjop::putTodayInDato()
{
    // In view mode ViewRecords has locked Dato, so the button only explains what to do.
    if (p_MaintainValue == ViewMode) {
        mainWindow().prompter().inform(kDatoNeedsEditMessage);
        return;
    }
    const Session &session = mainWindow().session();
    m_dato->setText(DateText(session.today(), session.notation));
}

void frmKjop::setOriginalValues()
{
    Session &session = mainWindow().session();
    // A stored lot is found by the number it was loaded with, and a new lot by the number typed.
    const QString number = hasCurrent() ? GammeltTransnummer : TextOrEmpty(m_transnummer->text(), session.notation);
    try {
        // The answers are kept pending in VentendeOriginalverdier, which form() passes on to
        // saving; the shown text changes only when AskOriginalValues returns true.
        if (AskOriginalValues(session, number, m_typeKjøp->text(), VentendeOriginalverdier, true))
            m_originalStr->setText(OriginalText(VentendeOriginalverdier));
    } catch (const std::exception &error) {
        session.prompter().inform(ErrorText(error));
    }
}

void frmKjop::recomputeRest()
{
    const Session &session = mainWindow().session();
    const Notation &n = session.notation;
    // Rest is recomputed from the stored sales for this number and symbol, measured against the
    // Antall typed.
    const double rest = RestFromSales(*session.MainDatabase, TextOrEmpty(m_transnummer->text(), n),
                                      m_ticker->text().trimmed(), NumberOrZero(m_antall->text(), n));
    m_rest->setText(GeneralNumber(rest, n));
    m_transnummer->setFocus();
}

void frmKjop::askResetRest()
{
    // Only Yes sets Rest; the change is stored when the lot is saved.
    if (mainWindow().prompter().ask(kResetRest) == Answer::Yes)
        m_rest->setText(m_antall->text());
}
