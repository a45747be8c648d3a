#pragma once

#include <QDialog>
#include <QStringList>
#include <memory>

class Database;
class QLineEdit;
class QListWidget;
class frmMain;

// The pick-list dialog: a multi-selection list filled from a query, optionally with a field
// for adding a new item to a table.
class frmValgBox : public QDialog {
    Q_OBJECT
public:
    frmValgBox(frmMain &main, const QString &description, const QString &query, const QString &databaseFile,
               const QString &table, const QString &field, bool allowAdd, QWidget *parent = nullptr);
    // The same over items the program has already read, without adding.
    frmValgBox(frmMain &main, const QString &description, const QStringList &items, QWidget *parent = nullptr);
    ~frmValgBox() override;

    // The selected items in list order joined by ";"; "" after Cancel.
    QString result() const { return m_result; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build(const QString &description, bool allowAdd);
    void load(const QString &databaseFile, const QString &query);
    void ok();
    void addItem();

    frmMain &m_main;
    QString m_table;
    QString m_field;
    std::unique_ptr<Database> m_db;
    QListWidget *m_list = nullptr;
    QLineEdit *m_newItem = nullptr;
    QString m_result;
};

// Shows the pick list modal and returns the chosen items joined by ";" ("" when none).
QString PickList(frmMain &main, const QString &description, const QString &query, const QString &databaseFile,
                 const QString &table, const QString &field, bool allowAdd);
// The same over items the program has already read.
QString PickList(frmMain &main, const QString &description, const QStringList &items);
