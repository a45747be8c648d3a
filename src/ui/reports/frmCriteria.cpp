/*
 * Edits the report criteria kept in the session: a table, select or deselect, rows of field,
 * operator and value joined pairwise by And or Or, and as many sort levels, each with a direction.
 * Activated fills the controls from the session through restore, which also snapshots what it
 * showed in m_shown, so a later activation can tell unkept edits apart and leave them on screen.
 * OK reads the controls back through chosen and has CheckCriteria vet them. It either points at
 * the offending control or stores them, marks them done, closes the window and runs the callback
 * given by setCaller. Cancel and Escape close without storing.
 */
#include "reports/frmCriteria.h"

#include "settings/Session.h"
#include "shell/CommandSteps.h"
#include "shell/PrintWindowImage.h"
#include "shell/frmMain.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

namespace {

const QString kCaption = QStringLiteral("Criteria for report");

// The name of one control of a row of three: FeltCombo(0), FeltCombo(1), ...
QString indexed(const char *name, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

// Wide enough for the longest field name.
QComboBox *editableCombo(const QString &name, QWidget *parent, int characters = 16)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(true);
    // Typed text that matches no item is not added to the list; it stays as edit text, which
    // chosen reads through currentText.
    combo->setInsertPolicy(QComboBox::NoInsert);
    // The width follows the character count, not the items, so refilling the lists on a table
    // change leaves the layout as it is.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(characters);
    return combo;
}

// Puts the text in an editable list, choosing its item when the list has one.
void showText(QComboBox *combo, const QString &text)
{
    // findText gives -1 for text not in the list, which clears the choice. The edit text is set
    // afterwards because changing the index would overwrite it, so a kept name no longer offered
    // still shows.
    combo->setCurrentIndex(combo->findText(text));
    combo->setEditText(text);
}

QRadioButton *radio(const QString &caption, const QString &name, QWidget *parent)
{
    auto *button = new QRadioButton(caption, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

frmCriteria::frmCriteria(frmMain &main, QWidget *parent) : QWidget(parent), m_main(main)
{
    setObjectName(QStringLiteral("frmCriteria"));
    setWindowTitle(kCaption);

    m_table = new QComboBox(this);
    m_table->setObjectName(QStringLiteral("TableCombo"));
    m_table->setMinimumContentsLength(16);
    // activated fires only on a choice by the user, so the index set in restore does not run
    // chooseTable and wipe the restored rows.
    connect(m_table, &QComboBox::activated, this, &frmCriteria::chooseTable);
    m_select = radio(QStringLiteral("Select"), QStringLiteral("Motsatt(0)"), this);
    m_deselect = radio(QStringLiteral("Deselect"), QStringLiteral("Motsatt(1)"), this);
    auto *motsatt = new QButtonGroup(this);
    motsatt->addButton(m_select);
    motsatt->addButton(m_deselect);
    m_select->setChecked(true);

    auto *sortBox = new QGroupBox(QStringLiteral("Sort order for report:"), this);
    auto *sortGrid = new QGridLayout(sortBox);
    for (int level = 0; level < ReportCriteria::kRows; ++level) {
        m_sortFields[level] = editableCombo(indexed("SortCombo", level), sortBox);
        m_descending[level] = new QCheckBox(QStringLiteral("Decending"), sortBox);
        m_descending[level]->setObjectName(indexed("Decending", level));
        sortGrid->addWidget(new QLabel(QStringLiteral("%1.").arg(level + 1), sortBox), level, 0);
        sortGrid->addWidget(m_sortFields[level], level, 1);
        sortGrid->addWidget(m_descending[level], level, 2);
    }
    sortGrid->setColumnStretch(1, 1);

    auto *dataField = new QGroupBox(QStringLiteral("Data Field"), this);
    auto *dataGrid = new QGridLayout(dataField);
    // Names for two connectors; the loop relies on kRows being at most three to stay within these
    // arrays.
    const char *andNames[] = {"Og1", "Og2"};
    const char *orNames[] = {"Eller1", "Eller2"};
    for (int row = 0; row < ReportCriteria::kRows; ++row) {
        m_fields[row] = editableCombo(indexed("FeltCombo", row), dataField);
        m_operators[row] = editableCombo(indexed("OperatorCombo", row), dataField, 4);
        m_values[row] = new QLineEdit(dataField);
        m_values[row]->setObjectName(indexed("Verdi", row));
        dataGrid->addWidget(m_fields[row], 2 * row, 0);
        dataGrid->addWidget(m_operators[row], 2 * row, 1);
        dataGrid->addWidget(m_values[row], 2 * row, 2);
        // The last row has no connector after it, so m_and and m_or hold one entry fewer than
        // there are rows.
        if (row == ReportCriteria::kRows - 1)
            break;
        // The connector between this row and the next.
        m_and[row] = radio(QStringLiteral("And"), QString::fromLatin1(andNames[row]), dataField);
        m_or[row] = radio(QStringLiteral("Or"), QString::fromLatin1(orNames[row]), dataField);
        // Each pair gets its own group. All these buttons share dataField as parent, so without
        // groups they would be exclusive across every pair at once.
        auto *connector = new QButtonGroup(this);
        connector->addButton(m_and[row]);
        connector->addButton(m_or[row]);
        auto *pair = new QHBoxLayout;
        pair->addWidget(m_and[row]);
        pair->addWidget(m_or[row]);
        pair->addStretch();
        dataGrid->addLayout(pair, 2 * row + 1, 0, 1, 3);
    }
    dataGrid->setColumnStretch(2, 1);

    auto *ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    connect(ok, &QPushButton::clicked, this, &frmCriteria::accept);
    auto *avbryt = new QPushButton(QStringLiteral("&Avbryt"), this);
    avbryt->setObjectName(QStringLiteral("cmdAvbryt"));
    connect(avbryt, &QPushButton::clicked, this, &frmCriteria::cancel);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setObjectName(QStringLiteral("Command1"));
    // Escape acts only while the focus is in this window or one of its children.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &frmCriteria::cancel);

    auto *top = new QHBoxLayout;
    top->addWidget(m_table);
    top->addSpacing(12);
    top->addWidget(m_select);
    top->addWidget(m_deselect);
    top->addStretch();
    auto *left = new QVBoxLayout;
    left->addLayout(top);
    left->addWidget(dataField);
    left->addStretch();
    auto *right = new QVBoxLayout;
    right->addWidget(sortBox);
    right->addStretch();
    right->addWidget(ok);
    right->addWidget(avbryt);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 3);
    layout->addLayout(right, 2);
    resize(sizeHint());
}

void frmCriteria::Activated()
{
    // Coming back from another window keeps what the user chose and has not kept yet.
    if (m_shown && chosen() != *m_shown)
        return;
    restore(m_main.session().Criteria);
    m_table->setFocus();
}

void frmCriteria::restore(const ReportCriteria &kept)
{
    m_table->clear();
    for (const CriteriaTableFields &table : CriteriaTables())
        m_table->addItem(table.name);
    const CriteriaTableFields *keptTable = FindCriteriaTable(kept.table);
    // A kept table that FindCriteriaTable no longer knows leaves no table chosen. Otherwise the
    // list shows the table's own name as found, rather than the kept string.
    m_table->setCurrentIndex(keptTable ? m_table->findText(keptTable->name) : -1);
    fillFieldLists(keptTable ? keptTable->name : QString(), true);
    for (int row = 0; row < ReportCriteria::kRows; ++row) {
        // The operator lists are refilled only here; chooseTable empties just their edit text.
        m_operators[row]->clear();
        m_operators[row]->addItems(CriteriaOperators());
        showText(m_fields[row], kept.rows[row].field);
        showText(m_operators[row], kept.rows[row].comparison);
        m_values[row]->setText(kept.rows[row].value);
        showText(m_sortFields[row], kept.sort[row].field);
        m_descending[row]->setChecked(kept.sort[row].descending);
    }
    for (int pair = 0; pair < ReportCriteria::kRows - 1; ++pair)
        (kept.connectors[pair] == CriteriaConnector::Or ? m_or : m_and)[pair]->setChecked(true);
    (kept.select ? m_select : m_deselect)->setChecked(true);
    // Snapshot of the screen as restored, for the comparison in Activated.
    m_shown = chosen();
}

void frmCriteria::fillFieldLists(const QString &table, bool sortLists)
{
    QStringList names;
    if (const CriteriaTableFields *fields = FindCriteriaTable(table))
        for (const CriteriaField &field : fields->fields)
            names << field.name;
    for (int row = 0; row < ReportCriteria::kRows; ++row) {
        // addItems on an empty editable list selects the first item and shows it, so the edit text
        // is cleared afterwards to leave each row blank.
        m_fields[row]->clear();
        m_fields[row]->addItems(names);
        m_fields[row]->setEditText({});
        if (sortLists) {
            m_sortFields[row]->clear();
            m_sortFields[row]->addItems(names);
            m_sortFields[row]->setEditText({});
        }
    }
}

void frmCriteria::chooseTable()
{
    // A new table starts every row afresh; the connectors and the directions stay.
    fillFieldLists(m_table->currentText(), true);
    for (int row = 0; row < ReportCriteria::kRows; ++row) {
        m_operators[row]->setEditText({});
        m_values[row]->clear();
    }
}

ReportCriteria frmCriteria::chosen() const
{
    ReportCriteria criteria;
    // currentText of an editable list is whatever is typed, so names not in the lists pass through
    // to CheckCriteria.
    criteria.table = m_table->currentText();
    for (int row = 0; row < ReportCriteria::kRows; ++row) {
        criteria.rows[row] = {m_fields[row]->currentText(), m_operators[row]->currentText(), m_values[row]->text()};
        criteria.sort[row] = {m_sortFields[row]->currentText(), m_descending[row]->isChecked()};
    }
    for (int pair = 0; pair < ReportCriteria::kRows - 1; ++pair)
        criteria.connectors[pair] = m_or[pair]->isChecked() ? CriteriaConnector::Or : CriteriaConnector::And;
    criteria.select = m_select->isChecked();
    return criteria;
}

void frmCriteria::accept()
{
    Session &session = m_main.session();
    const ReportCriteria criteria = chosen();
    // A problem leaves the window open with nothing stored; showProblem reports it and moves the
    // focus to the control it names.
    if (const auto problem = CheckCriteria(criteria, session.today(), session.notation)) {
        showProblem(*problem);
        return;
    }
    session.Criteria = criteria;
    session.CriteriaDone = true;
    // The callback is copied out before the window closes. It runs only when a caller was set
    // through setCaller, and only after closing.
    std::function<void()> afterOk;
    if (m_caller)
        afterOk = m_afterOk;
    frmMain::closeChildWindow(this);
    if (afterOk)
        afterOk();
}

void frmCriteria::cancel()
{
    frmMain::closeChildWindow(this);
}

void frmCriteria::showProblem(const CriteriaProblem &problem)
{
    m_main.prompter().inform(problem.message, kCaption);
    // Table problems focus the table list; the other places pick the control in the problem's row.
    QWidget *place = m_table;
    switch (problem.place) {
    case CriteriaProblem::Place::Table:
        break;
    case CriteriaProblem::Place::Field:
        place = m_fields[problem.row];
        break;
    case CriteriaProblem::Place::Operator:
        place = m_operators[problem.row];
        break;
    case CriteriaProblem::Place::Value:
        place = m_values[problem.row];
        break;
    case CriteriaProblem::Place::Sort:
        place = m_sortFields[problem.row];
        break;
    }
    place->setFocus();
}

void frmCriteria::setCaller(QObject *caller, std::function<void()> afterOk)
{
    m_caller = caller;
    m_afterOk = std::move(afterOk);
}

void frmCriteria::PrintWindow()
{
    // Prints an image of this window on the main window's printer.
    PrintWindowImage(*this, m_main.printer());
}
