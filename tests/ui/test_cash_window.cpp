/*
 * Tests the cash transactions window through the main window's menus and toolbar, as a user would
 * use it: typing into named line edits, moving the focus to run each field's leave handling, and
 * clicking toolbar buttons found by object name. Entries are set up straight through core
 * functions or table writes. Results are checked on screen and by reading the ledger back with the
 * same formatting the window uses. The scripted prompter answers each expected question and
 * collects every text shown, so tests assert on the exact sequence of prompts.
 */
#include "ShellFixture.h"

#include "data/Schema.h"
#include "settings/Session.h"
#include "shell/RecordStatusBar.h"
#include "transactions/CashLedger.h"
#include "transactions/frmTransaksjon.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace {

// The text of the record-changed question, compared against the prompter's messages.
const QString kWindowQuestion = QStringLiteral("Posten er endret. \nVil du lagre endringer?");

class CashWindowTest : public ShellTest {
protected:
    frmTransaksjon *open()
    {
        // The window's entry sits in a submenu of the file menu, so it is looked up one level
        // down.
        QAction *openMenu = item("&Fil", "&Åpne vindu");
        QAction *entry = nullptr;
        if (openMenu && openMenu->menu())
            for (QAction *action : openMenu->menu()->actions())
                if (action->text() == "Transaksjoner...")
                    entry = action;
        EXPECT_TRUE(entry && entry->isEnabled());
        if (entry)
            entry->trigger();
        // Lets the window be created before it is looked up by object name; the result is nullptr
        // if it did not open.
        QApplication::processEvents();
        return main.findChild<frmTransaksjon *>("frmTransaksjon");
    }

    QLineEdit *field(const QString &name) { return child<QLineEdit>(name); }
    QString text(const QString &name) { return field(name)->text(); }

    // Types into a field, replacing its text, and leaves it for the next one.
    void type(const QString &name, const QString &typed, const QString &next = QStringLiteral("Transnummer"))
    {
        typeOnly(name, typed);
        // The leave handling (formatting, checks, protection messages) runs only when the focus
        // moves on; Transnummer is the default target.
        field(next)->setFocus();
        QApplication::processEvents();
    }

    // Types into a field and stays in it.
    void typeOnly(const QString &name, const QString &typed)
    {
        QLineEdit *edit = field(name);
        edit->setFocus();
        QApplication::processEvents();
        // Selecting everything first makes the typed keys replace the old text instead of adding
        // to it.
        edit->selectAll();
        QTest::keyClicks(edit, typed);
    }

    void click(const QString &name)
    {
        QToolButton *tool = button(name);
        ASSERT_NE(tool, nullptr) << name.toStdString();
        // ASSERT in a void helper only returns from the helper, so the test goes on after a failed
        // click.
        ASSERT_TRUE(tool->isEnabled()) << name.toStdString();
        tool->click();
        QApplication::processEvents();
    }

    QString position(frmTransaksjon *window)
    {
        // Gives "1/2" for the first of two records, and "/" when both labels are empty, as after
        // the last entry is deleted.
        return window->recordStatus()->findChild<QLabel *>("RecordNumber")->text() + "/" +
               window->recordStatus()->findChild<QLabel *>("RecordCount")->text();
    }

    // Drops the symbol list down and closes it again, so that it holds the symbols; the
    // window then takes the focus back from the list.
    void dropDown(QComboBox *combo)
    {
        // Opening the popup is what fills the list. Opening it also takes the activation, so the
        // main window is made active again before the next keystrokes.
        combo->showPopup();
        combo->hidePopup();
        main.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
    }

    void addSecurity(const QString &symbol, const QString &name)
    {
        // Writes the row straight into the table, bypassing the core's save checks.
        db().openTable(db::Verdipapir2::table, QStringLiteral("0"))
            .add({{db::Verdipapir2::TICKER, symbol}, {db::Verdipapir2::BESKRIVELSE, name}});
    }

    void addManualEntry(const QString &number, const QString &ticker, const QString &date, const QString &amount)
    {
        // An empty result from SaveCashEntry means the entry was saved.
        ASSERT_EQ(SaveCashEntry(session(), {number, ticker, date, amount, {}}, nullptr, false), "");
    }

    // The ledger as "Transnummer|Ticker|Dato|Beløp|TransType" lines in table order.
    QStringList ledger()
    {
        ResultSet entries = LoadCashEntries(db());
        QStringList lines;
        for (bool more = entries.first(); more; more = entries.next()) {
            // Values come out formatted as the window shows them, such as "2 000,00", so they
            // compare directly with screen text.
            const CashEntryForm shown = ShownCashEntry(entries, session());
            lines << QStringList{shown.Transnummer, shown.Ticker, shown.Dato, shown.Beløp, shown.TransType}.join('|');
        }
        return lines;
    }

    Database &db() { return *session().MainDatabase; }
};

} // namespace

TEST_F(CashWindowTest, AmountShortcutLettersMultiplyTheNumberTyped)
{
    open();
    struct Case {
        QString typed;
        QString whileTyping;
        QString afterLeaving;
    };
    // "2t" and "-1.25T" multiply by a thousand, "1.5M" by a million, "3h" and "1.555H" by a
    // hundred, in either case. While typing, the field holds the plain product with a comma
    // decimal, as in "155,5"; after leaving, it is grouped with spaces and has two decimals.
    const QList<Case> cases = {
        {"2t", "2000", "2 000,00"},        {"1.5M", "1500000", "1 500 000,00"}, {"3h", "300", "300,00"},
        {"-1.25T", "-1250", "-1 250,00"}, {"1.555H", "155,5", "155,50"},      {"45", "45", "45,00"},
    };
    for (const Case &c : cases) {
        typeOnly("Beløp", c.typed);
        EXPECT_EQ(text("Beløp"), c.whileTyping) << c.typed.toStdString();
        field("Transnummer")->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(text("Beløp"), c.afterLeaving) << c.typed.toStdString();
    }
    // Back in the field the amount is the plain number again.
    field("Beløp")->setFocus();
    QApplication::processEvents();
    // Only the last case, "45", is left in the field, and it shows unformatted again.
    EXPECT_EQ(text("Beløp"), "45");
}

TEST_F(CashWindowTest, NewEntriesAreSavedAndBrowsedThroughTheRecordCommands)
{
    addSecurity("NHY", "Norsk Hydro");
    frmTransaksjon *window = open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Aksje transaksjoner");
    EXPECT_EQ(window->p_MaintainValue, RecordWindow::NewMode);
    EXPECT_EQ(text("Balanse"), "0,00");
    EXPECT_EQ(QApplication::focusWidget(), field("Transnummer"));
    for (const char *name : {"Navn", "TransType", "Balanse"})
        EXPECT_TRUE(field(name)->isReadOnly()) << name;
    EXPECT_EQ(field("Transnummer")->maxLength(), 20);
    EXPECT_EQ(field("Ticker")->maxLength(), 15);
    EXPECT_EQ(field("Dato")->maxLength(), 11);

    // Viewing with no entries only informs, and the window stays in new mode.
    click("cmdViewRecord");
    EXPECT_EQ(prompter().messages, QStringList{kNoCashEntriesMessage});
    EXPECT_EQ(window->p_MaintainValue, RecordWindow::NewMode);
    prompter().messages.clear();

    type("Transnummer", "T1");
    // "010303" here and "2.3.2003" below both end up as dd.mm.yyyy in the ledger.
    type("Dato", "010303");
    type("Beløp", "2t");
    click("cmdSaveRecord");
    // A good save shows no prompt, clears the form and updates the balance.
    EXPECT_EQ(prompter().messages, QStringList());
    for (const char *name : {"Transnummer", "Ticker", "Dato", "Beløp", "TransType", "Navn"})
        EXPECT_EQ(text(name), "") << name;
    EXPECT_EQ(text("Balanse"), "2 000,00");

    type("Transnummer", "T2");
    // A ticker typed in lower case is saved upper-cased, as the ledger line shows.
    type("Ticker", "nhy");
    type("Dato", "2.3.2003");
    type("Beløp", "-500");
    click("cmdSaveRecord");
    EXPECT_EQ(text("Balanse"), "1 500,00");
    // Both hand-made entries get the same type text; the balance is 2000 − 500 = 1500.
    EXPECT_EQ(ledger(), QStringList({"T1||01.03.2003|2 000,00|Ekstraordinær endring",
                                     "T2|NHY|02.03.2003|-500,00|Ekstraordinær endring"}));

    // A refused save says why and keeps what was typed.
    type("Transnummer", "T3");
    // No date was typed, so this save is refused.
    type("Beløp", "5");
    click("cmdSaveRecord");
    EXPECT_EQ(prompter().messages,
              QStringList{"Kan ikke lagre posten. Du må ha lovlig dato i Dato-feltet for å lagre transaksjonen"});
    EXPECT_EQ(text("Transnummer"), "T3");
    prompter().messages.clear();

    // The unsaved T3 makes View ask; No discards it and the first of the two entries shows.
    prompter().expect("record.changed", Answer::No);
    click("cmdViewRecord");
    EXPECT_EQ(prompter().messages, QStringList{kWindowQuestion});
    EXPECT_EQ(window->p_MaintainValue, RecordWindow::ViewMode);
    EXPECT_EQ(position(window), "1/2");
    EXPECT_EQ(text("Transnummer"), "T1");
    EXPECT_EQ(text("Dato"), "01.03.2003");
    EXPECT_EQ(text("Beløp"), "2 000,00");
    EXPECT_EQ(text("TransType"), "Ekstraordinær endring");

    click("cmdNextRecord");
    EXPECT_EQ(position(window), "2/2");
    EXPECT_EQ(text("Transnummer"), "T2");
    EXPECT_EQ(text("Ticker"), "NHY");
    EXPECT_EQ(text("Navn"), "Norsk Hydro");
    click("cmdNextRecord");
    // Next on the last record stays at 2/2.
    EXPECT_EQ(position(window), "2/2");
    click("cmdFirstRecord");
    EXPECT_EQ(text("Transnummer"), "T1");

    // A shown entry changed in edit mode is written after the question, and stays on screen.
    click("cmdEditRecord");
    type("Beløp", "3t");
    prompter().messages.clear();
    // The edit question comes before writing; afterwards the window stays in edit mode and the
    // balance is 1500 − 2000 + 3000 = 2500.
    prompter().expect("cash.edit", Answer::Yes);
    click("cmdSaveRecord");
    EXPECT_EQ(prompter().messages, QStringList{kEditCashEntryQuestion});
    EXPECT_EQ(window->p_MaintainValue, RecordWindow::EditMode);
    EXPECT_FALSE(window->RecordChanged());
    EXPECT_EQ(text("Balanse"), "2 500,00");
    EXPECT_EQ(ledger().first(), "T1||01.03.2003|3 000,00|Ekstraordinær endring");
}

TEST_F(CashWindowTest, AutomaticEntriesKeepTheirDateAndSymbol)
{
    addSecurity("NHY", "Norsk Hydro");
    addSecurity("ORK", "Orkla");
    // An entry written by the purchase path rather than typed in, so the window shows it with its
    // purchase type and protects its date and symbol.
    WritePurchaseCashEntry(db(), "K1", {}, "NHY", QDate(2003, 3, 1), 100, 10, 50, QStringLiteral("Kjøp"));
    frmTransaksjon *window = open();
    click("cmdViewRecord");
    ASSERT_EQ(text("TransType"), "Kjøp av aksjer");

    // Leaving the date for Beløp brings the protection message and puts the stored date back.
    type("Dato", "5.3.2003", "Beløp");
    EXPECT_EQ(prompter().messages, QStringList{kDatoProtectedMessage});
    EXPECT_EQ(text("Dato"), "01.03.2003");

    prompter().messages.clear();
    type("Ticker", "ork", "Dato");
    EXPECT_EQ(prompter().messages, QStringList{kTickerProtectedMessage});
    EXPECT_EQ(text("Ticker"), "NHY");
    EXPECT_EQ(text("Navn"), "Norsk Hydro");

    // The symbol list has no effect on such an entry.
    prompter().messages.clear();
    auto *combo = child<QComboBox>("TickerCombo");
    dropDown(combo);
    const int ork = combo->findText("ORK");
    ASSERT_GE(ork, 0);
    // Emitting activated acts as choosing ORK from the list; the entry is left unchanged and not
    // marked as changed.
    emit combo->activated(ork);
    EXPECT_EQ(text("Ticker"), "NHY");
    EXPECT_EQ(prompter().messages, QStringList());
    EXPECT_FALSE(window->RecordChanged());

    // Saving straight from the field applies the same rule; the amount may be changed.
    click("cmdEditRecord");
    type("Beløp", "-1100");
    // The ticker is typed without leaving the field, so its rule is first applied by the save,
    // before the edit question.
    typeOnly("Ticker", "ork");
    prompter().expect("cash.edit", Answer::Yes);
    click("cmdSaveRecord");
    EXPECT_EQ(prompter().messages, QStringList({kTickerProtectedMessage, kEditCashEntryQuestion}));
    // The stored symbol stays and the new amount is saved, formatted as "-1 100,00".
    EXPECT_EQ(ledger(), QStringList{"K1|NHY|01.03.2003|-1 100,00|Kjøp av aksjer"});
}

TEST_F(CashWindowTest, TickerIsUpperCasedAndNamedAndChosenFromTheList)
{
    addSecurity("NHY", "Norsk Hydro");
    addSecurity("ORK", "Orkla");
    addManualEntry("T1", {}, "01.03.2003", "100");
    open();
    click("cmdViewRecord");

    // Leaving the field upper-cases the symbol and looks up the security's name.
    type("Ticker", "nhy", "Dato");
    EXPECT_EQ(text("Ticker"), "NHY");
    EXPECT_EQ(text("Navn"), "Norsk Hydro");

    // Choosing from the list copies the symbol, shows its name and goes on to Dato.
    auto *combo = child<QComboBox>("TickerCombo");
    dropDown(combo);
    QStringList listed;
    for (int i = 0; i < combo->count(); ++i)
        listed << combo->itemText(i);
    EXPECT_EQ(listed, QStringList({"NHY", "ORK"}));
    // Index 1 is ORK, the second of the listed symbols.
    emit combo->activated(1);
    EXPECT_EQ(text("Ticker"), "ORK");
    EXPECT_EQ(text("Navn"), "Orkla");
    EXPECT_EQ(QApplication::focusWidget(), field("Dato"));

    // For a new entry the symbol is upper-cased and no name is shown.
    prompter().expect("main.recordChanged", Answer::No);
    click("cmdNewRecord");
    type("Ticker", "ork", "Dato");
    EXPECT_EQ(text("Ticker"), "ORK");
    EXPECT_EQ(text("Navn"), "");

    // A text in Dato that is no date keeps the cursor there.
    type("Dato", "31.02.xx", "Beløp");
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), field("Dato"));
    EXPECT_EQ(text("Dato"), "31.02.xx");
}

TEST_F(CashWindowTest, DeletingShowsTheNeighbouringEntry)
{
    for (const char *number : {"T1", "T2", "T3"})
        addManualEntry(number, {}, "01.03.2003", "100");
    frmTransaksjon *window = open();
    click("cmdViewRecord");
    click("cmdNextRecord");

    struct Step {
        QString shownAfter;
        QString positionAfter;
        int modeAfter;
    };
    // The second of three goes, then the first of two, then the last one.
    for (const Step &step : {Step{"T1", "1/2", RecordWindow::ViewMode}, Step{"T3", "1/1", RecordWindow::ViewMode},
                             Step{"", "/", RecordWindow::NewMode}}) {
        click("cmdEditRecord");
        prompter().expect("cash.delete", Answer::Yes);
        click("cmdDeleteRecord");
        EXPECT_EQ(text("Transnummer"), step.shownAfter);
        EXPECT_EQ(position(window), step.positionAfter);
        EXPECT_EQ(window->p_MaintainValue, step.modeAfter);
        // The main window's commands follow the window's mode.
        EXPECT_FALSE(button("cmdDeleteRecord")->isEnabled());
        EXPECT_EQ(button("cmdNextRecord")->isEnabled(), step.modeAfter == RecordWindow::ViewMode);
    }
    EXPECT_EQ(ledger(), QStringList());
    EXPECT_EQ(text("Balanse"), "0,00");
}

TEST_F(CashWindowTest, SeekNarrowsTheEntriesOrSaysNothingWasFound)
{
    addManualEntry("T1", "ORK", "01.03.2003", "100");
    addManualEntry("T2", "NHY", "02.03.2003", "200");
    addManualEntry("T3", "NHY", "03.03.2003", "300");
    frmTransaksjon *window = open();

    // "nhy" matches in either case, so two of the three entries (T2 and T3) remain and T2 is shown
    // at 1/2.
    prompter().expectInput("cash.seek", QStringLiteral("nhy"));
    click("cmdSeekRecord");
    EXPECT_EQ(prompter().messages, QStringList{kCashSeekPrompt});
    EXPECT_EQ(position(window), "1/2");
    EXPECT_EQ(text("Transnummer"), "T2");
    EXPECT_EQ(window->p_MaintainValue, RecordWindow::ViewMode);
    EXPECT_TRUE(button("cmdNextRecord")->isEnabled());

    prompter().messages.clear();
    prompter().expectInput("cash.seek", QStringLiteral("xyz"));
    click("cmdSeekRecord");
    // A term with no hits is reported upper-cased, and the earlier narrowed set stays at 1/2.
    EXPECT_EQ(prompter().messages, QStringList({kCashSeekPrompt, "Det finnes ingen poster som inneholder XYZ."}));
    EXPECT_EQ(position(window), "1/2");
}

TEST_F(CashWindowTest, ClosingWithChangesAsksAndKeepsWhatASaveRefused)
{
    QPointer<frmTransaksjon> window = open();
    type("Transnummer", "T9");

    // Cancel keeps the window open with the change.
    prompter().expect("record.changed", Answer::Cancel);
    item("&Fil", "&Lukk")->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(window && window->isVisible());

    // Yes saves; without a date the save is refused and the window stays with the text.
    prompter().messages.clear();
    // Yes tries to save; with no date the save is refused, and the window stays open with its
    // text.
    prompter().expect("record.changed", Answer::Yes);
    item("&Fil", "&Lukk")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(prompter().messages,
              QStringList({kWindowQuestion,
                           "Kan ikke lagre posten. Du må ha lovlig dato i Dato-feltet for å lagre transaksjonen"}));
    ASSERT_TRUE(window && window->isVisible());
    EXPECT_EQ(text("Transnummer"), "T9");

    prompter().expect("record.changed", Answer::No);
    item("&Fil", "&Lukk")->trigger();
    // The closed window is deleted later, so the deferred deletes are flushed before the QPointer
    // is checked for null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window, nullptr);
    // The record toolbar is hidden once no record window is left.
    EXPECT_FALSE(recordToolbarShown());
}

TEST_F(CashWindowTest, AFailedWriteIsReportedAndKeepsTheForm)
{
    open();
    type("Transnummer", "T1");
    type("Dato", "01.03.2003");
    type("Beløp", "100");
    // Dropping the table makes the write fail in the database rather than in the window's own
    // checks.
    db().execute(QStringLiteral("DROP TABLE ") + quoted(db::Transaksjon::table));
    click("cmdSaveRecord");
    ASSERT_EQ(prompter().messages.size(), 1);
    EXPECT_TRUE(prompter().messages.first().startsWith("Kan ikke lagre posten. ")) << prompter().messages.first().toStdString();
    // The message must carry more than the prefix, namely the reason the write failed.
    EXPECT_GT(prompter().messages.first().size(), QStringLiteral("Kan ikke lagre posten. ").size());
    EXPECT_EQ(text("Transnummer"), "T1");
    // Beløp was formatted when the focus left it, and the refused save keeps the form as it was.
    EXPECT_EQ(text("Beløp"), "100,00");
}
