// Times opening a portfolio (integrity check of both files, seeding, settings):
//   bench_startup           made-up portfolios of 100, 1,000 and 5,000 securities;
//   bench_startup FOLDER    the portfolio in the folder (one that fyrval-generate wrote), so that
//                           the process's memory is that of the opening alone.
#include "SyntheticPortfolio.h"

#include "settings/Portfolio.h"
#include "settings/Session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    SilentPrompter prompter;
    if (argc > 1) {
        Session session(QString::fromLocal8Bit(argv[1]), prompter);
        QElapsedTimer timer;
        timer.start();
        StartSession(session);
        out << "open the portfolio: " << timer.elapsed() << " ms\n";
        return 0;
    }
    for (const int securities : {100, 1000, 5000}) {
        QTemporaryDir dir;
        {
            Session session(dir.path(), prompter);
            StartSession(session);
            GenerateSyntheticPortfolio(session, {securities, 10, 5, 20, 200});
        }
        Session session(dir.path(), prompter);
        QElapsedTimer timer;
        timer.start();
        StartSession(session);
        out << securities << " verdipapirer, " << securities * 200 << " kurser: åpnet på " << timer.elapsed()
            << " ms\n";
    }
    return 0;
}
