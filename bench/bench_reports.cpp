// Times the three heavy reports on a portfolio of 100,000 trades: 60,000 lots and 40,000 sale
// rows over 200 securities, over all years up to today, so that the lot reports sum each
// lot's sales up to the period end.
#include "SyntheticPortfolio.h"

#include "reports/Reports.h"
#include "settings/Portfolio.h"
#include "settings/Session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

QTextStream out(stdout);

constexpr PortfolioSize kPortfolio{200, 300, 200, 20, 0};

void timedReport(Session &session, const QString &name)
{
    const ReportPeriod allYears{QDate(1900, 1, 1), session.today()};
    QElapsedTimer timer;
    timer.start();
    RequestReport(session, name);
    const ReportGrid grid = LagRapport(session, allYears);
    out << name << ": " << timer.elapsed() << " ms, " << grid.rows.size() << " rows\n";
    out.flush();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    SilentPrompter prompter;
    QTemporaryDir dir;
    Session session(dir.path(), prompter);
    StartSession(session);
    GenerateSyntheticPortfolio(session, kPortfolio);
    for (const QString &name : {report::RealisertGevinst, report::Aksjeoversikt, report::UrealisertGevinst})
        timedReport(session, name);
    return 0;
}
