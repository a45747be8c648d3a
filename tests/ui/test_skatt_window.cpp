/*
 * Exercises the tax summary window and the report window's tax commands against a small portfolio.
 * The portfolio has one security bought in 2002 and 2003 and partly sold in 2003, and the settings
 * hold a company name, an Akelius code and a 2003 reporting period. The fixture builds this data
 * in its constructor, so each test starts from the same books. Tests trigger menu actions, answer
 * the tax-year question through the scripted prompter, then check the form fields, the session's
 * report name and mode, and which MDI frame is visible or active.
 */
#include "PortfolioBuilder.h"
#include "ShellFixture.h"

#include "reports/Akelius.h"
#include "reports/Reports.h"
#include "reports/frmRapport.h"
#include "reports/frmSkatt.h"
#include "settings/Settings.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

namespace {

class TaxWindowsTest : public ShellTest {
protected:
    TaxWindowsTest()
    {
        // K1 and K2 buy 100 each at 250 and 260, and S1 sells 50 at 310 in 2003, so the 2003 tax
        // year has a realised gain.
        PortfolioBuilder(session())
            .security("NHY", "Norsk Hydro", "300")
            .buy("K1", "NHY", "10.01.2002", "100", "250")
            .buy("K2", "NHY", "10.01.2003", "100", "260")
            .sell("S1", "NHY", "20.04.2003", "50", "310");
        SettingsForm settings = ReadSettingsForm(session());
        settings.Firmanavn = QStringLiteral("Øystein Ås");
        settings.AkeliusKode = QStringLiteral("Æ7");
        settings.Start_Dato = QStringLiteral("01.01.2003");
        settings.Slutt_Dato = QStringLiteral("31.12.2003");
        // An empty string from SaveSettingsForm means the settings were stored, so a failure here
        // shows up before any test runs.
        EXPECT_EQ(SaveSettingsForm(session(), settings), QString());
    }

    // Returns null if the window that openWindow hands back is not a frmRapport.
    frmRapport *reportWindow() { return qobject_cast<frmRapport *>(main.openWindow(QStringLiteral("frmRapport"))); }

    // The item with this caption in the report window's own menus.
    QAction *ownItem(frmRapport *window, const QString &caption)
    {
        // Searches every QMenu under the window and returns the first action whose text matches
        // exactly, so the caption must include any ampersand. On no match it records a non-fatal
        // failure and returns null.
        for (QMenu *menu : window->findChildren<QMenu *>())
            for (QAction *action : menu->actions())
                if (action->text() == caption)
                    return action;
        ADD_FAILURE() << "no item " << caption.toStdString();
        return nullptr;
    }
};

TEST_F(TaxWindowsTest, TheSummaryShowsEachFigureInItsField)
{
    auto *window = qobject_cast<frmSkatt *>(main.openWindow(QStringLiteral("frmSkatt")));
    ASSERT_NE(window, nullptr);
    // Fills every figure by hand, so this test checks only the form's formatting, not the tax
    // computation.
    TaxSummaryFigures figures;
    figures.year = 2003;
    figures.wealth = 1234567.891;
    figures.gains = 10000;
    figures.losses = 12500.5;
    figures.brokerage = 99.5;
    figures.taxableIncome = -2600;
    figures.taxableIncomeCaption = kNettoLossCaption;
    figures.incomeTaxPercent = 28;
    figures.incomeTax = -728;
    figures.wealthTaxPercent = 1.1;
    figures.wealthTax = 13580.25;
    figures.net = -15452.25;
    figures.latentResult = 5000;
    figures.latentTaxPercent = 28;
    figures.latentTax = 1400;
    figures.netLatent = 3600;
    window->showFigures(figures);

    // The expected texts show the formatting rule: two decimals, a space between thousands and a
    // comma before the decimals. For example 1234567.891 becomes "1 234 567,89" and 12500.5
    // becomes "12 500,50". The year is shown without decimals.
    const std::pair<const char *, const char *> shown[] = {
        {"AktueltÅr", "2003"},       {"Beholdning", "1 234 567,89"}, {"SkattbarGevinst", "10 000,00"},
        {"SkattbarTap", "12 500,50"}, {"Kurtasje", "99,50"},          {"SkattbarInntekt", "-2 600,00"},
        {"Skatteprosent", "28,00"},  {"SkattGevinst", "-728,00"},    {"Formueprosent", "1,10"},
        {"SkattFormue", "13 580,25"}, {"Netto", "-15 452,25"},       {"LatentResultat", "5 000,00"},
        {"LatentProsent", "28,00"},  {"SkattLatent", "1 400,00"},    {"NettoLatent", "3 600,00"},
    };
    for (const auto &[name, text] : shown) {
        // Field names contain non-ASCII letters, so they are built with fromUtf8 to match the
        // object names.
        const auto *field = window->findChild<QLineEdit *>(QString::fromUtf8(name));
        ASSERT_NE(field, nullptr) << name;
        EXPECT_EQ(field->text(), QString::fromUtf8(text)) << name;
    }
    // The caption passed in taxableIncomeCaption goes into the NettoTxt label unchanged, and the
    // company name comes from the settings saved by the fixture.
    EXPECT_EQ(window->findChild<QLabel *>(QStringLiteral("NettoTxt"))->text(), kNettoLossCaption);
    EXPECT_EQ(window->findChild<QLabel *>(QStringLiteral("Firmanavn"))->text(), QStringLiteral("Øystein Ås"));
}

TEST_F(TaxWindowsTest, ClosingTheSummaryTurnsBackToTheReportWindow)
{
    frmRapport *report = reportWindow();
    ASSERT_NE(report, nullptr);
    // The report window lives inside an MDI frame, and that frame is what gets hidden and shown
    // again.
    auto *reportFrame = qobject_cast<QMdiSubWindow *>(report->parentWidget());
    // Hides the frame the way the summary command does, so that closing the summary has a hidden
    // report window to bring back.
    reportFrame->hide();
    QWidget *summary = main.openWindow(QStringLiteral("frmSkatt"));
    // Sets the report name to the summary's, so the check below shows that closing the summary
    // switches it to the detail report.
    session().CurrentReportName = report::Skatteoppsummering;
    frmMain::closeChildWindow(summary);
    // Processing events lets the close and its follow-up steps finish before the frame's
    // visibility and activation are read.
    QApplication::processEvents();
    EXPECT_EQ(session().CurrentReportName, report::DetaljertTilSelvangivelse);
    EXPECT_TRUE(reportFrame->isVisible());
    EXPECT_EQ(main.mdiArea()->activeSubWindow(), reportFrame);
}

// From the main window's report menu and from the report window's own menu, the summary asks
// the tax year, shows the core's figures in its form and hides the report window behind it.
TEST_F(TaxWindowsTest, TheSummaryCommandShowsTheFiguresOverTheHiddenReportWindow)
{
    prompter().expectInput(kTaxYearQuestion.id, QStringLiteral("2003"));
    // Takes the expected lines from the same core computation and notation the window uses, so the
    // test compares the form with the core, not with fixed numbers.
    const QVector<TaxSummaryLine> expected = TaxSummaryLines(LagSkatteoppsummering(session()), session().notation);
    // Index 2 is the taxable gain, per fieldsInFormOrder. The 2003 sale of 50 at 310 must give a
    // non-zero value there, or a form showing zeros everywhere would pass.
    ASSERT_NE(expected.at(2).value, QStringLiteral("0,00")) << "the year has a gain";
    const char *const fieldsInFormOrder[] = {
        "AktueltÅr",     "Beholdning",  "SkattbarGevinst", "SkattbarTap", "Kurtasje",
        "SkattbarInntekt", "Skatteprosent", "SkattGevinst", "Formueprosent", "SkattFormue",
        "Netto",         "LatentResultat", "LatentProsent", "SkattLatent", "NettoLatent",
    };
    // The loop below indexes both arrays by the same line number, so their sizes must match.
    ASSERT_EQ(std::size(fieldsInFormOrder), size_t(expected.size()));

    // Each entry pairs a label for failure messages with the action that opens the summary, so
    // both routes run the same checks.
    const struct {
        const char *from;
        std::function<void()> command;
    } commands[] = {
        {"main menu", [this] { item(QStringLiteral("&Rapporter"), report::Skatteoppsummering)->trigger(); }},
        {"report window", [this] { ownItem(reportWindow(), report::Skatteoppsummering)->trigger(); }},
    };
    for (const auto &c : commands) {
        // Each route asks the tax year once, so an answer is queued again on every pass and
        // verifyAllUsed proves it was consumed.
        prompter().expectInput(kTaxYearQuestion.id, QStringLiteral("2003"));
        c.command();
        QApplication::processEvents();
        prompter().verifyAllUsed();
        EXPECT_EQ(session().CurrentReportName, report::Skatteoppsummering) << c.from;
        auto *summary = main.findChild<frmSkatt *>(QStringLiteral("frmSkatt"));
        ASSERT_NE(summary, nullptr) << c.from;
        // The summary must be the active MDI child, in front of the report window.
        EXPECT_EQ(main.mdiArea()->activeSubWindow()->widget(), summary) << c.from;
        for (int line = 0; line < expected.size(); ++line) {
            const QString field = QString::fromUtf8(fieldsInFormOrder[line]);
            EXPECT_EQ(summary->findChild<QLineEdit *>(field)->text(), expected.at(line).value) << c.from << fieldsInFormOrder[line];
        }
        auto *report = main.findChild<frmRapport *>(QStringLiteral("frmRapport"));
        ASSERT_NE(report, nullptr) << c.from;
        // While the summary is open, the report window's frame stays hidden.
        EXPECT_FALSE(report->parentWidget()->isVisible()) << c.from;
        frmMain::closeChildWindow(summary);
        // Runs the deferred deletions left by the close, so the second pass finds no leftover
        // summary and the frame's visibility reflects the finished close.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(report->parentWidget()->isVisible()) << c.from;
    }
}

// "&Latent Resultat" builds the report at once and opens the report-year dialog; closing the
// dialog sets the year and builds the report again, "I År" after asking the tax year once more.
TEST_F(TaxWindowsTest, TheReportYearDialogSetsTheYearAndBuildsAgain)
{
    // Each case gives the radio button to choose, the answer to the tax-year question if one is
    // asked, and the report name and tax-year start that should follow.
    const struct {
        const char *choice;
        const char *taxYearAnswer;  // nullptr: no question
        QString report;
        int year;
    } cases[] = {
        {"IFjor", nullptr, report::LatentResultatIfjor, 2002},
        {"IÅr", "2003", report::LatentResultat, 2003},
        {"IÅr", "2002", report::LatentResultatIfjor, 2002},
    };
    for (const auto &c : cases) {
        frmRapport *window = reportWindow();
        ASSERT_NE(window, nullptr);
        ownItem(window, QStringLiteral("&Latent Resultat"))->trigger();
        // The first build happens at once, before the dialog is answered, and uses the
        // current-year report name.
        EXPECT_EQ(window->report().name, report::LatentResultat);
        auto *dialog = window->findChild<QDialog *>(QStringLiteral("frmÅr"));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Rapportår"));
        // The dialog opens with "IFjor" checked, so the first case needs no change of button to
        // pass.
        EXPECT_TRUE(dialog->findChild<QRadioButton *>(QStringLiteral("IFjor"))->isChecked());

        dialog->findChild<QRadioButton *>(QString::fromUtf8(c.choice))->setChecked(true);
        if (c.taxYearAnswer)
            prompter().expectInput(kTaxYearQuestion.id, QString::fromUtf8(c.taxYearAnswer));
        dialog->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        // Confirms the question was asked exactly when an answer was queued: with no queued
        // answer, a question would break this check.
        prompter().verifyAllUsed();
        EXPECT_EQ(window->report().name, c.report) << c.choice;
        EXPECT_EQ(session().TaxYearStart, QDate(c.year, 1, 1)) << c.choice;
        // The dialog is removed through a deferred delete, so it only disappears from the window's
        // children after these events run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(window->findChild<QDialog *>(QStringLiteral("frmÅr")), nullptr);
    }

    // The dialog closes with the report window, without building anything.
    frmRapport *window = reportWindow();
    ownItem(window, QStringLiteral("&Latent Resultat"))->trigger();
    // A QPointer turns null once the dialog is deleted, so it can be checked safely after the
    // window that owns it is gone.
    const QPointer<QDialog> dialog = window->findChild<QDialog *>(QStringLiteral("frmÅr"));
    ASSERT_FALSE(dialog.isNull());
    frmMain::closeChildWindow(window);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(main.findChild<frmRapport *>(QStringLiteral("frmRapport")), nullptr);
}

// After the export the mode stays set, so a report chosen in the report window's own menu is
// exported too, until a report is requested from the main window's report menu.
TEST_F(TaxWindowsTest, TheExportModeLastsUntilTheReportMenu)
{
    // The detail report asks for its tax year once the tax computations build it.
    if (IsBuiltReport(report::DetaljertTilSelvangivelse))
        prompter().expectInput(kTaxYearQuestion.id, QStringLiteral("2003"));
    // The menu entry is looked up by caption, and its object name is checked separately.
    QAction *export_ = item(QStringLiteral("&Div."), QStringLiteral("Eksport til Akelius"));
    ASSERT_NE(export_, nullptr);
    EXPECT_EQ(export_->objectName(), QStringLiteral("menuAkelius"));
    export_->trigger();
    // The export turns on AkeliusMode and selects the detail tax report as the current report.
    EXPECT_TRUE(session().AkeliusMode);
    EXPECT_EQ(session().CurrentReportName, report::DetaljertTilSelvangivelse);
    frmRapport *window = main.findChild<frmRapport *>(QStringLiteral("frmRapport"));
    ASSERT_NE(window, nullptr);

    // With the mode still on, choosing a report in the window's own menu exports it as well.
    ownItem(window, QStringLiteral("&Realisert Gevinst"))->trigger();
    // The export reads the header that the window's activation reads otherwise.
    EXPECT_EQ(window->findChild<QLabel *>(QStringLiteral("Firmanavn"))->text(), QStringLiteral("Øystein Ås"));
    const QString path = AkeliusFilePath(session());
    // The prompter reports the export with the fixed message followed by the file path.
    EXPECT_TRUE(prompter().messages.contains(kAkeliusExportedMessage + path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file must start with the fixed prefix given here, followed by the security's ticker and
    // name separated by tabs.
    EXPECT_TRUE(file.readAll().startsWith(QByteArray("<\xC6" "7>NHY\tNorsk Hydro\t")));

    // Requesting a report from the main window's report menu ends the export mode.
    item(QStringLiteral("&Rapporter"), report::Utbytte)->trigger();
    EXPECT_FALSE(session().AkeliusMode);
}

TEST_F(TaxWindowsTest, TheExportedTaxReportTakesTheWholeMainWindow)
{
    // Here the detail report is always expected to ask the tax year, unlike the previous test,
    // which queues the answer only when the report is built.
    prompter().expectInput(kTaxYearQuestion.id, QStringLiteral("2003"));
    item(QStringLiteral("&Div."), QStringLiteral("Eksport til Akelius"))->trigger();
    // Lets the report window and its frame settle before the frame's maximized state is read.
    QApplication::processEvents();
    frmRapport *window = main.findChild<frmRapport *>(QStringLiteral("frmRapport"));
    ASSERT_NE(window, nullptr);
    const auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isMaximized());
}

} // namespace
