/*
 * Drives the split and merger window against a portfolio with one security bought once and partly
 * sold, so 60 of the 100 shares remain. The fixture's helpers type into a field after focusing it,
 * move focus on to trigger the checks that run on leaving a field, and answer the modal pick list
 * from a timer. Tests script the prompter's answers, click the window's buttons and then check
 * messages, focus, field contents and rows in the AksjeKjøp table. ExpectBooksBalance confirms the
 * books still agree after each change.
 */
#include "BooksBalance.h"
#include "PortfolioBuilder.h"
#include "ShellFixture.h"

#include "actions/frmSplitt.h"
#include "data/Schema.h"
#include "lots/ActionExecution.h"
#include "lots/Relink.h"
#include "transactions/Dividends.h"

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

class SplitWindowTest : public ShellTest {
protected:
    SplitWindowTest()
    {
        PortfolioBuilder(session())
            .security("NHY", "Norsk Hydro", "100")
            .buy("K1", "NHY", "01.02.2003", "100", "50", "30")
            .sell("S1", "NHY", "01.03.2003", "40", "60");
    }

    frmSplitt *open()
    {
        // The window is opened and events are processed before it is looked up by object name, so
        // its setup has finished.
        main.openWindow(QStringLiteral("frmSplitt"));
        QApplication::processEvents();
        return main.findChild<frmSplitt *>("frmSplitt");
    }

    QLineEdit *field(const QString &name) { return child<QLineEdit>(name); }

    void type(const QString &name, const QString &typed)
    {
        QLineEdit *edit = field(name);
        // Focus is given first and events run before selectAll, so any focus-in handling is done
        // and the typed keys replace whatever the field held.
        edit->setFocus();
        QApplication::processEvents();
        edit->selectAll();
        QTest::keyClicks(edit, typed);
    }

    void leaveTo(const QString &next)
    {
        // Moving focus away is what starts the previous field's check, and processing events lets
        // that check run before the test looks at its result.
        field(next)->setFocus();
        QApplication::processEvents();
    }

    // Chooses the item with this text in the pick list that the next step opens.
    void pickWhenShown(const QString &text)
    {
        // A zero timer fires only once the pick list's own modal loop is running, which is when
        // the dialog can be found and answered.
        QTimer::singleShot(0, &main, [text] {
            auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            auto *list = box->findChild<QListWidget *>("Liste");
            const auto found = list->findItems(text, Qt::MatchExactly);
            // Exactly one entry must match, so an ambiguous or missing entry fails instead of
            // choosing the wrong one.
            ASSERT_EQ(found.size(), 1) << text.toStdString();
            found.first()->setSelected(true);
            box->findChild<QPushButton *>("cmdOK")->click();
        });
    }

    qint64 count(const QString &sql)
    {
        // Returns the first column of the first row as a number, for COUNT queries and single
        // values alike.
        return session().MainDatabase->scalar(sql).toLongLong();
    }
};

} // namespace

TEST_F(SplitWindowTest, OpensClearedAndRefusesAnUnregisteredSymbolWhenLeft)
{
    frmSplitt *window = open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Splitt/Fusjon av aksjer");
    EXPECT_TRUE(child<QRadioButton>("Justering")->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), field("Dato"));
    for (const char *name : {"knappUtfør", "cmdAngreJustering", "knappLinkSalgKjøp", "knappHovedmeny"})
        EXPECT_NE(child<QPushButton>(name), nullptr);

    // Typing into Ticker0 and leaving it runs the symbol check.
    type("Ticker0", "xyz");
    leaveTo("Faktor1_0");
    EXPECT_EQ(prompter().messages, QStringList{kTickerNotRegisteredMessage});
    EXPECT_EQ(QApplication::focusWidget(), field("Ticker0"));
    // An unregistered symbol is refused with one message, focus goes back to the field, and the
    // text is kept in upper case: "xyz" becomes "XYZ".
    EXPECT_EQ(field("Ticker0")->text(), "XYZ");

    type("Ticker0", "nhy");
    leaveTo("Faktor1_0");
    // A registered symbol fills the name field when the ticker field is left.
    EXPECT_EQ(field("Navn")->text(), "Norsk Hydro");
}

TEST_F(SplitWindowTest, AnAdjustmentIsExecutedClearedAndUndoneFromThePickList)
{
    const qint64 lotsBefore = count("SELECT COUNT(*) FROM AksjeKjøp");
    open();
    type("Dato", "01.06.2003");
    type("Ticker0", "NHY");
    type("Faktor1_0", "1");
    // A factor of 1 to 2 doubles the holding: the 60 shares remaining after S1 become the 120
    // checked below.
    type("Faktor2_0", "2");
    // Leaving the last factor field runs its check before the execute button is clicked.
    leaveTo("Dato");
    prompter().expect(kJusteringQuestion.id, Answer::Yes);
    child<QPushButton>("knappUtfør")->click();
    QApplication::processEvents();
    prompter().verifyAllUsed();
    EXPECT_EQ(prompter().messages.last(), kOperasjonenFerdigMessage);
    EXPECT_EQ(count("SELECT Antall FROM AksjeKjøp WHERE Type = 'Justering'"), 120);
    for (const char *name : {"Dato", "Ticker0", "Faktor1_0", "Faktor2_0", "Navn"})
        EXPECT_EQ(field(name)->text(), "") << name;
    ExpectBooksBalance(*session().MainDatabase);

    // The timer is armed before the click because the undo button opens the pick list modally and
    // the click does not return until it closes.
    pickWhenShown(QStringLiteral("NHY 01.06.2003 Justering"));
    prompter().expect(kAngreQuestion.id, Answer::Yes);
    child<QPushButton>("cmdAngreJustering")->click();
    QApplication::processEvents();
    prompter().verifyAllUsed();
    EXPECT_EQ(prompter().messages.last(), kAngringFullførtMessage);
    EXPECT_EQ(count("SELECT COUNT(*) FROM AksjeKjøp"), lotsBefore);
    // Undoing removes the adjustment row and gives K1 back its 60 remaining shares.
    EXPECT_EQ(count("SELECT Rest FROM AksjeKjøp WHERE Transnummer = 'K1'"), 60);
    ExpectBooksBalance(*session().MainDatabase);
}

TEST_F(SplitWindowTest, ARefusedFactorKeepsTheFormAndPutsTheCursorInTheField)
{
    const qint64 lotsBefore = count("SELECT COUNT(*) FROM AksjeKjøp");
    open();
    type("Dato", "01.06.2003");
    // Choosing Fondsemisjon switches the form to its own rows, which is why the fields here are
    // Ticker5 and Faktor1_4.
    child<QRadioButton>("Fondsemisjon")->click();
    type("Ticker5", "NHY");
    type("Faktor1_4", "10");
    leaveTo("Dato");
    prompter().expect(kEmisjonQuestion.id, Answer::Yes);
    child<QPushButton>("knappUtfør")->click();
    QApplication::processEvents();
    prompter().verifyAllUsed();
    // Only the first factor is given, so execution stops with this message after the confirmation.
    EXPECT_EQ(prompter().messages.last(), "Du må anngi andre emisjonsfaktor.");
    EXPECT_EQ(QApplication::focusWidget(), field("Faktor2_4"));
    EXPECT_EQ(field("Ticker5")->text(), "NHY");
    // The form is kept for correction and no lot is added.
    EXPECT_EQ(count("SELECT COUNT(*) FROM AksjeKjøp"), lotsBefore);
}

TEST_F(SplitWindowTest, RelinkingShowsItsStatusAndAsksToPrintIt)
{
    open();
    // The relink asks whether to print its status; answering No keeps the test from printing.
    prompter().expect(kPrintRelinkStatus.id, Answer::No);
    child<QPushButton>("knappLinkSalgKjøp")->click();
    QApplication::processEvents();
    prompter().verifyAllUsed();
    // The status lines may come as several messages, so they are joined before the search.
    EXPECT_TRUE(prompter().messages.join('|').contains(kAllSalesLinkedLine))
        << prompter().messages.join('|').toStdString();
    ExpectBooksBalance(*session().MainDatabase);
}
