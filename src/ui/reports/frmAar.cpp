/*
 * Keeps one non-modal year dialog per report window. However the dialog closes, applyYear sets the
 * tax year in the session, asks for a new report and calls back into the report window.
 */
#include "reports/frmAar.h"

#include "reports/Reports.h"
#include "settings/Session.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

frmAar *frmAar::showOver(QWidget *reportWindow, Session &session, std::function<void()> activateReport)
{
    // Only direct children count, so a second request raises the open dialog rather than stacking
    // another.
    auto *dialog = reportWindow->findChild<frmAar *>(QString(), Qt::FindDirectChildrenOnly);
    if (!dialog)
        dialog = new frmAar(session, std::move(activateReport), reportWindow);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

frmAar::frmAar(Session &session, std::function<void()> activateReport, QWidget *parent)
    : QDialog(parent), m_session(session), m_activateReport(std::move(activateReport))
{
    setObjectName(QStringLiteral("frmÅr"));
    setWindowTitle(QStringLiteral("Rapportår"));
    // Deleted on close, so the next showOver builds a fresh dialog with last year checked.
    setAttribute(Qt::WA_DeleteOnClose);

    m_thisYear = new QRadioButton(QStringLiteral("I År"), this);
    m_thisYear->setObjectName(QStringLiteral("IÅr"));
    auto *lastYear = new QRadioButton(QStringLiteral("I Fjor"), this);
    lastYear->setObjectName(QStringLiteral("IFjor"));
    lastYear->setChecked(true);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // finished fires on reject as well as on accept, so Escape or the title bar's close also
    // applies the year.
    connect(this, &QDialog::finished, this, &frmAar::applyYear);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_thisYear);
    layout->addWidget(lastYear);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
}

void frmAar::applyYear()
{
    // The report window may have moved on to another report meanwhile; the dialog's answer is
    // for "Latent Resultat".
    m_session.CurrentReportName = report::LatentResultat;
    // SetTaxYear gets true for this year and false for last year.
    SetTaxYear(m_session, m_thisYear->isChecked());
    m_session.NewReportRequested = true;
    m_activateReport();
}
