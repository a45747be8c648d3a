/*
 * Builds and drives a form for one corporate action at a time. Four framed sections each hold a
 * radio button in one exclusive group plus that action kind's symbol, ratio and new-symbol fields.
 * The checked section decides, through chosen(), which fields form() gathers for UtførHendelse and
 * which widget fieldOf() finds when the core refuses an entry. FieldBehaviour moves focus and
 * calls enterField and leaveField, which check dates and symbols against the session's database
 * and show the security name. Two more buttons list past events for undo and relink all sales, the
 * latter watching Ctrl while it runs.
 */
#include "actions/frmSplitt.h"

#include "data/Conversions.h"
#include "lots/ActionExecution.h"
#include "lots/Relink.h"
#include "register/Register.h"
#include "settings/Session.h"
#include "shell/CommandSteps.h"
#include "shell/FieldBehaviour.h"
#include "shell/PrintText.h"
#include "shell/PrintWindowImage.h"
#include "shell/TickerDropDown.h"
#include "shell/frmMain.h"
#include "shell/frmValgBox.h"
#include "transactions/Dividends.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

const QString kCaption = QStringLiteral("Splitt/Fusjon av aksjer");
// Eleven characters per factor and date; the widths the fields show are set separately below from
// the font.
constexpr int kFactorLength = 11;
constexpr int kDatoLength = 11;

} // namespace

// Widgets are created first, then sized and laid out, then handed to FieldBehaviour. The Justering
// option is checked last, so until then no radio button is checked and chosen() would fall back to
// the first option anyway.
frmSplitt::frmSplitt(frmMain &main, QWidget *parent) : QWidget(parent), m_main(main)
{
    setObjectName(QStringLiteral("frmSplitt"));
    setWindowTitle(kCaption);

    m_dato = addField(QStringLiteral("Dato"), kDatoLength);
    // Read-only display of the security name found for the last symbol left or picked; click-only
    // focus keeps it out of keyboard focus moves.
    m_navn = new QLineEdit(this);
    m_navn->setObjectName(QStringLiteral("Navn"));
    m_navn->setReadOnly(true);
    m_navn->setFocusPolicy(Qt::ClickFocus);
    auto *dagens = new QPushButton(QStringLiteral("Dagens"), this);
    dagens->setObjectName(QStringLiteral("Command3D1"));
    // Fills the date from the session's today, written in the session's notation.
    connect(dagens, &QPushButton::clicked, this, [this] {
        const Session &session = m_main.session();
        m_dato->setText(DateText(session.today(), session.notation));
    });

    // Symbols as long as the register allows, so that a symbol picked from a list always fits.
    const auto ticker = [this](int index) {
        // Named Ticker<index>, e.g. Ticker3 for the Fisjon symbol; being in m_tickers makes
        // leaveField check it against the register.
        QLineEdit *field = addField(QStringLiteral("Ticker%1").arg(index), kMaxTickerLength);
        m_tickers << field;
        return field;
    };
    const auto newTicker = [this](int index) {
        // New-symbol fields go to m_newTickers instead, so leaving one only upper-cases its text
        // and never requires the symbol to exist.
        QLineEdit *field = addField(QStringLiteral("NyTicker%1").arg(index), kMaxTickerLength);
        m_newTickers << field;
        return field;
    };
    const auto factor = [this](int which, int index) {
        // Named Faktor<which>_<index>, e.g. Faktor2_1 for the second Fusjon ratio term;
        // right-aligned as a number.
        QLineEdit *field = addField(QStringLiteral("Faktor%1_%2").arg(which).arg(index), kFactorLength);
        field->setAlignment(Qt::AlignRight);
        return field;
    };

    // Slot order matters: clearForm always clears slots 0 to 2 but slot 3 only after an execution,
    // and slot 0 is both the fallback of chosen() and the option checked on clearing. Field
    // pointers an option does not use stay null; the readers below skip them or pass null on.
    Option &justering = m_options[0];
    justering.kind = ActionKind::Justering;
    justering.ticker1 = ticker(0);
    justering.faktor1 = factor(1, 0);
    justering.faktor2 = factor(2, 0);
    Option &fusjon = m_options[1];
    fusjon.kind = ActionKind::Fusjon;
    fusjon.ticker1 = ticker(1);
    fusjon.ticker2 = ticker(2);
    fusjon.faktor1 = factor(1, 1);
    fusjon.faktor2 = factor(2, 1);
    fusjon.nyTicker1 = newTicker(0);
    Option &fisjon = m_options[2];
    fisjon.kind = ActionKind::Fisjon;
    fisjon.ticker1 = ticker(3);
    fisjon.nyTicker1 = newTicker(1);
    fisjon.nyTicker2 = newTicker(2);
    fisjon.faktor1 = factor(1, 2);
    fisjon.faktor2 = factor(2, 2);
    Option &emisjon = m_options[3];
    emisjon.kind = ActionKind::Fondsemisjon;
    emisjon.ticker1 = ticker(5);
    emisjon.faktor1 = factor(1, 4);
    emisjon.faktor2 = factor(2, 4);
    emisjon.nyTicker1 = newTicker(3);

    auto *choices = new QButtonGroup(this);
    // Builds one framed section: the option's radio button across both columns of row 0, then one
    // caption and widget per row. E.g. Fusjon's four rows take rows 1 to 4, and row 5 gets the
    // stretch that keeps them at the top. Adding every button to the shared group makes the four
    // choices exclusive.
    const auto section = [&](Option &option, const QString &name,
                             const QVector<QPair<QString, QWidget *>> &rows) {
        auto *frame = new QFrame(this);
        frame->setFrameShape(QFrame::StyledPanel);
        auto *grid = new QGridLayout(frame);
        option.button = new QRadioButton(name, frame);
        option.button->setObjectName(name);
        choices->addButton(option.button);
        grid->addWidget(option.button, 0, 0, 1, 2);
        int row = 1;
        for (const auto &[caption, widget] : rows) {
            auto *label = new QLabel(caption, frame);
            grid->addWidget(label, row, 0);
            grid->addWidget(widget, row, 1);
            ++row;
        }
        grid->setRowStretch(row, 1);
        return frame;
    };
    // Puts the two factor fields side by side with a colon between, read as first:second, held to
    // the left by the trailing stretch.
    const auto ratio = [this](QLineEdit *first, QLineEdit *second) {
        auto *box = new QWidget(this);
        auto *line = new QHBoxLayout(box);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(first);
        line->addWidget(new QLabel(QStringLiteral(":"), box));
        line->addWidget(second);
        line->addStretch();
        return box;
    };
    // Symbol fields get a pick list beside them; new-symbol fields are placed bare, as leaveField
    // does not require them to exist.
    QFrame *justeringFrame = section(justering, QStringLiteral("Justering"),
                                     {{QStringLiteral("Symbol"), tickerWithList(justering.ticker1)},
                                      {QStringLiteral("Justeringsfaktor"), ratio(justering.faktor1, justering.faktor2)}});
    QFrame *fusjonFrame = section(fusjon, QStringLiteral("Fusjon"),
                                  {{QStringLiteral("Symbol 1"), tickerWithList(fusjon.ticker1)},
                                   {QStringLiteral("Symbol 2"), tickerWithList(fusjon.ticker2)},
                                   {QStringLiteral("Fusjonsforhold"), ratio(fusjon.faktor1, fusjon.faktor2)},
                                   {QStringLiteral("Nytt Symbol navn"), fusjon.nyTicker1}});
    QFrame *fisjonFrame = section(fisjon, QStringLiteral("Fisjon"),
                                  {{QStringLiteral("Fisjonssymbol"), tickerWithList(fisjon.ticker1)},
                                   {QStringLiteral("Nytt symbol navn 1"), fisjon.nyTicker1},
                                   {QStringLiteral("Nytt symbol navn 2"), fisjon.nyTicker2},
                                   {QStringLiteral("Fisjonsforhold"), ratio(fisjon.faktor1, fisjon.faktor2)}});
    QFrame *emisjonFrame = section(emisjon, QStringLiteral("Fondsemisjon"),
                                   {{QStringLiteral("Symbol"), tickerWithList(emisjon.ticker1)},
                                    {QStringLiteral("Emisjonsfaktor"), ratio(emisjon.faktor1, emisjon.faktor2)},
                                    {QStringLiteral("Nytt symbol navn"), emisjon.nyTicker1}});

    auto *utførButton = new QPushButton(QStringLiteral("Utfør Splitt / Fusjon etc."), this);
    utførButton->setObjectName(QStringLiteral("knappUtfør"));
    connect(utførButton, &QPushButton::clicked, this, &frmSplitt::utfør);
    auto *angre = new QPushButton(QStringLiteral("Angre Splitt / Fusjon"), this);
    angre->setObjectName(QStringLiteral("cmdAngreJustering"));
    connect(angre, &QPushButton::clicked, this, &frmSplitt::AngreJustering);
    auto *link = new QPushButton(QStringLiteral("Link Salg mot Kjøp"), this);
    link->setObjectName(QStringLiteral("knappLinkSalgKjøp"));
    connect(link, &QPushButton::clicked, this, &frmSplitt::LinkSalgKjøp);
    m_avbryt = new QPushButton(QStringLiteral("Avbryt"), this);
    m_avbryt->setObjectName(QStringLiteral("knappHovedmeny"));
    // Closing goes through the main window rather than closing this widget directly.
    connect(m_avbryt, &QPushButton::clicked, this, [this] { frmMain::closeChildWindow(this); });

    // Widths are counted in widths of 'W' in the date field's font: eight for date and symbol
    // fields, five for each factor, at least sixteen for the name.
    const int charWidth = m_dato->fontMetrics().horizontalAdvance(QLatin1Char('W'));
    m_dato->setFixedWidth(charWidth * 8);
    for (QLineEdit *field : m_tickers + m_newTickers)
        field->setFixedWidth(charWidth * 8);
    for (const Option &option : m_options)
        for (QLineEdit *field : {option.faktor1, option.faktor2})
            field->setFixedWidth(charWidth * 5);
    m_navn->setMinimumWidth(charWidth * 16);

    auto *layout = new QGridLayout(this);
    auto *top = new QHBoxLayout;
    auto *datoLabel = new QLabel(QStringLiteral("Dato"), this);
    datoLabel->setBuddy(m_dato);
    top->addWidget(datoLabel);
    top->addWidget(m_dato);
    top->addWidget(dagens);
    top->addSpacing(charWidth * 2);
    top->addWidget(m_navn, 1);
    layout->addLayout(top, 0, 0, 1, 2);
    layout->addWidget(justeringFrame, 1, 0);
    layout->addWidget(fusjonFrame, 1, 1);
    layout->addWidget(fisjonFrame, 2, 0);
    layout->addWidget(emisjonFrame, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(utførButton);
    buttons->addWidget(angre);
    buttons->addWidget(link);
    buttons->addStretch();
    buttons->addWidget(m_avbryt);
    layout->addLayout(buttons, 3, 0, 1, 2);

    // FieldBehaviour gets the date first, then each option's fields as symbols, new symbols,
    // factors, with each option's missing fields skipped; it reports entering and leaving through
    // the two callbacks.
    QList<QWidget *> fields{m_dato};
    for (const Option &option : m_options)
        for (QLineEdit *field :
             {option.ticker1, option.ticker2, option.nyTicker1, option.nyTicker2, option.faktor1, option.faktor2})
            if (field)
                fields << field;
    m_fieldBehaviour = new FieldBehaviour(
        m_main.session(), fields, [this](QLineEdit *field) { enterField(field); },
        [this](QLineEdit *field) { leaveField(field); }, this);
    // Checked only now that every section exists, so the form opens on Justering.
    justering.button->setChecked(true);
    // At least the given size, larger when the layout asks for more.
    resize(sizeHint().expandedTo(QSize(595, 324)));
}

// Creates a named child line edit capped at maxLength characters; tickerWithList rewrites the name
// for its pick list, and fieldOf matches the date by it.
QLineEdit *frmSplitt::addField(const QString &name, int maxLength)
{
    auto *field = new QLineEdit(this);
    field->setObjectName(name);
    field->setMaxLength(maxLength);
    return field;
}

// Wraps a symbol field with a drop-down of registered symbols, read from the session's main
// database through the supplied callback. The drop-down takes the field's name with Ticker
// replaced, e.g. Ticker3 becomes TickerCombo3, and is as wide as the field is tall plus two
// pixels.
QWidget *frmSplitt::tickerWithList(QLineEdit *ticker)
{
    auto *box = new QWidget(this);
    auto *line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    auto *list = new TickerDropDown([this] { return TickerList(*m_main.session().MainDatabase); }, box);
    list->setObjectName(ticker->objectName().replace(QLatin1String("Ticker"), QLatin1String("TickerCombo")));
    list->setFixedWidth(ticker->sizeHint().height() + 2);
    // A pick goes through chooseTicker, then the list is reset to no selection, so it shows
    // nothing of its own and the field alone holds the symbol.
    connect(list, &QComboBox::activated, this, [this, list, ticker](int index) {
        chooseTicker(ticker, list->itemText(index));
        list->setCurrentIndex(-1);
    });
    line->addWidget(ticker);
    line->addWidget(list);
    line->addStretch();
    return box;
}

// Returns the option whose radio button is checked, or the first option when none is.
const frmSplitt::Option &frmSplitt::chosen() const
{
    for (const Option &option : m_options)
        if (option.button->isChecked())
            return option;
    return m_options[0];
}

// Copies the date and the chosen option's fields into an ActionForm; fields the option lacks come
// out as empty strings, e.g. under Justering the second symbol and both new symbols are empty.
ActionForm frmSplitt::form() const
{
    const Option &option = chosen();
    const auto text = [](const QLineEdit *field) { return field ? field->text() : QString(); };
    ActionForm form;
    form.kind = option.kind;
    form.Dato = m_dato->text();
    form.Ticker1 = text(option.ticker1);
    form.Ticker2 = text(option.ticker2);
    form.Faktor1 = text(option.faktor1);
    form.Faktor2 = text(option.faktor2);
    form.NyTicker1 = text(option.nyTicker1);
    form.NyTicker2 = text(option.nyTicker2);
    return form;
}

// Maps a field name reported by the core to the chosen option's widget, so one name resolves
// differently per option. A name the option has no field for, e.g. the second symbol under
// Justering, gives null, as does any other name that is not the date's object name.
QLineEdit *frmSplitt::fieldOf(const QString &name) const
{
    const Option &option = chosen();
    if (name == kFieldTicker1)
        return option.ticker1;
    if (name == kFieldTicker2)
        return option.ticker2;
    if (name == kFieldFaktor1)
        return option.faktor1;
    if (name == kFieldFaktor2)
        return option.faktor2;
    if (name == kFieldNyTicker1)
        return option.nyTicker1;
    if (name == kFieldNyTicker2)
        return option.nyTicker2;
    return name == m_dato->objectName() ? m_dato : nullptr;
}

void frmSplitt::Activated()
{
    // The Fondsemisjon fields are not cleared here, so they keep their contents across
    // activations.
    clearForm(false);
}

void frmSplitt::clearForm(bool everything)
{
    m_navn->clear();
    m_dato->clear();
    m_options[0].button->setChecked(true);
    // Slots 0 to 2 by position; slot 3's fields are left to the branch below.
    for (int index = 0; index < 3; ++index) {
        const Option &option = m_options[index];
        for (QLineEdit *field :
             {option.ticker1, option.ticker2, option.faktor1, option.faktor2, option.nyTicker1, option.nyTicker2})
            if (field)
                field->clear();
    }
    if (everything) {
        const Option &emisjon = m_options[3];
        for (QLineEdit *field : {emisjon.ticker1, emisjon.faktor1, emisjon.faktor2, emisjon.nyTicker1})
            field->clear();
    }
    // The field left behind holds nothing to check any more.
    m_fieldBehaviour->moveFocusTo(m_dato);
}

void frmSplitt::PrintWindow()
{
    PrintWindowImage(*this, m_main.printer());
}

// Only the date reacts to being entered, by passing through ShowAsDate with the session.
void frmSplitt::enterField(QLineEdit *field)
{
    if (field == m_dato)
        ShowAsDate(m_dato, m_main.session());
}

// Routes by list membership: register symbols are checked by leaveTicker, new symbols are only
// upper-cased, and the date is checked through ShowAsDate.
void frmSplitt::leaveField(QLineEdit *field)
{
    if (m_tickers.contains(field)) {
        leaveTicker(field);
    } else if (m_newTickers.contains(field)) {
        // New symbols are registered by the action itself.
        field->setText(field->text().toUpper());
    } else if (field == m_dato) {
        // An empty ShowAsDate result counts as a bad date only when the field holds non-blank
        // text, so a blank date may be left; otherwise focus goes back to the date.
        if (ShowAsDate(m_dato, m_main.session()).isEmpty() && !m_dato->text().trimmed().isEmpty())
            m_fieldBehaviour->returnFocusTo(m_dato);
    }
}

// An empty field is let go unchecked. Otherwise the text is upper-cased in place and the trimmed
// symbol must exist in the main database; if not, a message is shown and focus returns to the
// field. The name display changes only when a non-empty name is found, so otherwise it keeps the
// previous security's name.
void frmSplitt::leaveTicker(QLineEdit *field)
{
    if (field->text().isEmpty())
        return;
    field->setText(field->text().toUpper());
    Database &db = *m_main.session().MainDatabase;
    const QString symbol = field->text().trimmed();
    if (!SecurityExists(db, symbol)) {
        m_main.prompter().inform(kTickerNotRegisteredMessage);
        m_fieldBehaviour->returnFocusTo(field);
        return;
    }
    const QString name = SecurityName(db, symbol);
    if (!name.isEmpty())
        m_navn->setText(name);
}

// Puts a picked symbol in the field and shows its name, the lookup run through RunStep with the
// prompter; unlike leaveTicker, an empty name is written too. Focus is then set on the field.
void frmSplitt::chooseTicker(QLineEdit *field, const QString &symbol)
{
    field->setText(symbol);
    RunStep(m_main.prompter(), [&] { m_navn->setText(SecurityName(*m_main.session().MainDatabase, symbol)); });
    field->setFocus();
}

// Executes the chosen action with the form's values. The wait cursor lives only inside the try, so
// it is gone before any message. A thrown error is shown and leaves the form as it was; otherwise
// notices come first, then the result message. On success the whole form is cleared, Fondsemisjon
// fields included; on refusal focus moves to the named field, or stays where it is if the chosen
// option has no such field.
void frmSplitt::utfør()
{
    Prompter &prompter = m_main.prompter();
    ActionResult result;
    try {
        WaitCursor wait;
        result = UtførHendelse(m_main.session(), form());
    } catch (const std::exception &error) {
        prompter.inform(ErrorText(error));
        return;
    }
    for (const QString &notice : result.notices)
        prompter.inform(notice);
    if (!result.message.isEmpty())
        prompter.inform(result.message);
    if (result.done()) {
        clearForm(true);
    } else if (QLineEdit *field = fieldOf(result.field)) {
        m_fieldBehaviour->moveFocusTo(field);
    }
}

// Lists the recorded events, lets the user pick one and undoes it. items is built in the same
// order as events, so an index into one is an index into the other. A failed event load returns
// before anything is listed, and an empty answer means the pick was cancelled.
void frmSplitt::AngreJustering()
{
    Session &session = m_main.session();
    Prompter &prompter = m_main.prompter();
    std::vector<ActionEvent> events;
    if (!RunStep(prompter, [&] { events = Hendelser(*session.MainDatabase); }))
        return;
    QStringList items;
    for (const ActionEvent &event : events)
        items << HendelseTekst(event, session.notation);
    const QString answer = PickList(m_main, kVelgHendelsePrompt, items);
    if (answer.isEmpty())
        return;
    // Among events listed alike, the last one made is undone first.
    const qsizetype chosenIndex = items.lastIndexOf(answer);
    // An answer not among the listed texts is refused with a message and nothing is undone.
    if (chosenIndex < 0) {
        prompter.inform(kHendelseFinnesIkkeMessage);
        return;
    }
    try {
        WaitCursor wait;
        const TradeResult result = AngreHendelse(session, events[size_t(chosenIndex)]);
        if (!result.message.isEmpty())
            prompter.inform(result.message);
    } catch (const std::exception &error) {
        prompter.inform(ErrorText(error));
    }
}

namespace {

// Whether Ctrl is held while a long run lets events through: holding it asks whether to stop.
class CtrlWatch : public QObject {
public:
    // Watches every application event from construction to destruction; the bool it writes must
    // outlive it.
    explicit CtrlWatch(bool &held) : m_held(held) { qApp->installEventFilter(this); }
    ~CtrlWatch() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only Control key presses and releases change the flag, a press setting it and a release
        // clearing it; every event is passed on unchanged.
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
            static_cast<QKeyEvent *>(event)->key() == Qt::Key_Control)
            m_held = event->type() == QEvent::KeyPress;
        return QObject::eventFilter(watched, event);
    }

private:
    bool &m_held;
};

} // namespace

// Runs the relinking of all sales with the wait cursor shown and Ctrl watched; KnyttAlleSalg gets
// the flag's address to read while it runs. Watch and cursor end with the try block, before any
// message or printing. After an error result stays default-constructed; either way the status line
// is cleared, and the report is printed only when the result asks for it.
void frmSplitt::LinkSalgKjøp()
{
    Session &session = m_main.session();
    RelinkResult result;
    try {
        WaitCursor wait;
        bool ctrlHeld = false;
        const CtrlWatch watch(ctrlHeld);
        result = KnyttAlleSalg(session, true, &ctrlHeld);
    } catch (const std::exception &error) {
        m_main.prompter().inform(ErrorText(error));
    }
    m_main.prompter().status({});
    if (result.print)
        RunStep(m_main.prompter(), [&] { PrintText(m_main.printer(), result.status, session.PrintFont); });
}
