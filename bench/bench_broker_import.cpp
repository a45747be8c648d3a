// Times importing a broker file of 10,000 trades (7,000 purchases and 3,000 sales over 200
// securities) into a portfolio of 100,000 trades (or as many as the argument says), the relink
// included; then the same file
// again under the same code (every row replaced), and the removal of that import.
#include "SyntheticPortfolio.h"

#include "data/Codec1252.h"
#include "exchange/BrokerImport.h"
#include "settings/Portfolio.h"
#include "settings/Session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <ctime>
#include <map>

namespace {

QTextStream out(stdout);

constexpr int kSecurities = 200;
constexpr int kTradesPerSecurity = 50;
constexpr int kSalesPerSecurity = 15;

QString transLine(const std::map<int, QString> &fields)
{
    QString line;
    const QStringList widths = WidthsOf(BrokerSection::Trans).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (int i = 0; i < widths.size(); ++i) {
        const auto found = fields.find(i + 1);
        line += (found == fields.end() ? QString() : found->second)
                    .leftJustified(widths.at(i).toInt(), QLatin1Char(' '), true);
    }
    return line;
}

QStringList brokerFile()
{
    QStringList lines{QStringLiteral("<TRANS>")};
    for (int s = 0; s < kSecurities; ++s) {
        const QString ticker = QStringLiteral("XX.SYN%1").arg(s, 5, 10, QLatin1Char('0'));
        for (int t = 0; t < kTradesPerSecurity; ++t) {
            const bool sale = t >= kTradesPerSecurity - kSalesPerSecurity;
            const QString date = QDate(2020, 1, 2).addDays(t).toString(QStringLiteral("yyyyMMdd"));
            lines << transLine({{1, QStringLiteral("%1%2-%3").arg(sale ? "IS" : "IB").arg(s).arg(t)},
                                {4, ticker},
                                {8, sale ? QStringLiteral("S") : QStringLiteral("B")},
                                {9, date},
                                {12, sale ? QStringLiteral("50") : QStringLiteral("100")},
                                {14, QString::number(100 + t)},
                                {15, QStringLiteral("5")},
                                {19, QString::number((100 + t) * 100)},
                                {24, QStringLiteral("95")}});
        }
    }
    return lines;
}

template <typename Work>
void timed(const QString &what, Work work)
{
    QElapsedTimer timer;
    timer.start();
    const std::clock_t processorStart = std::clock();
    const QString result = work();
    const qint64 processor = qint64(std::clock() - processorStart) * 1000 / CLOCKS_PER_SEC;
    out << what << ": " << timer.elapsed() << " ms (processor " << processor << " ms) " << result << "\n";
    out.flush();
}

QString counts(const ImportResult &result)
{
    return QStringLiteral("[%1 purchases, %2 sales, %3 failures%4]")
        .arg(result.counts.purchases)
        .arg(result.counts.sales)
        .arg(result.failures.size())
        .arg(result.relinked ? QStringLiteral(", relinked") : QString());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int trades = TradesArgument(argc, argv, 1);
    SilentPrompter prompter;
    QTemporaryDir dir;
    Session session(dir.path(), prompter);
    StartSession(session);
    GenerateSyntheticPortfolio(session, TradesPortfolio(trades));
    const QString path = dir.filePath(QStringLiteral("megler.txt"));
    writeLegacyLines(path, brokerFile());

    BrokerFile file;
    timed(QStringLiteral("read a file of 10000 trades"), [&] {
        file = *ReadBrokerFile(path);
        return QStringLiteral("[%1 trades]").arg(file.trades.size());
    });
    timed(QStringLiteral("import them into %1 trades, relink included").arg(trades),
          [&] { return counts(ImportBrokerFile(session, file, {}, QStringLiteral("BENCH"), false)); });
    timed(QStringLiteral("import the same file again (every row replaced)"),
          [&] { return counts(ImportBrokerFile(session, file, {}, QStringLiteral("BENCH"), false)); });
    timed(QStringLiteral("import it once more without relink (remainder correction)"),
          [&] { return counts(ImportBrokerFile(session, file, {}, QStringLiteral("BENCH"), true)); });
    timed(QStringLiteral("remove the import, relink included"), [&] {
        const DeleteImportResult removed = DeleteTrans(session, QStringLiteral("BENCH"));
        return QStringLiteral("[%1 lots, %2 sale rows, %3 cash entries]")
            .arg(removed.lots)
            .arg(removed.saleRows)
            .arg(removed.cashEntries);
    });
    return 0;
}
