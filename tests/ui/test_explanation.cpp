// "Forklaring" in the report window: the explanation of the current line of the tax detail report.
#include "PortfolioBuilder.h"
#include "ShellFixture.h"

#include "reports/ExplanationDialog.h"
#include "reports/Reports.h"
#include "reports/TaxReport.h"
#include "reports/frmRapport.h"
#include "settings/Session.h"

#include <QClipboard>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>

namespace {

class ExplanationTest : public ShellTest {
protected:
    ExplanationTest()
    {
        PortfolioBuilder(session())
            .security("NHY", "Norsk Hydro", "300")
            .security("ORK", "Orkla", "120")
            .buy("K1", "NHY", "10.01.2002", "100", "250", "100")
            .buy("K2", "ORK", "05.05.2002", "200", "100", "150")
            .sell("S1", "NHY", "20.04.2003", "100", "310", "200")
            .sell("S2", "ORK", "20.05.2003", "50", "90", "20");
    }

    frmRapport *open(const QString &name)
    {
        if (name == report::DetaljertTilSelvangivelse)
            prompter().expectInput(kTaxYearQuestion.id, QStringLiteral("2003"));
        item(QStringLiteral("&Rapporter"), name)->trigger();
        QApplication::processEvents();
        window = main.findChild<frmRapport *>(QStringLiteral("frmRapport"));
        table = window->findChild<QTableWidget *>(QStringLiteral("Tabell"));
        forklaring = window->findChild<QAction *>(QStringLiteral("menyForklaring"));
        return window;
    }

    // The dialog the last command opened, and none before it.
    ExplanationDialog *shownDialog()
    {
        const QList<ExplanationDialog *> dialogs = window->findChildren<ExplanationDialog *>();
        EXPECT_EQ(dialogs.size(), 1);
        return dialogs.value(0);
    }

    frmRapport *window = nullptr;
    QTableWidget *table = nullptr;
    QAction *forklaring = nullptr;
};

} // namespace

TEST_F(ExplanationTest, ExplainsTheCurrentLineOfTheDetailReportOnly)
{
    ASSERT_TRUE(open(report::DetaljertTilSelvangivelse));
    ASSERT_TRUE(forklaring);
    const ReportGrid &grid = window->report();
    ASSERT_EQ(table->rowCount(), 4);  // two lines, the empty row, the totals
    const struct {
        int tableRow;
        bool explained;
        QString caption;
    } cases[] = {
        {0, true, QStringLiteral("Forklaring – Norsk Hydro (S1)")},
        {1, true, QStringLiteral("Forklaring – Orkla (S2)")},
        {2, false, {}},
        {3, false, {}},
    };
    for (const auto &c : cases) {
        table->setCurrentCell(c.tableRow, 5);
        EXPECT_EQ(forklaring->isEnabled(), c.explained) << c.tableRow;
        if (!c.explained)
            continue;
        forklaring->trigger();
        ExplanationDialog *dialog = shownDialog();
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(dialog->isVisible());
        const QString expected = TaxLineExplanation(grid.taxLines.at(c.tableRow), session().notation);
        EXPECT_TRUE(expected.contains(grid.taxLines.at(c.tableRow).sale.Transnummer));
        EXPECT_EQ(dialog->text(), expected);
        // Shown with the indentation as margins, each fact on a line of its own.
        const QString shown = dialog->findChild<QTextEdit *>(QStringLiteral("ForklaringTekst"))->toPlainText();
        QStringList facts = expected.trimmed().split(QLatin1Char('\n'));
        for (QString &fact : facts)
            fact = fact.trimmed();
        EXPECT_EQ(shown, facts.join(QLatin1Char('\n')));
        EXPECT_EQ(dialog->windowTitle(), c.caption);
        dialog->findChild<QPushButton *>(QStringLiteral("knappKopier"))->click();
        EXPECT_EQ(QApplication::clipboard()->text(), expected);
        dialog->findChild<QPushButton *>(QStringLiteral("knappLukk"))->click();
        // The closed dialog goes away, so the next line opens a dialog of its own.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window->findChildren<ExplanationDialog *>().isEmpty());
    }

    // A double click on a line opens its explanation too: the first click, then the second
    // press, which the window system reports as a double click.
    const QRect cell = table->visualItemRect(table->item(1, 3));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    ExplanationDialog *dialog = shownDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->text(), TaxLineExplanation(grid.taxLines.at(1), session().notation));
}

TEST_F(ExplanationTest, OtherReportsHaveNoExplanation)
{
    ASSERT_TRUE(open(report::RealisertGevinst));
    ASSERT_GT(table->rowCount(), 0);
    for (int row = 0; row < table->rowCount(); ++row) {
        table->setCurrentCell(row, 0);
        EXPECT_FALSE(forklaring->isEnabled()) << row;
    }
    const QPoint cell = table->visualItemRect(table->item(0, 0)).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell);
    EXPECT_TRUE(window->findChildren<ExplanationDialog *>().isEmpty());
}
