#pragma once

#include "exchange/BrokerImport.h"
#include "shell/RecordWindow.h"

#include <QWidget>

class QCheckBox;
class QCloseEvent;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class frmMain;

// The broker import window: a broker's transaction file viewed, imported under an import code
// (again, to replace what the same code imported before), and an earlier import removed. The
// divides the user gives for foreign currencies are kept as long as the window is open.
class frmImportFile : public QWidget, public RecordWindow {
    Q_OBJECT
public:
    explicit frmImportFile(frmMain &main, QWidget *parent = nullptr);

    bool ShowsRecordToolbar() const override { return false; }

    void ViewFile();
    void ViewLogFile();
    void DeletePreviousImport();
    void ImportBrokerFile();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void chooseFile();
    void fillCodeList();
    // Esc while importing: the break question; Yes stops the import before its next row.
    void askBreak();
    bool importing() const;

    frmMain &m_main;
    QLineEdit *m_filNavn = nullptr;
    QCheckBox *m_short = nullptr;
    QComboBox *m_importCode = nullptr;
    QPlainTextEdit *m_view = nullptr;
    QPushButton *m_execute = nullptr;
    ImportAnswers m_currencyDivides;
};
