#include "ReportFixture.h"

#include <QFile>

// Each report's whole grid against its checked-in file; with FYRVAL_UPDATE_GOLDEN=1 the files
// are written anew after a deliberate change, and the diff shows what changed.
TEST(ReportGolden, EveryBuiltReportMatchesItsFile)
{
    ReportPortfolio portfolio;
    // The lot reports as the window shows them after "Latent Resultat" of this and last year.
    struct Case {
        QString report;
        QString taxYearAnswer;  // empty: the report asks nothing
        QString file;
    };
    const Case cases[] = {
        {report::Verdipapirer, {}, "verdipapirer.tsv"},
        {report::Aksjeoversikt, {}, "aksjeoversikt.tsv"},
        {report::UrealisertGevinst, {}, "urealisert_gevinst.tsv"},
        {report::RealisertGevinst, {}, "realisert_gevinst.tsv"},
        {report::Transaksjoner, {}, "transaksjoner.tsv"},
        {report::Utbytte, {}, "utbytte.tsv"},
        {report::DetaljertTilSelvangivelse, "2003", "detaljert_til_selvangivelse.tsv"},
        {report::LatentResultat, "2003", "latent_resultat.tsv"},
        {report::LatentResultat, "2002", "latent_resultat_ifjor.tsv"},
        {report::KjøpSalgsListe, {}, "kjop_salgs_liste.tsv"},
    };
    for (const Case &c : cases) {
        if (!c.taxYearAnswer.isEmpty())
            portfolio.prompter.expectInput(kTaxYearQuestion.id, c.taxYearAnswer);
        const QString text = GridText(portfolio.report(c.report));
        const QString path = QStringLiteral(FYRVAL_TEST_FIXTURES "/reports/") + c.file;
        QFile file(path);
        if (qEnvironmentVariableIsSet("FYRVAL_UPDATE_GOLDEN")) {
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(text.toUtf8());
            continue;
        }
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_EQ(text, QString::fromUtf8(file.readAll())) << c.report.toStdString();
    }
}
