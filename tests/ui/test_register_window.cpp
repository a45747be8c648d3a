/*
 * Drives the securities register window through the main shell as a user would: it clicks its
 * button, types into fields while moving focus, presses the record commands and answers scripted
 * prompts. The fixture helpers store securities through SaveSecurity directly, so a test can start
 * with records already in place. They also read saved columns back with a parameterised query on
 * the portfolio database. Most checks pair what the window shows (field text, record position,
 * panel message, maintain mode) with what reached the table. Many reactions happen when a field is
 * entered or left, so every focus change is followed by processing pending events.
 */
#include "ShellFixture.h"

#include "data/Schema.h"
#include "register/Register.h"
#include "register/RiskHistory.h"
#include "register/frmVerdipapir.h"
#include "shell/RecordStatusBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

class RegisterWindowTest : public ShellTest {
protected:
    // Clicks the shell's register button and looks the window up by object name; returns null if
    // no window with that name was created.
    frmVerdipapir *open()
    {
        button(QStringLiteral("cmdVerdipapir"))->click();
        // Lets the shell finish reacting to the click before the window is looked up.
        QApplication::processEvents();
        return main.findChild<frmVerdipapir *>(QStringLiteral("frmVerdipapir"));
    }

    // Stores a security as the register's save does.
    void store(const QString &symbol, const QString &name, const QString &kurs = {}, const QString &kursDato = {})
    {
        // Only the four given fields are set; everything else keeps the values NewRegisterRecord
        // supplies, and price and price date default to empty.
        RegisterRecord form = NewRegisterRecord();
        form.Ticker = symbol;
        form.Beskrivelse = name;
        form.Kurs = kurs;
        form.KursDato = kursDato;
        // An ASSERT inside a void helper only returns from the helper, so a failed save marks the
        // test failed but the calling test body keeps running.
        ASSERT_EQ(SaveSecurity(session(), form, nullptr, false).step, SaveStep::Saved);
    }

    QLineEdit *field(const QString &name) { return child<QLineEdit>(name); }
    QComboBox *ticker() { return child<QComboBox>(QStringLiteral("Ticker")); }

    // Puts the focus into the field, replaces its text by typing, and leaves it for `next`.
    void type(QWidget *into, const QString &text, QWidget *next)
    {
        // Focus is set and events are processed first so the field's focus-in handling runs before
        // the text is replaced, as a user entering the field would trigger it.
        into->setFocus();
        QApplication::processEvents();
        // For a combo the editor is its line edit, so the combo is assumed editable; any other
        // widget passed in is treated as a QLineEdit.
        if (auto *combo = qobject_cast<QComboBox *>(into))
            combo->lineEdit()->clear();
        else
            static_cast<QLineEdit *>(into)->clear();
        // Typing key by key, rather than setText, lets per-key handling such as upper-casing act
        // on each character.
        QTest::keyClicks(into, text);
        // Moving the focus to `next` is what fires the field's leave handling (formatting,
        // validation, jumps, renames), and the events processed afterwards let it finish.
        next->setFocus();
        QApplication::processEvents();
    }

    void click(const QString &name) { button(name)->click(); }

    // Joins the status bar's record number and record count as "number/count", for example "2/5";
    // when both labels are empty the result is just "/".
    QString position(frmVerdipapir *window)
    {
        return window->recordStatus()->findChild<QLabel *>("RecordNumber")->text() + "/" +
               window->recordStatus()->findChild<QLabel *>("RecordCount")->text();
    }
    QString panelMessage(frmVerdipapir *window)
    {
        return window->recordStatus()->findChild<QLabel *>("RecordMessage")->text();
    }

    QVariant stored(const QString &symbol, const QString &column)
    {
        // Identifiers are quoted and the symbol is bound as a parameter, so symbols with non-ASCII
        // letters need no escaping; the tests read a null result as no row with that symbol.
        return portfolio.db().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                         .arg(quoted(column), quoted(db::Verdipapir2::table),
                                              quoted(db::Verdipapir2::TICKER)),
                                     {symbol});
    }
};

} // namespace

// A fresh window is a blank new record that takes over the shell's record toolbar and puts the
// cursor in the symbol combo.
TEST_F(RegisterWindowTest, OpensEmptyForANewSecurityAndClaimsTheRecordCommands)
{
    frmVerdipapir *window = open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Vedlikehold Verdipapir");
    EXPECT_EQ(window->p_MaintainValue, RecordWindow::NewMode);
    EXPECT_EQ(main.CurrentRecordForm(), window);
    EXPECT_TRUE(recordToolbarShown());
    EXPECT_EQ(QApplication::focusWidget(), ticker());
    EXPECT_EQ(child<QComboBox>("Aksjetype")->currentText(), kDefaultShareType);
    EXPECT_EQ(field("txtSkattKode")->text(), "");
    // The risk list stays hidden while the history is empty; the risk test shows it once entries
    // exist.
    EXPECT_FALSE(child<QListWidget>("RiskListe")->isVisible());
    EXPECT_TRUE(child<QPushButton>("knappOppdaterTickers")->isEnabled());
    EXPECT_TRUE(QFontInfo(child<QListWidget>("RiskListe")->font()).fixedPitch());
}

TEST_F(RegisterWindowTest, SymbolIsUpperCasedAndKeptWithinFifteenCharacters)
{
    open();
    // Upper-casing covers non-ASCII letters too, so "ø" becomes "Ø".
    type(ticker(), QStringLiteral("nhy.øl"), field("Beskrivelse"));
    EXPECT_EQ(ticker()->currentText(), "NHY.ØL");

    // Too long: the text the field was entered with comes back.
    type(ticker(), QStringLiteral("abcdefghijklmnop"), field("Beskrivelse"));
    // "abcdefghijklmnop" has sixteen letters, one over the limit; being message 0 also shows the
    // first, valid entry raised no prompt.
    EXPECT_EQ(prompter().messages.value(0), kMaxTickerMessage);
    EXPECT_EQ(ticker()->currentText(), "NHY.ØL");
}

TEST_F(RegisterWindowTest, LeavingKursFormatsItAndDatesAChangedPrice)
{
    store(QStringLiteral("NHY"), QStringLiteral("Norsk Hydro"), QStringLiteral("350"), QStringLiteral("01.08.2003"));
    // One row per way of leaving the price field, checked after leaving it for the description.
    struct Case {
        const char *typed;  // nullptr: the price is left as it is
        QString kurs;
        QString kursDato;
        bool focusOnKursDato;
    };
    // Untouched and retyped-equal prices only get the four-decimal format and keep 01.08.2003; a
    // real change (350 to 352,5) also stamps 15.08.2003, the window's today under this fixture,
    // and moves focus to the date so it can be corrected.
    const Case cases[] = {
        {nullptr, "350,0000", "01.08.2003", false},
        {"350", "350,0000", "01.08.2003", false},
        {"352,5", "352,5000", "15.08.2003", true},
    };
    open();
    for (const Case &c : cases) {
        // Each round seeks NHY again so the form starts from the stored price 350, since no round
        // saves.
        prompter().expectInput("register.seek", QStringLiteral("NHY"));
        click("cmdSeekRecord");
        ASSERT_EQ(ticker()->currentText(), "NHY");
        QLineEdit *kurs = field("Kurs");
        kurs->setFocus();
        QApplication::processEvents();
        // On entry the field shows the price as stored ("350"), not the formatted "350,0000".
        EXPECT_EQ(kurs->text(), "350");
        if (c.typed) {
            kurs->clear();
            QTest::keyClicks(kurs, QString::fromLatin1(c.typed));
        }
        field("Beskrivelse")->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(kurs->text(), c.kurs) << c.typed;
        EXPECT_EQ(field("KursDato")->text(), c.kursDato) << c.typed;
        EXPECT_EQ(QApplication::focusWidget() == field("KursDato"), c.focusOnKursDato) << c.typed;
    }

    // A new security without a price date gets today's date on passing the price.
    prompter().expect("main.recordChanged", Answer::No);
    // The last case left an unsaved price change, so the new-record command asks first; No
    // discards it.
    click("cmdNewRecord");
    // The new record has no price date, so passing the price fills in today.
    type(field("Kurs"), QStringLiteral("12"), field("Beskrivelse"));
    EXPECT_EQ(field("KursDato")->text(), "15.08.2003");
}

TEST_F(RegisterWindowTest, ChoosingAShareTypeSetsItsTaxCode)
{
    open();
    auto *type = child<QComboBox>("Aksjetype");
    const int foreign = type->findText(QStringLiteral("Utenlandske aksjer"));
    ASSERT_GE(foreign, 0);
    type->setCurrentIndex(foreign);
    // setCurrentIndex does not emit textActivated, so the signal is emitted by hand to act as a
    // choice from the list.
    emit type->textActivated(type->currentText());
    EXPECT_EQ(field("txtSkattKode")->text(), "C");

    // A typed text that is no share type leaves the code.
    type->setFocus();
    type->lineEdit()->clear();
    // "Frimerker" is not among the share types, so leaving the combo must keep the tax code C set
    // above.
    QTest::keyClicks(type, QStringLiteral("Frimerker"));
    field("Beskrivelse")->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(field("txtSkattKode")->text(), "C");
}

TEST_F(RegisterWindowTest, RiskButtonsEditTheHistoryShownInTheList)
{
    open();
    // Amount and date are typed into the entry fields before knappInsertRisk adds them as one
    // history entry.
    type(field("Riskbeløp"), QStringLiteral("12,5"), field("Riskdato"));
    type(field("Riskdato"), QStringLiteral("01.01.2003"), field("Riskbeløp"));
    child<QPushButton>("knappInsertRisk")->click();
    // Inserting the same date and amount again adds nothing, so after three inserts the list holds
    // two entries.
    child<QPushButton>("knappInsertRisk")->click();
    type(field("Riskbeløp"), QStringLiteral("-3,25"), field("Riskdato"));
    type(field("Riskdato"), QStringLiteral("01.01.2004"), field("Riskbeløp"));
    child<QPushButton>("knappInsertRisk")->click();

    auto *list = child<QListWidget>("RiskListe");
    auto *history = child<QLabel>("RiskHistorie");
    EXPECT_TRUE(list->isVisible());
    // The label keeps the history as "date : amount;" pairs, one per entry, while the list shows
    // each entry as a readable line.
    EXPECT_EQ(history->text(), "01.01.2003 : 12,5;01.01.2004 : -3,25;");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "Risk Dato : 01.01.2003   Risk Beløp : 12,5");

    // Deleting removes the selected list entry and its pair from the history label together.
    list->item(0)->setSelected(true);
    child<QPushButton>("knappSlettRisk")->click();
    EXPECT_EQ(history->text(), "01.01.2004 : -3,25;");
    EXPECT_EQ(list->count(), 1);

    field("Riskdato")->clear();
    child<QPushButton>("knappInsertRisk")->click();
    // A missing date stops the insert with a message; being message 0 shows the inserts before
    // raised none.
    EXPECT_EQ(prompter().messages.value(0), kRiskDateMissingMessage);
}

TEST_F(RegisterWindowTest, ANumberFieldShowsItsFormatButSavesWhatWasTyped)
{
    store(QStringLiteral("NHY"), QStringLiteral("Norsk Hydro"));
    frmVerdipapir *window = open();
    prompter().expectInput("register.seek", QStringLiteral("NHY"));
    click("cmdSeekRecord");
    click("cmdEditRecord");
    ASSERT_EQ(window->p_MaintainValue, RecordWindow::EditMode);
    type(field("Pålydende"), QStringLiteral("1,098"), field("Beskrivelse"));
    // Leaving the field shows two decimals, 1,098 rounded to 1,10, but the typed value is kept
    // behind the display.
    EXPECT_EQ(field("Pålydende")->text(), "1,10");
    // Passing through the field again keeps the typed value behind the display.
    type(field("Beskrivelse"), QStringLiteral("Norsk Hydro ASA"), field("Pålydende"));
    EXPECT_EQ(field("Pålydende")->text(), "1,098");
    field("Beskrivelse")->setFocus();
    QApplication::processEvents();
    // A save in edit mode asks for confirmation, answered Yes here.
    prompter().expect("register.change", Answer::Yes);
    click("cmdSaveRecord");
    // The stored value is the typed 1.098, not the displayed 1,10.
    EXPECT_DOUBLE_EQ(stored("NHY", db::Verdipapir2::PÅLYDENDE).toDouble(), 1.098);
}

TEST_F(RegisterWindowTest, RecordCommandsCreateBrowseRenameAndDelete)
{
    frmVerdipapir *window = open();

    // New securities: each save empties the form for the next one.
    for (const auto &[symbol, name] : {std::pair{"nhy", "Norsk Hydro"}, std::pair{"stl", "Statoil"}}) {
        // Symbols are typed in lower case and stored upper-cased.
        type(ticker(), QString::fromLatin1(symbol), field("Beskrivelse"));
        type(field("Beskrivelse"), QString::fromLatin1(name), field("Foretagsnummer"));
        click("cmdSaveRecord");
        EXPECT_EQ(ticker()->currentText(), "");
        EXPECT_EQ(window->p_MaintainValue, RecordWindow::NewMode);
    }
    EXPECT_EQ(stored("NHY", db::Verdipapir2::BESKRIVELSE).toString(), "Norsk Hydro");
    // Saving a new record asks nothing; joined messages show in the failure output if any
    // appeared.
    EXPECT_TRUE(prompter().messages.isEmpty()) << prompter().messages.join("|").toStdString();

    // Browse the register sorted by symbol, to the last security.
    child<QCheckBox>("Alfabetisk")->click();
    EXPECT_EQ(window->p_MaintainValue, RecordWindow::ViewMode);
    // The count may include securities the fixture already holds, so positions are checked against
    // it rather than against two.
    const QString count = position(window).section('/', 1);
    click("cmdLastRecord");
    EXPECT_EQ(ticker()->currentText(), "STL");
    EXPECT_EQ(position(window), count + "/" + count);
    click("cmdPrevRecord");
    EXPECT_EQ(ticker()->currentText(), "NHY");
    EXPECT_TRUE(button("cmdNextRecord")->isEnabled());
    // Delete is only offered in edit mode, as the next step shows.
    EXPECT_FALSE(button("cmdDeleteRecord")->isEnabled());

    // Edit mode: a new symbol renames the security after the question.
    click("cmdEditRecord");
    EXPECT_EQ(window->p_MaintainValue, RecordWindow::EditMode);
    EXPECT_TRUE(button("cmdDeleteRecord")->isEnabled());
    prompter().expect("register.rename", Answer::Yes);
    // Leaving the symbol field with a new symbol asks straight away; with Yes the row moves to
    // NHY2 at once, so no unsaved change remains.
    type(ticker(), QStringLiteral("nhy2"), field("Beskrivelse"));
    EXPECT_EQ(prompter().messages.value(0), "Vil du endre kode fra NHY til NHY2?");
    EXPECT_EQ(ticker()->currentText(), "NHY2");
    EXPECT_EQ(stored("NHY2", db::Verdipapir2::BESKRIVELSE).toString(), "Norsk Hydro");
    EXPECT_TRUE(stored("NHY", db::Verdipapir2::BESKRIVELSE).isNull());
    EXPECT_FALSE(window->RecordChanged());

    // An edit saved in edit mode stays on the record.
    type(field("Beskrivelse"), QStringLiteral("Norsk Hydro ASA"), field("Foretagsnummer"));
    prompter().expect("register.change", Answer::Yes);
    click("cmdSaveRecord");
    // Message 0 was the rename question, so the save question is message 1.
    EXPECT_EQ(prompter().messages.value(1), "Vil du endre denne posten?");
    EXPECT_EQ(stored("NHY2", db::Verdipapir2::BESKRIVELSE).toString(), "Norsk Hydro ASA");
    EXPECT_EQ(ticker()->currentText(), "NHY2");

    // Delete: the record before it is shown, or the next one when it was the first.
    const int before = position(window).section('/', 0, 0).toInt();
    // Example: deleting the record at position 3 shows position 2; deleting position 1 shows
    // position 1, the record that followed.
    const int after = before > 1 ? before - 1 : 1;
    prompter().expect("register.delete", Answer::Yes);
    click("cmdDeleteRecord");
    EXPECT_EQ(prompter().messages.value(2), "Vil du virkelig slette denne posten?");
    EXPECT_TRUE(stored("NHY2", db::Verdipapir2::BESKRIVELSE).isNull());
    EXPECT_EQ(position(window), QString::number(after) + "/" + QString::number(count.toInt() - 1));
    EXPECT_EQ(window->p_MaintainValue, RecordWindow::ViewMode);
    // Exactly three prompts in all: rename, change and delete.
    EXPECT_EQ(prompter().messages.size(), 3) << prompter().messages.join("|").toStdString();
}

TEST_F(RegisterWindowTest, SeekNarrowsToTheMatchesUntilViewRecords)
{
    store(QStringLiteral("NHY"), QStringLiteral("Norsk Hydro"));
    store(QStringLiteral("STL"), QStringLiteral("Statoil"));
    frmVerdipapir *window = open();

    // A seek word that is no symbol is searched in the names; the single match narrows the
    // register to 1/1 and the panel says so.
    prompter().expectInput("register.seek", QStringLiteral("hydro"));
    click("cmdSeekRecord");
    EXPECT_EQ(ticker()->currentText(), "NHY");
    EXPECT_EQ(position(window), "1/1");
    EXPECT_EQ(panelMessage(window), "Søkeord funnet i navn, velg se poster for å oppheve søk");
    EXPECT_EQ(window->p_MaintainValue, RecordWindow::ViewMode);

    // An unknown seek word gives a message and leaves the shown record and the narrowing in place.
    prompter().expectInput("register.seek", QStringLiteral("XYZ"));
    click("cmdSeekRecord");
    EXPECT_EQ(prompter().messages.last(), kSymbolMissingMessage);
    EXPECT_EQ(ticker()->currentText(), "NHY");

    // View records lifts the narrowing, clears the panel and shows the first of all records.
    click("cmdViewRecord");
    EXPECT_EQ(panelMessage(window), "");
    EXPECT_EQ(position(window).section('/', 0, 0), "1");
    EXPECT_GE(position(window).section('/', 1).toInt(), 2);
}

TEST_F(RegisterWindowTest, TypingASymbolOutsideEditModeJumpsToIt)
{
    store(QStringLiteral("NHY"), QStringLiteral("Norsk Hydro"));
    store(QStringLiteral("STL"), QStringLiteral("Statoil"));
    frmVerdipapir *window = open();
    prompter().expectInput("register.seek", QStringLiteral("NHY"));
    click("cmdSeekRecord");

    // Outside edit mode a typed symbol loads that security instead of renaming; the position stays
    // 1/1.
    type(ticker(), QStringLiteral("stl"), field("Beskrivelse"));
    EXPECT_EQ(field("Beskrivelse")->text(), "Statoil");
    EXPECT_EQ(position(window), "1/1");

    // An unknown symbol puts the shown one back and leaves the window without a result set.
    type(ticker(), QStringLiteral("XYZ"), field("Beskrivelse"));
    EXPECT_EQ(ticker()->currentText(), "STL");
    EXPECT_EQ(window->p_MaintainValue, RecordWindow::NewMode);
    EXPECT_EQ(position(window), "/");

    // Choosing from the symbol list, filled with the registered symbols in order, shows that one.
    ticker()->setFocus();
    // Opening the popup fills the combo with the registered symbols, NHY directly before STL.
    ticker()->showPopup();
    QApplication::processEvents();
    const int nhy = ticker()->findText(QStringLiteral("NHY"));
    ASSERT_GE(nhy, 0);
    EXPECT_EQ(ticker()->itemText(nhy + 1), "STL");
    ticker()->view()->setCurrentIndex(ticker()->model()->index(nhy, 0));
    // Return on the view accepts the choice as a user would, which loads NHY.
    QTest::keyClick(ticker()->view(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(field("Beskrivelse")->text(), "Norsk Hydro");
    EXPECT_EQ(position(window), "1/1");

    // Leaving the field after the choice is no jump: the text already names the record shown.
    field("Beskrivelse")->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(position(window), "1/1");
    EXPECT_EQ(ticker()->currentText(), "NHY");
}

TEST_F(RegisterWindowTest, NewRecordOnAChangedRecordAsksAndCancelKeepsTheTyping)
{
    store(QStringLiteral("NHY"), QStringLiteral("Norsk Hydro"));
    open();
    prompter().expectInput("register.seek", QStringLiteral("NHY"));
    click("cmdSeekRecord");
    type(field("Beskrivelse"), QStringLiteral("Hydro"), field("Foretagsnummer"));

    // Cancel aborts the new-record command and keeps the edited description on screen.
    prompter().expect("main.recordChanged", Answer::Cancel);
    click("cmdNewRecord");
    EXPECT_EQ(prompter().messages.last(), "Posten er endret. \nVil du lagre endringene?");
    EXPECT_EQ(field("Beskrivelse")->text(), "Hydro");

    // No drops the edit and empties the form; the stored description stays "Norsk Hydro".
    prompter().expect("main.recordChanged", Answer::No);
    click("cmdNewRecord");
    EXPECT_EQ(field("Beskrivelse")->text(), "");
    EXPECT_EQ(stored("NHY", db::Verdipapir2::BESKRIVELSE).toString(), "Norsk Hydro");
}

TEST_F(RegisterWindowTest, SavingWithTheCursorInSymbolRenamesWithTheQuestionAndItsCascade)
{
    using namespace db::Verdipapir2;
    store(QStringLiteral("NHY"), QStringLiteral("Norsk Hydro"));
    // The same database handle is used for the raw inserts and updates and for the cascade checks.
    Database &aksje = portfolio.db();
    // A cash entry under the symbol, left by a sale whose lot is gone.
    aksje.execute(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES ('S1', 'NHY', 1000)")
                      .arg(quoted(db::Transaksjon::table), quoted(db::Transaksjon::Transnummer),
                           quoted(db::Transaksjon::Ticker), quoted(db::Transaksjon::Beløp)));
    // With no WHERE clause every security row gets this link type and link string; the string
    // carries the symbol NHY, which the rename must rewrite.
    aksje.execute(QStringLiteral("UPDATE %1 SET %2 = 'Falcon', %3 = 'wintick|rt!NHY&OS.{Last,Bid,Ask}'")
                      .arg(quoted(table), quoted(LinkType), quoted(LinkString)));
    const auto cashTicker = [&] {
        return aksje.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 'S1'")
                                .arg(quoted(db::Transaksjon::Ticker), quoted(db::Transaksjon::table),
                                     quoted(db::Transaksjon::Transnummer)));
    };
    // Types into the symbol combo but keeps the focus there, so the rename is only handled when
    // the record is saved.
    const auto typeWithoutLeaving = [&](const QString &text) {
        ticker()->setFocus();
        QApplication::processEvents();
        ticker()->lineEdit()->clear();
        QTest::keyClicks(ticker(), text);
    };
    frmVerdipapir *window = open();
    prompter().expectInput("register.seek", QStringLiteral("NHY"));
    click("cmdSeekRecord");
    click("cmdEditRecord");
    // Clears the prompts from the seek so the indices below count from the symbol edits.
    prompter().messages.clear();

    // Blanks around the symbol make no other symbol: leaving the field asks nothing.
    type(ticker(), QStringLiteral("  nhy "), field("Beskrivelse"));
    // Surrounding blanks are trimmed and the result upper-cased, giving the current NHY, so
    // nothing is asked.
    EXPECT_EQ(ticker()->currentText(), "NHY");
    EXPECT_TRUE(prompter().messages.isEmpty()) << prompter().messages.join("|").toStdString();

    // Blanks only are refused, and the symbol comes back.
    type(ticker(), QStringLiteral("   "), field("Beskrivelse"));
    // Blanks only are refused with a message and the old symbol is put back.
    EXPECT_EQ(prompter().messages, QStringList{kEmptyRenameMessage});
    EXPECT_EQ(ticker()->currentText(), "NHY");

    // Saved with the cursor still in Symbol: the rename asks and takes the cash entry and the
    // link along.
    typeWithoutLeaving(QStringLiteral("nhx"));
    prompter().expect("register.rename", Answer::Yes);
    prompter().expect("register.change", Answer::Yes);
    click("cmdSaveRecord");
    // Message 0 is the blanks-only message; the rename question comes before the save question.
    EXPECT_EQ(prompter().messages.mid(1),
              (QStringList{"Vil du endre kode fra NHY til NHX?", "Vil du endre denne posten?"}));
    EXPECT_EQ(ticker()->currentText(), "NHX");
    EXPECT_EQ(stored("NHX", BESKRIVELSE).toString(), "Norsk Hydro");
    EXPECT_TRUE(stored("NHY", BESKRIVELSE).isNull());
    // The cash entry with no lot behind it still follows the rename to NHX.
    EXPECT_EQ(cashTicker().toString(), "NHX");
    // The symbol inside the link string is replaced, both in the form and in the stored row.
    EXPECT_EQ(field("LinkString")->text(), "wintick|rt!NHX&OS.{Last,Bid,Ask}");
    EXPECT_EQ(stored("NHX", LinkString).toString(), "wintick|rt!NHX&OS.{Last,Bid,Ask}");
    EXPECT_FALSE(window->RecordChanged());

    // No to the rename keeps the symbol everywhere; the other fields are saved.
    type(field("Beskrivelse"), QStringLiteral("Norsk Hydro ASA"), field("Foretagsnummer"));
    typeWithoutLeaving(QStringLiteral("nhz"));
    // No keeps NHX in the combo and the database, but the save still goes ahead for the edited
    // description.
    prompter().expect("register.rename", Answer::No);
    prompter().expect("register.change", Answer::Yes);
    click("cmdSaveRecord");
    // Messages 1 and 2 belong to the earlier save, so this save's pair starts at 3.
    EXPECT_EQ(prompter().messages.mid(3),
              (QStringList{"Vil du endre kode fra NHX til NHZ?", "Vil du endre denne posten?"}));
    EXPECT_EQ(ticker()->currentText(), "NHX");
    EXPECT_EQ(stored("NHX", BESKRIVELSE).toString(), "Norsk Hydro ASA");
    EXPECT_TRUE(stored("NHZ", BESKRIVELSE).isNull());
    EXPECT_EQ(cashTicker().toString(), "NHX");
    EXPECT_EQ(window->p_MaintainValue, RecordWindow::EditMode);
    EXPECT_FALSE(window->RecordChanged());
}

TEST_F(RegisterWindowTest, AlphabeticalOrderPutsTheNorwegianLettersAfterZ)
{
    // Symbols go in unsorted so that only the register's ordering can produce the expected list.
    for (const char *symbol : {"ÅLF", "ZZ", "ØL", "AAPL", "ÆØ", "ABC"})
        store(QString::fromUtf8(symbol), QStringLiteral("Selskap"));
    // Expected order: A to Z, then Æ, Ø, Å, as in the Norwegian alphabet.
    const QStringList alphabetical = {"AAPL", "ABC", "ZZ", "ÆØ", "ØL", "ÅLF"};
    frmVerdipapir *window = open();

    child<QCheckBox>("Alfabetisk")->click();
    QStringList browsed{ticker()->currentText()};
    // The loop bound re-reads the record count, and equality with six entries needs the register
    // to hold just these six securities.
    for (int i = 1; i < position(window).section('/', 1).toInt(); ++i) {
        click("cmdNextRecord");
        browsed << ticker()->currentText();
    }
    EXPECT_EQ(browsed, alphabetical);

    // The popup list must use the same order as browsing.
    ticker()->setFocus();
    ticker()->showPopup();
    QApplication::processEvents();
    QStringList listed;
    for (int i = 0; i < ticker()->count(); ++i)
        listed << ticker()->itemText(i);
    ticker()->hidePopup();
    EXPECT_EQ(listed, alphabetical);
}
