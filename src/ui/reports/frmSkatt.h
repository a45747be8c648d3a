#pragma once

#include "reports/TaxSummary.h"
#include "shell/ChildWindow.h"

#include <QHash>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPrinter;
class frmMain;

// The tax summary: the year's figures for the share form and the tax return on one portrait
// page, with the taxes they lead to. The core computes every figure; this window shows them.
class frmSkatt : public QWidget, public ChildWindow {
    Q_OBJECT
public:
    explicit frmSkatt(frmMain &main, QWidget *parent = nullptr);

    // Fills the form with the figures and the investor's name from the settings.
    void showFigures(const TaxSummaryFigures &figures);

    // "&Skriv ut", and the main window's print command: the print dialog, then the form on one
    // portrait page; a failure is said in a message.
    void PrintWindow() override;
    // The form as it stands on one portrait page of the printer. Throws PrintError.
    void printForm(QPrinter &printer);

    // The size of the printed page the form is laid out for.
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    // Closing turns back to the report window and its last report.
    void closeEvent(QCloseEvent *event) override;

private:
    QLineEdit *addField(const QString &name);

    frmMain &m_main;
    QLabel *m_firmanavn = nullptr;
    QLabel *m_nettoTxt = nullptr;
    QHash<QString, QLineEdit *> m_fields;
    bool m_placed = false;
};
