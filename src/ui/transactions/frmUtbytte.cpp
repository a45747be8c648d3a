/*
 * Builds the dividend window: number, symbol, date, quantity and price are typed; name and amount
 * are shown; a group chooses cash payment or not; and two buttons execute or close. Leaving a
 * field runs its rule: the number is checked against the stored ones, the symbol is checked and
 * named, the date is written in full and the quantity filled with the holding before it, and
 * quantity and price recompute the amount. utfør passes the whole form to UtførUtbytte. Success
 * empties the window, and a refusal that names a field puts the focus on the child with that
 * object name, which is why each field gets one. Activated empties the window every time.
 */
#include "transactions/frmUtbytte.h"

#include "data/Conversions.h"
#include "register/Register.h"
#include "settings/Session.h"
#include "shell/CommandSteps.h"
#include "shell/FieldBehaviour.h"
#include "shell/PrintWindowImage.h"
#include "shell/frmMain.h"
#include "transactions/CashLedger.h"
#include "shell/TickerDropDown.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

const QString kCaption = QStringLiteral("Utbytte av aksjer");

} // namespace

frmUtbytte::frmUtbytte(frmMain &main, QWidget *parent) : QWidget(parent), m_main(main)
{
    setObjectName(QStringLiteral("frmUtbytte"));
    setWindowTitle(kCaption);

    m_transnummer = addField(QStringLiteral("Transnummer"), 20);
    // Any registered symbol must fit, or a symbol chosen from the list would be cut short.
    m_ticker = addField(QStringLiteral("Ticker"), kMaxTickerLength);
    m_dato = addField(QStringLiteral("Dato"), 11);
    m_antall = addField(QStringLiteral("Antall"), 15);
    m_kurs = addField(QStringLiteral("Kurs"), 15);
    m_antall->setAlignment(Qt::AlignRight);
    m_kurs->setAlignment(Qt::AlignRight);
    // Only Antall gets the amount shortcut; Kurs is taken as typed.
    connect(m_antall, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString expanded = ExpandAmountShortcut(text, m_main.session().notation);
        if (expanded != text)
            m_antall->setText(expanded);
    });

    // Shown values: read-only, and with ClickFocus they stay out of the Tab chain.
    const auto readOnly = [this](const QString &name) {
        auto *field = new QLineEdit(this);
        field->setObjectName(name);
        field->setReadOnly(true);
        field->setFocusPolicy(Qt::ClickFocus);
        return field;
    };
    m_navn = readOnly(QStringLiteral("Navn"));
    m_beløp = readOnly(QStringLiteral("Beløp"));
    m_beløp->setAlignment(Qt::AlignRight);

    // Unlike in the ledger window, the list offers only symbols that TickersWithLots returns.
    m_tickerCombo = new TickerDropDown([this] { return TickersWithLots(*m_main.session().MainDatabase); }, this);
    m_tickerCombo->setFixedWidth(m_ticker->sizeHint().height() + 2);
    connect(m_tickerCombo, &QComboBox::activated, this, [this](int index) {
        chooseTicker(m_tickerCombo->itemText(index));
        m_tickerCombo->setCurrentIndex(-1);
    });

    auto *dagens = new QPushButton(QStringLiteral("Dagens"), this);
    dagens->setObjectName(QStringLiteral("Command3D1"));
    connect(dagens, &QPushButton::clicked, this, [this] {
        const Session &session = m_main.session();
        m_dato->setText(DateText(session.today(), session.notation));
        // Leaving the date from here fills in the holding on it.
        m_dato->setFocus();
    });

    auto *payment = new QGroupBox(QStringLiteral("Kontant betaling"), this);
    auto *paymentLayout = new QHBoxLayout(payment);
    m_kontant = new QRadioButton(QStringLiteral("Ja"), payment);
    m_kontant->setObjectName(QStringLiteral("Kontant"));
    m_ikkeKontant = new QRadioButton(QStringLiteral("Nei"), payment);
    m_ikkeKontant->setObjectName(QStringLiteral("IkkeKontant"));
    paymentLayout->addWidget(m_kontant);
    paymentLayout->addWidget(m_ikkeKontant);
    paymentLayout->addStretch();
    // Cash payment is the default, and clearForm sets it back.
    m_kontant->setChecked(true);

    auto *utfør = new QPushButton(QStringLiteral("Utfør utbytte av aksjer"), this);
    utfør->setObjectName(QStringLiteral("Utfør"));
    connect(utfør, &QPushButton::clicked, this, &frmUtbytte::utfør);
    auto *avbryt = new QPushButton(QStringLiteral("Avbryt"), this);
    avbryt->setObjectName(QStringLiteral("Command3D2"));
    connect(avbryt, &QPushButton::clicked, this, [this] { frmMain::closeChildWindow(this); });

    // Widths are multiples of the width of 'W'. With a 10-pixel W, Transnummer is 140, the other
    // fields are 100 and Navn is at least 180.
    const int charWidth = m_ticker->fontMetrics().horizontalAdvance(QLatin1Char('W'));
    m_transnummer->setFixedWidth(charWidth * 14);
    for (QLineEdit *field : {m_ticker, m_dato, m_antall, m_kurs, m_beløp})
        field->setFixedWidth(charWidth * 10);
    m_navn->setMinimumWidth(charWidth * 18);

    auto *grid = new QGridLayout(this);
    int row = 0;
    const auto addRow = [&](const QString &caption, QWidget *field, QWidget *beside = nullptr) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        auto *line = new QHBoxLayout;
        // The drop-down sits flush against Ticker, while Dagens keeps 6 pixels from Dato.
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
    addRow(QStringLiteral("Dato"), m_dato, dagens);
    addRow(QStringLiteral("Antall"), m_antall);
    addRow(QStringLiteral("Kurs"), m_kurs);
    addRow(QStringLiteral("Beløp"), m_beløp);
    grid->addWidget(payment, row++, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(utfør);
    buttons->addWidget(avbryt);
    buttons->addStretch();
    grid->addLayout(buttons, row++, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(row, 1);

    // Dagens comes between Dato and Antall, and the payment group is entered at Ja. Navn and Beløp
    // are not in the chain.
    setTabOrder(m_transnummer, m_ticker);
    setTabOrder(m_ticker, m_dato);
    setTabOrder(m_dato, dagens);
    setTabOrder(dagens, m_antall);
    setTabOrder(m_antall, m_kurs);
    setTabOrder(m_kurs, m_kontant);
    setTabOrder(m_kontant, utfør);
    setTabOrder(utfør, avbryt);
    m_fieldBehaviour = new FieldBehaviour(
        m_main.session(), {m_transnummer, m_ticker, m_dato, m_antall, m_kurs},
        [this](QLineEdit *field) { enterField(field); }, [this](QLineEdit *field) { leaveField(field); }, this);
    resize(sizeHint());
}

QLineEdit *frmUtbytte::addField(const QString &name, int maxLength)
{
    auto *field = new QLineEdit(this);
    field->setObjectName(name);
    field->setMaxLength(maxLength);
    return field;
}

DividendForm frmUtbytte::form() const
{
    return {m_transnummer->text(), m_ticker->text(), m_dato->text(),
            m_antall->text(),      m_kurs->text(),   m_kontant->isChecked()};
}

void frmUtbytte::Activated()
{
    // Any half-typed dividend is dropped whenever the window becomes active again.
    clearForm();
}

void frmUtbytte::clearForm()
{
    m_kontant->setChecked(true);
    for (QLineEdit *field : {m_transnummer, m_ticker, m_dato, m_navn, m_antall, m_kurs, m_beløp})
        field->clear();
    // The field left behind holds nothing to check any more.
    m_fieldBehaviour->moveFocusTo(m_transnummer);
}

void frmUtbytte::PrintWindow()
{
    PrintWindowImage(*this, m_main.printer());
}

void frmUtbytte::enterField(QLineEdit *field)
{
    // An entered date is shown in full as the field is entered.
    if (field == m_dato)
        ShowAsDate(m_dato, m_main.session());
}

void frmUtbytte::leaveField(QLineEdit *field)
{
    if (field == m_transnummer)
        leaveTransnummer();
    else if (field == m_ticker)
        leaveTicker();
    else if (field == m_dato)
        leaveDato();
    else if (field == m_antall || field == m_kurs)
        refreshAmount();
}

void frmUtbytte::leaveTransnummer()
{
    // The field takes the number the check returns even when the check complains. A message sends
    // the focus back, so the field cannot be left until it passes.
    RunStep(m_main.prompter(), [this] {
        const DividendNumberCheck check = CheckDividendNumber(*m_main.session().MainDatabase, m_transnummer->text());
        m_transnummer->setText(check.number);
        if (!check.message.isEmpty()) {
            m_main.prompter().inform(check.message);
            m_fieldBehaviour->returnFocusTo(m_transnummer);
        }
    });
}

void frmUtbytte::leaveTicker()
{
    // An empty symbol is not checked. The check and the name lookup use the trimmed, upper-case
    // text, and an unknown name leaves Navn as it was.
    if (m_ticker->text().isEmpty())
        return;
    m_ticker->setText(m_ticker->text().toUpper());
    Database &db = *m_main.session().MainDatabase;
    const QString symbol = m_ticker->text().trimmed();
    const QString message = CheckDividendTicker(db, symbol);
    if (!message.isEmpty()) {
        m_main.prompter().inform(message);
        m_fieldBehaviour->returnFocusTo(m_ticker);
        return;
    }
    const QString name = SecurityName(db, symbol);
    if (!name.isEmpty())
        m_navn->setText(name);
}

void frmUtbytte::chooseTicker(const QString &symbol)
{
    // The focus goes to Ticker, so leaving it afterwards runs the symbol check on the chosen
    // symbol.
    m_ticker->setText(symbol);
    try {
        m_navn->setText(SecurityName(*m_main.session().MainDatabase, symbol));
    } catch (const std::exception &error) {
        m_main.prompter().inform(ErrorText(error));
    }
    m_ticker->setFocus();
}

void frmUtbytte::leaveDato()
{
    Session &session = m_main.session();
    // Text that is not a date sends the focus back. Otherwise Antall is overwritten with the
    // holding of the symbol before that date, and the amount follows.
    const QString date = ShowAsDate(m_dato, session);
    if (date.isEmpty() && !m_dato->text().trimmed().isEmpty()) {
        m_fieldBehaviour->returnFocusTo(m_dato);
        return;
    }
    const qint64 held = BeholdningFørDato(session, m_ticker->text().trimmed(),
                                          DateValueFromText(date, session.today(), session.notation));
    m_antall->setText(QString::number(held));
    refreshAmount();
}

void frmUtbytte::refreshAmount()
{
    // The amount text is computed from the whole form, so it also reflects the cash choice and the
    // date.
    m_beløp->setText(DividendAmountText(form(), m_main.session()));
}

void frmUtbytte::utfør()
{
    Prompter &prompter = m_main.prompter();
    TradeResult result;
    // A throw is shown and the form is kept unchanged for another try.
    try {
        result = UtførUtbytte(m_main.session(), form());
    } catch (const std::exception &error) {
        prompter.inform(ErrorText(error));
        return;
    }
    if (!result.message.isEmpty())
        prompter.inform(result.message);
    // A message is shown whether or not the dividend was done. When it was not done and a field is
    // named, the focus goes to the child with that object name; an unknown name moves nothing.
    if (result.done()) {
        clearForm();
    } else if (!result.field.isEmpty()) {
        if (auto *field = findChild<QLineEdit *>(result.field))
            field->setFocus();
    }
}
