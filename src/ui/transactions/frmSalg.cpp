/*
 * The share-sale window: a sale is typed against a ticker, and the ticker's open purchase lots are
 * fetched into m_list by VisKjøpsliste and shown in a LotListGrid, where quantities can be
 * allocated by hand. FieldBehaviour reports entering and leaving fields to enterField and
 * leaveField, whose rules refill the name, price, brokerage and list; OppdaterSalgsfelt then
 * recomputes the amount, results, break-even and balance. Stored sales are browsed in three orders
 * or sought. Editing opens a sale through OpenSaleForChange, keeping its totals in m_opened and
 * its number in GammeltTransnummer until AvsluttetRecord executes it again or DeleteRecord removes
 * it; dividend rows are saved into the current record instead. Ubundet gates every field rule, and
 * saving or executing first rebuilds the list whenever m_listTicker no longer matches the Ticker
 * text.
 */
#include "transactions/frmSalg.h"

#include "data/Conversions.h"
#include "data/Format.h"
#include "lots/SaleExecution.h"
#include "register/Register.h"
#include "settings/Session.h"
#include "shell/CommandSteps.h"
#include "shell/FieldBehaviour.h"
#include "shell/frmMain.h"
#include "shell/RecordStatusBar.h"
#include "shell/TickerDropDown.h"
#include "transactions/CashLedger.h"
#include "transactions/LotListGrid.h"
#include "transactions/Lots.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <utility>

namespace {

const QString kCaption = QStringLiteral("Salg av aksjer");
// SaveRecord shows the first text while a new sale is saved and the second while a changed one is.
const QString kSavingStatus = QStringLiteral("Save record...");
const QString kEditingStatus = QStringLiteral("Edit record...");

} // namespace

frmSalg::frmSalg(frmMain &main, QWidget *parent) : RecordFormBase(main, parent)
{
    setObjectName(QStringLiteral("frmSalg"));
    setWindowTitle(kCaption);

    // The sale's cash entry holds 20 characters of its number; a longer one could never be saved.
    m_transnummer = addField(QStringLiteral("Transnummer"), 20);
    m_ticker = addField(QStringLiteral("Ticker"), 15);
    // A maximum length of 0 leaves the field unlimited, since addField only sets a limit above 0.
    m_antall = addField(QStringLiteral("Antall"), 0);
    m_kurs = addField(QStringLiteral("Kurs"), 0);
    m_kurtasje = addField(QStringLiteral("Kurtasje"), 0);
    m_dato = addField(QStringLiteral("Dato"), 11);
    for (QLineEdit *field : {m_antall, m_kurs, m_kurtasje}) {
        field->setAlignment(Qt::AlignRight);
        connect(field, &QLineEdit::textEdited, this, [this, field](const QString &text) {
            // Runs on user typing only; the text is replaced only when the expansion changed it,
            // so ordinary typing keeps the cursor where it is.
            const QString expanded = ExpandAmountShortcut(text, session().notation);
            if (expanded != text)
                field->setText(expanded);
        });
    }
    // textEdited fires only for user typing, not for setText, so a brokerage filled by
    // fillKurtasje keeps the flag while one the user types clears it.
    connect(m_kurtasje, &QLineEdit::textEdited, this, [this] { m_kurtasjeComputed = false; });

    m_navn = new QLineEdit(body());
    m_navn->setObjectName(QStringLiteral("Navn"));
    m_navn->setReadOnly(true);
    // Navn is filled only by code; ClickFocus keeps it out of the tab chain and away from the
    // field rules.
    m_navn->setFocusPolicy(Qt::ClickFocus);

    // The drop-down offers only tickers with open lots. Fetching them also clears ListeAktiv, so
    // the break-even figure stays blank until VisKjøpsliste builds a list again.
    m_tickerCombo = new TickerDropDown(
        [this] {
            ListeAktiv = false;
            return TickersWithOpenLots(db());
        },
        body());
    // Opening the list is no leaving of Ticker.
    m_tickerCombo->setFocusPolicy(Qt::NoFocus);
    // A narrow button about as wide as the Ticker field is high, set beside it in buildLayout.
    m_tickerCombo->setFixedWidth(m_ticker->sizeHint().height() + 2);
    m_tickerCombo->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
    connect(m_tickerCombo, &QComboBox::activated, this, [this](int index) {
        const QString symbol = m_tickerCombo->itemText(index);
        // The combo is left without a current item, so it never shows a symbol of its own beside
        // Ticker.
        m_tickerCombo->setCurrentIndex(-1);
        // Database errors from the choice are shown as a message rather than leaving the slot.
        try {
            chooseTicker(symbol);
        } catch (const std::exception &error) {
            prompter().inform(ErrorText(error));
        }
    });

    m_cmdDato = new QPushButton(QStringLiteral("Dagens"), body());
    m_cmdDato->setObjectName(QStringLiteral("cmdDato"));
    m_cmdDato->setFocusPolicy(Qt::NoFocus);
    connect(m_cmdDato, &QPushButton::clicked, this, &frmSalg::cmdDatoClicked);

    // Computed figures and purchase details are labels, not fields, so they are never in m_fields
    // and never locked or given field rules.
    m_beløp = addLabel(QStringLiteral("Beløp"));
    m_kalkulert = addLabel(QStringLiteral("Kalkulert"));
    m_balanse = addLabel(QStringLiteral("Balanse"));
    m_maxBeløp = addLabel(QStringLiteral("MaxBeløp"));
    m_resultat = addLabel(QStringLiteral("Resultat"));
    m_typeSalg = addLabel(QStringLiteral("TypeSalg"));
    m_maxAntall = addLabel(QStringLiteral("MaxAntall"));
    m_kjøpekurs = addLabel(QStringLiteral("Kjøpekurs"));
    m_transnummerKjøp = addLabel(QStringLiteral("Transnummer_Kjøp"));
    m_kurtasjeKjøp = addLabel(QStringLiteral("Kurtasje_Kjøp"));
    m_datoKjøp = addLabel(QStringLiteral("Dato_Kjøp"));
    for (QLabel *figure : {m_beløp, m_kalkulert, m_balanse, m_maxBeløp, m_resultat, m_maxAntall, m_kjøpekurs,
                           m_kurtasjeKjøp})
        figure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The lot's price is shown as stored, which after a bonus issue or a split has all of its
    // fifteen digits.
    m_kjøpekurs->setMinimumWidth(m_kjøpekurs->fontMetrics().horizontalAdvance(QStringLiteral("-9999,99999999999")) +
                                 8);

    m_beregn = new QCheckBox(QStringLiteral("Beregn"), body());
    m_beregn->setObjectName(QStringLiteral("Beregn"));
    // Checked by default; refreshMaxBeløp only queries the balance while it is checked, and
    // toggling it refreshes the figure at once.
    m_beregn->setChecked(true);
    m_beregn->setFocusPolicy(Qt::NoFocus);
    connect(m_beregn, &QCheckBox::toggled, this, [this] { refreshMaxBeløp(); });

    m_sorterDato = new QRadioButton(QStringLiteral("Sorter etter Dato"), body());
    m_sorterDato->setObjectName(QStringLiteral("SorterDato"));
    m_sorterRegistrert = new QRadioButton(QStringLiteral("Sorter etter transnummer"), body());
    m_sorterRegistrert->setObjectName(QStringLiteral("SorterRegistrert"));
    // Transnummer order is the default, and ViewRecords falls back to it when neither of the other
    // options is checked.
    m_sorterRegistrert->setChecked(true);
    m_sorterTicker = new QRadioButton(QStringLiteral("Sorter etter Ticker"), body());
    m_sorterTicker->setObjectName(QStringLiteral("SorterTicker"));
    for (QRadioButton *option : {m_sorterDato, m_sorterRegistrert, m_sorterTicker})
        option->setFocusPolicy(Qt::NoFocus);

    // The grid must exist before buildLayout places it under the fields.
    setupListe();
    buildLayout();

    setTabOrder(m_transnummer, m_ticker);
    setTabOrder(m_ticker, m_antall);
    setTabOrder(m_antall, m_kurs);
    setTabOrder(m_kurs, m_kurtasje);
    setTabOrder(m_kurtasje, m_dato);
    // FieldBehaviour gets a copy of m_fields, so every field must be added before this point to be
    // covered. Enter and leave events are routed to enterField and leaveField, and Kurtasje is
    // also formatted as a number in the standard format.
    m_fieldBehaviour = new FieldBehaviour(
        session(), QList<QWidget *>(m_fields.cbegin(), m_fields.cend()),
        [this](QLineEdit *field) { enterField(field); }, [this](QLineEdit *field) { leaveField(field); }, this);
    m_fieldBehaviour->addNumberField(m_kurtasje, kFormatStandard);
    setFirstField(m_transnummer);

    // The window starts empty in NewMode; because it is not yet visible, clearWindow moves no
    // focus.
    clearWindow();
    recordStatus()->setNumberCaption(QStringLiteral("Post.Nr"));
    resize(860, 560);
}

// Each field is appended to m_fields, which FieldBehaviour, LockRecords and showForm's cursor
// reset all iterate.
QLineEdit *frmSalg::addField(const QString &name, int maxLength)
{
    auto *field = new QLineEdit(body());
    field->setObjectName(name);
    if (maxLength > 0)
        field->setMaxLength(maxLength);
    m_fields << field;
    return field;
}

// Sunken, selectable panels wide enough for "-999 999 999,00" plus a margin of 8 pixels.
QLabel *frmSalg::addLabel(const QString &name)
{
    auto *label = new QLabel(body());
    label->setObjectName(name);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("-999 999 999,00")) + 8);
    return label;
}

// solgtClicked passes the clicked lot's row index; askSolgt ignores an index outside m_list.
void frmSalg::setupListe()
{
    m_liste = new LotListGrid(body());
    connect(m_liste, &LotListGrid::solgtClicked, this, [this](int lot) {
        try {
            askSolgt(std::size_t(lot));
        } catch (const std::exception &error) {
            prompter().inform(ErrorText(error));
        }
    });
    // Any click in the grid brings the computed figures up to date. Connected after the
    // grid's own handling of the click, this follows a change of the allocation.
    connect(m_liste, &QTableWidget::cellClicked, this, [this] {
        try {
            afterQuantity();
        } catch (const std::exception &error) {
            prompter().inform(ErrorText(error));
        }
    });
}

// Three columns side by side (fields 3, figures 2, frames 2 in stretch), with the lot grid below
// taking all spare height.
void frmSalg::buildLayout()
{
    const auto caption = [this](const QString &text, QWidget *buddy = nullptr) {
        auto *label = new QLabel(text, body());
        if (buddy)
            label->setBuddy(buddy);
        return label;
    };
    // Ticker is fixed at eight widths of 'W'.
    const int charWidth = m_ticker->fontMetrics().horizontalAdvance(QLatin1Char('W'));

    auto *fields = new QGridLayout;
    int row = 0;
    fields->addWidget(caption(QStringLiteral("Transnummer"), m_transnummer), row, 0);
    fields->addWidget(m_transnummer, row, 1, 1, 3);
    ++row;
    auto *tickerLine = new QHBoxLayout;
    tickerLine->setSpacing(0);
    tickerLine->addWidget(m_ticker);
    tickerLine->addWidget(m_tickerCombo);
    // Fixing the width here sets Ticker's size, which is read further down so the numeric fields
    // and Dato line up with Ticker plus its button.
    m_ticker->setFixedWidth(charWidth * 8);
    fields->addWidget(caption(QStringLiteral("Ticker"), m_ticker), row, 0);
    fields->addLayout(tickerLine, row, 1);
    fields->addWidget(m_navn, row, 2, 1, 2);
    ++row;
    fields->addWidget(caption(QStringLiteral("Antall"), m_antall), row, 0);
    fields->addWidget(m_antall, row, 1);
    auto *maxLine = new QHBoxLayout;
    maxLine->addWidget(caption(QStringLiteral("Max antall =")));
    maxLine->addWidget(m_maxAntall, 1);
    fields->addLayout(maxLine, row, 2, 1, 2);
    ++row;
    fields->addWidget(caption(QStringLiteral("Kurs"), m_kurs), row, 0);
    fields->addWidget(m_kurs, row, 1);
    ++row;
    fields->addWidget(caption(QStringLiteral("Kurtasje"), m_kurtasje), row, 0);
    fields->addWidget(m_kurtasje, row, 1);
    ++row;
    fields->addWidget(caption(QStringLiteral("Dato"), m_dato), row, 0);
    fields->addWidget(m_dato, row, 1);
    fields->addWidget(m_cmdDato, row, 2, Qt::AlignLeft);
    for (QLineEdit *field : {m_antall, m_kurs, m_kurtasje, m_dato})
        field->setFixedWidth(m_ticker->width() + m_tickerCombo->width());
    fields->setColumnStretch(3, 1);
    fields->setRowStretch(row + 1, 1);

    auto *figures = new QGridLayout;
    row = 0;
    const auto figure = [&](const QString &text, QLabel *label) {
        figures->addWidget(caption(text), row, 0);
        figures->addWidget(label, row, 1);
        ++row;
    };
    // The captions differ from the object names: m_balanse is shown as Break Even and m_maxBeløp
    // as Balanse.
    figure(QStringLiteral("Beløp"), m_beløp);
    figure(QStringLiteral("Resultat, kalkulert "), m_kalkulert);
    figure(QStringLiteral("Break Even"), m_balanse);
    figure(QStringLiteral("Resultat, solgt"), m_resultat);
    figure(QStringLiteral("Type"), m_typeSalg);
    figure(QStringLiteral("Balanse"), m_maxBeløp);
    figures->addWidget(m_beregn, row, 1);
    figures->setRowStretch(row + 1, 1);

    auto *kjøp = new QGroupBox(QStringLiteral("Kjøp Informasjon"), body());
    auto *kjøpGrid = new QGridLayout(kjøp);
    row = 0;
    // Caption and label pairs for the purchase lot the sale was matched to.
    for (const auto &[text, label] : {std::pair{QStringLiteral("Kjøpekurs"), m_kjøpekurs},
                                      std::pair{QStringLiteral("Transnr. kjøp"), m_transnummerKjøp},
                                      std::pair{QStringLiteral("Kurtasje kjøp"), m_kurtasjeKjøp},
                                      std::pair{QStringLiteral("Dato Kjøp"), m_datoKjøp}}) {
        kjøpGrid->addWidget(new QLabel(text, kjøp), row, 0);
        kjøpGrid->addWidget(label, row, 1);
        ++row;
    }

    auto *sortering = new QGroupBox(QStringLiteral("Sortering"), body());
    auto *sortLayout = new QVBoxLayout(sortering);
    for (QRadioButton *option : {m_sorterDato, m_sorterRegistrert, m_sorterTicker})
        sortLayout->addWidget(option);

    auto *frames = new QVBoxLayout;
    frames->addWidget(kjøp);
    frames->addWidget(sortering);
    frames->addStretch();

    auto *top = new QHBoxLayout;
    top->addLayout(fields, 3);
    top->addSpacing(12);
    top->addLayout(figures, 2);
    top->addSpacing(12);
    top->addLayout(frames, 2);

    auto *layout = new QVBoxLayout(body());
    layout->addLayout(top);
    layout->addWidget(m_liste, 1);
}

// ------------------------------------------------------------------ the form

SaleForm frmSalg::form() const
{
    SaleForm sale;
    sale.Transnummer = m_transnummer->text();
    sale.Ticker = m_ticker->text();
    sale.Antall = m_antall->text();
    sale.Kurs = m_kurs->text();
    sale.Kurtasje = m_kurtasje->text();
    sale.Dato = m_dato->text();
    sale.Beløp = m_beløp->text();
    sale.Transnummer_Kjøp = m_transnummerKjøp->text();
    sale.Kjøpekurs = m_kjøpekurs->text();
    sale.Kurtasje_Kjøp = m_kurtasjeKjøp->text();
    sale.Dato_Kjøp = m_datoKjøp->text();
    sale.TypeSalg = m_typeSalg->text();
    return sale;
}

// setText emits no textEdited, so the brokerage flag is reset here explicitly. The entry values
// are set to what is shown, so leaving Antall or Ticker unchanged rebuilds no list.
void frmSalg::showForm(const SaleForm &sale)
{
    m_transnummer->setText(sale.Transnummer);
    m_ticker->setText(sale.Ticker);
    m_antall->setText(sale.Antall);
    m_kurs->setText(sale.Kurs);
    m_kurtasje->setText(sale.Kurtasje);
    m_dato->setText(sale.Dato);
    m_beløp->setText(sale.Beløp);
    m_transnummerKjøp->setText(sale.Transnummer_Kjøp);
    m_kjøpekurs->setText(sale.Kjøpekurs);
    m_kurtasjeKjøp->setText(sale.Kurtasje_Kjøp);
    m_datoKjøp->setText(sale.Dato_Kjøp);
    m_typeSalg->setText(sale.TypeSalg);
    // The name is looked up only for a non-empty ticker.
    m_navn->setText(sale.Ticker.isEmpty() ? QString() : SecurityName(db(), sale.Ticker));
    // A long stored number shows its leading digits.
    for (QLineEdit *field : std::as_const(m_fields))
        field->setCursorPosition(0);
    AntallOnEntry = sale.Antall;
    TickerOnEntry = sale.Ticker;
    m_kurtasjeComputed = false;
}

// Reads a field in the session's notation; callers treat 0 as no quantity or no price and skip
// their rules for it.
double frmSalg::number(const QLineEdit *field) const
{
    return NumberOrZero(field->text(), session().notation);
}

// True only when a record set exists and its cursor is on a row, not before the first or past the
// last.
bool frmSalg::hasCurrent() const
{
    return Records && !Records->bof() && !Records->eof();
}

// ------------------------------------------------------------------ record operations

void frmSalg::clearWindow()
{
    // Leaving the field the cursor was in is no edit of the sale being dropped.
    if (isVisible())
        m_fieldBehaviour->moveFocusTo(m_transnummer);
    // Dropping the record set, m_shown and m_opened leaves no stored sale or opened sale behind,
    // so the next save is a new sale.
    ReleaseRecordSet();
    m_shown.reset();
    m_opened.reset();
    GammeltTransnummer.clear();
    showForm({});
    m_navn->clear();
    for (QLabel *label : {m_kalkulert, m_balanse, m_resultat, m_maxAntall})
        label->clear();
    // A new sale shows the default sale type.
    m_typeSalg->setText(kTypeSalg);
    recordStatus()->setMessage({});
    // The fields accept their rules again; the list state, average cost and maximum quantity are
    // reset so no figure from the dropped sale survives.
    Ubundet = true;
    ListeAktiv = false;
    Snittkost.reset();
    MaxAntall = 0;
    m_list.clear();
    m_listTicker.clear();
    clearListe();
    refreshMaxBeløp();
    setMode(NewMode);
}

// Returns true when nothing is open for change or AvsluttetRecord finished it; otherwise restores
// the mode and returns false, and the caller stops.
bool frmSalg::settleOpenSale()
{
    if (!openForChange())
        return true;
    if (AvsluttetRecord())
        return true;
    setMode(p_MaintainValue);
    return false;
}

void frmSalg::NewRecord()
{
    if (!settleOpenSale())
        return;
    clearWindow();
}

// Outside EditMode the fields are bound, so enterField sends the focus back to Transnummer.
void frmSalg::EditRecord()
{
    if (p_MaintainValue != EditMode) {
        Ubundet = false;
        return;
    }
    Ubundet = true;
    // Nothing is opened when a sale is already open, no row is current, nothing is shown, or the
    // row is a dividend, which is edited in place.
    if (openForChange() || !hasCurrent() || !m_shown || IsDividendRow(*m_shown))
        return;
    if (TextOrEmpty(m_shown->Transnummer, session().notation).isEmpty()) {
        // A row without a number belongs to no sale: it is removed.
        try {
            DeleteUnnumberedSaleRow(session(), *Records);
        } catch (const std::exception &error) {
            prompter().inform(ErrorText(error));
        }
        clearWindow();
        // The edit command sets its own buttons after this step.
        QTimer::singleShot(0, this, [this] { setMode(p_MaintainValue); });
        return;
    }
    // The stored sale stays as it is until the change is executed; the window shows its
    // totals and the lots as they would stand without it, whatever was typed while viewing.
    OpenedSale opened;
    try {
        opened = OpenSaleForChange(session(), *m_shown);
    } catch (const std::exception &error) {
        opened.outcome = TradeOutcome::Failed;
        opened.message = ErrorText(error);
    }
    if (!opened.done()) {
        if (!opened.message.isEmpty())
            prompter().inform(opened.message);
        // The window falls back to viewing; an unmatched row stays editable through Ubundet, a
        // matched one is bound.
        p_MaintainValue = ViewMode;
        Ubundet = !IsMatched(*m_shown);
        // Deferred so the mode is set after the edit command has set its own buttons.
        QTimer::singleShot(0, this, [this] { setMode(p_MaintainValue); });
        return;
    }
    // GammeltTransnummer lets execute, DeleteSale and the number check find the stored sale;
    // m_opened keeps the totals UpdateCurrentRecord restores.
    GammeltTransnummer = opened.form.Transnummer;
    m_opened = opened.form;
    m_shown = opened.form;
    UpdateCurrentRecord();
    refreshMaxBeløp();
}

void frmSalg::SaveRecord(bool askUser)
{
    // Saving from a key or the toolbar does not leave the field being typed in; its rules
    // still apply to what is saved, and a refusal stops the save.
    try {
        // An exception means the field rules refused the typed value; the save stops with that
        // message.
        m_fieldBehaviour->leaveFocusedField();
    } catch (const std::exception &error) {
        prompter().inform(ErrorText(error));
        return;
    }

    const bool isNew = p_MaintainValue == NewMode;
    recordStatus()->setMessage(isNew ? kSavingStatus : kEditingStatus);
    const QString message = LagreRecord(askUser);
    recordStatus()->setMessage({});
    if (!message.isEmpty())
        prompter().inform(isNew ? kKanIkkeLagrePrefix + message : message);
    refreshMaxBeløp();
}

// Returns an empty string on success or when there is nothing to report, otherwise the message to
// show.
QString frmSalg::LagreRecord(bool askUser)
{
    const bool isNew = p_MaintainValue == NewMode;
    const SaleForm sale = form();
    // A dividend row is saved into the current record, passed as &*Records; any other sale gets
    // nullptr.
    const bool dividendRow = !isNew && IsDividendRow(sale) && hasCurrent();
    SaleResult result;
    try {
        // The list must belong to the ticker being saved. If it was built for ABC and Ticker now
        // reads XYZ, it is rebuilt for XYZ before LagreSalg allocates from it.
        if (!dividendRow && m_listTicker != sale.Ticker.trimmed().toUpper())
            VisKjøpsliste();
        result = LagreSalg(session(), sale, m_list, dividendRow ? &*Records : nullptr, isNew, GammeltTransnummer,
                           askUser);
    } catch (const std::exception &error) {
        return ErrorText(error);
    }
    // A saved dividend row stays on screen: it is read back from the record set and the window
    // stays in ViewMode rather than being cleared.
    if (dividendRow && result.done()) {
        m_shown = ShownSaleRow(*Records, session());
        m_typeSalg->setText(kTypeUtbytte);
        setMode(ViewMode);
        return {};
    }
    return applyResult(result);
}

// Done clears the window after any message; Refused and Failed return their message, Refused on
// Transnummer also focusing it; Stopped shows its message; only Stopped, Declined and Aborted
// reach the list rebuild.
QString frmSalg::applyResult(const SaleResult &result)
{
    switch (result.outcome) {
    case TradeOutcome::Done:
        if (!result.message.isEmpty())
            prompter().inform(result.message);
        clearWindow();
        return {};
    case TradeOutcome::Stopped:
        prompter().inform(result.message);
        break;
    case TradeOutcome::Refused:
        if (result.field == m_transnummer->objectName())
            m_transnummer->setFocus();
        return result.message;
    case TradeOutcome::Failed:
        return result.message;
    case TradeOutcome::Declined:
    case TradeOutcome::Aborted:
        break;
    }
    if (result.rebuildList)
        VisKjøpsliste();
    return {};
}

// The figures are refreshed and ListeAktiv cleared before the list check; a rebuild sets
// ListeAktiv again. UtførSalg gets GammeltTransnummer so it can find the stored sale.
SaleResult frmSalg::execute(const SaleForm &sale, bool newSale)
{
    OppdaterSalgsfelt();
    ListeAktiv = false;
    if (m_listTicker != sale.Ticker.trimmed().toUpper())
        VisKjøpsliste();
    return UtførSalg(session(), sale, m_list, newSale, GammeltTransnummer);
}

bool frmSalg::dropOpenedSale()
{
    // Nothing was written when the sale was opened: it stays as stored.
    clearWindow();
    return true;
}

// True when nothing is open for change or AvsluttetRecord finished it.
bool frmSalg::FinishBeforeExit()
{
    return !openForChange() || AvsluttetRecord();
}

// Returns true when the window may move on. Any exception is shown and returns false, so the
// window stays as it is.
bool frmSalg::AvsluttetRecord()
{
    try {
        if (p_MaintainValue == EditMode) {
            // A dividend row in EditMode: unchanged passes, Yes saves it and passes only if the
            // save succeeds, Cancel stays, any other answer passes without saving.
            if (hasCurrent() && m_shown && IsDividendRow(*m_shown)) {
                if (!RecordChanged())
                    return true;
                switch (prompter().ask(kFinishSale)) {
                case Answer::Cancel:
                    return false;
                case Answer::Yes:
                    if (const QString message = LagreRecord(false); !message.isEmpty()) {
                        prompter().inform(message);
                        return false;
                    }
                    return true;
                default:
                    return true;
                }
            }
            // Only a sale opened for change has anything to execute.
            if (!openForChange())
                return true;
            // An unchanged opened sale is executed again with newSale false; it passes only if
            // that is done.
            if (!RecordChanged()) {
                const SaleResult result = execute(form(), false);
                applyResult(result);
                return result.done();
            }
            // A changed opened sale: Cancel stays, No drops the change, any other answer executes
            // the sale as typed.
            switch (prompter().ask(kFinishSale)) {
            case Answer::Cancel:
                return false;
            case Answer::No:
                return dropOpenedSale();
            default:
                break;
            }
            // Rows of another sale with the number would be undone together with this one.
            if (const QString number = TextOrEmpty(m_transnummer->text(), session().notation);
                !number.trimmed().isEmpty() && SaleNumberTaken(db(), number, GammeltTransnummer)) {
                prompter().inform(kTransnummerFinnesMessage);
                m_transnummer->setFocus();
                return false;
            }
            const SaleResult result = execute(form(), true);
            // Edit keeps the window open for more typing; Exit drops the opened sale.
            if (result.incomplete == IncompleteAnswer::Edit)
                return false;
            if (result.incomplete == IncompleteAnswer::Exit)
                return dropOpenedSale();
            applyResult(result);
            return result.done();
        }
        // For a new sale: ViewMode or nothing typed passes; Cancel stays; any answer but Yes
        // discards what was typed.
        if (p_MaintainValue == ViewMode || !RecordChanged())
            return true;
        switch (prompter().ask(kNewSaleChanged)) {
        case Answer::Cancel:
            return false;
        case Answer::Yes:
            break;
        default:
            return true;
        }
        if (const QString number = TextOrEmpty(m_transnummer->text(), session().notation);
            !number.trimmed().isEmpty() && SaleNumberTaken(db(), number, GammeltTransnummer)) {
            prompter().inform(kTransnummerFinnesMessage);
            m_transnummer->setFocus();
            return false;
        }
        // The new sale is executed; the window passes after applying the result, unless the user
        // chose to go on editing.
        const SaleResult result = execute(form(), true);
        if (result.incomplete == IncompleteAnswer::Edit)
            return false;
        applyResult(result);
        return true;
    } catch (const std::exception &error) {
        prompter().inform(ErrorText(error));
        return false;
    }
}

// Only in EditMode. A sale open for change is deleted by its stored number; a refusal still clears
// the window after its message, any other failure keeps it. A dividend row is deleted from the
// record set.
void frmSalg::DeleteRecord()
{
    if (p_MaintainValue != EditMode)
        return;
    try {
        if (openForChange()) {
            if (const TradeResult deleted = DeleteSale(session(), GammeltTransnummer); !deleted.done()) {
                if (!deleted.message.isEmpty())
                    prompter().inform(deleted.message);
                if (deleted.outcome != TradeOutcome::Refused)
                    return;
            }
        } else if (hasCurrent() && m_shown && IsDividendRow(*m_shown)) {
            DeleteDividendRow(session(), *Records);
        }
    } catch (const std::exception &error) {
        prompter().inform(ErrorText(error));
        return;
    }
    clearWindow();
}

// Compares the form with the shown row, or with nothing for a new sale; an error counts as
// unchanged.
bool frmSalg::RecordChanged()
{
    try {
        return SaleChanged(form(), m_shown ? &*m_shown : nullptr, session());
    } catch (const std::exception &) {
        return false;
    }
}

// Only the fields and the drop-down are locked; labels, buttons and the grid stay as they are.
void frmSalg::LockRecords(bool lock)
{
    for (QLineEdit *field : std::as_const(m_fields))
        field->setReadOnly(lock);
    // The list would otherwise change a locked Ticker.
    m_tickerCombo->setEnabled(!lock);
}

void frmSalg::UpdateCurrentRecord()
{
    // While a sale is open for change, UpdateCurrentRecord always shows the opened totals and its
    // list in EditMode, never the record set's row.
    if (openForChange()) {
        // Typed changes give way to the totals the sale had when it was opened for change;
        // it stays open until it is executed again or deleted.
        showForm(*m_opened);
        Ubundet = true;
        VisKjøpsliste();
        setMode(EditMode);
        return;
    }
    if (!hasCurrent())
        return;
    // A row that cannot be read leaves the window as it was.
    SaleForm row;
    try {
        row = ShownSaleRow(*Records, session());
        m_shown = row;
        GammeltTransnummer.clear();
        showForm(row);
    } catch (const std::exception &) {
        return;
    }
    // The list is shown only for an unmatched row: a ticker without purchase date or price. A row
    // matched to a lot hides the grid and drops its list.
    if (!row.Ticker.isEmpty() && row.Dato_Kjøp.isEmpty() && row.Kjøpekurs.isEmpty()) {
        VisKjøpsliste();
    } else {
        m_balanse->clear();
        m_liste->hide();
        m_list.clear();
        m_listTicker.clear();
        ListeAktiv = false;
    }
    // A matched row is bound and has no quantity left to sell.
    Ubundet = !IsMatched(row);
    if (IsMatched(row)) {
        MaxAntall = 0;
        m_maxAntall->setText(GeneralNumber(0, session().notation));
    }
    OppdaterSalgsfelt();
    setMode(ViewMode);
}

// Any open sale is finished first; an empty or cancelled answer does nothing. Found rows are shown
// unlocked in ViewMode.
void frmSalg::SeekRecord()
{
    if (!settleOpenSale())
        return;
    const std::optional<QString> answer = prompter().input(kTradeSeek);
    if (!answer || answer->trimmed().isEmpty())
        return;
    TradeSeekResult found;
    try {
        found = SeekSales(session(), *answer);
    } catch (const std::exception &error) {
        prompter().inform(ErrorText(error));
        return;
    }
    if (!found.message.isEmpty()) {
        prompter().inform(found.message);
        return;
    }
    ShowRecordSet(std::move(found.rows));
    LockRecords(false);
    setMode(ViewMode);
}

// An unfinished open sale keeps the window in its mode. RunStep returns false when loading failed;
// the set is then released.
void frmSalg::ViewRecords()
{
    recordStatus()->setMessage({});
    if (!AvsluttetRecord()) {
        setMode(p_MaintainValue);
        return;
    }
    std::optional<ResultSet> rows;
    const TradeSortOrder order = m_sorterDato->isChecked()     ? TradeSortOrder::Dato
                                 : m_sorterTicker->isChecked() ? TradeSortOrder::Ticker
                                                               : TradeSortOrder::Transnummer;
    if (!RunStep(prompter(), [&] { rows = LoadSales(db(), order); }) || !rows) {
        ReleaseRecordSet();
        setMode(p_MaintainValue);
        return;
    }
    // No stored sales: a message and an empty window in NewMode.
    if (rows->isEmpty()) {
        prompter().inform(kNoSalesMessage);
        clearWindow();
        return;
    }
    ShowRecordSet(std::move(*rows));
    // Browsed rows are locked; editing goes through the edit command.
    LockRecords(true);
}

void frmSalg::CopyGrid()
{
    m_liste->copySelection();
}

void frmSalg::closeEvent(QCloseEvent *event)
{
    // The close is refused while an open sale is not finished.
    if (!AvsluttetRecord()) {
        setMode(p_MaintainValue);
        event->ignore();
        return;
    }
    // FieldBehaviour is set quiet before the base class closes the window.
    m_fieldBehaviour->setQuiet(true);
    try {
        // A failure is ignored so it never blocks closing.
        RemoveBlankSales(db());
    } catch (const std::exception &) {
        // Blank rows stay until the next closing.
    }
    RecordFormBase::closeEvent(event);
}

// ------------------------------------------------------------------ the lot list

void frmSalg::VisKjøpsliste()
{
    prompter().status(kBuildingListStatus);
    const QString ticker = m_ticker->text().trimmed().toUpper();
    const Session &s = session();
    // m_listDate is kept so leaveDato rebuilds only when the date changes.
    const QDate date = DateValueFromText(m_dato->text(), s.today(), s.notation);
    try {
        m_list = ::VisKjøpsliste(db(), ticker, number(m_antall), GammeltTransnummer, date);
    } catch (const std::exception &error) {
        m_list.clear();
        prompter().inform(ErrorText(error));
    }
    m_listTicker = ticker;
    m_listDate = date;
    // The maximum is the sum of the lots' rest; leaveAntall refuses more than this.
    MaxAntall = SumLotList(m_list).rest;
    m_maxAntall->setText(GeneralNumber(MaxAntall, session().notation));
    showListe();
    ListeAktiv = true;
    prompter().status({});
    // The figures follow the lots as they now stand, also after a stopped sale rebuilt the list.
    BeregnSnittkost();
    OppdaterSalgsfelt();
}

void frmSalg::clearListe()
{
    m_liste->clearLots();
    m_liste->show();
}

void frmSalg::showListe()
{
    // The grid is given the quantity so it can show how it is allocated over the lots.
    m_liste->showLots(m_list, number(m_antall), session().notation);
    m_liste->show();
}

// Ignored for an index outside the list, a bound window or a read-only quantity.
void frmSalg::askSolgt(std::size_t lot)
{
    if (lot >= m_list.size() || !Ubundet || m_antall->isReadOnly())
        return;
    const Notation &n = session().notation;
    const LotListRow &row = m_list[lot];
    const QString shown = GeneralNumber(row.Solgt, n);
    std::optional<HandAllocation> hand;
    // Asked again until the quantity fits the lot; nothing typed keeps the cell.
    while (!hand) {
        // The lot's current Solgt is the default answer; TypeIntoSolgt returns nothing when the
        // quantity does not fit, and the question is asked again.
        const std::optional<QString> answer = prompter().input(HandAllocationQuestion(row, n).withDefaultText(shown));
        if (!answer || answer->trimmed().isEmpty())
            break;
        hand = TypeIntoSolgt(m_list, lot, *answer, number(m_antall), n);
    }
    if (hand) {
        // The new list and total quantity replace the old; AntallOnEntry is updated so leaving
        // Antall does not rebuild the list and undo the allocation.
        m_list = std::move(hand->list);
        m_antall->setText(GeneralNumber(hand->antall, n));
        AntallOnEntry = m_antall->text();
        showListe();
    }
}

void frmSalg::BeregnSnittkost()
{
    // Can be empty, which blanks the break-even and computed result.
    Snittkost = ::BeregnSnittkost(m_list, number(m_antall));
}

// A zero or empty quantity changes nothing.
void frmSalg::afterQuantity()
{
    if (number(m_antall) == 0)
        return;
    fillKurtasje();
    if (!m_ticker->text().trimmed().isEmpty())
        BeregnSnittkost();
    OppdaterSalgsfelt();
}

// BrokerageToFill returns a value only when Kurtasje is empty or was computed; a brokerage the
// user typed is kept.
void frmSalg::fillKurtasje()
{
    // A dividend would be lowered by a brokerage nobody typed.
    if (dividendRowShown())
        return;
    // The register's price stands in Kurs until the real one is typed: a brokerage computed
    // from it follows the price typed after it.
    if (const std::optional<QString> computed = BrokerageToFill(session(), m_antall->text(), m_kurs->text(),
                                                                m_kurtasje->text(), m_kurtasjeComputed)) {
        m_kurtasje->setText(*computed);
        m_kurtasjeComputed = true;
    }
}

bool frmSalg::dividendRowShown() const
{
    return IsDividendRow(form());
}

// All figures use the session's notation. Example: 100 shares at Kurs 60, Kurtasje 200, Snittkost
// 50 give Beløp 100·60−200 = 5800, Kalkulert (60−50)·100−200 = 800 and break-even (100·50+200)/100
// = 52.
void frmSalg::OppdaterSalgsfelt()
{
    const Notation &n = session().notation;
    const double antall = number(m_antall);
    const double kurs = number(m_kurs);
    const double kurtasje = number(m_kurtasje);
    // A purchase date marks a sale matched to a lot; purchase price or brokerage alone make the
    // realized result use the lot's figures.
    const bool matched = !m_datoKjøp->text().isEmpty();
    const bool fromLot = matched || !m_kjøpekurs->text().isEmpty() || !m_kurtasjeKjøp->text().isEmpty();

    // Break-even needs a nonzero quantity for the division, an active list, an unmatched sale and
    // a known average cost.
    if (antall != 0 && ListeAktiv && !matched && Snittkost) {
        const double breakEven = (antall * *Snittkost + kurtasje) / antall;
        // An empty RateFormat falls back to the general number format.
        m_balanse->setText(session().RateFormat.isEmpty() ? GeneralNumber(breakEven, n)
                                                          : FormatNumber(breakEven, session().RateFormat, n));
    } else {
        m_balanse->clear();
    }
    m_beløp->setText(FormatNumber(antall * kurs - kurtasje, kFormatStandard, n));
    if (!fromLot && Snittkost)
        m_kalkulert->setText(FormatNumber((kurs - *Snittkost) * antall - kurtasje, kFormatStandard, n));
    else
        m_kalkulert->clear();
    if (fromLot) {
        const double kjøpekurs = NumberOrZero(m_kjøpekurs->text(), n);
        const double kurtasjeKjøp = NumberOrZero(m_kurtasjeKjøp->text(), n);
        // Example: Kjøpekurs 48 and Kurtasje_Kjøp 150 with the figures above give
        // 100·(60−48)−200−150 = 850.
        m_resultat->setText(FormatNumber(antall * (kurs - kjøpekurs) - kurtasje - kurtasjeKjøp, kFormatStandard, n));
    } else {
        m_resultat->clear();
    }
    refreshMaxBeløp();
}

void frmSalg::refreshMaxBeløp()
{
    // With Beregn unchecked the shown balance is left as it was; an error blanks it.
    if (!m_beregn->isChecked())
        return;
    const Session &s = session();
    try {
        m_maxBeløp->setText(FormatNumber(BalanseFørDato(db(), {}, s), kFormatStandard, s.notation));
    } catch (const std::exception &) {
        m_maxBeløp->clear();
    }
}

// ------------------------------------------------------------------ field rules

void frmSalg::enterField(QLineEdit *field)
{
    // In a bound window only Transnummer can hold the focus.
    if (!Ubundet) {
        // A sale executed against its lots is changed only through the edit command.
        if (field != m_transnummer)
            m_fieldBehaviour->returnFocusTo(m_transnummer);
        return;
    }
    const Session &s = session();
    if (field == m_antall) {
        AntallOnEntry = m_antall->text();
    } else if (field == m_ticker) {
        TickerOnEntry = m_ticker->text();
    } else if (field == m_dato) {
        // Dato is expanded to a full date on entry when its text reads as one.
        if (const QString date = DateFromText(m_dato->text(), s.today(), s.notation); !date.isEmpty())
            m_dato->setText(date);
    }
}

void frmSalg::leaveField(QLineEdit *field)
{
    // Bound windows and read-only fields run no leave rules.
    if (!Ubundet || field->isReadOnly())
        return;
    if (field == m_ticker)
        leaveTicker();
    else if (field == m_antall)
        leaveAntall();
    else if (field == m_kurs)
        leaveKurs();
    else if (field == m_kurtasje)
        OppdaterSalgsfelt();
    else if (field == m_dato)
        leaveDato();
}

// The symbol is stored upper-cased; an empty one only clears the name.
void frmSalg::leaveTicker()
{
    const QString symbol = m_ticker->text().trimmed().toUpper();
    if (symbol.isEmpty()) {
        m_navn->clear();
        return;
    }
    m_ticker->setText(symbol);
    // A dividend row only takes the symbol and its name.
    if (dividendRowShown()) {
        // Its price is the dividend per share, not the register's price, and it has no lot list.
        TickerOnEntry = symbol;
        m_navn->setText(SecurityName(db(), symbol));
        return;
    }
    // Passing through an unchanged symbol keeps the price typed and the allocation made.
    if (symbol == TickerOnEntry.trimmed().toUpper() && symbol == m_listTicker)
        return;
    TickerOnEntry = symbol;
    // An unknown symbol gets a message, and its list is still built so the one of a previous
    // symbol is replaced.
    if (!TickerFinnes(db(), symbol)) {
        prompter().inform(kNoLotsForTickerMessage);
        // No lot list of another symbol may stay behind for this one.
        VisKjøpsliste();
        return;
    }
    // The register fills Navn and replaces Kurs before the list is built.
    fromRegister(symbol);
    VisKjøpsliste();
}

// When no register row is found, an empty record clears both Navn and Kurs.
void frmSalg::fromRegister(const QString &symbol)
{
    ResultSet found = FindSecurity(db(), symbol);
    const RegisterRecord security = found.first() ? ReadRegisterRecord(found, session()) : RegisterRecord();
    m_navn->setText(security.Beskrivelse);
    m_kurs->setText(security.Kurs);
}

// Like leaving Ticker, but without the lot check, since the drop-down only offers tickers with
// open lots; the focus then moves on to Antall.
void frmSalg::chooseTicker(const QString &symbol)
{
    if (!Ubundet || m_ticker->isReadOnly() || symbol.isEmpty())
        return;
    m_ticker->setText(symbol);
    TickerOnEntry = symbol;
    if (dividendRowShown()) {
        m_navn->setText(SecurityName(db(), symbol));
        m_antall->setFocus(Qt::TabFocusReason);
        return;
    }
    fromRegister(symbol);
    VisKjøpsliste();
    m_antall->setFocus(Qt::TabFocusReason);
}

void frmSalg::leaveAntall()
{
    const Notation &n = session().notation;
    const double antall = number(m_antall);
    // A dividend quantity that reads as a number is reformatted; unreadable text is left for the
    // save to refuse.
    if (dividendRowShown()) {
        // A dividend draws on no lot: no maximum, no list. Saving refuses a quantity not above 0.
        if (ReadsAsNumber(m_antall->text(), n))
            m_antall->setText(GeneralNumber(antall, n));
        AntallOnEntry = m_antall->text();
        OppdaterSalgsfelt();
        return;
    }
    // A quantity above the lots' rest is refused and the previous text restored; with a rest of
    // 300, typing 400 brings back what stood before.
    if (MoreShares(antall, MaxAntall)) {
        prompter().inform(kMaxAntallMessage);
        m_antall->setText(AntallOnEntry);
        return;
    }
    // Only a changed quantity is reformatted and rebuilds the list; an emptied field stays empty.
    if (m_antall->text() != AntallOnEntry) {
        if (!m_antall->text().trimmed().isEmpty())
            m_antall->setText(GeneralNumber(antall, n));
        AntallOnEntry = m_antall->text();
        VisKjøpsliste();
    }
    afterQuantity();
}

// An empty price stays empty; a zero price is formatted but fills no brokerage and refreshes no
// figures.
void frmSalg::leaveKurs()
{
    if (m_kurs->text().trimmed().isEmpty())
        return;
    m_kurs->setText(GeneralNumber(number(m_kurs), session().notation));
    if (number(m_kurs) == 0)
        return;
    fillKurtasje();
    OppdaterSalgsfelt();
}

void frmSalg::leaveDato()
{
    const Session &s = session();
    const QString text = m_dato->text();
    // A date that does not read as one sends the focus back to Dato; an empty Dato is accepted.
    if (const QString date = DateFromText(text, s.today(), s.notation); !date.isEmpty())
        m_dato->setText(date);
    else if (!text.trimmed().isEmpty())
        m_fieldBehaviour->returnFocusTo(m_dato);
    // The date decides which lots of corporate actions the sale may draw on.
    if (!m_listTicker.isEmpty() && !dividendRowShown()
        && DateValueFromText(m_dato->text(), s.today(), s.notation) != m_listDate)
        VisKjøpsliste();
}

// In view mode only a message is shown; a bound window or read-only Dato ignores the button,
// otherwise today's date is written in the session's notation.
void frmSalg::cmdDatoClicked()
{
    if (p_MaintainValue == ViewMode) {
        prompter().inform(kDagensInViewModeMessage);
        return;
    }
    if (!Ubundet || m_dato->isReadOnly())
        return;
    const Session &s = session();
    m_dato->setText(DateText(s.today(), s.notation));
}
