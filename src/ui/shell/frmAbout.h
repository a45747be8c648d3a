#pragma once

#include <QDialog>

// The About box: application title, version line with the program file's date, the system
// details, and OK.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(const QString &programFolder, QWidget *parent = nullptr);

    // "Version 3.0.0  dd.mm.yy": the version and the program file's date.
    static QString versionLine();

private:
    void showSystemInfo();

    QString m_programFolder;
};
