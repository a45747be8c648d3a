/*
 * Drives the report criteria window the way a user does: it opens the window from the Rapporter
 * menu, chooses a table, fills field, operator and value rows, and closes with OK, Esc or Avbryt.
 * It then checks what the session keeps. The fixture stores three purchases of two securities and
 * sets the settings period to 2003, so later reports include them. Controls are found by object
 * name, and per-row controls are named "Name(row)". settle() flushes deferred deletes, so window()
 * returns null once the window has closed. The last test opens the criteria window from a report
 * window and expects that report to be rebuilt with the filter.
 */
#include "PortfolioBuilder.h"
#include "ShellFixture.h"

#include "data/Schema.h"
#include "reports/Reports.h"
#include "reports/frmCriteria.h"
#include "reports/frmRapport.h"
#include "settings/Settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

class CriteriaWindowTest : public ShellTest {
protected:
    CriteriaWindowTest()
    {
        PortfolioBuilder(session())
            .security("NHY", "Norsk Hydro", "300")
            .security("ORK", "Orkla", "120")
            .buy("K1", "NHY", "10.01.2003", "100", "250", "100")
            .buy("K2", "ORK", "05.05.2003", "200", "100", "150")
            .buy("K3", "NHY", "15.03.2003", "50", "260", "50");
        SettingsForm form = ReadSettingsForm(session());
        form.Start_Dato = QStringLiteral("01.01.2003");
        form.Slutt_Dato = QStringLiteral("31.12.2003");
        // The save must return an empty string; any other text fails the test here.
        EXPECT_EQ(SaveSettingsForm(session(), form), QString());
    }

    // Looks the window up by object name under the main window, so the lookup stops finding it
    // once it has been deleted.
    frmCriteria *window() { return main.findChild<frmCriteria *>(QStringLiteral("frmCriteria")); }

    frmCriteria *openFromMenu()
    {
        item(QStringLiteral("&Rapporter"), QStringLiteral("&Kriterier"))->trigger();
        QApplication::processEvents();
        return window();
    }

    template <typename T>
    T *control(const QString &name)
    {
        T *widget = window()->findChild<T *>(name);
        // EXPECT is used rather than ASSERT because gtest's ASSERT macros cannot be used in a
        // function that returns a value. The control's name goes into the failure message.
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    QComboBox *combo(const char *name, int row = -1)
    {
        // For example, combo("FeltCombo", 2) looks up "FeltCombo(2)", while the default row of -1
        // uses the bare name, as for "TableCombo".
        return control<QComboBox>(row < 0 ? QString::fromLatin1(name) : QStringLiteral("%1(%2)").arg(name).arg(row));
    }
    QLineEdit *verdi(int row) { return control<QLineEdit>(QStringLiteral("Verdi(%1)").arg(row)); }

    // Chooses the table as the user does, from the list.
    void chooseTable(const QString &table)
    {
        QComboBox *tables = combo("TableCombo");
        const int index = tables->findText(table);
        ASSERT_GE(index, 0) << table.toStdString();
        // setCurrentIndex does not emit activated, because Qt emits that signal only for a user's
        // choice. The signal is therefore emitted by hand so the window's reaction to a chosen
        // table runs.
        tables->setCurrentIndex(index);
        emit tables->activated(index);
    }

    void fillRow(int row, const QString &field, const QString &comparison, const QString &value)
    {
        // Sets the text as if typed, so a value need not be one of the list's items.
        combo("FeltCombo", row)->setEditText(field);
        combo("OperatorCombo", row)->setEditText(comparison);
        verdi(row)->setText(value);
    }

    void ok()
    {
        QTest::mouseClick(control<QPushButton>(QStringLiteral("cmdOK")), Qt::LeftButton);
        settle();
    }

    // Lets a closed window go.
    static void settle()
    {
        QApplication::processEvents();
        // Objects closed with deleteLater are not removed by processEvents alone. This call
        // deletes them, so window() returns null afterwards.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The first cells of the report's data rows.
    QStringList tickers(const ReportGrid &grid)
    {
        QStringList firstCells;
        // Starts at 1 to skip the header row, and skips rows whose first cell is empty or "SUM".
        for (int i = 1; i < grid.rows.size(); ++i)
            if (!grid.rows.at(i).at(0).isEmpty() && grid.rows.at(i).at(0) != QStringLiteral("SUM"))
                firstCells << grid.rows.at(i).at(0);
        return firstCells;
    }
};

TEST_F(CriteriaWindowTest, ChoicesKeptOnOkFilterTheReportAndComeBackOnReopening)
{
    ASSERT_NE(openFromMenu(), nullptr);
    EXPECT_EQ(window()->windowTitle(), QStringLiteral("Criteria for report"));
    chooseTable(db::Aksjekjøp::table);
    // The field and sort lists offer the table's fields; the operators are the fixed seven.
    EXPECT_EQ(combo("FeltCombo", 2)->itemText(1), db::Aksjekjøp::Ticker);
    // The sort list is expected to offer the same entries as the field list.
    EXPECT_EQ(combo("SortCombo", 0)->count(), combo("FeltCombo", 0)->count());
    QStringList operators;
    for (int i = 0; i < combo("OperatorCombo", 1)->count(); ++i)
        operators << combo("OperatorCombo", 1)->itemText(i);
    EXPECT_EQ(operators, CriteriaOperators());

    fillRow(0, QStringLiteral("Ticker"), QStringLiteral("="), QStringLiteral("NHY"));
    fillRow(2, QStringLiteral("Antall"), QStringLiteral(">="), QStringLiteral("60"));
    // Row 1 is left empty; the expected selection below shows rows 0 and 2 joined by AND.
    control<QRadioButton>(QStringLiteral("Og2"))->setChecked(true);
    combo("SortCombo", 0)->setEditText(QStringLiteral("Dato"));
    control<QCheckBox>(QStringLiteral("Decending(0)"))->setChecked(true);
    ok();
    EXPECT_EQ(window(), nullptr);
    prompter().verifyAllUsed();
    EXPECT_TRUE(prompter().messages.isEmpty());
    EXPECT_TRUE(session().CriteriaDone);
    const ReportCriteria kept = session().Criteria;
    EXPECT_EQ(kept.table, db::Aksjekjøp::table);
    EXPECT_EQ(kept.rows[0], (CriteriaRow{"Ticker", "=", "NHY"}));
    EXPECT_EQ(kept.connectors[1], CriteriaConnector::And);
    EXPECT_EQ(kept.sort[0], (CriteriaSort{"Dato", true}));

    // NHY's lots of at least 60 shares: only K1.
    RequestReport(session(), report::UrealisertGevinst);
    const ReportGrid grid = LagRapport(session(), ReportPeriodFromSettings(session()));
    EXPECT_EQ(tickers(grid), QStringList({"NHY"}));
    // The expected text wraps the kept criteria in brackets and adds " AND Rest>0".
    EXPECT_EQ(grid.selection, QStringLiteral("(Ticker = 'NHY' AND Antall >= 60) AND Rest>0"));

    // Reopened from the open-window list, the window shows the kept choices.
    for (QAction *action : main.findChildren<QAction *>(QStringLiteral("OpenMenu")))
        if (action->text() == QStringLiteral("Sett Kriterier..."))
            action->trigger();
    QApplication::processEvents();
    ASSERT_NE(window(), nullptr);
    // The reopened window must hand back exactly the criteria that were kept.
    EXPECT_EQ(window()->chosen(), kept);
    EXPECT_EQ(combo("FeltCombo", 0)->count(), combo("SortCombo", 2)->count());
}

TEST_F(CriteriaWindowTest, AValueTheFieldCannotTakeIsRefusedWithItsMessageAndKeepsNothing)
{
    ASSERT_NE(openFromMenu(), nullptr);
    chooseTable(db::Aksjekjøp::table);
    fillRow(0, QStringLiteral("Ticker"), QStringLiteral("="), QStringLiteral("NHY"));
    fillRow(1, QStringLiteral("Antall"), QStringLiteral(">"), QStringLiteral("mange"));
    ok();
    // "mange" is not a number, so OK is refused with a message naming the field.
    EXPECT_EQ(prompter().messages, QStringList({"Antall må være et tall"}));
    ASSERT_NE(window(), nullptr);
    // The cursor is expected back in the value that was refused.
    EXPECT_EQ(QApplication::focusWidget(), verdi(1));
    EXPECT_EQ(session().Criteria, ReportCriteria());
    EXPECT_FALSE(session().CriteriaDone);
}

TEST_F(CriteriaWindowTest, EscAndAvbrytCloseTheWindowKeepingNothing)
{
    // Runs the same setup once for each way of closing; the streamed flag shows which run failed.
    for (const bool escape : {true, false}) {
        ASSERT_NE(openFromMenu(), nullptr);
        chooseTable(db::Aksjesalg::table);
        fillRow(0, QStringLiteral("Ticker"), QStringLiteral("="), QStringLiteral("NHY"));
        if (escape) {
            verdi(0)->setFocus();
            QTest::keyClick(verdi(0), Qt::Key_Escape);
        } else {
            QTest::mouseClick(control<QPushButton>(QStringLiteral("cmdAvbryt")), Qt::LeftButton);
        }
        settle();
        EXPECT_EQ(window(), nullptr) << escape;
        EXPECT_EQ(session().Criteria, ReportCriteria()) << escape;
    }
}

TEST_F(CriteriaWindowTest, OkFromTheReportWindowBuildsItsReportAgain)
{
    session().CurrentReportName = report::Aksjeoversikt;
    // Both are set before opening, so the report window has a report to build. The first check
    // shows both securities unfiltered.
    session().NewReportRequested = true;
    auto *report = qobject_cast<frmRapport *>(main.openWindow(QStringLiteral("frmRapport")));
    ASSERT_NE(report, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(tickers(report->report()), QStringList({"NHY", "ORK"}));

    // Opens the criteria window from the report window rather than from the menu.
    report->askCriteria();
    QApplication::processEvents();
    ASSERT_NE(window(), nullptr);
    chooseTable(db::Aksjekjøp::table);
    // Only ORK is expected to match, so lower-case "o*" is expected to match the ticker "ORK".
    fillRow(0, QStringLiteral("Ticker"), QStringLiteral("Like"), QStringLiteral("o*"));
    ok();
    EXPECT_EQ(tickers(report->report()), QStringList({"ORK"}));
    // The rebuilt report keeps its own name; only its rows change.
    EXPECT_EQ(report->report().name, report::Aksjeoversikt);
}

} // namespace
