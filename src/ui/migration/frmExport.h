#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class frmMain;
struct ExportProgress;

// "Export of Fyrval database to text file": writes the books of an old installation's folder
// (its Access Aksje.mdb, else the portfolio's own file) into EXPORT.TXT there, and goes on to
// the text import.
class frmExport : public QWidget {
    Q_OBJECT
public:
    explicit frmExport(frmMain &main);

private:
    void chooseFolder();
    void startExport();
    void showProgress(const ExportProgress &progress);
    void goToImport();

    frmMain &m_main;
    QLineEdit *m_baseSti = nullptr;
    QLabel *m_moduleTxt = nullptr;
    QProgressBar *m_moduleBar = nullptr;
    QLabel *m_fyrvalTxt = nullptr;
    QProgressBar *m_fyrvalBar = nullptr;
};
