#pragma once

#include <QDialog>
#include <functional>

class QRadioButton;
class Session;

// The report-year dialog of "Latent Resultat": this year or last year. It does not hold up the
// report window; closing it, by "OK" or otherwise, sets the tax year and has the report window
// build the report again.
class frmAar : public QDialog {
    Q_OBJECT
public:
    // Shows the dialog over the report window, the one already open if there is one.
    // `activateReport` runs the report window's activation once the year is set.
    static frmAar *showOver(QWidget *reportWindow, Session &session, std::function<void()> activateReport);

private:
    frmAar(Session &session, std::function<void()> activateReport, QWidget *parent);
    void applyYear();

    Session &m_session;
    std::function<void()> m_activateReport;
    QRadioButton *m_thisYear = nullptr;
};
