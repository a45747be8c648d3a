// Times a price file of 1,000,000 lines (5,000 symbols over 200 days, Vikingen layout) read into
// the price sheet and saved to the history with the register's prices updated.
#include "SyntheticPortfolio.h"

#include "data/Database.h"
#include "data/Schema.h"
#include "prices/PriceFiles.h"
#include "prices/PriceSheet.h"
#include "settings/Portfolio.h"
#include "settings/Session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <ctime>
#include <functional>

namespace {

QTextStream out(stdout);

constexpr int kSymbols = 5000;
constexpr int kDays = 200;

// The time the work took on the clock, and the processor time it used: on a machine shared with
// other work the first says little.
qint64 timed(const QString &what, const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    const std::clock_t cpuStart = std::clock();
    work();
    const qint64 cpuMs = qint64(std::clock() - cpuStart) * 1000 / CLOCKS_PER_SEC;
    out << what << ": " << timer.elapsed() << " ms (processor " << cpuMs << " ms)\n";
    out.flush();
    return cpuMs;
}

// A date line for each day, then a price line for every symbol.
void writePriceFile(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QByteArray text;
    for (int day = 0; day < kDays; ++day) {
        text += QDate(2003, 1, 1).addDays(day).toString(QStringLiteral("'#'yyyyMMdd\r\n")).toLatin1();
        for (int s = 0; s < kSymbols; ++s)
            text += QStringLiteral("NOSYN%1,%2.%3,0,0\r\n")
                        .arg(s, 5, 10, QLatin1Char('0'))
                        .arg(100 + (s + day) % 50)
                        .arg(day % 100, 2, 10, QLatin1Char('0'))
                        .toLatin1();
    }
    file.write(text);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    SilentPrompter prompter;
    QTemporaryDir dir;
    Session session(dir.path(), prompter);
    StartSession(session);
    // Every symbol held, so that the sheet's symbol list names all of them.
    GenerateSyntheticPortfolio(session, {kSymbols, 1, 0, 0, 0});
    {
        using namespace db::FileFormat;
        session.MainDatabase->execute(QStringLiteral("UPDATE %1 SET %2 = -1, %3 = 2, %4 = 1")
                                          .arg(quoted(table), quoted(CommaSeparated), quoted(Comma0),
                                               quoted(RatesFromVikingen)));
    }
    const QString path = dir.filePath(QStringLiteral("kurser.txt"));
    writePriceFile(path);

    QStringList lines;
    QVector<PriceFileRow> fileRows;
    QVector<PriceSheetRow> sheet;
    PriceSaveResult result;
    qint64 total = 0;
    total += timed(QStringLiteral("read the file's lines"), [&] { lines = ReadPriceFileLines(path); });
    total += timed(QStringLiteral("read the lines in the Vikingen layout"), [&] {
        const QStringList symbols = SymbolList(*session.MainDatabase, SymbolSource::Holdings);
        fileRows = ReadPriceFile(lines, ReadFileFormat(*session.MainDatabase), session.today(), symbols);
    });
    total += timed(QStringLiteral("fill the sheet"), [&] { sheet = SheetRowsFromPriceFile(fileRows); });
    total += timed(QStringLiteral("save the sheet with the register"),
                   [&] { result = SaveRecords(session, sheet, RegisterUpdate::WithRegister); });
    out << result.saved << " prices saved, " << result.registerUpdated << " securities updated from " << lines.size()
        << " lines; processor time in total " << total << " ms\n";
    timed(QStringLiteral("save the same sheet again (every price overwritten)"),
                  [&] { result = SaveRecords(session, sheet, RegisterUpdate::WithRegister); });
    return result.saved == kSymbols * kDays && result.registerUpdated == kSymbols ? 0 : 1;
}
