/*
 * Exercises the file import window from start to finish. The fixture writes a broker file with
 * three good trades and one whose quantity is not a number. The test views the file, imports it
 * twice, reads the log, checks the import code list and then removes the import. Lot counts and
 * the books balance confirm that the second import adds nothing and that the removal empties the
 * portfolio.
 */
#include "../core/exchange/BrokerLines.h"
#include "BooksBalance.h"
#include "PortfolioBuilder.h"
#include "ShellFixture.h"

#include "exchange/frmImportFile.h"
#include "transactions/CashLedger.h"
#include "transactions/TradeTables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Seeds two securities and writes the broker file for each test; each trade entry names only the
// fields it overrides, so every unnamed field keeps its default member value.
class ImportFileWindowTest : public ShellTest {
protected:
    ImportFileWindowTest()
    {
        PortfolioBuilder(session()).security("NHY", "Norsk Hydro").security("ERIC", "Ericsson");
        path = portfolio.path("megler.txt");
        EXPECT_TRUE(writeLegacyLines(
            path, BrokerFileLines({}, {{.reference = "K1", .brokerage = "25"},
                                       {.reference = "K2", .code = "ERIC", .price = "50", .currency = "SEK",
                                        .rate = "85"},
                                       {.reference = "S1", .side = "S", .date = "20030301", .quantity = "40"},
                                       {.reference = "K3", .quantity = "x"}})));
    }

    void click(const QString &name) { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }

    // Counts the rows LotTable returns from withSold with an empty argument, returned as a double.
    double lotCount() { return double(LotTable(portfolio.db()).withSold({}).size()); }

    QString path;
};

TEST_F(ImportFileWindowTest, FileViewedImportedTwiceAndRemoved)
{
    QAction *menuItem = item("&Fil", "Importer transasjoner fra fil...");
    ASSERT_NE(menuItem, nullptr);
    menuItem->trigger();
    QApplication::processEvents();
    auto *window = main.findChild<frmImportFile *>("frmImportFile");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Import transactions from file into Fyrval");
    EXPECT_EQ(child<QComboBox>("cmbImportCode")->currentText(), "XXX");
    EXPECT_FALSE(child<QCheckBox>("chkShort")->isChecked());

    child<QLineEdit>("FilNavn")->setText(path);
    click("cmdViewFile");
    // The viewer shows the raw file text, so its tags appear in it.
    EXPECT_EQ(prompter().messages.last(), "Read 8 lines from file.");
    EXPECT_TRUE(child<QPlainTextEdit>("txtFileView")->toPlainText().contains("<TRANS>"));

    // The divide is asked once while the window is open.
    prompter().expectInput("import.divide", "100");
    click("cmdExecute");
    prompter().verifyAllUsed();
    // K1 and K2 give the two buys and S1 the sell; K3 is the one failure because its quantity is
    // x.
    EXPECT_EQ(prompter().messages.last(), "Nye verdipapirer : 0\nKjøp : 2\nSalg : 1\nAnnulleringer : 0\nFeil : 1");
    EXPECT_EQ(child<QPlainTextEdit>("txtFileView")->toPlainText(),
              "Poster som ikke ble importert:\nK3\tNHY\t20030102\tx\nLinje 8: Antall er ikke et tall: 'x' ''\n");
    EXPECT_EQ(lotCount(), 2);
    EXPECT_TRUE(child<QPushButton>("cmdExecute")->isEnabled());

    // Running the same file again leaves the count at two and the books in balance, so trades that
    // were already imported are not added twice.
    click("cmdExecute");
    EXPECT_EQ(lotCount(), 2);
    ExpectBooksBalance(portfolio.db());

    click("cmdLogfile");
    // The log holds one status block per run, so there are two after the two imports.
    EXPECT_EQ(child<QPlainTextEdit>("txtFileView")->toPlainText().count("Status for import :"), 2);

    // Typing in the code fills its list with the codes imported.
    QComboBox *code = child<QComboBox>("cmbImportCode");
    // Selecting all first makes the typed XX replace XXX instead of being appended to it.
    code->lineEdit()->selectAll();
    QTest::keyClicks(code->lineEdit(), "XX");
    EXPECT_EQ(code->count(), 1);
    EXPECT_EQ(code->itemText(0), "XXX");
    EXPECT_EQ(code->currentText(), "XX");

    // No keeps the import; Yes removes it.
    code->setEditText("XXX");
    prompter().expect("import.delete", Answer::No);
    click("cmdDeletePrevImport");
    EXPECT_EQ(lotCount(), 2);
    prompter().expect("import.delete", Answer::Yes);
    click("cmdDeletePrevImport");
    EXPECT_EQ(prompter().messages.last(), "Transaksjonene er fjernet!");
    EXPECT_EQ(lotCount(), 0);
    // BalanseFørDato with an empty QVariant also reads zero after the removal.
    EXPECT_DOUBLE_EQ(BalanseFørDato(portfolio.db(), QVariant(), session()), 0);
}

} // namespace
