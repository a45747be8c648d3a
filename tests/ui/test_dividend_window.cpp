/*
 * Drives the dividend window, opened from the Åpne vindu submenu of the Fil menu. It types into
 * fields as a user would and moves focus onward, so each field's leave handling runs. The tests
 * cover the holding filled in from the date, checks on the number and symbol when a field is left,
 * writing a dividend, refusals of incomplete input, and a fresh form on each activation. The
 * fixture registers two securities, and each test adds its own purchases and sales. type() is the
 * main driver: it replaces a field's text by key presses and then focuses another field.
 */
#include "PortfolioBuilder.h"
#include "ShellFixture.h"

#include "data/Conversions.h"
#include "data/Schema.h"
#include "transactions/Dividends.h"
#include "transactions/Lots.h"
#include "lots/SaleExecution.h"
#include "transactions/frmUtbytte.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

class DividendWindowTest : public ShellTest {
protected:
    DividendWindowTest()
    {
        PortfolioBuilder(session()).security("NHY", "Navn på NHY").security("ORK", "Navn på ORK");
    }

    frmUtbytte *open()
    {
        QAction *openMenu = item("&Fil", "&Åpne vindu");
        QAction *entry = nullptr;
        // If the menu item or its submenu is missing, entry stays null and the expectation below
        // fails, so the test gets a null window instead of crashing here.
        if (openMenu && openMenu->menu())
            for (QAction *action : openMenu->menu()->actions())
                if (action->text() == "Utbytte...")
                    entry = action;
        EXPECT_TRUE(entry && entry->isEnabled());
        if (entry)
            entry->trigger();
        QApplication::processEvents();
        return main.findChild<frmUtbytte *>("frmUtbytte");
    }

    QLineEdit *field(const QString &name) { return child<QLineEdit>(name); }
    QString text(const QString &name) { return field(name)->text(); }

    // Types into a field, replacing its text, and leaves it for the next one.
    void type(const QString &name, const QString &typed, const QString &next = QStringLiteral("Kurs"))
    {
        QLineEdit *edit = field(name);
        edit->setFocus();
        QApplication::processEvents();
        // Selecting all first makes the key presses replace the old text rather than add to it.
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        // Moving focus away is what runs the left field's rules.
        field(next)->setFocus();
        QApplication::processEvents();
    }

    Database &db() { return *session().MainDatabase; }
};

} // namespace

TEST_F(DividendWindowTest, LeavingTheDateFillsInTheHoldingOnIt)
{
    PortfolioBuilder(session())
        .buy("K1", "NHY", "01.03.2003", "100", "10")
        .buy("K2", "NHY", "10.03.2003", "50", "10")
        .sell("S1", "NHY", "05.03.2003", "30", "12");
    frmUtbytte *window = open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Utbytte av aksjer");
    EXPECT_EQ(QApplication::focusWidget(), field("Transnummer"));
    EXPECT_EQ(field("Ticker")->maxLength(), 15);

    type("Ticker", "nhy");
    // The typed lower-case symbol is expected in upper case, with its name filled in.
    EXPECT_EQ(text("Ticker"), "NHY");
    EXPECT_EQ(text("Navn"), "Navn på NHY");
    type("Kurs", "2,5", "Dato");
    struct Case {
        QString dato;
        QString shown;
        QString antall;
        QString beløp;
    };
    // K1 buys 100 on 01.03, S1 sells 30 on 05.03, and K2 buys 50 on 10.03, at a rate of 2,5. On
    // 10.03 the holding is 100 − 30 = 70, giving 175,00. On 11.03 it is 120, giving 300,00. On
    // 01.03 it is 0, because K1 itself is not counted. "110303" is read as 11.03.2003.
    const QList<Case> cases = {
        {"10.3.2003", "10.03.2003", "70", "175,00"},  // the lot bought on the day does not count
        {"110303", "11.03.2003", "120", "300,00"},
        {"1.3.2003", "01.03.2003", "0", "0,00"},
    };
    for (const Case &c : cases) {
        type("Dato", c.dato, "Antall");
        EXPECT_EQ(text("Dato"), c.shown) << c.dato.toStdString();
        EXPECT_EQ(text("Antall"), c.antall) << c.dato.toStdString();
        EXPECT_EQ(text("Beløp"), c.beløp) << c.dato.toStdString();
    }

    // A typed quantity gives the amount when it is left; "2h" is 200 shares.
    type("Antall", "2h");
    EXPECT_EQ(text("Antall"), "200");
    // 200 × 2,5 = 500,00.
    EXPECT_EQ(text("Beløp"), "500,00");

    // A text that is no date keeps the cursor in the field and the quantity as it was.
    type("Dato", "32.13.2003", "Antall");
    EXPECT_EQ(QApplication::focusWidget(), field("Dato"));
    EXPECT_EQ(text("Antall"), "200");
    // The bad date is refused without a message.
    EXPECT_EQ(prompter().messages, QStringList());
}

TEST_F(DividendWindowTest, NumberAndSymbolAreCheckedOnLeaving)
{
    PortfolioBuilder(session())
        .buy("K1", "NHY", "01.03.2003", "100", "10")
        .sell("S1", "NHY", "05.03.2003", "30", "12");
    open();

    type("Transnummer", "A|1|2", "Ticker");
    // The expected text has the first "|" changed to "-" and the second kept.
    EXPECT_EQ(text("Transnummer"), "A-1|2");
    EXPECT_EQ(prompter().messages, QStringList());

    struct Case {
        QString typed;
        QString message;
    };
    // K1 is the number of a purchase lot and S1 of a sale; each is refused with its own message,
    // and the cursor stays in the field.
    const QList<Case> cases = {{"K1", kNumberUsedByLotMessage}, {"S1", kNumberUsedBySaleMessage}};
    for (const Case &c : cases) {
        prompter().messages.clear();
        type("Transnummer", c.typed, "Ticker");
        EXPECT_EQ(prompter().messages, QStringList{c.message}) << c.typed.toStdString();
        EXPECT_EQ(QApplication::focusWidget(), field("Transnummer")) << c.typed.toStdString();
    }

    // U1 is unused and so accepted; the messages are cleared only after it has been left.
    type("Transnummer", "U1", "Ticker");
    prompter().messages.clear();
    type("Ticker", "xyz", "Dato");
    EXPECT_EQ(prompter().messages, QStringList{kTickerNotRegisteredMessage});
    // An unregistered symbol is still upper-cased, but the cursor stays in its field.
    EXPECT_EQ(text("Ticker"), "XYZ");
    EXPECT_EQ(QApplication::focusWidget(), field("Ticker"));

    // The list holds the symbols with lots; choosing one fills in its name.
    auto *combo = child<QComboBox>("TickerCombo");
    // The popup is shown and hidden before the list is counted. The main window is then made
    // active again and awaited, so the focus checks below run against an active window.
    combo->showPopup();
    combo->hidePopup();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    // ORK is registered but has no lots, so only NHY is listed.
    ASSERT_EQ(combo->count(), 1);
    EXPECT_EQ(combo->itemText(0), "NHY");
    // Emitted by hand because Qt emits activated only for a user's choice.
    emit combo->activated(0);
    QApplication::processEvents();
    EXPECT_EQ(text("Ticker"), "NHY");
    EXPECT_EQ(text("Navn"), "Navn på NHY");
    EXPECT_EQ(QApplication::focusWidget(), field("Ticker"));
}

TEST_F(DividendWindowTest, ExecutingWritesTheDividendAndStartsAfresh)
{
    PortfolioBuilder(session()).buy("K1", "NHY", "01.03.2003", "400", "10");
    open();
    type("Transnummer", "U1", "Ticker");
    type("Ticker", "NHY", "Dato");
    type("Dato", "1.6.2003", "Kurs");
    type("Kurs", "2,5", "Transnummer");
    ASSERT_EQ(text("Antall"), "400");
    // 400 × 2,5 = 1 000,00, shown with a space as the thousands separator.
    EXPECT_EQ(text("Beløp"), "1 000,00");

    // A missing rate is named, with the cursor in its field.
    field("Kurs")->clear();
    child<QRadioButton>("IkkeKontant")->click();
    child<QPushButton>("Utfør")->click();
    QApplication::processEvents();
    EXPECT_EQ(prompter().messages, QStringList{kDividendKursMissingMessage});
    EXPECT_EQ(QApplication::focusWidget(), field("Kurs"));
    // Nothing is written while the input is refused.
    EXPECT_TRUE(FindSaleRows(db(), "U1").isEmpty());
    prompter().messages.clear();

    type("Kurs", "2,5");
    child<QPushButton>("Utfør")->click();
    QApplication::processEvents();
    EXPECT_EQ(prompter().messages, QStringList{"Posten ble lagt til som en salgspost og som en kjøpspost."});
    // After a successful run, every field is expected empty, Kontant is checked again and the
    // cursor is back in Transnummer.
    for (const char *name : {"Transnummer", "Ticker", "Dato", "Navn", "Antall", "Kurs", "Beløp"})
        EXPECT_EQ(text(name), "") << name;
    EXPECT_TRUE(child<QRadioButton>("Kontant")->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), field("Transnummer"));

    const ResultSet dividend = FindSaleRows(db(), "U1");
    ASSERT_EQ(dividend.count(), 1);
    ResultSet lot = FindLot(db(), "U1");
    ASSERT_TRUE(lot.first());
    // The lot written under U1 holds as many shares as the holding the dividend was paid on.
    EXPECT_DOUBLE_EQ(NumberOrZero(lot.value(db::Aksjekjøp::Rest)), 400);
    EXPECT_EQ(TextOrEmpty(lot.value(db::Aksjekjøp::Type)), "Utbytte");

    // The holding now counts the lot the dividend gave.
    type("Ticker", "NHY", "Dato");
    type("Dato", "2.6.2003", "Kurs");
    // 400 from K1 plus 400 from the U1 lot gives 800 on the day after the dividend date.
    EXPECT_EQ(text("Antall"), "800");
}

// The holding filled in for a date before the first purchase is 0: no dividend is paid on it.
TEST_F(DividendWindowTest, ADividendOnNoSharesIsRefused)
{
    PortfolioBuilder(session()).buy("K1", "NHY", "01.03.2003", "400", "10");
    open();
    type("Transnummer", "U1", "Ticker");
    type("Ticker", "NHY", "Dato");
    type("Dato", "1.2.2003", "Kurs");
    type("Kurs", "2,5", "Transnummer");
    // 1.2.2003 is before K1 was bought, so the holding is 0.
    ASSERT_EQ(text("Antall"), "0");
    prompter().messages.clear();
    child<QPushButton>("Utfør")->click();
    QApplication::processEvents();
    EXPECT_EQ(prompter().messages, QStringList{kDividendAntallNotPositiveMessage});
    EXPECT_EQ(QApplication::focusWidget(), field("Antall"));
    EXPECT_TRUE(FindSaleRows(db(), "U1").isEmpty());
}

TEST_F(DividendWindowTest, EachActivationStartsAFreshDividend)
{
    frmUtbytte *window = open();
    ASSERT_NE(window, nullptr);
    type("Transnummer", "U7", "Ticker");
    child<QRadioButton>("IkkeKontant")->click();
    // Switching to the purchase window and back activates the dividend window again.
    main.openWindow("frmKjøp");
    QApplication::processEvents();
    main.openWindow("frmUtbytte");
    QApplication::processEvents();
    // The purchase window has fields of the same names.
    auto *transnummer = window->findChild<QLineEdit *>("Transnummer");
    EXPECT_EQ(transnummer->text(), "");
    EXPECT_TRUE(window->findChild<QRadioButton *>("Kontant")->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), transnummer);
    EXPECT_EQ(main.CurrentFormName, "frmUtbytte");
    // The window is expected to be current, with the maintain_ramme widget hidden.
    EXPECT_FALSE(child<QWidget>("maintain_ramme")->isVisible());
}
