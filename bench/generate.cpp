// Writes a made-up portfolio into a folder:
//   fyrval-generate FOLDER --trades N [--seed S] [--broker-file FILE]
//     ten years of trading in 200 shares (the benchmarks' workload), and with --broker-file the
//     same trades as a broker transaction file;
//   fyrval-generate FOLDER [securities] [prices per security]
//     the older synthetic portfolio of lots, sales and cash entries per security.
#include "SyntheticPortfolio.h"
#include "TradingWorkload.h"

#include "data/Database.h"
#include "settings/Portfolio.h"
#include "settings/Session.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <ctime>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    // Giving --trades at all selects the trading workload. Without it the positional counts choose
    // the older synthetic portfolio.
    const QCommandLineOption tradesOption(QStringLiteral("trades"), QStringLiteral("Antall handler."),
                                          QStringLiteral("N"));
    // The seed defaults to "1", so a run without --seed still passes the positive-number check.
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("Frø (1 om ikke gitt)."),
                                        QStringLiteral("S"), QStringLiteral("1"));
    const QCommandLineOption brokerOption(QStringLiteral("broker-file"),
                                          QStringLiteral("Skriv de samme handlene som meglerfil."),
                                          QStringLiteral("FIL"));
    parser.addOptions({tradesOption, seedOption, brokerOption});
    parser.addPositionalArgument(QStringLiteral("MAPPE"), QStringLiteral("Porteføljemappen."));
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    QTextStream out(stdout);
    bool numbers = true;
    // Each value read through here folds into numbers. Text that does not parse, or a value of 0
    // or less, turns it false and leads to the usage text. For example "--trades 0" parses with ok
    // true and value 0, so numbers becomes false and the program exits with 2.
    const auto number = [&](const QString &text) {
        bool ok = false;
        const int value = text.toInt(&ok);
        numbers = numbers && ok && value > 0;
        return value;
    };
    Workload workload;
    const bool trading = parser.isSet(tradesOption);
    if (trading) {
        workload.trades = number(parser.value(tradesOption));
        workload.seed = unsigned(number(parser.value(seedOption)));
    }
    PortfolioSize size;
    // Positional counts are read only outside trading mode. Any count left out keeps the
    // PortfolioSize default.
    if (!trading && args.size() > 1)
        size.securities = number(args.at(1));
    if (!trading && args.size() > 2)
        size.pricesPerSecurity = number(args.at(2));
    // Usage and exit code 2 follow when the folder is missing, any number failed, or trading mode
    // is given extra positional arguments.
    if (args.isEmpty() || !numbers || (trading && args.size() > 1)) {
        out << "Bruk: fyrval-generate MAPPE --trades N [--seed S] [--broker-file FIL]\n"
               "      fyrval-generate MAPPE [verdipapirer] [kurser per verdipapir]\n";
        return 2;
    }
    SilentPrompter prompter;
    Session session(DefaultProgramFolder(args.at(0)), prompter);
    try {
        StartSession(session);
        QElapsedTimer timer;
        timer.start();
        // The timers start after StartSession, so opening the portfolio is not counted in the
        // generation time.
        const std::clock_t processorStart = std::clock();
        if (!trading) {
            GenerateSyntheticPortfolio(session, size);
            // The synthetic branch reports clock time only and returns before the trading
            // workload.
            out << "Skrevet på " << timer.elapsed() << " ms til " << session.ProgramFolder << "\n";
            return 0;
        }
        GenerateTradingWorkload(session, workload);
        // Processor time covers generating the trades alone. The broker file below is timed
        // separately on the clock.
        const qint64 processor = qint64(std::clock() - processorStart) * 1000 / CLOCKS_PER_SEC;
        out << "generate " << workload.trades << " trades: " << timer.elapsed() << " ms (processor " << processor
            << " ms) into " << session.ProgramFolder << "\n";
        if (parser.isSet(brokerOption)) {
            // Restarting the clock separates the broker file's time from the generation already
            // printed.
            timer.restart();
            QString error;
            if (!WriteWorkloadBrokerFile(parser.value(brokerOption), workload, &error)) {
                out << error << "\n";
                // A failed broker file exits with 3, the same code as a database error.
                return 3;
            }
            out << "broker file of " << workload.trades << " trades: " << timer.elapsed() << " ms\n";
        }
    } catch (const DbError &error) {
        out << error.message() << "\n";
        return 3;
    }
    return 0;
}
