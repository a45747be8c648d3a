/*
 * Runs the criteria dialog for the graph window. The constructor builds and wires the controls,
 * then applies the defaults of the graph's name and of the start date from the settings.
 * SetCriteria remembers a date and asks the core function of the same name for the start date, the
 * point count and which frames to show. It then refills the securities list from the chosen
 * source, which clears every tick. chosen collects the controls into a GraphCriteria, and draw
 * passes it to the graph window's LagGraf. The name box stays in step with the graph window's name
 * box in both directions.
 */
#include "graphs/frmGraphCrit.h"

#include "data/Conversions.h"
#include "graphs/frmGraph.h"
#include "settings/Session.h"
#include "settings/Settings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

// A tool window over its parent, the graph window.
frmGraphCrit::frmGraphCrit(Session &session, frmGraph &graph, QWidget *parent)
    : QDialog(parent, Qt::Tool), m_session(session), m_graph(graph)
{
    setWindowTitle(QStringLiteral("Velg kriterier for graf"));

    m_name = new QComboBox(this);
    m_name->setObjectName(QStringLiteral("cmbName"));
    m_name->setEditable(true);
    m_name->addItems(GraphNames());

    m_history = new QRadioButton(QStringLiteral("Historikk"), this);
    m_history->setObjectName(QStringLiteral("optHistory"));
    m_holding = new QRadioButton(QStringLiteral("Beholdning"), this);
    m_holding->setObjectName(QStringLiteral("optBeholdning"));
    m_register = new QRadioButton(QStringLiteral("Verdipapir"), this);
    m_register->setObjectName(QStringLiteral("optVerdipapir"));
    // Checked before the group is connected, so this default source causes no list refill.
    m_holding->setChecked(true);
    // The group gives one buttonToggled signal for all three sources.
    auto *sources = new QButtonGroup(this);
    for (QRadioButton *option : {m_history, m_holding, m_register})
        sources->addButton(option);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("List1"));

    m_startDate = new QLineEdit(this);
    m_startDate->setObjectName(QStringLiteral("txtStartDate"));
    m_points = new QSpinBox(this);
    m_points->setObjectName(QStringLiteral("txtAntallPkt"));
    // The spin box clamps every value set into it, from the user, SetCriteria or draw, to
    // kMinPoints..kMaxPoints.
    m_points->setRange(kMinPoints, kMaxPoints);
    m_points->setValue(kDefaultPoints);

    m_include = new QGroupBox(QStringLiteral("Inkluder:"), this);
    m_realisert = new QCheckBox(QStringLiteral("Realisert"), m_include);
    m_realisert->setObjectName(QStringLiteral("ChkRealisert"));
    m_urealisert = new QCheckBox(QStringLiteral("Urealisert"), m_include);
    m_urealisert->setObjectName(QStringLiteral("chkUrealisert"));
    m_total = new QCheckBox(QStringLiteral("Total"), m_include);
    m_total->setObjectName(QStringLiteral("chkTotal"));
    auto *includeLayout = new QHBoxLayout(m_include);
    // Realised, unrealised and total are all included by default.
    for (QCheckBox *box : {m_realisert, m_urealisert, m_total}) {
        box->setChecked(true);
        includeLayout->addWidget(box);
    }

    m_compare = new QGroupBox(QStringLiteral("Sammenlign med:"), this);
    m_index = new QComboBox(m_compare);
    m_index->setObjectName(QStringLiteral("cmbTicker"));
    m_index->setEditable(true);
    m_index->addItems(IndexSymbols(session));
    // Editable, so a symbol that is not in the list can be typed.
    m_index->setCurrentText(kDefaultIndexSymbol);
    auto *compareLayout = new QFormLayout(m_compare);
    compareLayout->addRow(QStringLiteral("Symbol"), m_index);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Avbryt"), QDialogButtonBox::RejectRole);

    auto *sourceRow = new QHBoxLayout;
    for (QRadioButton *option : {m_history, m_holding, m_register})
        sourceRow->addWidget(option);
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Graf"), m_name);
    fields->addRow(QStringLiteral("Fra Dato"), m_startDate);
    fields->addRow(QStringLiteral("Antall x-punkter"), m_points);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(sourceRow);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_include);
    layout->addWidget(m_compare);
    layout->addWidget(buttons);

    // A new graph name updates the graph window and reapplies that graph's defaults with the
    // remembered date, which refills the list and drops the ticks.
    connect(m_name, &QComboBox::currentTextChanged, this, [this](const QString &name) {
        m_graph.setGraphName(name);
        SetCriteria(m_valgtDato);
    });
    // buttonToggled fires for the button unchecked as well as the one checked; reacting only to
    // the checked one refills the list once per choice.
    connect(sources, &QButtonGroup::buttonToggled, this, [this](QAbstractButton *, bool checked) {
        if (checked)
            SetCriteria(m_valgtDato);
    });
    // A readable date is rewritten in the notation's form; empty means it could not be read, and
    // the typed text is left as it is.
    connect(m_startDate, &QLineEdit::editingFinished, this, [this] {
        const QString date = DateFromText(m_startDate->text(), m_session.today(), m_session.notation);
        if (!date.isEmpty())
            m_startDate->setText(date);
    });
    // A double click draws with the ticks the list holds at that moment.
    connect(m_list, &QListWidget::itemDoubleClicked, this, &frmGraphCrit::draw);
    connect(buttons, &QDialogButtonBox::accepted, this, &frmGraphCrit::draw);
    // Closing lets the WA_DeleteOnClose set by the graph window destroy this dialog.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);

    // When this changes the box's text, the connection above runs SetCriteria with the still-null
    // m_valgtDato; the call below then applies the settings' start date.
    m_name->setCurrentText(graph.graphName());
    // The start date from the settings is kept in m_valgtDato for later changes of name or source.
    SetCriteria(DateValueFromText(ReadSettingsForm(session).Start_Dato, session.today(), session.notation));
}

void frmGraphCrit::setGraphName(const QString &name)
{
    m_name->setCurrentText(name);
}

GraphListSource frmGraphCrit::source() const
{
    // History is checked first; with neither history nor register checked, the holdings list is
    // used.
    if (m_history->isChecked())
        return GraphListSource::Historikk;
    return m_register->isChecked() ? GraphListSource::Verdipapir : GraphListSource::Beholdning;
}

void frmGraphCrit::SetCriteria(QDate valgtDato)
{
    m_valgtDato = valgtDato;
    // The leading :: calls the free core function, not this member.
    const CriteriaDefaults defaults = ::SetCriteria(m_name->currentText(), valgtDato, m_session.today());
    m_startDate->setText(DateText(defaults.from, m_session.notation));
    // The point count is left as it is when the defaults give none.
    if (defaults.points)
        m_points->setValue(*defaults.points);
    m_include->setVisible(defaults.showInclude);
    m_compare->setVisible(defaults.showCompare);
    fillList();
}

void frmGraphCrit::fillList()
{
    m_list->clear();
    for (const QString &ticker : GraphTickers(m_session, source())) {
        auto *item = new QListWidgetItem(ticker, m_list);
        // Every security starts unticked and can be ticked by the user.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

void frmGraphCrit::tick(const QStringList &tickers)
{
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem *item = m_list->item(row);
        // Names not in the list are ignored, and matching is case-sensitive.
        item->setCheckState(tickers.contains(item->text()) ? Qt::Checked : Qt::Unchecked);
    }
}

GraphCriteria frmGraphCrit::chosen() const
{
    GraphCriteria criteria;
    criteria.name = m_name->currentText();
    for (int row = 0; row < m_list->count(); ++row)
        if (m_list->item(row)->checkState() == Qt::Checked)
            criteria.tickers << m_list->item(row)->text();
    // The start date is read again from the field's text, so a date typed but not yet normalised
    // still counts.
    criteria.from = DateValueFromText(m_startDate->text(), m_session.today(), m_session.notation);
    criteria.points = m_points->value();
    criteria.realisert = m_realisert->isChecked();
    criteria.urealisert = m_urealisert->isChecked();
    criteria.total = m_total->isChecked();
    criteria.indexSymbol = m_index->currentText();
    return criteria;
}

void frmGraphCrit::draw()
{
    const GraphCriteria criteria = chosen();
    // The value graphs have one point per ticked security.
    const QString &name = criteria.name;
    if (name == graph::BeholdningPrVerdipapir || name == graph::VerdiPrVerdipapir
        || name == graph::ResultatPrVerdipapir)
        m_points->setValue(int(criteria.tickers.size()));
    // The graph window computes and draws, and it handles errors and stopped computations itself.
    m_graph.LagGraf(criteria);
}
