#include "ShellFixture.h"

#include "PortfolioBuilder.h"
#include "data/Schema.h"
#include "prices/FileFormatStore.h"
#include "prices/PriceFiles.h"
#include "prices/PriceSheetModel.h"
#include "prices/PriceTable.h"
#include "prices/frmDBHistory.h"
#include "register/RegisterTable.h"

#include <QCheckBox>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QTableView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace {

class PriceWindowTest : public ShellTest {
protected:
    template <typename T = QWidget>
    T *open(const QString &name)
    {
        main.openWindow(name);
        QApplication::processEvents();
        return main.findChild<T *>(name);
    }

    void type(QLineEdit *box, const QString &typed)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, typed);
    }
};

TEST_F(PriceWindowTest, FileFormatShowsTheRecordAndSavesWhatIsChosen)
{
    namespace F = db::FileFormat;
    QVector<FileFormatValue> stored;
    for (const auto &[field, text] : {std::pair{"CommaSeparated", "-1"}, {"Space1", "33"}, {"Comma0", "3"},
                                      {"Topic", "TWINDDE|QFRecord"}, {"RatesFromVikingen", "ja"}})
        stored.append(*FileFormatValueFromText(field, text, nullptr));
    ASSERT_TRUE(StoreFileFormatValues(*session().MainDatabase, stored));

    QPointer<QWidget> window = open(QStringLiteral("frmFilformat"));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(child<QRadioButton>(F::CommaSeparated)->isChecked());
    EXPECT_EQ(child<QLineEdit>("Comma0")->text(), "3");
    EXPECT_EQ(child<QLineEdit>("SpacePos1")->text(), "33");
    EXPECT_EQ(child<QLineEdit>(F::Topic)->text(), "TWINDDE|QFRecord");
    // A field stored empty keeps the window's first text.
    EXPECT_EQ(child<QLineEdit>("txtLinkTimeout")->text(), "250");
    EXPECT_TRUE(child<QCheckBox>("chkRatesFromVikingen")->isChecked());

    // Choosing a live link program sets its topic and item.
    QComboBox *programs = child<QComboBox>("DDECombo");
    programs->setCurrentText("Excel Stocks");
    emit programs->activated(programs->currentIndex());
    EXPECT_EQ(child<QLineEdit>(F::Topic)->text(), "Excel|Stocks.Xls");
    EXPECT_EQ(child<QLineEdit>(F::Item)->text(), "Symbol");

    // Choosing a web source sets its address and the columns of its lines.
    QComboBox *web = child<QComboBox>("cmbInternett");
    web->setCurrentText("Netfonds");
    emit web->activated(web->currentIndex());
    EXPECT_TRUE(child<QLineEdit>("txtWebAddress")->text().endsWith("/scripts/kurs?tabell=dump"));
    const QStringList netfonds{"21", "26", "58", "66"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(child<QLineEdit>(QStringLiteral("SpacePos%1").arg(i))->text(), netfonds.at(i));
    // Unticked, the columns stay; ticking fills them for the chosen source.
    QCheckBox *insertSpace = child<QCheckBox>("chkInsertSpace");
    insertSpace->click();
    web->setCurrentText("P4");
    emit web->activated(web->currentIndex());
    EXPECT_TRUE(child<QLineEdit>("txtWebAddress")->text().endsWith("/today.txt"));
    EXPECT_EQ(child<QLineEdit>("SpacePos0")->text(), "21");
    insertSpace->click();
    EXPECT_EQ(child<QLineEdit>("SpacePos0")->text(), "1");

    // A position takes whole numbers only; an emptied one keeps its stored value.
    type(child<QLineEdit>("TABPos1"), "x4y");
    EXPECT_EQ(child<QLineEdit>("TABPos1")->text(), "4");
    child<QLineEdit>("SpacePos1")->clear();
    child<QRadioButton>(F::SpaceSeparated)->click();
    child<QPushButton>("knappOK")->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }));

    const FileFormat f = ReadFileFormat(*session().MainDatabase);
    EXPECT_EQ(LayoutOf(f), PriceFileLayout::Vikingen);
    EXPECT_EQ((std::array{f.SpaceSeparated, f.CommaSeparated}), (std::array{-1, 0}));
    EXPECT_EQ((std::array{f.Space0, f.Space1, f.Space2, f.Space3}), (std::array{1, 33, 7, 17}));
    EXPECT_EQ(f.TAB1, 4);
    EXPECT_EQ(f.Topic, "Excel|Stocks.Xls");
    EXPECT_EQ(f.WebServer, "P4");
    EXPECT_EQ(f.LinkTimeout, 250);
}

TEST(PriceSheetKeys, KeyCodesGiveTheCharacterOfAnEmptyCell)
{
    const std::pair<int, const char *> codes[] = {
        {48, "0"}, {53, "5"}, {57, "9"}, {96, "0"}, {105, "9"}, {188, ","}, {190, "."},
        {110, ","}, {65, ""}, {90, ""}, {13, ""}, {47, ""}, {58, ""}, {106, ""},
    };
    for (const auto &[code, character] : codes)
        EXPECT_EQ(frmDBHistory::GetKeyCodeValue(code), QString::fromLatin1(character)) << code;

    struct Press {
        int key;
        Qt::KeyboardModifiers modifiers;
        int code;
    };
    const Press presses[] = {
        {Qt::Key_7, Qt::NoModifier, 55},     {Qt::Key_7, Qt::KeypadModifier, 103},
        {Qt::Key_Comma, Qt::NoModifier, 188}, {Qt::Key_Period, Qt::NoModifier, 190},
        {Qt::Key_Period, Qt::KeypadModifier, 110}, {Qt::Key_A, Qt::NoModifier, 65},
        {Qt::Key_F5, Qt::NoModifier, 0},
    };
    for (const Press &press : presses)
        EXPECT_EQ(frmDBHistory::KeyCodeOf(QKeyEvent(QEvent::KeyPress, press.key, press.modifiers)), press.code)
            << press.key;
}

// The price window over NHY and ORK held and STL only registered, today 15.08.2003.
class PriceSheetWindowTest : public PriceWindowTest {
protected:
    PriceSheetWindowTest()
    {
        PortfolioBuilder(session())
            .security("NHY", "Norsk Hydro", "100")
            .security("ORK", "Orkla", "50")
            .security("STL", "Statoil", "70")
            .buy("K1", "NHY", "01.02.2003", "100", "90")
            .buy("K2", "ORK", "01.02.2003", "10", "45");
        window = open<frmDBHistory>(QStringLiteral("frmDBHistory"));
        grid = child<QTableView>("flxHistory");
        box = child<QLineEdit>("txtCell");
    }

    const PriceSheetModel &sheet() { return window->sheet(); }
    QString cell(int row, int column) { return sheet().cell(row, column); }

    // A price file of comma separated lines, the rate in the third field.
    void readPriceFile(const QString &text)
    {
        QVector<FileFormatValue> layout;
        for (const auto &[field, value] : {std::pair{"CommaSeparated", "-1"}, {"Comma0", "3"}})
            layout.append(*FileFormatValueFromText(field, value, nullptr));
        ASSERT_TRUE(StoreFileFormatValues(*session().MainDatabase, layout));
        QFile file(portfolio.path("kurser.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toLatin1());
        file.close();
        child<QLineEdit>("txtFileName")->setText(file.fileName());
        child<QPushButton>("cmdReadFile")->click();
    }

    std::optional<PriceRow> stored(const QString &symbol)
    {
        return PriceTable(*session().HistoryDatabase).find(symbol, QDate(2003, 8, 15));
    }
    double registerPrice(const QString &symbol) { return RegisterTable(*session().MainDatabase).find(symbol)->KURS.value_or(0); }

    QPointer<frmDBHistory> window;
    QTableView *grid = nullptr;
    QLineEdit *box = nullptr;
};

TEST_F(PriceSheetWindowTest, OpensWithTodaysRowForEverySymbolHeld)
{
    ASSERT_NE(window, nullptr);
    const QVector<PriceSheetRow> expected{{"15.08.2003", "", "NHY"}, {"15.08.2003", "", "ORK"}, {}};
    EXPECT_EQ(sheet().rows(), expected);
    const QStringList titles{"", "Rate Date", "Rate", "Symbol"};
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(sheet().headerData(column, Qt::Horizontal).toString(), titles.at(column));
    // Closing a sheet without rates asks nothing.
    frmMain::closeChildWindow(window);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }));
}

TEST_F(PriceSheetWindowTest, EditBoxWritesTheCellAndMovesByItsKeys)
{
    using M = PriceSheetModel;
    grid->setFocus();
    grid->setCurrentIndex(sheet().index(0, M::RateColumn));

    // A digit opens an empty cell with that digit, the caret after it.
    QTest::keyClick(grid, Qt::Key_1);
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(box->text(), "1");
    EXPECT_EQ(box->cursorPosition(), 1);
    QTest::keyClicks(box, "2,5");
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(cell(0, M::RateColumn), "12,5");
    EXPECT_EQ(grid->currentIndex().row(), 1);

    // A letter opens an empty cell empty; Up goes back a row.
    QTest::keyClick(grid, Qt::Key_A);
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(box->text(), "");
    QTest::keyClicks(box, "9");
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(cell(1, M::RateColumn), "9");
    EXPECT_EQ(grid->currentIndex().row(), 0);

    // A filled cell opens with its text; Up from the first row goes to the last.
    QTest::keyClick(grid, Qt::Key_X);
    EXPECT_EQ(box->text(), "12,5");
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(grid->currentIndex().row(), 2);
    QTest::keyClick(grid, Qt::Key_4);
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(cell(2, M::RateColumn), "4");
    EXPECT_EQ(grid->currentIndex().row(), 0);

    // The date column takes what a date box makes of the text; Enter closes the box.
    grid->setCurrentIndex(sheet().index(2, M::DateColumn));
    QTest::keyClick(grid, Qt::Key_1);
    QTest::keyClicks(box, "50103");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(cell(2, M::DateColumn), "15.01.2003");
    EXPECT_EQ(grid->currentIndex().row(), 2);

    // Esc closes the box and, as every close does, keeps the text (no interruption is offered).
    grid->setCurrentIndex(sheet().index(2, M::SymbolColumn));
    QTest::keyClick(grid, Qt::Key_S);
    QTest::keyClicks(box, "stl");
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(cell(2, M::SymbolColumn), "stl");

    // Leaving the box for another field writes it too.
    grid->setCurrentIndex(sheet().index(1, M::RateColumn));
    QTest::keyClick(grid, Qt::Key_7);
    EXPECT_EQ(box->text(), "9");
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClick(box, Qt::Key_7);
    child<QLineEdit>("txtSymbol")->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(cell(1, M::RateColumn), "97");

    // Delete and Backspace empty the current cell without opening the box.
    for (Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace}) {
        grid->setFocus();
        grid->setCurrentIndex(sheet().index(1, M::RateColumn));
        QTest::keyClick(grid, key);
        EXPECT_FALSE(box->isVisible());
        EXPECT_EQ(cell(1, M::RateColumn), "");
        grid->setCurrentIndex(sheet().index(0, M::SymbolColumn));
        QTest::keyClick(grid, key);
        EXPECT_EQ(cell(0, M::SymbolColumn), "");
        grid->setCurrentIndex(sheet().index(2, M::SymbolColumn));
    }

    // Typed cells are unsaved work: closing asks, and No loses them.
    prompter().expect(kSavePriceSheet.id, Answer::No);
    frmMain::closeChildWindow(window);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }));
    EXPECT_FALSE(PriceTable(*session().HistoryDatabase).find("STL", QDate(2003, 1, 15)));
}

TEST_F(PriceSheetWindowTest, FileRowsFillTheGridAndAreUnsavedWorkUntilSaved)
{
    readPriceFile("NHY,,123.5\r\nork,,45,5\r\n");
    const QVector<PriceSheetRow> expected{{"15.08.2003", "123,5", "NHY"}, {"15.08.2003", "45", "ORK"}, {}};
    EXPECT_EQ(sheet().rows(), expected);

    // Replacing the rows asks first; No leaves them unsaved and goes on.
    prompter().expect(kSavePriceSheet.id, Answer::No);
    child<QPushButton>("cmdInsertDateRows")->click();
    prompter().verifyAllUsed();
    EXPECT_EQ(sheet().rows().first().rate, "");
    EXPECT_FALSE(stored("NHY"));

    // Closing asks too; Yes saves them, the register with them.
    readPriceFile("NHY,,123.5\n");
    prompter().expect(kSavePriceSheet.id, Answer::Yes);
    frmMain::closeChildWindow(window);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }));
    ASSERT_TRUE(stored("NHY"));
    EXPECT_EQ(stored("NHY")->Rate, 123.5);
    EXPECT_EQ(registerPrice("NHY"), 123.5);
}

TEST_F(PriceSheetWindowTest, RightButtonSavesTheHistoryWithoutTheRegister)
{
    readPriceFile("NHY,,123.5\nORK,,47\n");
    QTest::mouseClick(child<QPushButton>("cmdSaveHistory"), Qt::RightButton);
    ASSERT_TRUE(stored("NHY"));
    EXPECT_EQ(stored("NHY")->Rate, 123.5);
    EXPECT_EQ(stored("ORK")->Rate, 47);
    EXPECT_EQ(registerPrice("NHY"), 100);
    EXPECT_EQ(registerPrice("ORK"), 50);

    // The left button saves the register as well; a saved sheet closes without asking.
    child<QPushButton>("cmdSaveHistory")->click();
    EXPECT_EQ(registerPrice("NHY"), 123.5);
    EXPECT_EQ(RegisterTable(*session().MainDatabase).find("ORK")->KURSDATO, QDate(2003, 8, 15));
    frmMain::closeChildWindow(window);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }));
}

TEST_F(PriceSheetWindowTest, RowCommandsAndTheInterruption)
{
    // "Sett inn rad" appends as many empty rows as a positive whole answer says.
    const std::pair<std::optional<QString>, int> answers[] = {
        {QStringLiteral("2"), 2}, {QStringLiteral("0"), 0}, {QStringLiteral("-1"), 0},
        {QStringLiteral("to"), 0}, {QStringLiteral("1,5"), 0}, {std::nullopt, 0},
    };
    for (const auto &[answer, added] : answers) {
        const int before = sheet().rowCount();
        prompter().expectInput(QStringLiteral("prices.insertRows"), answer);
        child<QPushButton>("cmdInsertRow")->click();
        EXPECT_EQ(sheet().rowCount(), before + added) << answer.value_or("(cancelled)").toStdString();
    }

    // "Slett rad" deletes the current row's stored rate at once and removes the row.
    PriceTable(*session().HistoryDatabase).setRate("ORK", QDate(2003, 8, 15), 46);
    grid->setCurrentIndex(sheet().index(1, PriceSheetModel::RateColumn));
    prompter().expect(QStringLiteral("prices.deleteRow"), Answer::No);
    child<QPushButton>("cmdDeleteRow")->click();
    EXPECT_TRUE(stored("ORK"));
    prompter().expect(QStringLiteral("prices.deleteRow"), Answer::Yes);
    child<QPushButton>("cmdDeleteRow")->click();
    EXPECT_FALSE(stored("ORK"));
    EXPECT_EQ(sheet().rowCount(), 4);
    EXPECT_EQ(cell(1, PriceSheetModel::SymbolColumn), "");

    // Copy puts the selected block on the clipboard, tabs between cells and CR between rows.
    grid->selectionModel()->select(QItemSelection(sheet().index(0, PriceSheetModel::DateColumn),
                                                  sheet().index(1, PriceSheetModel::SymbolColumn)),
                                   QItemSelectionModel::ClearAndSelect);
    window->CopyGrid();
    EXPECT_EQ(QApplication::clipboard()->text(), "15.08.2003\t\tNHY\r\t\t");

    // Esc anywhere in the window offers to interrupt; Yes asks the running work to stop.
    child<QLineEdit>("txtSymbol")->setFocus();
    prompter().expect(QStringLiteral("prices.interrupt"), Answer::No);
    QTest::keyClick(child<QLineEdit>("txtSymbol"), Qt::Key_Escape);
    EXPECT_FALSE(session().BreakRequested);
    prompter().expect(QStringLiteral("prices.interrupt"), Answer::Yes);
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_TRUE(session().BreakRequested);
    prompter().verifyAllUsed();

    // "Nullstill tabell" asks, and Yes leaves the title row alone.
    prompter().expect(QStringLiteral("prices.clear"), Answer::Yes);
    child<QPushButton>("cmdGlearGrid")->click();
    EXPECT_EQ(sheet().rowCount(), 0);
}

} // namespace
