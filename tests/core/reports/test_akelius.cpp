#include "ReportFixture.h"

#include "data/Codec1252.h"
#include "data/Schema.h"
#include "reports/Akelius.h"
#include "settings/Settings.h"

#include <QDir>
#include <QFile>

namespace {

// The shared report portfolio with a sale of a security whose name needs the code page's æ, ø
// and å, exported while the export mode stays set.
struct AkeliusPortfolio : ReportPortfolio {
    explicit AkeliusPortfolio(const QString &code = QStringLiteral("Bø42"))
    {
        security("SKØ", "Skøyen Ærfugl Å/S", "12", "11", "10", "9");
        PortfolioBuilder(*session)
            .buy("K8", "SKØ", "01.02.2003", "300", "10", "25")
            .sell("S5", "SKØ", "15.03.2003", "300", "12,5", "25");
        SettingsForm settings = ReadSettingsForm(*session);
        settings.AkeliusKode = code;
        EXPECT_EQ(SaveSettingsForm(*session, settings), QString());
        session->AkeliusMode = true;
    }

    ReportGrid exportReport(const QString &name)
    {
        session->CurrentReportName = name;
        return LagRapport(*session, period);
    }

    QByteArray file() const
    {
        QFile akelius(path(kAkeliusFileName));
        return akelius.open(QIODevice::ReadOnly) ? akelius.readAll() : QByteArray("(no file)");
    }

    QByteArray bytesOf(const QStringList &lines) const
    {
        QByteArray bytes;
        for (const QString &line : lines)
            bytes += toWindows1252(line) + "\r\n";
        return bytes;
    }

    // A sale of GON, whose security is then removed from the register behind the program's back.
    void sellASecurityThatLeavesTheRegister()
    {
        PortfolioBuilder(*session)
            .security("GON", "Gonvik", "60")
            .buy("K9", "GON", "01.03.2003", "100", "50", "20")
            .sell("S6", "GON", "01.04.2003", "100", "60", "20");
        db().execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                         .arg(quoted(db::Verdipapir2::table), quoted(db::Verdipapir2::TICKER)),
                     {QStringLiteral("GON")});
    }

    QString exportedMessage() const { return kAkeliusExportedMessage + dir.path() + QStringLiteral("/Akelius.txt"); }
};

} // namespace

TEST(Akelius, TheExportMatchesItsFileByteForByte)
{
    const struct {
        QString report;
        const char *file;
        std::function<void(AkeliusPortfolio &)> prepare;
        QStringList questions;  // asked before the export
    } cases[] = {
        {report::RealisertGevinst, "realisert_gevinst.txt", [](AkeliusPortfolio &) {}, {}},
        // A sale whose security has left the register still gives its line, without cells.
        {report::DetaljertTilSelvangivelse, "detaljert_til_selvangivelse.txt",
         [](AkeliusPortfolio &p) {
             p.sellASecurityThatLeavesTheRegister();
             p.prompter.expectInput(kTaxYearQuestion.id, QStringLiteral("2003"));
         },
         {kTaxYearQuestion.text}},
    };
    for (const auto &c : cases) {
        AkeliusPortfolio portfolio;
        c.prepare(portfolio);
        portfolio.exportReport(c.report);
        const QString golden = QStringLiteral(FYRVAL_TEST_FIXTURES "/akelius/") + QString::fromUtf8(c.file);
        QFile file(golden);
        if (qEnvironmentVariableIsSet("FYRVAL_UPDATE_GOLDEN")) {
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(portfolio.file());
            continue;
        }
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << golden.toStdString();
        EXPECT_EQ(portfolio.file(), file.readAll()) << c.file;
        EXPECT_EQ(portfolio.prompter.messages, c.questions + QStringList{portfolio.exportedMessage()}) << c.file;
    }
}

// The share form's thirteen cells on every line, the line of a sale without its security
// included, and the totals last.
TEST(Akelius, TheDetailReportGivesTheFormsCellsOnEveryLine)
{
    AkeliusPortfolio portfolio;
    portfolio.sellASecurityThatLeavesTheRegister();
    portfolio.prompter.expectInput(kTaxYearQuestion.id, QStringLiteral("2003"));
    const ReportGrid grid = portfolio.exportReport(report::DetaljertTilSelvangivelse);
    const QStringList lines = fromWindows1252(portfolio.file()).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), grid.taxLines.size() + 2);  // the lines, the totals, nothing after the last CR LF
    EXPECT_EQ(lines.last(), QString());
    for (const QString &line : lines.mid(0, lines.size() - 1)) {
        EXPECT_TRUE(line.startsWith(QStringLiteral("<Bø42>"))) << line.toStdString();
        EXPECT_EQ(line.count(QLatin1Char('\t')), 13) << line.toStdString();
    }
    EXPECT_TRUE(lines.contains(QStringLiteral("<Bø42>") + QString(13, QLatin1Char('\t'))));
    EXPECT_TRUE(lines.at(lines.size() - 2).startsWith(QStringLiteral("<Bø42>SUM\t")));
}

TEST(Akelius, WithoutACodeInTheSettingsTheAnswerToTheQuestionIsThePrefix)
{
    const struct {
        std::optional<QString> answer;
        QString prefix;
    } cases[] = {{QStringLiteral("X9"), QStringLiteral("<X9>")}, {QString(), QStringLiteral("<>")}};
    for (const auto &c : cases) {
        AkeliusPortfolio portfolio{QString()};
        portfolio.prompter.expectInput(kAkeliusCodeQuestion.id, c.answer);
        portfolio.exportReport(report::Utbytte);
        const QString text = fromWindows1252(portfolio.file());
        EXPECT_TRUE(text.startsWith(c.prefix + QStringLiteral("NHY\t"))) << text.toStdString();
        EXPECT_EQ(text.count(c.prefix), text.count(QStringLiteral("\r\n")));
        // The answer is used for this export only.
        EXPECT_EQ(ReadSettingsForm(*portfolio.session).AkeliusKode, QString());
    }
}

// A code given for the export (fyrval-cli akelius --code) is used in place of the settings'
// code, an empty one too, and the settings keep theirs.
TEST(Akelius, ACodeGivenForTheExportGoesBeforeTheSettingsCode)
{
    for (const QString &given : {QStringLiteral("ZZZ"), QString()}) {
        AkeliusPortfolio portfolio;
        const ReportGrid grid = LagRapport(*portfolio.session, portfolio.period, {}, given);
        const QString prefix = QLatin1Char('<') + given + QLatin1Char('>');
        EXPECT_EQ(portfolio.file(), portfolio.bytesOf(AkeliusLines(grid, prefix))) << given.toStdString();
        EXPECT_EQ(ReadSettingsForm(*portfolio.session).AkeliusKode, QStringLiteral("Bø42"));
    }
}

// Esc or "Avbryt" in a question of the export, and an answer that names no tax year, cancel the
// export: nothing is built, the last file stays whole, and the export mode ends.
TEST(Akelius, ACancelledQuestionCancelsTheExport)
{
    const struct {
        const char *what;
        QString code;  // in the settings
        QString report;
        std::function<void(AkeliusPortfolio &)> answer;
    } cases[] = {
        {"tax year cancelled", QStringLiteral("Bø42"), report::DetaljertTilSelvangivelse,
         [](AkeliusPortfolio &p) { p.prompter.expectInput(kTaxYearQuestion.id, std::nullopt); }},
        {"no tax year", QStringLiteral("Bø42"), report::LatentResultat,
         [](AkeliusPortfolio &p) { p.prompter.expectInput(kTaxYearQuestion.id, QStringLiteral("tjue")); }},
        {"code cancelled", QString(), report::RealisertGevinst,
         [](AkeliusPortfolio &p) { p.prompter.expectInput(kAkeliusCodeQuestion.id, std::nullopt); }},
        {"code cancelled after the tax year", QString(), report::DetaljertTilSelvangivelse,
         [](AkeliusPortfolio &p) {
             p.prompter.expectInput(kTaxYearQuestion.id, QStringLiteral("2003"));
             p.prompter.expectInput(kAkeliusCodeQuestion.id, std::nullopt);
         }},
    };
    for (const auto &c : cases) {
        AkeliusPortfolio portfolio{c.code};
        if (c.code.isEmpty())
            portfolio.prompter.expectInput(kAkeliusCodeQuestion.id, QStringLiteral("K1"));
        portfolio.exportReport(report::Utbytte);
        const QByteArray first = portfolio.file();
        ASSERT_TRUE(first.startsWith('<')) << c.what;

        c.answer(portfolio);
        const ReportGrid grid = portfolio.exportReport(c.report);
        EXPECT_TRUE(grid.cancelled) << c.what;
        EXPECT_EQ(grid.rows, QVector<QStringList>()) << c.what;
        EXPECT_EQ(portfolio.file(), first) << c.what;
        EXPECT_EQ(portfolio.prompter.messages.count(portfolio.exportedMessage()), 1) << c.what;
        EXPECT_FALSE(portfolio.session->AkeliusMode) << c.what;
    }
}

TEST(Akelius, EachExportReplacesTheFileWithItsOwnLines)
{
    AkeliusPortfolio portfolio;
    portfolio.exportReport(report::RealisertGevinst);
    const ReportGrid second = portfolio.exportReport(report::Utbytte);
    EXPECT_EQ(portfolio.file(), portfolio.bytesOf(AkeliusLines(second, QStringLiteral("<Bø42>"))));
    EXPECT_EQ(portfolio.prompter.messages.count(portfolio.exportedMessage()), 2);
}

TEST(Akelius, AReportThatIsNoExportLeavesTheLastFileWhole)
{
    const struct {
        const char *what;
        std::function<void(AkeliusPortfolio &)> prepare;
    } cases[] = {
        {"stopped with Esc",
         [](AkeliusPortfolio &p) {
             p.prompter.breakAfterProgress = true;
             p.prompter.expect(kCancelReportQuestion.id, Answer::Yes);
         }},
        // The report menu ends the export mode.
        {"requested from the report menu", [](AkeliusPortfolio &p) { RequestReport(*p.session, report::Utbytte); }},
    };
    for (const auto &c : cases) {
        AkeliusPortfolio portfolio;
        portfolio.exportReport(report::RealisertGevinst);
        const QByteArray first = portfolio.file();
        c.prepare(portfolio);
        portfolio.exportReport(report::Utbytte);
        EXPECT_EQ(portfolio.file(), first) << c.what;
        EXPECT_EQ(portfolio.prompter.messages.count(portfolio.exportedMessage()), 1) << c.what;
        EXPECT_EQ(QDir(portfolio.dir.path()).entryList({QStringLiteral("Akelius*")}, QDir::Files),
                  QStringList{kAkeliusFileName})
            << c.what;
    }
}

TEST(Akelius, AReportWithoutRecordsLeavesAnEmptyFile)
{
    AkeliusPortfolio portfolio;
    portfolio.exportReport(report::RealisertGevinst);
    portfolio.period = {QDate(1990, 1, 1), QDate(1990, 12, 31)};
    portfolio.exportReport(report::KjøpSalgsListe);
    EXPECT_EQ(portfolio.file(), QByteArray());
    EXPECT_EQ(portfolio.prompter.messages.count(portfolio.exportedMessage()), 1);
}

TEST(Akelius, TheExportAsksTheTaxYearOfATaxReport)
{
    AkeliusPortfolio portfolio;
    portfolio.prompter.expectInput(kTaxYearQuestion.id, QStringLiteral("2002"));
    const ReportGrid grid = portfolio.exportReport(report::LatentResultat);
    EXPECT_EQ(grid.name, report::LatentResultatIfjor);
    EXPECT_EQ(portfolio.file(), portfolio.bytesOf(AkeliusLines(grid, QStringLiteral("<Bø42>"))));
}

// Every row a record was placed in gives a line, an empty one too (a sale whose security is
// missing); the title row and the empty rows around the records give none.
TEST(Akelius, LinesAreThePlacedRowsAndTheTotals)
{
    ReportGrid grid;
    grid.rows = {{"Navn", "Antall", "Beløp"}, {"", "", ""}, {"Aker", "10", "1 000,50"}, {"", "", ""},
                 {"", "", ""}, {"SUM", "", "1 000,50"}};
    grid.firstDataRow = 2;
    grid.dataRowsEnd = 4;
    grid.totalsRow = 5;
    EXPECT_EQ(AkeliusLines(grid, QStringLiteral("<K>")),
              QStringList({"<K>Aker\t10\t1 000,50\t", "<K>\t\t\t", "<K>SUM\t\t1 000,50\t"}));
    grid.totalsRow = -1;
    EXPECT_EQ(AkeliusLines(grid, QStringLiteral("<K>")).size(), 2);
}
