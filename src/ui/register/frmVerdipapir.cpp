/*
 * Maintains one security record at a time in a form window built on RecordFormBase. The
 * constructor lays out four group boxes of fields and hands the line edits to a FieldBehaviour,
 * which calls enterField and leaveField as focus moves; it then shows an empty record. form and
 * showForm move a RegisterRecord between the widgets and the record. The record operations call
 * register functions with the session and the optional result set Records, then show the outcome
 * and set the mode. The symbol field remembers TickerOnEntry, and leaving the field with another
 * symbol either jumps to that security or, in edit mode, renames the current one. The risk list
 * shows the text of the hidden RiskHistorie label and is rebuilt after each change.
 */
#include "register/frmVerdipapir.h"

#include "data/Conversions.h"
#include "data/Format.h"
#include "register/DealerList.h"
#include "register/Links.h"
#include "register/RiskHistory.h"
#include "settings/Session.h"
#include "shell/CommandSteps.h"
#include "shell/FieldBehaviour.h"
#include "shell/FieldKeys.h"
#include "shell/RecordStatusBar.h"
#include "shell/frmMain.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

namespace {

const QString kCaption = QStringLiteral("Vedlikehold Verdipapir");
// Kurs and Årskurs show four decimals, and the amount fields use the standard format. Both names
// refer to the shared format strings rather than copies.
const QString &kRateFormat = kFormatFourDecimals;
const QString &kAmountFormat = kFormatStandard;

} // namespace

// The symbol list: filled with the registered symbols each time it drops down, keeping the
// text typed. A symbol chosen from the open list is told apart from a text that merely
// matches one of its entries when the field is left.
class TickerCombo : public QComboBox {
public:
    // m_items is called each time the list opens, so the entries always come from the register as
    // it stands then.
    TickerCombo(std::function<QStringList()> items, QWidget *parent) : QComboBox(parent), m_items(std::move(items))
    {
        setEditable(true);
        // NoInsert keeps a typed symbol out of the list, so the entries come only from m_items.
        setInsertPolicy(QComboBox::NoInsert);
        // Completing a typed symbol to a registered one would turn a new symbol into a jump.
        setCompleter(nullptr);
    }

    bool choosingFromList() const { return m_fromList; }

    void showPopup() override
    {
        // clear() also empties the edit text, so the typed text is kept and put back afterwards.
        // The matching entry, if there is one, becomes current; otherwise the index is -1.
        const QString text = currentText();
        clear();
        addItems(m_items());
        setCurrentIndex(findText(text));
        setEditText(text);
        // The flag is set before the popup shows, so an activation from the open list is read as a
        // choice.
        m_fromList = true;
        QComboBox::showPopup();
    }

    // m_fromList stays true until the next pass of the event loop. That lets the textActivated
    // handler in buildGeneral still see a list choice, while an activation outside an open list
    // finds the flag false.
    void hidePopup() override
    {
        QComboBox::hidePopup();
        // The choice is announced right after the list has closed.
        QTimer::singleShot(0, this, [this] { m_fromList = false; });
    }

protected:
    // The wheel would silently put another symbol into the field.
    void wheelEvent(QWheelEvent *event) override { event->ignore(); }

private:
    std::function<QStringList()> m_items;
    bool m_fromList = false;
};

// The fields must exist before FieldBehaviour gets them, and showForm needs both, so the group
// boxes are built first.
frmVerdipapir::frmVerdipapir(frmMain &main, QWidget *parent) : RecordFormBase(main, parent)
{
    setWindowTitle(kCaption);

    auto *layout = new QGridLayout(body());
    layout->addWidget(buildGeneral(), 0, 0, 1, 2);
    layout->addWidget(buildTax(), 1, 0);
    layout->addWidget(buildRisk(), 1, 1);
    layout->addWidget(buildLink(), 2, 0, 1, 2);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(1, 1);

    // The line edits and combo boxes in this list get the enter and leave rules. m_skattKode and
    // m_alfabetisk are left out, as are the buttons and lists.
    m_fieldBehaviour = new FieldBehaviour(session(),
                                          {m_ticker, m_beskrivelse, m_foretagsnummer, m_isin, m_aksjetype, m_kurs,
                                           m_kursDato, m_årskurs, m_fjor, m_omregnet, m_pålydende, m_riskbeløp,
                                           m_riskdato, m_linkType, m_linkString},
                                          [this](QLineEdit *field) { enterField(field); },
                                          [this](QLineEdit *field) { leaveField(field); }, this);
    // These fields are read back through m_fieldBehaviour->value in form(), in the formats set
    // here.
    for (QLineEdit *rate : {m_kurs, m_årskurs})
        m_fieldBehaviour->addNumberField(rate, kRateFormat);
    for (QLineEdit *amount : {m_fjor, m_omregnet, m_pålydende, m_riskbeløp})
        m_fieldBehaviour->addNumberField(amount, kAmountFormat);
    setFirstField(m_ticker);
    // The window opens on an empty record, and the risk list stays hidden until RefreshRiskList
    // shows it.
    showForm(NewRegisterRecord());
    m_riskListe->hide();
    resize(740, 520);
}

QLineEdit *frmVerdipapir::addLine(const QString &name, int maxLength, FieldRule rule)
{
    auto *field = new QLineEdit(this);
    field->setObjectName(name);
    // A maxLength of 0 leaves the line edit's default limit in place.
    if (maxLength > 0)
        field->setMaxLength(maxLength);
    addField(field, rule);
    return field;
}

void frmVerdipapir::addField(QWidget *field, FieldRule rule)
{
    // The rule is keyed by the field's line edit, so that the QLineEdit that FieldBehaviour passes
    // to enterField and leaveField finds it, including for the combo boxes.
    m_rules.insert(LineEditOf(field), rule);
}

QGroupBox *frmVerdipapir::buildGeneral()
{
    auto *frame = new QGroupBox(QStringLiteral("Generell Informasjon"), this);
    auto *grid = new QGridLayout(frame);
    const auto label = [&](const QString &caption, QWidget *field, int row, int column) {
        auto *text = new QLabel(caption, frame);
        text->setBuddy(field);
        grid->addWidget(text, row, column);
    };

    // A database error while filling the list gives an empty list, so opening the list never
    // throws out of showPopup.
    m_ticker = new TickerCombo(
        [this]() -> QStringList {
            try {
                return TickerList(db());
            } catch (const std::exception &) {
                return {};
            }
        },
        frame);
    m_ticker->setObjectName(QStringLiteral("Ticker"));
    m_ticker->setMinimumContentsLength(15);
    addField(m_ticker, FieldRule::Ticker);
    // Only a choice from the open list jumps here at once. A typed symbol that matches an entry is
    // handled when the field is left, in leaveTicker.
    connect(m_ticker, &QComboBox::textActivated, this, [this](const QString &symbol) {
        if (m_ticker->choosingFromList())
            chooseTicker(symbol);
    });
    label(QStringLiteral("Symbol"), m_ticker, 0, 0);
    grid->addWidget(m_ticker, 0, 1);

    m_beskrivelse = addLine(QStringLiteral("Beskrivelse"), 50, FieldRule::Text);
    label(QStringLiteral("Beskrivelse"), m_beskrivelse, 1, 0);
    grid->addWidget(m_beskrivelse, 1, 1, 1, 4);

    m_foretagsnummer = addLine(QStringLiteral("Foretagsnummer"), 15, FieldRule::Text);
    label(QStringLiteral("Foretagsnummer"), m_foretagsnummer, 2, 0);
    grid->addWidget(m_foretagsnummer, 2, 1);

    m_isin = addLine(QStringLiteral("txtISIN"), 15, FieldRule::Text);
    label(QStringLiteral("ISIN"), m_isin, 2, 2);
    grid->addWidget(m_isin, 2, 3, 1, 2);

    m_aksjetype = new QComboBox(frame);
    m_aksjetype->setObjectName(QStringLiteral("Aksjetype"));
    m_aksjetype->setEditable(true);
    m_aksjetype->setInsertPolicy(QComboBox::NoInsert);
    m_aksjetype->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_aksjetype->setMinimumContentsLength(30);
    // The entries come from ShareTypes, and choosing one sets the tax code through
    // chooseShareType.
    for (const ShareType &type : ShareTypes())
        m_aksjetype->addItem(type.text);
    // The open list shows the long share types whole.
    m_aksjetype->view()->setMinimumWidth(m_aksjetype->view()->sizeHintForColumn(0) + 24);
    addField(m_aksjetype, FieldRule::Text);
    connect(m_aksjetype, &QComboBox::textActivated, this, &frmVerdipapir::chooseShareType);
    label(QStringLiteral("Aksjetype"), m_aksjetype, 3, 0);
    grid->addWidget(m_aksjetype, 3, 1, 1, 3);

    // The tax code cannot be typed into. Only chooseShareType and showForm write it, and form()
    // saves it with the record.
    m_skattKode = new QLineEdit(frame);
    m_skattKode->setObjectName(QStringLiteral("txtSkattKode"));
    m_skattKode->setReadOnly(true);
    m_skattKode->setFocusPolicy(Qt::NoFocus);
    // The field is as wide as the text "A10" plus 16 pixels.
    m_skattKode->setFixedWidth(m_skattKode->fontMetrics().horizontalAdvance(QStringLiteral("A10")) + 16);
    grid->addWidget(m_skattKode, 3, 4);

    m_kurs = addLine(QStringLiteral("Kurs"), 15, FieldRule::Kurs);
    m_kurs->setAlignment(Qt::AlignRight);
    label(QStringLiteral("Kurs"), m_kurs, 4, 0);
    grid->addWidget(m_kurs, 4, 1);

    m_kursDato = addLine(QStringLiteral("KursDato"), 0, FieldRule::KursDato);
    label(QStringLiteral("Kurs Dato"), m_kursDato, 4, 2);
    grid->addWidget(m_kursDato, 4, 3, 1, 2);

    m_alfabetisk = new QCheckBox(QStringLiteral("Sorter Alfabetisk"), frame);
    m_alfabetisk->setObjectName(QStringLiteral("Alfabetisk"));
    // Clicking the sort box reloads the register at once in the new order, through ViewRecords
    // with its save question.
    connect(m_alfabetisk, &QCheckBox::clicked, this, [this] {
        try {
            ViewRecords();
        } catch (const std::exception &error) {
            prompter().inform(ErrorText(error));
        }
    });
    grid->addWidget(m_alfabetisk, 5, 1);

    m_oppdaterTickers = new QPushButton(QStringLiteral("&Oppdater verdipapirer fra fil"), frame);
    m_oppdaterTickers->setObjectName(QStringLiteral("knappOppdaterTickers"));
    connect(m_oppdaterTickers, &QPushButton::clicked, this, [this] {
        try {
            // A result that is not done shows no message. A DbError is shown as text rather than
            // thrown out of the click.
            const DealerListResult result = UpdateRegisterFromDealerList(session(), DealerListPath(session()));
            if (result.done)
                prompter().inform(result.message);
        } catch (const DbError &error) {
            prompter().inform(ErrorText(error));
        }
    });
    grid->addWidget(m_oppdaterTickers, 5, 3, 1, 2);

    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return frame;
}

QGroupBox *frmVerdipapir::buildTax()
{
    auto *frame = new QGroupBox(QStringLiteral("Skatt Informasjon"), this);
    auto *grid = new QGridLayout(frame);
    int row = 0;
    // Each call puts a caption and a right-aligned field on the next row, with the field spanning
    // both button columns below, and then advances row.
    const auto addRow = [&](const QString &caption, const QString &name, int maxLength, FieldRule rule) {
        QLineEdit *field = addLine(name, maxLength, rule);
        field->setAlignment(Qt::AlignRight);
        auto *text = new QLabel(caption, frame);
        text->setBuddy(field);
        grid->addWidget(text, row, 0);
        grid->addWidget(field, row, 1, 1, 2);
        ++row;
        return field;
    };
    m_årskurs = addRow(QStringLiteral("Årskurs"), QStringLiteral("Årskurs"), 15, FieldRule::Text);
    m_fjor = addRow(QStringLiteral("Årskurs forrige år"), QStringLiteral("Fjor"), 15, FieldRule::Text);
    m_omregnet = addRow(QStringLiteral("Ligningsverdi"), QStringLiteral("Omregnet"), 15, FieldRule::Text);
    m_pålydende = addRow(QStringLiteral("Pålydende"), QStringLiteral("Pålydende"), 20, FieldRule::Text);

    auto *cmd65 = new QPushButton(QStringLiteral("65%"), frame);
    cmd65->setObjectName(QStringLiteral("cmd65"));
    // Both buttons write Omregnet from the Årskurs text. One uses kReducedTaxValueShare and the
    // other the full value.
    connect(cmd65, &QPushButton::clicked, this, [this] { setOmregnetShare(kReducedTaxValueShare); });
    auto *cmd100 = new QPushButton(QStringLiteral("100%"), frame);
    cmd100->setObjectName(QStringLiteral("cmd100"));
    connect(cmd100, &QPushButton::clicked, this, [this] { setOmregnetShare(1); });
    grid->addWidget(cmd65, row, 1);
    grid->addWidget(cmd100, row, 2);
    // The row below the buttons takes the spare height, which keeps the fields at the top of the
    // frame.
    grid->setRowStretch(row + 1, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    return frame;
}

QGroupBox *frmVerdipapir::buildRisk()
{
    auto *frame = new QGroupBox(QStringLiteral("Risk Informasjon"), this);
    auto *grid = new QGridLayout(frame);

    m_riskbeløp = addLine(QStringLiteral("Riskbeløp"), 0, FieldRule::Text);
    m_riskbeløp->setAlignment(Qt::AlignRight);
    auto *amountLabel = new QLabel(QStringLiteral("Riskbeløp"), frame);
    amountLabel->setBuddy(m_riskbeløp);
    grid->addWidget(amountLabel, 0, 0);
    grid->addWidget(m_riskbeløp, 0, 1);

    // Riskdato keeps a typed text that yields no date when the field is left. insertRisk reads
    // this field and Riskbeløp together.
    m_riskdato = addLine(QStringLiteral("Riskdato"), 0, FieldRule::Riskdato);
    auto *dateLabel = new QLabel(QStringLiteral("Riskdato"), frame);
    dateLabel->setBuddy(m_riskdato);
    grid->addWidget(dateLabel, 1, 0);
    grid->addWidget(m_riskdato, 1, 1);

    auto *insert = new QPushButton(QStringLiteral("Sett inn RISK"), frame);
    insert->setObjectName(QStringLiteral("knappInsertRisk"));
    insert->setToolTip(QStringLiteral("Setter inn et RISK-beløp"));
    connect(insert, &QPushButton::clicked, this, &frmVerdipapir::insertRisk);
    auto *remove = new QPushButton(QStringLiteral("Slett RISK beløp"), frame);
    remove->setObjectName(QStringLiteral("knappSlettRisk"));
    remove->setToolTip(QStringLiteral("Sletter det riskbeløpet du har valgt"));
    connect(remove, &QPushButton::clicked, this, &frmVerdipapir::deleteRisk);
    grid->addWidget(insert, 0, 2);
    grid->addWidget(remove, 1, 2);

    // The list lines are columns of text that align only in a fixed-width font.
    m_riskListe = new QListWidget(frame);
    m_riskListe->setObjectName(QStringLiteral("RiskListe"));
    m_riskListe->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Several lines can be selected, and deleteRisk removes all of them.
    m_riskListe->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QSizePolicy keepPlace = m_riskListe->sizePolicy();
    // Hidden or shown, the list keeps its place in the layout, so the fields around it do not
    // move.
    keepPlace.setRetainSizeWhenHidden(true);
    m_riskListe->setSizePolicy(keepPlace);
    // Wide enough for a line with a long amount, high enough for a few entries.
    const QFontMetrics metrics(m_riskListe->font());
    m_riskListe->setMinimumSize(metrics.horizontalAdvance(QString(48, QLatin1Char('0'))) + 24, metrics.height() * 5);
    grid->addWidget(m_riskListe, 2, 0, 1, 3);

    // The label is never put in a layout and stays hidden. Its text is the risk history that
    // form() saves and that RefreshRiskList shows as lines.
    m_riskHistorie = new QLabel(frame);
    m_riskHistorie->setObjectName(QStringLiteral("RiskHistorie"));
    m_riskHistorie->setTextFormat(Qt::PlainText);
    m_riskHistorie->hide();

    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);
    return frame;
}

QGroupBox *frmVerdipapir::buildLink()
{
    auto *frame = new QGroupBox(QStringLiteral("Link Informasjon"), this);
    auto *grid = new QGridLayout(frame);

    m_linkType = addLine(QStringLiteral("LinkType"), 0, FieldRule::Text);
    auto *typeLabel = new QLabel(QStringLiteral("Link Type"), frame);
    typeLabel->setBuddy(m_linkType);
    grid->addWidget(typeLabel, 0, 0);
    grid->addWidget(m_linkType, 0, 1);

    m_ddeCombo = new QComboBox(frame);
    m_ddeCombo->setObjectName(QStringLiteral("DDECombo"));
    m_ddeCombo->addItems(LinkTypes());
    // No link type is current at first. showForm selects the record's link type, or none when it
    // is not in the list.
    m_ddeCombo->setCurrentIndex(-1);
    // Choosing a link type writes it into LinkType and may fill LinkString, through
    // chooseLinkType.
    connect(m_ddeCombo, &QComboBox::textActivated, this, &frmVerdipapir::chooseLinkType);
    grid->addWidget(m_ddeCombo, 0, 2);

    auto *applyAll = new QPushButton(QStringLiteral("&Legg til alle poster"), frame);
    applyAll->setObjectName(QStringLiteral("knappApplyLinkToAll"));
    connect(applyAll, &QPushButton::clicked, this, &frmVerdipapir::applyLinkToAll);
    grid->addWidget(applyAll, 0, 3);

    m_linkString = addLine(QStringLiteral("LinkString"), 0, FieldRule::Text);
    auto *stringLabel = new QLabel(QStringLiteral("Link"), frame);
    stringLabel->setBuddy(m_linkString);
    grid->addWidget(stringLabel, 1, 0);
    grid->addWidget(m_linkString, 1, 1, 1, 3);

    grid->setColumnStretch(1, 1);
    return frame;
}

// ------------------------------------------------------------------ the form

RegisterRecord frmVerdipapir::form() const
{
    // The number fields are read through FieldBehaviour::value, and the other fields as they
    // stand. The Ticker is the combo's edit text, which may be a symbol not in the list.
    RegisterRecord record;
    record.Ticker = m_ticker->currentText();
    record.Beskrivelse = m_beskrivelse->text();
    record.Foretagsnummer = m_foretagsnummer->text();
    record.ISIN = m_isin->text();
    record.Aksjetype = m_aksjetype->currentText();
    record.SkattKode = m_skattKode->text();
    record.Kurs = m_fieldBehaviour->value(m_kurs);
    record.KursDato = m_kursDato->text();
    record.Årskurs = m_fieldBehaviour->value(m_årskurs);
    record.Fjor = m_fieldBehaviour->value(m_fjor);
    record.Omregnet = m_fieldBehaviour->value(m_omregnet);
    record.Pålydende = m_fieldBehaviour->value(m_pålydende);
    record.Riskbeløp = m_fieldBehaviour->value(m_riskbeløp);
    record.Riskdato = m_riskdato->text();
    record.RiskHistorie = m_riskHistorie->text();
    record.LinkString = m_linkString->text();
    record.LinkType = m_linkType->text();
    return record;
}

void frmVerdipapir::showForm(const RegisterRecord &record)
{
    // setTicker also resets TickerOnEntry, so showing another record is not taken as a change of
    // symbol.
    setTicker(record.Ticker);
    m_beskrivelse->setText(record.Beskrivelse);
    m_foretagsnummer->setText(record.Foretagsnummer);
    m_isin->setText(record.ISIN);
    // The list's own entry is made current too, so that leaving the field is no choice.
    m_aksjetype->setCurrentIndex(m_aksjetype->findText(record.Aksjetype));
    m_aksjetype->setEditText(record.Aksjetype);
    m_skattKode->setText(record.SkattKode);
    m_kurs->setText(record.Kurs);
    // KursOnEntry follows the Kurs shown, which is the value leaveKurs compares the field with.
    KursOnEntry = record.Kurs;
    m_kursDato->setText(record.KursDato);
    m_årskurs->setText(record.Årskurs);
    m_fjor->setText(record.Fjor);
    m_omregnet->setText(record.Omregnet);
    m_pålydende->setText(record.Pålydende);
    m_riskbeløp->setText(record.Riskbeløp);
    m_riskdato->setText(record.Riskdato);
    m_riskHistorie->setText(record.RiskHistorie);
    m_linkString->setText(record.LinkString);
    m_linkType->setText(record.LinkType);
    // An unknown link type gives -1, which leaves the combo with no entry.
    m_ddeCombo->setCurrentIndex(m_ddeCombo->findText(record.LinkType));
}

// The window writes the symbol field: what stands there now is what the field was entered
// with, so that leaving it is no jump and no rename.
void frmVerdipapir::setTicker(const QString &text)
{
    m_ticker->setEditText(text);
    TickerOnEntry = text;
}

void frmVerdipapir::RefreshRiskList()
{
    // The list is rebuilt from the stored history text each time and is shown even when that text
    // gives no lines.
    m_riskListe->clear();
    m_riskListe->show();
    m_riskListe->addItems(RiskHistory(m_riskHistorie->text()).listLines());
}

// ------------------------------------------------------------------ record operations

void frmVerdipapir::NewRecord()
{
    recordStatus()->setMessage({});
    // The result set is dropped before the form empties, so no record stays current behind the
    // empty form.
    ReleaseRecordSet();
    // Leaving the field the cursor was in is no edit of the record being dropped.
    m_fieldBehaviour->moveFocusTo(m_ticker);
    showForm(NewRegisterRecord());
    // The list is emptied as well as hidden, because showForm sets only the history text and does
    // not rebuild the list.
    m_riskListe->clear();
    m_riskListe->hide();
    // An empty form without a result set is a new record, whatever the mode was.
    setMode(NewMode);
}

void frmVerdipapir::SaveRecord(bool askUser)
{
    // Saving from a key or the toolbar does not leave the field being typed in; its rules still
    // apply first, so that a new symbol typed in edit mode is a rename with its question.
    try {
        // A failing field rule reports its error and stops the save.
        m_fieldBehaviour->leaveFocusedField();
    } catch (const std::exception &error) {
        prompter().inform(ErrorText(error));
        return;
    }
    // An empty symbol is refused before anything is saved.
    if (m_ticker->currentText().isEmpty()) {
        prompter().inform(kEmptyTickerMessage);
        return;
    }
    // LagreRecord returns the message rather than showing it, and an empty message shows nothing.
    const QString message = LagreRecord(askUser);
    if (!message.isEmpty())
        prompter().inform(message);
}

QString frmVerdipapir::LagreRecord(bool askUser)
{
    // Without a result set, SaveSecurity gets nullptr.
    const SaveResult result = SaveSecurity(session(), form(), Records ? &*Records : nullptr, askUser);
    // A stored symbol becomes both the field text and TickerOnEntry. A failure that stores nothing
    // also drops the result set.
    if (!result.storedTicker.isEmpty())
        setTicker(result.storedTicker);
    else if (result.step == SaveStep::Failed)
        ReleaseRecordSet();
    // A result that empties the form starts a new record, except in edit mode, where the form
    // stays as it is.
    if (result.emptiesForm() && p_MaintainValue != EditMode)
        NewRecord();
    return result.message;
}

void frmVerdipapir::DeleteRecord()
{
    // Without a result set the question is still asked, and nothing is deleted.
    ResultSet none;
    DeleteResult result;
    try {
        result = DeleteSecurity(session(), Records ? *Records : none, true);
    } catch (const std::exception &error) {
        prompter().inform(ErrorText(error));
        return;
    }
    // Any message is shown and ends the call before the deleted flag is looked at.
    if (!result.message.isEmpty()) {
        prompter().inform(result.message);
        return;
    }
    if (!result.deleted)
        return;
    // After a delete, a neighbouring record is shown.
    ShowNeighbourOfDeleted();
}

bool frmVerdipapir::RecordChanged()
{
    try {
        // An error while comparing counts as no change.
        return RegisterRecordChanged(form(), Records ? &*Records : nullptr, session());
    } catch (const std::exception &) {
        return false;
    }
}

void frmVerdipapir::LockRecords(bool lock)
{
    // Only Kurs is locked or unlocked here. The other fields stay editable either way.
    m_kurs->setReadOnly(lock);
}

void frmVerdipapir::UpdateCurrentRecord()
{
    // Nothing is shown without a current row, that is, when there is no set or the position is
    // before the first or after the last.
    if (!Records || Records->bof() || Records->eof())
        return;
    try {
        showForm(ReadRegisterRecord(*Records, session()));
    } catch (const std::exception &) {
        // A failed read leaves the form, the list and the mode as they were.
        return;
    }
    RefreshRiskList();
    setMode(ViewMode);
}

void frmVerdipapir::SeekRecord()
{
    const std::optional<QString> text = prompter().input(kRegisterSeek);
    // A cancelled question does nothing.
    if (!text)
        return;
    SeekResult result;
    try {
        result = SeekRegister(db(), *text);
    } catch (const std::exception &error) {
        prompter().inform(ErrorText(error));
        return;
    }
    // With no match, only the message is shown. Otherwise the found records are shown, and the
    // message goes to the status bar.
    if (result.match == SeekMatch::None) {
        prompter().inform(result.message);
        return;
    }
    ShowRecordSet(std::move(result.records));
    LockRecords(false);
    setMode(ViewMode);
    recordStatus()->setMessage(result.message);
}

void frmVerdipapir::ViewRecords()
{
    recordStatus()->setMessage({});
    // Nothing loads when SaveChangesFirst returns false.
    if (!SaveChangesFirst())
        return;
    std::optional<ResultSet> records;
    // RunStep reports a failure through the prompter. records then stays empty, and the call ends.
    if (!RunStep(prompter(), [&] { records = LoadRegister(db(), m_alfabetisk->isChecked()); }) || !records)
        return;
    // An empty register gives an empty new-record form instead of an empty set.
    if (records->isEmpty()) {
        NewRecord();
        return;
    }
    ShowRecordSet(std::move(*records));
    LockRecords(false);
}

void frmVerdipapir::closeEvent(QCloseEvent *event)
{
    m_fieldBehaviour->setQuiet(true);
    RecordFormBase::closeEvent(event);
}

// ------------------------------------------------------------------ field rules

void frmVerdipapir::enterField(QLineEdit *field)
{
    // The rule is looked up by the line edit that was entered. Combo boxes are found through the
    // keys set in addField.
    switch (m_rules.value(field)) {
    case FieldRule::Ticker:
        // The entry text is kept before it is upper-cased, and it is the value leaveTicker
        // compares against through SymbolFromField.
        TickerOnEntry = field->text();
        field->setText(field->text().toUpper());
        break;
    case FieldRule::Kurs:
        KursOnEntry = field->text();
        break;
    case FieldRule::KursDato:
    case FieldRule::Riskdato:
        // Both date fields are completed on entry too, with today and the session's notation.
        field->setText(DateFromText(field->text(), session().today(), session().notation));
        break;
    case FieldRule::Text:
        break;
    }
}

void frmVerdipapir::leaveField(QLineEdit *field)
{
    const Notation &n = session().notation;
    switch (m_rules.value(field)) {
    case FieldRule::Ticker:
        leaveTicker();
        break;
    case FieldRule::Kurs:
        leaveKurs();
        break;
    case FieldRule::KursDato:
        // KursDato always takes DateFromText's result, even an empty one, whereas Riskdato keeps
        // its typed text when no date comes out.
        field->setText(DateFromText(field->text(), session().today(), n));
        break;
    case FieldRule::Riskdato:
        if (const QString date = DateFromText(field->text(), session().today(), n); !date.isEmpty())
            field->setText(date);
        break;
    case FieldRule::Text:
        break;
    }
}

void frmVerdipapir::leaveTicker()
{
    QString text = m_ticker->currentText();
    // An invalid text is reported, and the field goes back to the text it was entered with, so
    // what follows sees no change.
    if (const QString message = CheckTickerField(text); !message.isEmpty()) {
        prompter().inform(message);
        text = TickerOnEntry;
        m_ticker->setEditText(text);
    }
    // A change counts only when the field was entered with a symbol. Typing into an empty field
    // starts a new symbol, not a jump or a rename.
    if (SymbolFromField(text) != SymbolFromField(TickerOnEntry) && !TickerOnEntry.isEmpty()) {
        if (p_MaintainValue == EditMode)
            renameTicker(text);
        else
            jumpToTicker(text);
    }
    // The field always ends as the symbol that SymbolFromField makes of its text.
    m_ticker->setEditText(SymbolFromField(m_ticker->currentText()));
}

// Outside edit mode the symbol field moves to the security typed, if there is one.
void frmVerdipapir::jumpToTicker(const QString &text)
{
    ResultSet found = FindSecurity(db(), SymbolFromField(text));
    // An unknown symbol puts the entry text back, drops the result set and switches to new mode.
    if (found.isEmpty()) {
        setTicker(TickerOnEntry);
        ReleaseRecordSet();
        setMode(NewMode);
        return;
    }
    ShowRecordSet(std::move(found));
    LockRecords(false);
    setMode(ViewMode);
    recordStatus()->setMessage({});
}

// In edit mode a new symbol renames the security with everything that carries its symbol.
void frmVerdipapir::renameTicker(const QString &text)
{
    RenameResult result = RenameSecurity(session(), TickerOnEntry, text, true);
    switch (result.step) {
    case RenameStep::Renamed:
    case RenameStep::HistoryFailed:
        if (!result.message.isEmpty())
            prompter().inform(result.message);
        if (result.records) {
            // The renamed set replaces Records. RecordNumber counts from 1, so it is the set's
            // position plus one.
            Records = std::move(*result.records);
            RecordNumber = Records->position() + 1;
            updatePosition();
        }
        if (result.linkString)
            m_linkString->setText(*result.linkString);
        // After a rename, the new symbol also becomes TickerOnEntry, so leaving the field again is
        // not a second rename.
        setTicker(SymbolFromField(text));
        break;
    case RenameStep::Refused:
    case RenameStep::Failed:
        prompter().inform(result.message);
        // A refused or failed rename reports why and puts the old symbol back.
        setTicker(TickerOnEntry);
        break;
    case RenameStep::Declined:
    case RenameStep::Unchanged:
        // The new text stays: the save decides what becomes of it.
        break;
    }
}

void frmVerdipapir::leaveKurs()
{
    if (!KursLeaveSetsKursDato(m_kurs->text(), KursOnEntry, m_kursDato->text(), session()))
        return;
    // Kurs Dato becomes today in the session's notation.
    m_kursDato->setText(DateFromText(session().today(), session().today(), session().notation));
    // Focus moves to Kurs Dato on the next pass of the event loop, after the focus change that
    // left Kurs has finished.
    QTimer::singleShot(0, m_kursDato, [this] { m_kursDato->setFocus(Qt::TabFocusReason); });
}

// ------------------------------------------------------------------ lists and buttons

void frmVerdipapir::chooseTicker(const QString &symbol)
{
    try {
        // The chosen symbol's records replace the result set. On an error, the form stays as it
        // was.
        ShowRecordSet(FindSecurity(db(), symbol));
    } catch (const std::exception &error) {
        prompter().inform(ErrorText(error));
        return;
    }
    LockRecords(false);
}

void frmVerdipapir::chooseShareType(const QString &shareType)
{
    // A share type without a tax code leaves SkattKode as it was.
    if (const std::optional<QString> code = TaxCodeOf(shareType))
        m_skattKode->setText(*code);
}

void frmVerdipapir::chooseLinkType(const QString &linkType)
{
    m_linkType->setText(linkType);
    // The link is built from the symbol, description, ISIN and company number as currently typed,
    // saved or not. The link type stays set even when building the link fails.
    const LinkSubject subject{m_ticker->currentText(), m_beskrivelse->text(), m_isin->text(),
                              m_foretagsnummer->text()};
    try {
        if (const std::optional<QString> link = LinkStringForChoice(db(), linkType, subject))
            m_linkString->setText(*link);
    } catch (const std::exception &error) {
        prompter().inform(ErrorText(error));
    }
}

void frmVerdipapir::applyLinkToAll()
{
    // The wait cursor lasts until the function returns, with or without an error.
    WaitCursor wait;
    try {
        // The text in the LinkType field is passed, not the combo's entry.
        ApplyLinkToAll(db(), m_linkType->text());
    } catch (const std::exception &error) {
        prompter().inform(ErrorText(error));
    }
    recordStatus()->setMessage({});
}

void frmVerdipapir::insertRisk()
{
    RiskHistory history(m_riskHistorie->text());
    // The date and amount come from the fields as typed, with today and the notation passed in.
    const QString message =
        history.insert(m_riskdato->text(), m_riskbeløp->text(), session().today(), session().notation);
    // A message means the entry was not taken, so the stored history text stays as it was.
    if (!message.isEmpty()) {
        prompter().inform(message);
        return;
    }
    m_riskHistorie->setText(history.text());
    RefreshRiskList();
}

void frmVerdipapir::deleteRisk()
{
    QList<int> selected;
    // The row numbers of the selected list lines are collected in list order. With nothing
    // selected, removeLines gets an empty list.
    for (int row = 0; row < m_riskListe->count(); ++row)
        if (m_riskListe->item(row)->isSelected())
            selected << row;
    RiskHistory history(m_riskHistorie->text());
    history.removeLines(selected);
    m_riskHistorie->setText(history.text());
    RefreshRiskList();
}

void frmVerdipapir::setOmregnetShare(double share)
{
    // Omregnet is replaced with a value computed from the Årskurs text and share, whatever
    // Omregnet held before.
    m_omregnet->setText(TaxValueFromYearPrice(m_årskurs->text(), share, session()));
}
