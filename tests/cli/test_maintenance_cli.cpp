// fyrval-cli relink and check-rest, end to end on a portfolio folder.
#include "CliRunner.h"

#include "data/Database.h"
#include "transactions/TradeTables.h"

#include <QStringList>

namespace {

// One field of each row of a listing, in order.
QStringList column(const QString &listing, const QString &field)
{
    QStringList lines = listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return {};
    const qsizetype index = lines.takeFirst().split(QLatin1Char('\t')).indexOf(field);
    QStringList values;
    for (const QString &line : lines)
        values << line.split(QLatin1Char('\t')).value(index);
    return values;
}

struct MaintenanceCli : CliRunner {
    // NHY: K1 and K2 of 100 each; S1 sells 150 of them, 50 from K1 and 100 from K2 by hand.
    MaintenanceCli()
    {
        ok({"security", "add", "NHY"});
        ok({"buy", "--trans", "K1", "--ticker", "NHY", "--date", "1.3.2003", "--qty", "100", "--price", "10",
            "--brokerage", "40"});
        ok({"buy", "--trans", "K2", "--ticker", "NHY", "--date", "1.4.2003", "--qty", "100", "--price", "11",
            "--brokerage", "0"});
        ok({"sell", "--trans", "S1", "--ticker", "NHY", "--date", "1.5.2003", "--qty", "150", "--price", "20",
            "--brokerage", "30", "--take", "K1=50"});
    }

    CliResult ok(const QStringList &arguments) const
    {
        const CliResult result = run(arguments);
        EXPECT_EQ(result.exitCode, 0) << arguments.join(' ').toStdString() << ": " << result.err.toStdString();
        return result;
    }

    QStringList rests() const { return column(ok({"lots"}).out, "Rest"); }

    // The portfolio file opened as another program would, to leave it as no command does.
    std::unique_ptr<Database> openFile() const
    {
        return Database::open(folder + QStringLiteral("/AKSJE.MDB"), Database::Mode::ReadWriteExisting);
    }
};

} // namespace

TEST(CliMaintenance, RelinkMatchesTheSaleOldestLotsFirstAndPrintsTheStatus)
{
    MaintenanceCli cli;
    ASSERT_EQ(cli.rests(), (QStringList{"50", "0"}));

    EXPECT_EQ(cli.ok({"relink"}).out.toStdString(), "Alle salg er knyttet mot kjøp!\n");
    const QString sales = cli.ok({"sales"}).out;
    EXPECT_EQ(column(sales, "Transnummer_Kjøp"), (QStringList{"K1", "K2"}));
    EXPECT_EQ(column(sales, "Antall"), (QStringList{"100", "50"}));
    EXPECT_EQ(column(sales, "Kurtasje"), (QStringList{"20", "10"}));
    EXPECT_EQ(column(sales, "Kurtasje_Kjøp"), (QStringList{"40", "0"}));
    EXPECT_EQ(cli.rests(), (QStringList{"0", "50"}));
    EXPECT_EQ(cli.ok({"check-rest"}).out, "");

    EXPECT_EQ(cli.run({"relink", "NHY"}).exitCode, 2);
}

TEST(CliMaintenance, RelinkListsASaleItsLotsCannotCover)
{
    MaintenanceCli cli;
    {
        // An imported sale of 60 more than the lots hold, not matched to any lot.
        const std::unique_ptr<Database> db = cli.openFile();
        SaleRow sale;
        sale.Transnummer = QStringLiteral("S2");
        sale.Ticker = QStringLiteral("NHY");
        sale.Antall = 110;
        sale.Kurs = 20;
        sale.Kurtasje = 0;
        sale.Dato = QDate(2003, 6, 2);
        sale.Type = QStringLiteral("Salg");
        SaleRowTable(*db).insert(sale);
    }
    const QString status = QStringLiteral("Salgene under har for få aksjer å selge:\n\n") + QString(15, QLatin1Char(' '))
                           + QStringLiteral("NHY") + QString(13, QLatin1Char(' ')) + QStringLiteral("02.06.2003   50,0000")
                           + QString(8, QLatin1Char(' ')) + QStringLiteral("110,0000\n\n");
    EXPECT_EQ(cli.ok({"relink"}).out.toStdString(), status.toStdString());
    EXPECT_EQ(column(cli.ok({"sales"}).out, "Transnummer_Kjøp"), (QStringList{"K1", "K2", ""}));
}

TEST(CliMaintenance, CheckRestCorrectsALotAndPrintsItsLine)
{
    MaintenanceCli cli;
    {
        // The row of S1 drawn on K2 deleted as no command deletes it: K2's Rest stays 0.
        const std::unique_ptr<Database> db = cli.openFile();
        SaleRowTable rows(*db);
        for (const SaleRow &row : rows.withNumber(QStringLiteral("S1")))
            if (row.Transnummer_Kjøp == QLatin1String("K2"))
                rows.remove(row.rowid);
    }
    EXPECT_EQ(cli.ok({"check-rest"}).out.toStdString(),
              "K2" + std::string(23, ' ') + "NHY    01.04.2003 100         0           \n");
    EXPECT_EQ(cli.rests(), (QStringList{"50", "100"}));
    EXPECT_EQ(cli.ok({"check-rest"}).out, "");
}
