// Writes a synthetic portfolio into a folder: fyrval-generate FOLDER [securities] [prices per security]
#include "SyntheticPortfolio.h"

#include "data/Database.h"
#include "settings/Portfolio.h"
#include "settings/Session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream out(stdout);
    if (args.size() < 2) {
        out << "Bruk: fyrval-generate MAPPE [verdipapirer] [kurser per verdipapir]\n";
        return 2;
    }
    PortfolioSize size;
    if (args.size() > 2)
        size.securities = args.at(2).toInt();
    if (args.size() > 3)
        size.pricesPerSecurity = args.at(3).toInt();
    SilentPrompter prompter;
    Session session(DefaultProgramFolder(args.at(1)), prompter);
    try {
        StartSession(session);
        QElapsedTimer timer;
        timer.start();
        GenerateSyntheticPortfolio(session, size);
        out << "Skrevet på " << timer.elapsed() << " ms til " << session.ProgramFolder << "\n";
    } catch (const DbError &error) {
        out << error.message() << "\n";
        return 3;
    }
    return 0;
}
