#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class frmMain;

// The window that reads an EXPORT.TXT of an older installation into the portfolio: the file, the
// choice to empty the tables first, and the progress of the import. Esc during the import stops
// it, and the portfolio stays as it was.
class frmImport : public QWidget {
    Q_OBJECT
public:
    explicit frmImport(frmMain &main, QWidget *parent = nullptr);

    // "Start Import".
    void StartImport();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void chooseFile();
    void showProgress(qint64 done, qint64 total);

    frmMain &m_main;
    QLineEdit *m_filNavn = nullptr;
    QCheckBox *m_valgClearDatabase = nullptr;
    QPushButton *m_knappImport = nullptr;
    QPushButton *m_knappCancel = nullptr;
    QLabel *m_moduleTxt = nullptr;
    QProgressBar *m_moduleBar = nullptr;
    QLabel *m_fyrvalTxt = nullptr;
    QProgressBar *m_fyrvalBar = nullptr;
    bool m_running = false;
};

// Registers the text import window with the main window.
void RegisterTextImportWindow(frmMain &main);
