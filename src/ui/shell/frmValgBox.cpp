/*
 * Shows a modal multi-selection pick list and hands back the chosen rows as one string. One
 * constructor opens a database file and fills the list from a query, and can show controls for
 * adding a new item to a table. The other fills the list from strings already read and never shows
 * those controls. Both call build before filling, because filling needs the list widget. The two
 * PickList functions run the dialog on the stack and return its result.
 */
#include "shell/frmValgBox.h"

#include "data/Database.h"
#include "settings/Session.h"
#include "shell/CommandSteps.h"
#include "shell/PickList.h"
#include "shell/frmMain.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

const QString kLeaveWithoutSelectionQuestion =
    QStringLiteral("Do you want to leave the list without any selection?");
const Question kLeaveWithoutSelection{"list.leaveWithoutSelection", QuestionKind::Confirmation,
                                      kLeaveWithoutSelectionQuestion};

} // namespace

// With no parent given, the dialog belongs to the main window, so it is centred over it and closes
// with it.
frmValgBox::frmValgBox(frmMain &main, const QString &description, const QString &query, const QString &databaseFile,
                       const QString &table, const QString &field, bool allowAdd, QWidget *parent)
    : QDialog(parent ? parent : &main), m_main(main), m_table(table), m_field(field)
{
    // The widgets must exist before load, because load fills m_list.
    build(description, allowAdd);
    load(databaseFile, query);
}

frmValgBox::frmValgBox(frmMain &main, const QString &description, const QStringList &items, QWidget *parent)
    : QDialog(parent ? parent : &main), m_main(main)
{
    build(description, false);
    m_list->addItems(items);
}

void frmValgBox::build(const QString &description, bool allowAdd)
{
    setObjectName(QStringLiteral("frmValgBox"));
    setWindowTitle(QStringLiteral("Select Item"));
    setModal(true);

    auto *label = new QLabel(description, this);
    label->setObjectName(QStringLiteral("Description"));
    label->setWordWrap(true);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("Liste"));
    // MultiSelection toggles each clicked row without Ctrl, so several rows can be picked.
    m_list->setSelectionMode(QAbstractItemView::MultiSelection);

    auto *newLabel = new QLabel(QStringLiteral("New Item :"), this);
    m_newItem = new QLineEdit(this);
    m_newItem->setObjectName(QStringLiteral("NyVerdi"));
    auto *add = new QPushButton(QStringLiteral("Add new Item to List"), this);
    add->setObjectName(QStringLiteral("knappLeggTil"));
    // Only OK is the default button, so Enter in the new-item field triggers OK rather than adding
    // the item.
    add->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, &frmValgBox::addItem);
    // These widgets keep their grid cells when hidden.
    newLabel->setVisible(allowAdd);
    m_newItem->setVisible(allowAdd);
    add->setVisible(allowAdd);

    auto *okButton = new QPushButton(QStringLiteral("O&K"), this);
    okButton->setObjectName(QStringLiteral("cmdOK"));
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &frmValgBox::ok);
    auto *cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0, 1, 2);
    layout->addWidget(m_list, 1, 0, 1, 2);
    layout->addWidget(newLabel, 2, 0);
    layout->addWidget(m_newItem, 2, 1);
    layout->addWidget(add, 3, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancel);
    layout->addLayout(buttons, 4, 0, 1, 2);
    resize(320, 316);
}

frmValgBox::~frmValgBox() = default;

void frmValgBox::showEvent(QShowEvent *event)
{
    // Tells the main window that the pick list is now the form in front.
    m_main.CurrentFormName = objectName();
    QDialog::showEvent(event);
}

void frmValgBox::load(const QString &databaseFile, const QString &query)
{
    Prompter &prompter = m_main.prompter();
    // If the open step fails or yields no database, the list stays empty and m_db stays null.
    if (!RunStep(prompter, [&] { m_db = Database::open(databaseFile, Database::Mode::ReadWriteExisting); }) || !m_db)
        return;
    RunStep(prompter, [&] { m_list->addItems(PickListItems(*m_db, query, m_field)); });
}

void frmValgBox::ok()
{
    QStringList chosen;
    // Rows are read top to bottom, so with A, B and C listed and A and C selected, the result is
    // "A;C".
    for (int row = 0; row < m_list->count(); ++row)
        if (m_list->item(row)->isSelected())
            chosen << m_list->item(row)->text();
    // An empty list closes with no question; answering No keeps the dialog open.
    if (chosen.isEmpty() && m_list->count() > 0 &&
        m_main.prompter().ask(kLeaveWithoutSelection) == Answer::No)
        return;
    m_result = chosen.join(QLatin1Char(';'));
    accept();
}

void frmValgBox::addItem()
{
    const QString value = m_newItem->text();
    RunStep(m_main.prompter(), [&] {
        // Without an open database the step throws, so nothing is written and the list is
        // unchanged.
        if (!m_db)
            throw std::runtime_error("Databasen er ikke åpen.");
        // The value appears in the list only when AddPickListItem reports success.
        if (AddPickListItem(*m_db, m_table, m_field, value))
            m_list->addItem(value);
    });
}

QString PickList(frmMain &main, const QString &description, const QString &query, const QString &databaseFile,
                 const QString &table, const QString &field, bool allowAdd)
{
    frmValgBox box(main, description, query, databaseFile, table, field, allowAdd);
    // Cancel rejects without setting m_result, so the result is then "".
    box.exec();
    return box.result();
}

QString PickList(frmMain &main, const QString &description, const QStringList &items)
{
    frmValgBox box(main, description, items);
    box.exec();
    return box.result();
}
