/*
 * Checks the report window opened from the shell's report menu against the grid the report core
 * builds directly for the same settings period. The fixture builds a small portfolio of two
 * securities with three buys, a sale and a dividend, and sets the period to the whole of 2003.
 * Tests compare shown cells, titles, alignment and period labels, and exercise the period and
 * criteria prompts, clipboard copy, summing of a selection, zoom and the cell pop-up. Breaks are
 * tested twice: through a scripted prompter flag, and through a prompter that presses Esc at
 * chosen progress steps while a report is built.
 */
#include "PortfolioBuilder.h"
#include "ShellFixture.h"

#include "data/Conversions.h"
#include "reports/Reports.h"
#include "reports/frmRapport.h"
#include "settings/Portfolio.h"
#include "settings/Session.h"
#include "settings/Settings.h"

#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <functional>

namespace {

class ReportWindowTest : public ShellTest {
protected:
    ReportWindowTest()
    {
        PortfolioBuilder(session())
            .security("NHY", "Norsk Hydro", "300")
            .security("ORK", "Orkla", "120")
            .buy("K1", "NHY", "10.01.2003", "100", "250", "100")
            .buy("K2", "NHY", "15.03.2003", "50", "260", "50")
            .buy("K3", "ORK", "05.05.2003", "200", "100", "150")
            .sell("S1", "NHY", "20.04.2003", "120", "310", "200")
            .dividend("D1", "NHY", "05.05.2003", "30", "5");
        // The period is set after the data so every dated entry above falls inside it.
        setPeriod(QStringLiteral("01.01.2003"), QStringLiteral("31.12.2003"));
    }

    void setPeriod(const QString &start, const QString &end)
    {
        SettingsForm form = ReadSettingsForm(session());
        form.Start_Dato = start;
        form.Slutt_Dato = end;
        // An empty string from SaveSettingsForm is taken as success.
        ASSERT_EQ(SaveSettingsForm(session(), form), QString());
    }

    frmRapport *openFromMenu(const QString &name)
    {
        // Returns null when the report menu has no action with that text, so a test can assert on
        // it.
        QAction *action = item(QStringLiteral("&Rapporter"), name);
        if (!action)
            return nullptr;
        action->trigger();
        QApplication::processEvents();
        // Only one report window is looked up; the first test shows later reports reuse it.
        return main.findChild<frmRapport *>(QStringLiteral("frmRapport"));
    }

    // The grid the core builds for the report over the settings' period.
    ReportGrid coreGrid(const QString &name)
    {
        // LagRapport takes the report from the session, so the name is set there first; this
        // changes the session for whatever runs after.
        session().CurrentReportName = name;
        return LagRapport(session(), ReportPeriodFromSettings(session()));
    }

    // The window's grid as rows of texts, the column titles first.
    QVector<QStringList> shownRows(const frmRapport &window)
    {
        const auto *table = window.findChild<QTableWidget *>(QStringLiteral("Tabell"));
        // Row 0 holds the header texts so the result lines up with ReportGrid rows, where the
        // titles come first.
        QVector<QStringList> rows(1);
        for (int column = 0; column < table->columnCount(); ++column)
            rows[0] << table->horizontalHeaderItem(column)->text();
        for (int row = 0; row < table->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < table->columnCount(); ++column)
                cells << table->item(row, column)->text();
            rows << cells;
        }
        return rows;
    }

    QString label(const frmRapport &window, const QString &name)
    {
        return window.findChild<QLabel *>(name)->text();
    }
};

TEST_F(ReportWindowTest, AReportFromTheMenuShowsTheCoreGridUnderItsTitle)
{
    EXPECT_TRUE(item(QStringLiteral("&Rapporter"), report::Verdipapirer)->isEnabled());
    for (const QString &name : {report::Verdipapirer, report::Aksjeoversikt, report::RealisertGevinst,
                                report::Utbytte, report::Transaksjoner}) {
        SCOPED_TRACE(name.toStdString());
        frmRapport *window = openFromMenu(name);
        ASSERT_NE(window, nullptr);
        EXPECT_FALSE(session().NewReportRequested);
        EXPECT_EQ(label(*window, QStringLiteral("RapportTittel")), name);
        const ReportGrid expected = coreGrid(name);
        // A grid with records is required, otherwise the comparison below would only cover the
        // titles.
        ASSERT_FALSE(expected.noRecords);
        EXPECT_EQ(shownRows(*window), expected.rows);

        const auto *table = window->findChild<QTableWidget *>(QStringLiteral("Tabell"));
        for (int column = 0; column < table->columnCount(); ++column) {
            // The first data row is checked per column against the core's right-alignment flags;
            // value() reads false for columns past the end of that list.
            const Qt::Alignment alignment = Qt::Alignment(table->item(0, column)->textAlignment());
            EXPECT_EQ(alignment.testFlag(Qt::AlignRight), expected.rightAligned.value(column)) << column;
        }
    }
    // Five reports opened from the menu still leave a single report window.
    EXPECT_EQ(main.findChildren<frmRapport *>().size(), 1);
}

TEST_F(ReportWindowTest, PeriodLabelsFollowTheReport)
{
    frmRapport *window = openFromMenu(report::RealisertGevinst);
    ASSERT_NE(window, nullptr);
    // Dates are shown with lower-case Norwegian month names, as "des" for December.
    EXPECT_EQ(label(*window, QStringLiteral("Dato_Start")), QStringLiteral("01-jan-2003"));
    EXPECT_EQ(label(*window, QStringLiteral("Dato_Slutt")), QStringLiteral("31-des-2003"));
    EXPECT_EQ(label(*window, QStringLiteral("Til")), QStringLiteral("Til"));
    EXPECT_TRUE(window->findChild<QLabel *>(QStringLiteral("Fra"))->isVisibleTo(window));

    // The unrealised gain report only has an end date, so "Fra" is hidden and "Til" reads "Til
    // dato :"; the same window object is reused, so its return value is not needed.
    openFromMenu(report::UrealisertGevinst);
    EXPECT_EQ(label(*window, QStringLiteral("Til")), QStringLiteral("Til dato :"));
    EXPECT_FALSE(window->findChild<QLabel *>(QStringLiteral("Fra"))->isVisibleTo(window));

    openFromMenu(report::Verdipapirer);
    EXPECT_FALSE(window->findChild<QLabel *>(QStringLiteral("Til"))->isVisibleTo(window));
}

// The criteria window opens maximized over the report window and closes again.
TEST_F(ReportWindowTest, TheColumnsFillTheGridAgainWhenTheWindowComesBack)
{
    frmRapport *window = openFromMenu(report::Aksjeoversikt);
    ASSERT_NE(window, nullptr);
    const auto *table = window->findChild<QTableWidget *>(QStringLiteral("Tabell"));
    const auto columnsWidth = [table] {
        int width = 0;
        for (int column = 0; column < table->columnCount(); ++column)
            width += table->columnWidth(column);
        return width;
    };
    // Allows up to one pixel per column short of the viewport width for rounding when widths are
    // shared out.
    ASSERT_GE(columnsWidth(), table->viewport()->width() - table->columnCount());

    item(QStringLiteral("&Rapporter"), QStringLiteral("&Kriterier"))->trigger();
    QApplication::processEvents();
    auto *avbryt = main.findChild<QPushButton *>(QStringLiteral("cmdAvbryt"));
    ASSERT_NE(avbryt, nullptr);
    avbryt->click();
    QApplication::processEvents();
    // After the criteria window is cancelled and closes, the columns must fill the grid's width
    // again.
    EXPECT_GE(columnsWidth(), table->viewport()->width() - table->columnCount());
}

TEST_F(ReportWindowTest, AnEmptyRecordSourceSaysSoAndLeavesOnlyTheTitles)
{
    // The trade list reads only the trades of the period.
    setPeriod(QStringLiteral("01.01.2001"), QStringLiteral("31.12.2001"));
    // No trades fall in 2001, so the trade list has no records.
    frmRapport *window = openFromMenu(report::KjøpSalgsListe);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(prompter().messages.contains(kNoRecordsMessage));
    const auto *table = window->findChild<QTableWidget *>(QStringLiteral("Tabell"));
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_GT(table->columnCount(), 0);
}

TEST_F(ReportWindowTest, TheTaxSummaryOpensItsFormInsteadOfAGrid)
{
    // The tax summary asks for a year first; this year is given as the answer.
    prompter().expectInput(kTaxYearQuestion.id, QString::number(session().today().year()));
    frmRapport *window = openFromMenu(report::Skatteoppsummering);
    ASSERT_NE(window, nullptr);
    prompter().verifyAllUsed();
    EXPECT_NE(main.findChild<QWidget *>(QStringLiteral("frmSkatt")), nullptr);
    // No grid is built for this report, so the table has no columns, yet the title still names it.
    EXPECT_EQ(window->findChild<QTableWidget *>(QStringLiteral("Tabell"))->columnCount(), 0);
    EXPECT_EQ(label(*window, QStringLiteral("RapportTittel")), report::Skatteoppsummering);
}

TEST_F(ReportWindowTest, EscAsksForABreak)
{
    frmRapport *window = openFromMenu(report::Verdipapirer);
    ASSERT_NE(window, nullptr);
    session().BreakRequested = false;
    // Esc on the grid only sets the session's break flag; it is cleared again after the check.
    QTest::keyClick(window->findChild<QTableWidget *>(QStringLiteral("Tabell")), Qt::Key_Escape);
    EXPECT_TRUE(session().BreakRequested);
    session().BreakRequested = false;
}

TEST_F(ReportWindowTest, ABreakAnsweredYesStopsWithoutTotals)
{
    // The scripted prompter asks for a break after progress is reported, and Yes to the cancel
    // question stops the build.
    prompter().breakAfterProgress = true;
    prompter().expect(kCancelReportQuestion.id, Answer::Yes);
    frmRapport *window = openFromMenu(report::RealisertGevinst);
    ASSERT_NE(window, nullptr);
    prompter().verifyAllUsed();
    const QVector<QStringList> rows = shownRows(*window);
    for (const QStringList &row : rows)
        EXPECT_NE(row.value(0), QStringLiteral("SUM"));
    EXPECT_TRUE(window->findChild<QMenu *>(QStringLiteral("Rapport"))->isEnabled());
    // The last status text is empty, so the progress text is cleared after the break.
    EXPECT_EQ(prompter().statusTexts.value(prompter().statusTexts.size() - 1), QString());
}

TEST_F(ReportWindowTest, ALeftPressOnACellShowsItsTextInAPopUpUntilReleased)
{
    frmRapport *window = openFromMenu(report::Verdipapirer);
    ASSERT_NE(window, nullptr);
    auto *table = window->findChild<QTableWidget *>(QStringLiteral("Tabell"));
    auto *hjelp = window->findChild<QLabel *>(QStringLiteral("Hjelp"));
    ASSERT_NE(hjelp, nullptr);
    // A cell of the name column, and one at the grid's right edge, where the box turns left.
    const int y = table->visualItemRect(table->item(0, 1)).center().y();
    for (const int x : {table->visualItemRect(table->item(0, 1)).center().x(), table->viewport()->width() - 3}) {
        SCOPED_TRACE(x);
        const QTableWidgetItem *cell = table->itemAt(x, y);
        ASSERT_NE(cell, nullptr);
        QTest::mousePress(table->viewport(), Qt::LeftButton, {}, QPoint(x, y));
        ASSERT_TRUE(hjelp->isVisible());
        EXPECT_EQ(hjelp->text(), cell->text());
        // The pop-up is two and a half times its column's width, so a 100-pixel column gives a
        // 250-pixel box.
        EXPECT_EQ(hjelp->width(), int(2.5 * table->columnWidth(cell->column())));
        // At the right edge the box is moved left so it stays inside the window.
        EXPECT_TRUE(window->rect().contains(hjelp->geometry())) << hjelp->geometry().x();
        QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, QPoint(x, y));
        EXPECT_FALSE(hjelp->isVisible());
    }
    // A text column gets more room than a number column.
    EXPECT_GT(table->columnWidth(1), table->columnWidth(2));
}

TEST_F(ReportWindowTest, CopyingAsksWhetherTheTitlesComeAlong)
{
    frmRapport *window = openFromMenu(report::Verdipapirer);
    ASSERT_NE(window, nullptr);
    auto *table = window->findChild<QTableWidget *>(QStringLiteral("Tabell"));
    const QStringList titles = window->report().rows.at(0);
    const QStringList first = window->report().rows.at(1);
    // Selects the first data row's first two cells.
    table->setRangeSelected(QTableWidgetSelectionRange(0, 0, 0, 1), true);

    prompter().expect(QStringLiteral("report.copyTitles"), Answer::Yes);
    window->CopyGrid();
    // With titles the clipboard holds a title line ending "\t\r\n" before the data line; for
    // titles A, B and cells x, y: "A\tB\t\r\nx\ty".
    EXPECT_EQ(QApplication::clipboard()->text(), titles.at(0) + '\t' + titles.at(1) + "\t\r\n" + first.at(0) + '\t' +
                                                      first.at(1));

    // Ctrl+C in the grid copies the same block.
    prompter().expect(QStringLiteral("report.copyTitles"), Answer::No);
    table->setFocus();
    // Ctrl+C runs the same copy and asks the same question; No leaves out the title line.
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
    prompter().verifyAllUsed();
    EXPECT_EQ(QApplication::clipboard()->text(), first.at(0) + '\t' + first.at(1));
}

TEST_F(ReportWindowTest, ThePeriodIsSavedInTheSettingsAndTheReportBuiltAgain)
{
    frmRapport *window = openFromMenu(report::RealisertGevinst);
    ASSERT_NE(window, nullptr);
    const QVector<QStringList> before = window->report().rows;

    // An empty answer changes nothing.
    prompter().expectInput(QStringLiteral("report.periodStart"), QString());
    // An empty start answer ends the prompt without changing the saved period.
    window->askPeriod();
    EXPECT_EQ(ReportPeriodFromSettings(session()).start, QDate(2003, 1, 1));

    prompter().expectInput(QStringLiteral("report.periodStart"), QStringLiteral("01/05/03"));  // as the box offers dates
    prompter().expectInput(QStringLiteral("report.periodEnd"), QStringLiteral("30.06.2003"));
    window->askPeriod();
    prompter().verifyAllUsed();
    const ReportPeriod saved = ReportPeriodFromSettings(session());
    // "01/05/03" is read as 1 May 2003, so a two-digit year lands in 2003.
    EXPECT_EQ(saved.start, QDate(2003, 5, 1));
    EXPECT_EQ(saved.end, QDate(2003, 6, 30));
    EXPECT_EQ(label(*window, QStringLiteral("Dato_Start")), QStringLiteral("01-mai-2003"));
    // The sale of April is outside the new period.
    EXPECT_NE(window->report().rows, before);
    // The window's rebuilt grid must match a fresh core grid for the saved period.
    EXPECT_EQ(window->report().rows, coreGrid(report::RealisertGevinst).rows);
}

TEST_F(ReportWindowTest, TheTradeListAsksItsTwoPatternsAndIsBuiltAgain)
{
    frmRapport *window = openFromMenu(report::KjøpSalgsListe);
    ASSERT_NE(window, nullptr);
    prompter().expectInput(QStringLiteral("report.tickerPattern"), QStringLiteral("NH*"));
    prompter().expectInput(QStringLiteral("report.transPattern"), QString());
    window->askCriteria();
    prompter().verifyAllUsed();

    session().CurrentReportName = report::KjøpSalgsListe;
    // The core is called with both patterns; NH* leaves out the ORK buy, so the grid differs from
    // the one with no patterns.
    const ReportGrid expected = LagRapport(session(), ReportPeriodFromSettings(session()), {"NH*", ""});
    EXPECT_EQ(window->report().rows, expected.rows);
    EXPECT_NE(expected.rows, coreGrid(report::KjøpSalgsListe).rows);

    // A cancelled box keeps the patterns.
    prompter().expectInput(QStringLiteral("report.tickerPattern"), std::nullopt);
    window->askCriteria();
    EXPECT_EQ(window->report().rows, expected.rows);
}

TEST_F(ReportWindowTest, TheSumButtonAddsUpTheSelectedNumbers)
{
    frmRapport *window = openFromMenu(report::Utbytte);
    ASSERT_NE(window, nullptr);
    auto *table = window->findChild<QTableWidget *>(QStringLiteral("Tabell"));
    const int last = table->columnCount() - 1;
    // The amounts of the data rows and their tickers, which count nothing, without the totals.
    table->setRangeSelected(QTableWidgetSelectionRange(0, last, table->rowCount() - 3, last), true);
    table->setRangeSelected(QTableWidgetSelectionRange(0, 0, table->rowCount() - 3, 0), true);
    window->sumSelection(false);
    const QString summen = label(*window, QStringLiteral("Summen"));
    // The selection's sum must equal the total printed in the grid's bottom-right cell.
    EXPECT_EQ(summen, table->item(table->rowCount() - 1, last)->text());

    window->sumSelection(true);
    // With true the selection's sum is added to the one already shown, giving twice the amount.
    EXPECT_DOUBLE_EQ(NumberOrZero(label(*window, QStringLiteral("Summen"))), 2 * NumberOrZero(summen));
}

TEST_F(ReportWindowTest, ZoomScalesTheGridFont)
{
    frmRapport *window = openFromMenu(report::Verdipapirer);
    ASSERT_NE(window, nullptr);
    auto *table = window->findChild<QTableWidget *>(QStringLiteral("Tabell"));
    const double base = table->font().pointSizeF();
    window->setZoom(1.4);
    // Zoom multiplies the grid font's point size, so 1.4 on a 10-point font gives 14.
    EXPECT_DOUBLE_EQ(table->font().pointSizeF(), base * 1.4);
    // The rows stay as they are: all report rows less the title row, which sits in the header.
    EXPECT_EQ(table->rowCount(), int(window->report().rows.size()) - 1);
}

// A prompter that lets a step run each time a long task reports progress.
class ProgressStepPrompter : public ScriptedPrompter {
public:
    // Called after each progress report with the done count; it must be set before any report
    // runs.
    std::function<void(qint64)> step;
    void progress(qint64 done, qint64 total) override
    {
        // The base class records the progress first, so the scripted bookkeeping sees every step
        // before `step` acts.
        ScriptedPrompter::progress(done, total);
        step(done);
    }
};

TEST(ReportWindowEsc, EscPressedDuringAReportAsksNoGoesOnAndYesStopsWithoutTotals)
{
    QTemporaryDir dir;
    ProgressStepPrompter prompter;
    // A no-op step so the report built when the window opens reports progress without pressing
    // anything.
    prompter.step = [](qint64) {};
    Session session(dir.path(), prompter);
    // A fixed today keeps the report's dates stable.
    session.setToday(QDate(2003, 8, 15));
    StartSession(session);
    PortfolioBuilder builder(session);
    builder.security("NHY", "Norsk Hydro", "300");
    // Forty lots of the same security give enough progress steps for two Esc presses mid-build.
    for (int lot = 1; lot <= 40; ++lot)
        builder.buy(QStringLiteral("K%1").arg(lot), "NHY", "10.01.2003", "10", "250", "0");
    frmMain main(session);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    session.CurrentReportName = report::UrealisertGevinst;
    // The window is opened directly after naming the report in the session, without going through
    // the menu.
    auto *window = qobject_cast<frmRapport *>(main.openWindow(QStringLiteral("frmRapport")));
    ASSERT_NE(window, nullptr);
    QApplication::processEvents();
    auto *table = window->findChild<QTableWidget *>(QStringLiteral("Tabell"));
    table->setFocus();

    prompter.expect(kCancelReportQuestion.id, Answer::No);
    prompter.expect(kCancelReportQuestion.id, Answer::Yes);
    // Esc at steps 5 and 30: the first break is answered No and the build goes on, the second Yes
    // and it stops.
    prompter.step = [table](qint64 done) {
        if (done == 5 || done == 30)
            QTest::keyClick(table, Qt::Key_Escape);
    };
    // The report is built again here, so the Esc presses happen during this build and not the one
    // run on opening.
    window->LagRapport();
    prompter.verifyAllUsed();
    // Every lot up to the second Esc is there, the one after the first Esc too; no totals.
    int lots = 0;
    for (const QStringList &row : window->report().rows) {
        EXPECT_NE(row.value(0), QStringLiteral("SUM"));
        lots += row.value(0) == QStringLiteral("NHY");
    }
    // Thirty lots match the progress step at which the second Esc was answered Yes.
    EXPECT_EQ(lots, 30);
}

} // namespace
