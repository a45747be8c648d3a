/*
 * Builds and runs the cash ledger window: four typed fields (number, symbol, date, amount) and
 * read-only name, type and balance fields in a two-column grid. The rows come from the record set
 * kept by RecordFormBase. UpdateCurrentRecord copies the current row into the fields and into
 * m_shown, and leaveTicker and leaveDato later compare against m_shown to keep the symbol and date
 * of automatic entries. SaveRecord first runs the pending field rules, then LagreRecord, which
 * writes through SaveCashEntry either as a new entry (then emptying the window) or over the
 * current row. The ledger balance is computed again on activation, on a new entry, after each save
 * and when a row is shown.
 */
#include "transactions/frmTransaksjon.h"

#include "data/Conversions.h"
#include "data/Format.h"
#include "register/Register.h"
#include "settings/Session.h"
#include "shell/CommandSteps.h"
#include "shell/FieldBehaviour.h"
#include "shell/frmMain.h"
#include "shell/RecordStatusBar.h"
#include "shell/TickerDropDown.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <functional>

namespace {

const QString kCaption = QStringLiteral("Aksje transaksjoner");
// Put before the message when the entry was new or the save threw. A message about a changed
// stored entry is shown on its own.
const QString kCannotSave = QStringLiteral("Kan ikke lagre posten. ");
const QString kSavingStatus = QStringLiteral("Save record...");
const QString kEditingStatus = QStringLiteral("Edit record...");

} // namespace

frmTransaksjon::frmTransaksjon(frmMain &main, QWidget *parent) : RecordFormBase(main, parent)
{
    setObjectName(QStringLiteral("frmTransaksjon"));
    setWindowTitle(kCaption);

    m_transnummer = addField(QStringLiteral("Transnummer"), 20);
    m_ticker = addField(QStringLiteral("Ticker"), 15);
    m_dato = addField(QStringLiteral("Dato"), 11);
    m_beløp = addField(QStringLiteral("Beløp"));
    m_beløp->setAlignment(Qt::AlignRight);
    // Only user edits emit textEdited, so the setText below does not run this handler again. The
    // text is replaced only when the expansion changed it.
    connect(m_beløp, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString expanded = ExpandAmountShortcut(text, mainWindow().session().notation);
        if (expanded != text)
            m_beløp->setText(expanded);
    });
    m_navn = addReadOnly(QStringLiteral("Navn"));
    m_transType = addReadOnly(QStringLiteral("TransType"));
    m_balanse = addReadOnly(QStringLiteral("Balanse"));
    m_balanse->setAlignment(Qt::AlignRight);

    // The drop-down fills itself through the callback. It is square, as wide as the Ticker field
    // is high. After a pick its index goes back to -1, so it shows no selection and the symbol
    // lives only in Ticker.
    m_tickerCombo = new TickerDropDown([this] { return TickerList(db()); }, body());
    m_tickerCombo->setFixedSize(m_ticker->sizeHint().height(), m_ticker->sizeHint().height());
    connect(m_tickerCombo, &QComboBox::activated, this, [this](int index) {
        chooseTicker(m_tickerCombo->itemText(index));
        m_tickerCombo->setCurrentIndex(-1);
    });

    // Widths for what the fields hold: 20 characters of a number, 15 of a symbol, a name,
    // the longest type, a date and amounts in the millions.
    const QFontMetrics metrics = m_transnummer->fontMetrics();
    // Average character width times the count plus 12 pixels for the frame. For example, a 7-pixel
    // average gives chars(22) = 7 * 22 + 12 = 166.
    const auto chars = [&](int count) { return metrics.averageCharWidth() * count + 12; };
    m_transnummer->setFixedWidth(chars(22));
    m_ticker->setFixedWidth(metrics.horizontalAdvance(QStringLiteral("WWWWWWWW")) + 12);
    m_navn->setMinimumWidth(chars(40));
    // Sized for kEkstraordinærEndring, taken as the longest type text.
    m_transType->setFixedWidth(metrics.horizontalAdvance(kEkstraordinærEndring) + 24);
    for (QLineEdit *field : {m_dato, m_beløp, m_balanse})
        field->setFixedWidth(metrics.horizontalAdvance(QStringLiteral("-000 000 000,00")) + 12);

    auto *grid = new QGridLayout(body());
    int row = 0;
    // Each row has a caption whose buddy is the field, then the field with an optional widget
    // beside it on one line with no spacing, placed in column 1.
    const auto addRow = [&](const QString &caption, QWidget *field, QWidget *beside = nullptr) {
        auto *label = new QLabel(caption, body());
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        auto *line = new QHBoxLayout;
        line->setSpacing(0);
        line->addWidget(field);
        if (beside)
            line->addWidget(beside);
        // Navn widens with the window; the others keep the width of what they hold.
        if (field != m_navn)
            line->addStretch();
        grid->addLayout(line, row, 1);
        ++row;
    };
    addRow(QStringLiteral("Transnummer"), m_transnummer);
    addRow(QStringLiteral("Ticker"), m_ticker, m_tickerCombo);
    addRow(QStringLiteral("Navn"), m_navn);
    addRow(QStringLiteral("Dato"), m_dato);
    addRow(QStringLiteral("Beløp"), m_beløp);
    addRow(QStringLiteral("Trans Type"), m_transType);
    addRow(QStringLiteral("Balanse"), m_balanse);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(row, 1);

    // The four typed fields are handed over in Tab order with the enter and leave callbacks. Of
    // these, only Ticker and Dato have leave rules, and only Dato has an enter rule.
    m_fieldBehaviour = new FieldBehaviour(
        session(), {m_transnummer, m_ticker, m_dato, m_beløp}, [this](QLineEdit *field) { enterField(field); },
        [this](QLineEdit *field) { leaveField(field); }, this);
    m_fieldBehaviour->addNumberField(m_beløp, kFormatStandard);
    setFirstField(m_transnummer);
}

QLineEdit *frmTransaksjon::addField(const QString &name, int maxLength)
{
    auto *field = new QLineEdit(body());
    field->setObjectName(name);
    if (maxLength > 0)
        field->setMaxLength(maxLength);
    return field;
}

QLineEdit *frmTransaksjon::addReadOnly(const QString &name)
{
    auto *field = new QLineEdit(body());
    field->setObjectName(name);
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::ClickFocus);
    return field;
}

void frmTransaksjon::Activated()
{
    refreshBalance();
    RecordFormBase::Activated();
}

CashEntryForm frmTransaksjon::form() const
{
    return {m_transnummer->text(), m_ticker->text(), m_dato->text(), m_beløp->text(), m_transType->text()};
}

bool frmTransaksjon::hasCurrent() const
{
    // A set positioned before its first or after its last row counts as no entry, so the form is
    // treated as a new entry.
    return Records && !Records->bof() && !Records->eof();
}

bool frmTransaksjon::showsAutomaticEntry() const
{
    // m_shown describes a stored row only while a row is current, so that is checked first.
    return hasCurrent() && IsAutomaticCashEntry(m_shown.TransType);
}

void frmTransaksjon::NewRecord()
{
    // Releasing the set makes hasCurrent false, so the next save inserts instead of writing over a
    // row. Clearing m_shown lifts the automatic-entry protection.
    ReleaseRecordSet();
    m_shown = {};
    for (QLineEdit *field : {m_transnummer, m_ticker, m_dato, m_beløp, m_navn, m_transType})
        field->clear();
    p_MaintainValue = NewMode;
    setMode(p_MaintainValue);
    refreshBalance();
    m_transnummer->setFocus();
}

void frmTransaksjon::SaveRecord(bool askUser)
{
    // Saving from a key or the toolbar does not leave the field being typed in; its rules
    // (upper case, the protection of automatic entries) still apply to what is saved.
    QWidget *focused = QApplication::focusWidget();
    // The focused widget is compared with the two fields first, so the cast is always to one of
    // them.
    if (focused == m_ticker || focused == m_dato)
        leaveField(static_cast<QLineEdit *>(focused));

    // Decides both the status text and whether a returned message gets the kCannotSave prefix.
    const bool isNew = !hasCurrent();
    frmMain &main = mainWindow();
    main.setStatusMessage(isNew ? kSavingStatus : kEditingStatus);
    QString message;
    bool failed = false;
    // A throw becomes a message marked as a failure. This way the status text is always cleared
    // and the balance refreshed before anything is shown.
    try {
        message = LagreRecord(askUser);
    } catch (const std::exception &error) {
        message = ErrorText(error);
        failed = true;
    }
    main.setStatusMessage({});
    refreshBalance();
    if (!message.isEmpty())
        main.prompter().inform(isNew || failed ? kCannotSave + message : message);
}

QString frmTransaksjon::LagreRecord(bool askUser)
{
    Session &session = mainWindow().session();
    // New entry: no row is passed. An empty message means it was stored, and the window is emptied
    // for the next entry. Otherwise the typed fields stay for correction.
    if (!hasCurrent()) {
        const QString message = SaveCashEntry(session, form(), nullptr, askUser);
        if (message.isEmpty())
            NewRecord();
        return message;
    }
    // The current row is passed so the changed fields are written over it.
    const QString message = SaveCashEntry(session, form(), &*Records, askUser);
    // What is stored now (unchanged after No to the question) is what the form is compared with.
    if (message.isEmpty())
        m_shown = ShownCashEntry(*Records, session);
    return message;
}

void frmTransaksjon::DeleteRecord()
{
    // With no current row, an empty set is passed instead. A false result leaves the window as it
    // is, and an error is shown and stops the delete. Only after a deletion does the window move
    // to a neighbouring row.
    ResultSet none;
    ResultSet &entries = hasCurrent() ? *Records : none;
    try {
        if (!DeleteCashEntry(mainWindow().session(), entries, true))
            return;
    } catch (const std::exception &error) {
        mainWindow().prompter().inform(ErrorText(error));
        return;
    }
    ShowNeighbourOfDeleted();
}

bool frmTransaksjon::RecordChanged()
{
    // A new entry is compared with no row at all.
    return CashEntryChanged(form(), hasCurrent() ? &*Records : nullptr, mainWindow().session());
}

void frmTransaksjon::LockRecords(bool lock)
{
    // Only the typed fields change; Navn, TransType and Balanse stay read-only.
    for (QLineEdit *field : {m_transnummer, m_ticker, m_dato, m_beløp})
        field->setReadOnly(lock);
    // The list would otherwise change a locked Ticker.
    m_tickerCombo->setEnabled(!lock);
}

void frmTransaksjon::UpdateCurrentRecord()
{
    if (!hasCurrent())
        return;
    // m_shown is taken before the fields are filled, so later leave rules compare with this row.
    // The name comes from the stored symbol.
    m_shown = ShownCashEntry(*Records, mainWindow().session());
    m_transnummer->setText(m_shown.Transnummer);
    m_ticker->setText(m_shown.Ticker);
    m_dato->setText(m_shown.Dato);
    m_beløp->setText(m_shown.Beløp);
    m_transType->setText(m_shown.TransType);
    m_navn->setText(securityName(m_shown.Ticker));
    refreshBalance();
    p_MaintainValue = ViewMode;
    setMode(p_MaintainValue);
}

void frmTransaksjon::SeekRecord()
{
    frmMain &main = mainWindow();
    // A cancelled prompt returns nothing. A message from the search leaves the current set on
    // screen; a result replaces it and unlocks the fields.
    const std::optional<QString> answer = main.prompter().input(kCashSeek);
    if (!answer)
        return;
    CashSeekResult found = SeekCashEntries(main.session(), *answer);
    if (!found.message.isEmpty()) {
        main.prompter().inform(found.message);
        return;
    }
    ShowRecordSet(std::move(found.entries));
    LockRecords(false);
}

void frmTransaksjon::ViewRecords()
{
    recordStatus()->setMessage({});
    // False when the user keeps the pending changes; the mode they were in is restored.
    if (!SaveChangesFirst()) {
        setMode(p_MaintainValue);
        return;
    }
    ResultSet entries = LoadCashEntries(*mainWindow().session().MainDatabase);
    // An empty ledger is reported and the window opens a new entry instead.
    if (entries.isEmpty()) {
        mainWindow().prompter().inform(kNoCashEntriesMessage);
        NewRecord();
        return;
    }
    ShowRecordSet(std::move(entries));
    LockRecords(false);
}

void frmTransaksjon::closeEvent(QCloseEvent *event)
{
    // The window stays open while pending changes are not settled.
    if (!SaveChangesFirst()) {
        event->ignore();
        return;
    }
    RecordFormBase::closeEvent(event);
}

void frmTransaksjon::enterField(QLineEdit *field)
{
    const Session &session = mainWindow().session();
    if (field == m_dato) {
        // Text that reads as a date is shown in full on entry; anything else is left as typed.
        const QString date = DateFromText(m_dato->text(), session.today(), session.notation);
        if (!date.isEmpty())
            m_dato->setText(date);
    }
}

void frmTransaksjon::leaveField(QLineEdit *field)
{
    if (field == m_ticker)
        leaveTicker();
    else if (field == m_dato)
        leaveDato();
}

void frmTransaksjon::leaveTicker()
{
    // Upper case first, so the comparison with the stored symbol does not depend on case. An
    // automatic entry refuses any other symbol and gets its stored one back.
    m_ticker->setText(m_ticker->text().toUpper());
    if (showsAutomaticEntry() && TextOrEmpty(m_ticker->text()) != m_shown.Ticker) {
        mainWindow().prompter().inform(kTickerProtectedMessage);
        m_ticker->setText(m_shown.Ticker);
    }
    m_navn->setText(hasCurrent() ? securityName(m_ticker->text()) : QString());
}

void frmTransaksjon::leaveDato()
{
    const Session &session = mainWindow().session();
    const QString text = m_dato->text();
    // Dates are compared as values, so another spelling of the same day passes. Only a different
    // day is refused and the stored text put back.
    if (showsAutomaticEntry()
        && DateValueFromText(text, session.today(), session.notation)
               != DateValueFromText(m_shown.Dato, session.today(), session.notation)) {
        mainWindow().prompter().inform(kDatoProtectedMessage);
        m_dato->setText(m_shown.Dato);
        return;
    }
    // Text that is not a date sends the focus back to Dato; an empty field is left empty.
    const QString date = DateFromText(text, session.today(), session.notation);
    if (!date.isEmpty())
        m_dato->setText(date);
    else if (!text.trimmed().isEmpty())
        m_fieldBehaviour->returnFocusTo(m_dato);
}

void frmTransaksjon::chooseTicker(const QString &symbol)
{
    // An automatic entry ignores a pick from the list entirely, so its symbol cannot change this
    // way.
    if (showsAutomaticEntry())
        return;
    m_ticker->setText(symbol);
    m_navn->setText(securityName(symbol));
    m_dato->setFocus();
}

void frmTransaksjon::refreshBalance()
{
    const Session &session = mainWindow().session();
    try {
        // An empty date asks for the balance of the whole ledger. On a failure the field is
        // emptied rather than left showing an old balance.
        m_balanse->setText(Format(BalanseFørDato(*session.MainDatabase, {}, session), kFormatStandard, session.notation));
    } catch (const std::exception &) {
        m_balanse->clear();
    }
}

QString frmTransaksjon::securityName(const QString &symbol) const
{
    try {
        // A failed lookup gives an empty name, so no exception reaches the field handlers.
        return SecurityName(*mainWindow().session().MainDatabase, symbol);
    } catch (const std::exception &) {
        return {};
    }
}
