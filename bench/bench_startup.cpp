// Times opening a portfolio (integrity check of both files, seeding, settings) at growing sizes.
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
