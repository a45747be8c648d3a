/*
 * Drives the purchase window frmKjop through the main shell as a user would. The fixture seeds two
 * securities, opens the window from the Fil menu's open-window submenu, types into named line
 * edits and clicks record toolbar buttons. It then reads back field texts, prompter messages and
 * what the database holds. The window computes and checks values when a field is entered or left,
 * so every helper moves focus and processes events before the next step. Answers to questions are
 * queued on the prompter before the click that asks them. Messages are cleared between steps so
 * each assertion sees only its own step's messages.
 */
#include "PortfolioBuilder.h"
#include "ShellFixture.h"

#include "data/Conversions.h"
#include "data/Schema.h"
#include "shell/RecordStatusBar.h"
#include "transactions/CashLedger.h"
#include "transactions/Lots.h"
#include "transactions/Sales.h"
#include "transactions/frmKjop.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Compared with the prompter's messages, so it must match the window's own question exactly. It
// differs by one word from the main window's question used in the record-command tests.
const QString kEditQuestion = QStringLiteral("Posten er endret. \nVil du lagre endringer?");

class PurchaseWindowTest : public ShellTest {
protected:
    PurchaseWindowTest()
    {
        // Every test starts with these two securities: one with a register price, used to check
        // that leaving Ticker fills Kurs, and one without a price.
        PortfolioBuilder(session()).security("NHY", "Norsk Hydro", "123,5").security("ORK", "Orkla");
    }

    // Returns null when the window did not open. The window's object name is looked up with "ø",
    // unlike its class name.
    frmKjop *open()
    {
        QAction *entry = openMenuEntry("Aksjekjøp...");
        EXPECT_TRUE(entry && entry->isEnabled());
        if (entry)
            entry->trigger();
        // Lets the triggered action create and show the window before it is looked up.
        QApplication::processEvents();
        return main.findChild<frmKjop *>("frmKjøp");
    }

    // Matches the caption exactly, including its "...". Returns null when either the submenu or
    // the entry is missing.
    QAction *openMenuEntry(const QString &caption)
    {
        QAction *openMenu = item("&Fil", "&Åpne vindu");
        if (openMenu && openMenu->menu())
            for (QAction *action : openMenu->menu()->actions())
                if (action->text() == caption)
                    return action;
        return nullptr;
    }

    QLineEdit *field(const QString &name) { return child<QLineEdit>(name); }
    QString text(const QString &name) { return field(name)->text(); }

    // Types into a field, replacing its text, and leaves it for the next one.
    void type(const QString &name, const QString &typed, const QString &next = QStringLiteral("Transnummer"))
    {
        QLineEdit *edit = field(name);
        edit->setFocus();
        QApplication::processEvents();
        // Selecting all first makes the key clicks replace the old text. Moving the focus to next
        // then runs the field's leave handling. With the default next, typing into Transnummer
        // keeps the focus there, so its leave handling waits for the next field entered.
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        field(next)->setFocus();
        QApplication::processEvents();
    }

    // Only moves the focus in, which is enough to trigger the window's checks on entering a field
    // without typing anything.
    void enter(const QString &name)
    {
        field(name)->setFocus();
        QApplication::processEvents();
    }

    // A failed ASSERT here returns only from this helper, not from the calling test. Processing
    // events lets any question or refresh the click starts finish before the next check.
    void click(const QString &name)
    {
        QToolButton *tool = button(name);
        ASSERT_NE(tool, nullptr) << name.toStdString();
        ASSERT_TRUE(tool->isEnabled()) << name.toStdString();
        tool->click();
        QApplication::processEvents();
    }

    // Gives "number/count", such as "1/2". Empty labels give "/".
    QString position(frmKjop *window)
    {
        return window->recordStatus()->findChild<QLabel *>("RecordNumber")->text() + "/" +
               window->recordStatus()->findChild<QLabel *>("RecordCount")->text();
    }

    // The first FasteData row holds the brokerage settings. The computed brokerage is max(amount ×
    // prosent / 100 + gebyr, minimum). For example, with 0.05, 35 and 95, 100 000 gives 50 + 35 =
    // 85, which is raised to the 95 minimum.
    void setBrokerage(double prosent, double gebyr, double minimum)
    {
        ResultSet settings = db().openTable(db::FasteData::table);
        ASSERT_TRUE(settings.first());
        settings.edit({{db::FasteData::Kurtasje_Prosent, prosent},
                       {db::FasteData::VPS_Gebyr, gebyr},
                       {db::FasteData::Min_Kurtasje, minimum}});
    }

    // The stored lots as "Transnummer|Ticker|Antall|Kurs|Kurtasje|Rest" lines in table order.
    QStringList lots()
    {
        // Lists every lot, because the filter is empty. Rows whose six values are all empty are
        // skipped at the join check below.
        ResultSet rows = ListLots(db(), {});
        QStringList lines;
        for (bool more = rows.first(); more; more = rows.next()) {
            QStringList values;
            for (const QString &name : {db::Aksjekjøp::Transnummer, db::Aksjekjøp::Ticker, db::Aksjekjøp::Antall,
                                        db::Aksjekjøp::Kurs, db::Aksjekjøp::Kurtasje, db::Aksjekjøp::Rest})
                values << TextOrEmpty(rows.value(name));
            if (!values.join("").isEmpty())
                lines << values.join('|');
        }
        return lines;
    }

    // BalanseFørDato with an empty date. The tests expect it to fall by each saved lot's amount
    // plus brokerage.
    double balance() { return BalanseFørDato(db(), {}, session()); }

    Database &db() { return *session().MainDatabase; }
};

} // namespace

TEST_F(PurchaseWindowTest, LeavingQuantityOrPriceComputesBrokerageAndAmount)
{
    setBrokerage(0.05, 35, 95);
    open();
    struct Case {
        QString antall;
        QString kurs;
        QString kurtasje;  // typed before the quantity and price; "" computes it
        QString shownKurtasje;
        QString beløp;
    };
    const QList<Case> cases = {
        {"1000", "100", "", "95,00", "100 095,00"},         // 85 computed: the minimum counts
        {"10000", "100", "", "535,00", "1 000 535,00"},     // above the minimum
        {"2t", "100", "", "135,00", "200 135,00"},          // 2000 shares by the amount shortcut
        {"1000", "12,5", "10", "10,00", "12 510,00"},       // typed brokerage stays
    };
    for (const Case &c : cases) {
        // Clearing first makes each case compute its brokerage afresh instead of keeping the
        // previous case's value.
        field("Kurtasje")->clear();
        if (!c.kurtasje.isEmpty())
            type("Kurtasje", c.kurtasje);
        type("Antall", c.antall);
        type("Kurs", c.kurs);
        EXPECT_EQ(text("Kurtasje"), c.shownKurtasje) << c.antall.toStdString();
        EXPECT_EQ(text("Beløp"), c.beløp) << c.antall.toStdString();
        // A new lot's remainder follows its quantity.
        EXPECT_EQ(text("Rest"), text("Antall"));
    }
    // After the loop the last case shows Kurs with four decimals and Antall without grouping.
    EXPECT_EQ(text("Kurs"), "12,5000");
    EXPECT_EQ(text("Antall"), "1000");

    // With only one of quantity and price nothing is computed.
    field("Kurtasje")->clear();
    field("Kurs")->clear();
    type("Antall", "400");
    EXPECT_EQ(text("Kurtasje"), "");
    // Beløp shows "0,00" when the price is missing.
    EXPECT_EQ(text("Beløp"), "0,00");
}

// Leaving Antall computes the brokerage from the register's price that Ticker put into Kurs;
// the real price is typed afterwards.
TEST_F(PurchaseWindowTest, AComputedBrokerageFollowsThePriceTypedAfterIt)
{
    setBrokerage(0.05, 35, 95);
    open();
    type("Transnummer", "K1");
    type("Ticker", "nhy");
    ASSERT_EQ(text("Kurs"), "123,5000");
    type("Antall", "1000");
    // 1000 × 123,5 = 123 500, and × 0.05 % + 35 = 96,75, from the register price.
    EXPECT_EQ(text("Kurtasje"), "96,75");
    type("Kurs", "12,5");
    // 12 500 × 0.05 % + 35 = 41,25, which is below the minimum, so 95 applies. Beløp is 12 500 +
    // 95 = 12 595.
    EXPECT_EQ(text("Kurtasje"), "95,00");
    EXPECT_EQ(text("Beløp"), "12 595,00");
    // It follows the quantity too.
    type("Antall", "10000");
    // 125 000 × 0.05 % + 35 = 97,50.
    EXPECT_EQ(text("Kurtasje"), "97,50");
    type("Antall", "1000");
    EXPECT_EQ(text("Kurtasje"), "95,00");
    type("Dato", "1.3.2003");
    click("cmdSaveRecord");
    EXPECT_EQ(prompter().messages, QStringList());
    // The stored lot holds Kurs as 12,5 and Kurtasje as 95 without padding, and its Rest equals
    // its Antall.
    EXPECT_EQ(lots(), QStringList{"K1|NHY|1000|12,5|95|1000"});

    // A brokerage the user typed stays, whatever is typed after it.
    type("Ticker", "NHY");
    type("Antall", "1000");
    type("Kurtasje", "100");
    type("Kurs", "13");
    EXPECT_EQ(text("Kurtasje"), "100,00");
    type("Antall", "2000");
    EXPECT_EQ(text("Kurtasje"), "100,00");
}

TEST_F(PurchaseWindowTest, ASoldLotKeepsItsSymbol)
{
    PortfolioBuilder(session()).buy("K1", "NHY", "01.01.2003", "100", "10");
    frmKjop *window = open();
    click("cmdViewRecord");
    click("cmdEditRecord");
    type("Ticker", "ORK");
    // Another program sells from the lot before it is saved: the new symbol is refused.
    PortfolioBuilder(session()).sell("S1", "NHY", "01.03.2003", "30", "20");
    prompter().messages.clear();
    click("cmdSaveRecord");
    EXPECT_EQ(prompter().messages, QStringList{kSoldLotTickerMessage});
    EXPECT_EQ(window->p_MaintainValue, RecordWindow::EditMode);
    EXPECT_EQ(TextOrEmpty(FindLot(db(), "K1").value(db::Aksjekjøp::Ticker)), "NHY");
    EXPECT_EQ(TextOrEmpty(FindSaleRows(db(), "S1").value(db::Aksjesalg::Ticker)), "NHY");

    // Read again as it is stored, sold, its symbol cannot be entered.
    prompter().expect("lot.changed", Answer::No);
    click("cmdEditRecord");
    click("cmdViewRecord");
    ASSERT_EQ(text("Rest"), "70");
    click("cmdEditRecord");
    // Entering Ticker from Transnummer makes the refusal send the focus back to Transnummer.
    enter("Transnummer");
    prompter().messages.clear();
    enter("Ticker");
    EXPECT_EQ(prompter().messages, QStringList{kSoldLotTickerMessage});
    EXPECT_EQ(QApplication::focusWidget(), field("Transnummer"));
    EXPECT_EQ(text("Ticker"), "NHY");
}

TEST_F(PurchaseWindowTest, LeavingTickerFillsPriceAndNameFromTheRegister)
{
    open();
    // The symbol is upper-cased, and the register fills the price with four decimals and the name.
    type("Ticker", "nhy");
    EXPECT_EQ(text("Ticker"), "NHY");
    EXPECT_EQ(text("Kurs"), "123,5000");
    EXPECT_EQ(text("Navn"), "Norsk Hydro");

    // A security without a price leaves Kurs empty.
    type("Ticker", "ork");
    EXPECT_EQ(text("Kurs"), "");
    EXPECT_EQ(text("Navn"), "Orkla");

    // Leaving it unchanged keeps a price typed since.
    type("Kurs", "10");
    // Leaving Ticker with an unchanged symbol does not refill Kurs. The typed 10 is only
    // reformatted.
    type("Ticker", "ORK");
    EXPECT_EQ(text("Kurs"), "10,0000");

    // An unknown symbol empties all three fields.
    type("Ticker", "XYZ");
    EXPECT_EQ(prompter().messages, QStringList{kSymbolUnknownMessage});
    for (const char *name : {"Ticker", "Kurs", "Navn"})
        EXPECT_EQ(text(name), "") << name;
}

TEST_F(PurchaseWindowTest, LotsAreBoughtBrowsedAndChangedThroughTheRecordCommands)
{
    frmKjop *window = open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Kjøp av aksjer");
    EXPECT_EQ(main.CurrentFormName, "frmKjøp");
    // A fresh window is in NewMode with the focus on Transnummer, the type set to Kjøp, Beregn
    // checked and registration order selected.
    EXPECT_EQ(window->p_MaintainValue, RecordWindow::NewMode);
    EXPECT_EQ(QApplication::focusWidget(), field("Transnummer"));
    EXPECT_EQ(text("TypeKjøp"), "Kjøp");
    EXPECT_TRUE(child<QCheckBox>("Beregn")->isChecked());
    EXPECT_TRUE(child<QRadioButton>("SorterRegistrert")->isChecked());
    EXPECT_EQ(text("MaxBeløp"), "0,00");

    // With no lots, viewing shows a message and stays in NewMode.
    click("cmdViewRecord");
    EXPECT_EQ(prompter().messages, QStringList{kNoLotsMessage});
    EXPECT_EQ(window->p_MaintainValue, RecordWindow::NewMode);
    prompter().messages.clear();

    // Ticker comes before Antall and Kurs so the typed price replaces the register price. Kurtasje
    // is typed after them, so 50 stays rather than being computed.
    const auto typeLot = [&](const QString &number, const QString &dato, const QString &antall, const QString &kurs) {
        type("Transnummer", number);
        type("Ticker", "NHY");
        type("Antall", antall);
        type("Kurs", kurs);
        type("Kurtasje", "50");
        type("Dato", dato);
    };
    typeLot("K2", "1.2.2003", "50", "11");
    click("cmdSaveRecord");
    EXPECT_EQ(prompter().messages, QStringList());
    // A saved new lot clears every field for the next one.
    for (const char *name : {"Transnummer", "Ticker", "Antall", "Kurs", "Kurtasje", "Dato", "Rest", "Navn"})
        EXPECT_EQ(text(name), "") << name;
    // MaxBeløp becomes -(50 × 11 + 50) = -600 once K2 is stored.
    EXPECT_EQ(text("MaxBeløp"), "-600,00");
    typeLot("K1", "1.1.2003", "100", "10");
    click("cmdSaveRecord");
    // Lots come back in table order, so K2, saved first, is listed first.
    EXPECT_EQ(lots(), QStringList({"K2|NHY|50|11|50|50", "K1|NHY|100|10|50|100"}));
    // K2 costs 600 and K1 costs 100 × 10 + 50 = 1050, and the balance falls by both.
    EXPECT_DOUBLE_EQ(balance(), -600 - 1050);

    // A number in use is refused with the prefix of a new lot, and what was typed stays.
    typeLot("K1", "1.3.2003", "10", "12");
    click("cmdSaveRecord");
    // The refusal is the save prefix followed by the duplicate-number message. The typed number
    // stays and gets the focus.
    EXPECT_EQ(prompter().messages, QStringList{kKanIkkeLagrePrefix + kTransnummerFinnesMessage});
    EXPECT_EQ(text("Transnummer"), "K1");
    EXPECT_EQ(QApplication::focusWidget(), field("Transnummer"));
    prompter().messages.clear();

    // "Se poster" asks about the typed lot first; browsing goes by number.
    prompter().expect("record.changed", Answer::No);
    click("cmdViewRecord");
    EXPECT_EQ(prompter().messages, QStringList{kEditQuestion});
    EXPECT_EQ(window->p_MaintainValue, RecordWindow::ViewMode);
    EXPECT_EQ(position(window), "1/2");
    EXPECT_EQ(text("Transnummer"), "K1");
    EXPECT_EQ(text("Kurs"), "10,0000");
    EXPECT_EQ(text("Kurtasje"), "50,00");
    EXPECT_EQ(text("Dato"), "01.01.2003");
    // 100 × 10 + 50 brokerage.
    EXPECT_EQ(text("Beløp"), "1 050,00");
    EXPECT_EQ(text("Navn"), "Norsk Hydro");
    // Fields are read-only while viewing.
    EXPECT_TRUE(field("Antall")->isReadOnly());
    click("cmdNextRecord");
    EXPECT_EQ(text("Transnummer"), "K2");
    EXPECT_EQ(position(window), "2/2");
    prompter().messages.clear();

    // Date order shows the January lot first.
    child<QRadioButton>("SorterDato")->click();
    EXPECT_EQ(text("Transnummer"), "K1");
    EXPECT_EQ(position(window), "1/2");

    // "Endre", a new price, and "Endre" again asks and saves.
    click("cmdEditRecord");
    EXPECT_EQ(window->p_MaintainValue, RecordWindow::EditMode);
    EXPECT_FALSE(field("Kurs")->isReadOnly());
    type("Kurs", "10,5");
    // Cancel keeps edit mode and the typed price. Yes saves and returns to ViewMode.
    prompter().expect("lot.changed", Answer::Cancel);
    click("cmdEditRecord");
    EXPECT_EQ(prompter().messages, QStringList{kEditQuestion});
    EXPECT_EQ(window->p_MaintainValue, RecordWindow::EditMode);
    prompter().expect("lot.changed", Answer::Yes);
    click("cmdEditRecord");
    EXPECT_EQ(window->p_MaintainValue, RecordWindow::ViewMode);
    EXPECT_TRUE(field("Kurs")->isReadOnly());
    EXPECT_EQ(lots(), QStringList({"K2|NHY|50|11|50|50", "K1|NHY|100|10,5|50|100"}));
    // K1 now costs 100 × 10,5 + 50 = 1100, so the balance is -600 - 1100.
    EXPECT_DOUBLE_EQ(balance(), -600 - 1100);
    EXPECT_EQ(text("Beløp"), "1 100,00");

    // No drops the change and shows the stored lot again.
    click("cmdEditRecord");
    type("Kurs", "11");
    prompter().expect("lot.changed", Answer::No);
    click("cmdEditRecord");
    EXPECT_EQ(window->p_MaintainValue, RecordWindow::ViewMode);
    EXPECT_EQ(text("Kurs"), "10,5000");
    EXPECT_EQ(lots(), QStringList({"K2|NHY|50|11|50|50", "K1|NHY|100|10,5|50|100"}));

    // Unchanged, "Endre" twice asks nothing.
    prompter().messages.clear();
    click("cmdEditRecord");
    click("cmdEditRecord");
    EXPECT_EQ(prompter().messages, QStringList());
    EXPECT_EQ(window->p_MaintainValue, RecordWindow::ViewMode);

    // "Dagens" in view mode.
    child<QPushButton>("cmdDato")->click();
    EXPECT_EQ(prompter().messages, QStringList{"Du må klikke på edit-knappen for å endre dato for kjøpet."});
    EXPECT_EQ(text("Dato"), "01.01.2003");
}

TEST_F(PurchaseWindowTest, SoldLotKeepsItsFigures)
{
    // K1 is sold 30 of 100, leaving a Rest of 70. K2 stays unsold.
    PortfolioBuilder(session())
        .buy("K1", "NHY", "01.01.2003", "100", "10")
        .buy("K2", "NHY", "01.02.2003", "50", "11")
        .sell("S1", "NHY", "01.03.2003", "30", "20");
    frmKjop *window = open();
    click("cmdViewRecord");
    ASSERT_EQ(text("Transnummer"), "K1");
    EXPECT_EQ(text("Rest"), "70");

    // Locked, a sold lot keeps its number open; an unsold one does not.
    for (const char *name : {"Antall", "Ticker", "Kurs", "Kurtasje", "Dato"})
        EXPECT_TRUE(field(name)->isReadOnly()) << name;
    EXPECT_FALSE(field("Transnummer")->isReadOnly());
    EXPECT_FALSE(child<QComboBox>("TickerCombo")->isEnabled());
    click("cmdNextRecord");
    EXPECT_EQ(text("Transnummer"), "K2");
    // Locking an unsold lot locks Transnummer too, while a sold lot kept Transnummer open above.
    window->LockRecords(true);
    EXPECT_TRUE(field("Transnummer")->isReadOnly());

    click("cmdFirstRecord");
    click("cmdEditRecord");
    EXPECT_FALSE(field("Transnummer")->isReadOnly());
    // The quantity of a sold lot goes back to what is stored.
    field("Antall")->setText("200");
    enter("Antall");
    EXPECT_EQ(prompter().messages, QStringList{kSoldLotAntallMessage});
    EXPECT_EQ(text("Antall"), "100");
    EXPECT_EQ(text("Rest"), "70");
    prompter().messages.clear();

    // Nor can it take another symbol from the list.
    auto *combo = child<QComboBox>("TickerCombo");
    // The combo is filled here so that index 1 is ORK. Emitting activated stands for picking it.
    combo->addItems({"NHY", "ORK"});
    emit combo->activated(1);
    QApplication::processEvents();
    EXPECT_EQ(prompter().messages, QStringList{kSoldLotMessage});
    EXPECT_EQ(text("Ticker"), "NHY");
    EXPECT_EQ(QApplication::focusWidget(), field("Transnummer"));
    prompter().messages.clear();

    // Ctrl+Alt+F10 sets the shown remainder to the quantity; a click on Rest recomputes it.
    prompter().expect("lot.resetRest", Answer::Yes);
    // Answered Yes, the shown Rest becomes the quantity 100. A click on Rest then recomputes 70
    // from the sale and hands the focus back to Transnummer.
    QTest::keyClick(field("Transnummer"), Qt::Key_F10, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_EQ(prompter().messages.size(), 1);
    EXPECT_TRUE(prompter().messages[0].startsWith("Du har trykket koden Ctrl + Alt + F10 i kjøpsposten. \n"));
    EXPECT_EQ(text("Rest"), "100");
    QTest::mouseClick(field("Rest"), Qt::LeftButton);
    EXPECT_EQ(text("Rest"), "70");
    EXPECT_EQ(QApplication::focusWidget(), field("Transnummer"));
    prompter().messages.clear();

    // An unsold lot's remainder is emptied while its quantity is typed, and saving sets it.
    click("cmdEditRecord");
    EXPECT_EQ(prompter().messages, QStringList());
    click("cmdNextRecord");
    ASSERT_EQ(text("Transnummer"), "K2");
    click("cmdEditRecord");
    enter("Antall");
    EXPECT_EQ(text("Rest"), "");
    type("Antall", "60");
    EXPECT_EQ(text("Rest"), "");
    prompter().expect("lot.save", Answer::Yes);
    click("cmdSaveRecord");
    // Saving the changed unsold lot asks the save question. Yes fills Rest with the new quantity
    // 60 and keeps the window in EditMode.
    EXPECT_EQ(prompter().messages, QStringList{kSaveLotQuestion});
    EXPECT_EQ(text("Rest"), "60");
    EXPECT_EQ(window->p_MaintainValue, RecordWindow::EditMode);
}

TEST_F(PurchaseWindowTest, DividendLotRefusesChangesToItsFigures)
{
    // A dividend lot of 400 at 2,5 with zero brokerage.
    PortfolioBuilder(session()).buy("U1", "NHY", "01.03.2003", "400", "2,5", "0", kTypeUtbytte);
    open();
    click("cmdViewRecord");
    click("cmdEditRecord");
    ASSERT_EQ(text("TypeKjøp"), "Utbytte");
    struct Case {
        QString field;
        QString message;
        bool toTransnummer;
    };
    const QList<Case> cases = {
        {"Kurs", kDividendLotKursMessage, true},
        {"Kurtasje", kDividendLotMessage, true},
        {"Dato", kDividendLotMessage, true},
        {"Ticker", kDividendLotMessage, false},
        {"Antall", kSoldLotAntallMessage, false},
    };
    // Each case starts from Transnummer so that every field is entered freshly. Kurs, Kurtasje and
    // Dato refuse and send the focus back to Transnummer, while Ticker and Antall refuse but keep
    // the focus. Antall answers with the sold-lot message.
    for (const Case &c : cases) {
        enter("Transnummer");
        prompter().messages.clear();
        enter(c.field);
        EXPECT_EQ(prompter().messages, QStringList{c.message}) << c.field.toStdString();
        EXPECT_EQ(QApplication::focusWidget(), field(c.toTransnummer ? "Transnummer" : c.field))
            << c.field.toStdString();
    }
}

TEST_F(PurchaseWindowTest, OriginalValuesArePendingUntilTheLotIsSaved)
{
    PortfolioBuilder(session()).buy("K1", "NHY", "01.01.2003", "100", "10");
    open();
    click("cmdViewRecord");
    click("cmdEditRecord");
    // The three answers are consumed in this order by the three inputs the button asks for.
    prompter().expectInput("lot.originalKurs", "8");
    prompter().expectInput("lot.originalDato", "1.6.2001");
    prompter().expectInput("lot.originalKurtasje", "20");
    child<QPushButton>("knappOriginal")->click();
    // Shown as "kurs / dato / kurtasje" with the date written out in full, but not written to the
    // lot until it is saved.
    EXPECT_EQ(text("OriginalStr"), "8 / 01.06.2001 / 20");
    EXPECT_TRUE(FindLot(db(), "K1").value(db::Aksjekjøp::OriginalKjøpskurs).isNull());
    prompter().expect("lot.save", Answer::Yes);
    click("cmdSaveRecord");
    const ResultSet lot = FindLot(db(), "K1");
    EXPECT_DOUBLE_EQ(NumberOrZero(lot.value(db::Aksjekjøp::OriginalKjøpskurs)), 8);
    EXPECT_EQ(text("OriginalStr"), "8 / 01.06.2001 / 20");

    // A new lot starts without them.
    click("cmdNewRecord");
    EXPECT_EQ(text("OriginalStr"), "");
    EXPECT_EQ(text("TypeKjøp"), "Kjøp");
}

TEST_F(PurchaseWindowTest, ClosingAsksAboutATypedLot)
{
    frmKjop *window = open();
    type("Transnummer", "K9");
    type("Antall", "10");
    // QPointer turns null once the window is destroyed, which shows whether closing went through.
    QPointer<frmKjop> alive(window);
    prompter().expect("record.changed", Answer::Cancel);
    main.mdiArea()->closeActiveSubWindow();
    QApplication::processEvents();
    EXPECT_EQ(prompter().messages, QStringList{kEditQuestion});
    ASSERT_TRUE(alive);

    // Ending the program asks too; Cancel keeps the program and the typed lot.
    prompter().messages.clear();
    prompter().expect("record.changed", Answer::Cancel);
    item("&Fil", "A&vslutt Fyrval Hushol")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(prompter().messages, QStringList{kEditQuestion});
    ASSERT_TRUE(alive);
    EXPECT_EQ(text("Transnummer"), "K9");

    // Yes saves; a refused new lot keeps the window open.
    prompter().messages.clear();
    // Yes tries to save, but no date was typed, so the save is refused and the window stays open.
    prompter().expect("record.changed", Answer::Yes);
    main.mdiArea()->closeActiveSubWindow();
    QApplication::processEvents();
    EXPECT_EQ(prompter().messages,
              QStringList({kEditQuestion, kKanIkkeLagrePrefix + kLotDatoInvalidMessage}));
    EXPECT_TRUE(alive);

    prompter().expect("record.changed", Answer::No);
    main.mdiArea()->closeActiveSubWindow();
    // Delivers the pending deferred deletion so the closed window is actually destroyed before
    // alive is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive);
    // Closing with No stored nothing.
    EXPECT_EQ(lots(), QStringList());
}
