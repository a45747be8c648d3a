#include "PortfolioBuilder.h"
#include "ShellFixture.h"

#include "data/Conversions.h"
#include "data/Format.h"
#include "data/Schema.h"
#include "data/TextCheck.h"
#include "settings/Session.h"
#include "shell/RecordStatusBar.h"
#include "transactions/CashLedger.h"
#include "transactions/Dividends.h"
#include "transactions/Lots.h"
#include "transactions/Sales.h"
#include "transactions/frmSalg.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>

namespace {

const QString kSaleQuestion = QStringLiteral("Er du sikker på at du vil lagre posten?");

// Lots of ABC bought in January, February and March: 100 at 10 with brokerage 80, 50 at 12
// with brokerage 50, 80 at 11 without brokerage.
class SaleWindowTest : public ShellTest {
protected:
    void SetUp() override
    {
        PortfolioBuilder(session())
            .security("ABC", "Aksje ABC", "15")
            .buy("K1", "ABC", "15.01.2003", "100", "10", "80")
            .buy("K2", "ABC", "15.02.2003", "50", "12", "50")
            .buy("K3", "ABC", "15.03.2003", "80", "11", "0");
    }

    // Opens the window with the toolbar's "Salg".
    frmSalg *open()
    {
        QToolButton *salg = button("cmdSalg");
        EXPECT_TRUE(salg && salg->isEnabled());
        if (salg)
            salg->click();
        QApplication::processEvents();
        window = main.findChild<frmSalg *>("frmSalg");
        return window;
    }

    QLineEdit *field(const QString &name) { return child<QLineEdit>(name); }
    QString text(const QString &name)
    {
        if (auto *label = window->findChild<QLabel *>(name))
            return label->text();
        return field(name)->text();
    }

    // Types into a field, replacing its text, and leaves it for Transnummer.
    void type(const QString &name, const QString &typed)
    {
        QLineEdit *edit = field(name);
        edit->setFocus();
        QApplication::processEvents();
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        field("Transnummer")->setFocus();
        QApplication::processEvents();
    }

    void typeSale(const QString &number, const QString &antall, const QString &kurtasje)
    {
        type("Transnummer", number);
        type("Ticker", "abc");
        type("Antall", antall);
        type("Kurtasje", kurtasje);
        type("Dato", "1.4.2003");
    }

    void click(const QString &name)
    {
        QToolButton *tool = button(name);
        ASSERT_NE(tool, nullptr) << name.toStdString();
        ASSERT_TRUE(tool->isEnabled()) << name.toStdString();
        tool->click();
        QApplication::processEvents();
    }

    QTableWidget *liste() { return child<QTableWidget>("Liste"); }

    // Whether the cell's text fits its column, with the room the grid leaves around it.
    bool seenWhole(int row, int column)
    {
        const QTableWidgetItem *item = liste()->item(row, column);
        const int margin = 2 * (liste()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, liste()) + 1);
        return !item || QFontMetrics(item->font()).horizontalAdvance(item->text()) + margin <= liste()->columnWidth(column);
    }

    void setBrokerage(double prosent, double gebyr, double minimum)
    {
        ResultSet settings = db().openTable(db::FasteData::table);
        ASSERT_TRUE(settings.first());
        settings.edit({{db::FasteData::Kurtasje_Prosent, prosent},
                       {db::FasteData::VPS_Gebyr, gebyr},
                       {db::FasteData::Min_Kurtasje, minimum}});
    }

    QStringList listeRow(int row)
    {
        QStringList cells;
        for (int column = 0; column < liste()->columnCount(); ++column) {
            const QTableWidgetItem *item = liste()->item(row, column);
            cells << (item ? item->text() : QString());
        }
        return cells;
    }

    QStringList solgt()
    {
        QStringList cells;
        for (int row = 0; row < liste()->rowCount(); ++row)
            cells << liste()->item(row, 3)->text();
        return cells;
    }

    void clickCell(int row, int column)
    {
        QTableWidget *grid = liste();
        const QRect place = grid->visualItemRect(grid->item(row, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, place.center());
        QApplication::processEvents();
    }

    QString position()
    {
        return window->recordStatus()->findChild<QLabel *>("RecordNumber")->text() + "/" +
               window->recordStatus()->findChild<QLabel *>("RecordCount")->text();
    }

    // The lots' Rest in table order.
    QStringList rests()
    {
        ResultSet lots = ListLots(db(), "ABC");
        QStringList values;
        for (bool more = lots.first(); more; more = lots.next())
            values << TextOrEmpty(lots.value(db::Aksjekjøp::Rest));
        return values;
    }

    // The sale rows as "Transnummer|Transnummer_Kjøp|Antall|Kurtasje" in table order.
    QStringList saleRows()
    {
        ResultSet rows = LoadSales(db(), TradeSortOrder::Transnummer);
        QStringList lines;
        for (bool more = rows.first(); more; more = rows.next())
            lines << QStringList{TextOrEmpty(rows.value(db::Aksjesalg::Transnummer)),
                                 TextOrEmpty(rows.value(db::Aksjesalg::Transnummer_Kjøp)),
                                 TextOrEmpty(rows.value(db::Aksjesalg::Antall)),
                                 TextOrEmpty(rows.value(db::Aksjesalg::Kurtasje))}
                         .join('|');
        return lines;
    }

    // The cash entries that are not purchases, as "Transnummer|Beløp|TransType".
    QStringList cashEntries()
    {
        ResultSet entries = LoadCashEntries(db());
        QStringList lines;
        for (bool more = entries.first(); more; more = entries.next()) {
            const CashEntryForm shown = ShownCashEntry(entries, session());
            if (shown.TransType != kKjøpAvAksjer)
                lines << QStringList{shown.Transnummer, shown.Beløp, shown.TransType}.join('|');
        }
        return lines;
    }

    Database &db() { return *session().MainDatabase; }

    frmSalg *window = nullptr;
};

} // namespace

TEST_F(SaleWindowTest, TheListShowsTheOpenLotsFirstInFirstOutWithTheirSums)
{
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(window->windowTitle(), "Salg av aksjer");
    EXPECT_EQ(main.CurrentFormName, "frmSalg");
    QStringList headers;
    for (int column = 0; column < liste()->columnCount(); ++column)
        headers << liste()->horizontalHeaderItem(column)->text();
    EXPECT_EQ(headers, QStringList({"Dato for Kjøp", "Antall", "Rest", "Solgt", "Kurs", "Kurtasje", "Kurs*Rest",
                                    "K*R+R/A*Kurtasje", "Transnummer"}));

    type("Ticker", "abc");
    EXPECT_EQ(text("Ticker"), "ABC");
    EXPECT_EQ(text("Navn"), "Aksje ABC");
    EXPECT_EQ(text("Kurs"), "15");
    EXPECT_EQ(text("MaxAntall"), "230");

    type("Antall", "120");
    // An empty brokerage is filled in from the settings once quantity and price are there.
    EXPECT_EQ(text("Kurtasje"), BeregnKurtasje(session(), 120, 15));
    ASSERT_EQ(liste()->rowCount(), 4);
    EXPECT_EQ(listeRow(0), QStringList({"15.01.2003", "100", "100", "100", "10", "80,00", "1 000,00", "1 080,00", "K1"}));
    EXPECT_EQ(listeRow(1), QStringList({"15.02.2003", "50", "50", "20", "12", "50,00", "600,00", "650,00", "K2"}));
    EXPECT_EQ(listeRow(2), QStringList({"15.03.2003", "80", "80", "0", "11", "0,00", "880,00", "880,00", "K3"}));
    // The average cost per remaining share: 2610 / 230.
    EXPECT_EQ(listeRow(3),
              QStringList({"SUM", "230", "230", "120", "VS= 11,35", "130,00", "2 480,00", "2 610,00", ""}));
    // At the window's own size every cell is seen whole.
    for (int row = 0; row < liste()->rowCount(); ++row)
        for (int column = 0; column < liste()->columnCount(); ++column)
            EXPECT_TRUE(seenWhole(row, column)) << listeRow(row)[column].toStdString();

    // More than the lots hold is refused and the quantity typed before stays.
    type("Antall", "300");
    EXPECT_EQ(prompter().messages, QStringList{kMaxAntallMessage});
    EXPECT_EQ(text("Antall"), "120");
    EXPECT_EQ(solgt(), QStringList({"100", "20", "0", "120"}));

    // A symbol without lots leaves no list of another symbol behind.
    prompter().messages.clear();
    type("Ticker", "xyz");
    EXPECT_EQ(prompter().messages, QStringList{kNoLotsForTickerMessage});
    EXPECT_EQ(liste()->rowCount(), 1);
    EXPECT_EQ(text("MaxAntall"), "0");
}

TEST_F(SaleWindowTest, ClickingASolgtCellAsksForTheQuantityAndTakesTheRestFromTheLotsBelow)
{
    ASSERT_NE(open(), nullptr);
    struct Case {
        int row;
        std::deque<std::optional<QString>> inputs;
        QStringList solgt;  // the three lots and the sum row
        int prompts;
    };
    const QList<Case> cases = {
        // Raising the March lot raises the total; the lots above stay.
        {2, {"40"}, {"100", "20", "40", "160"}, 1},
        // Lowering January takes the shortage from February and March.
        {0, {"10"}, {"10", "50", "60", "120"}, 1},
        // A quantity above the lot's Rest, below 0 or no number is asked again.
        {1, {"60", "-1", "x", "30"}, {"100", "30", "0", "130"}, 4},
        // Nothing typed, or a cancel, keeps the cell.
        {0, {""}, {"100", "20", "0", "120"}, 1},
        {0, {std::nullopt}, {"100", "20", "0", "120"}, 1},
    };
    for (const Case &c : cases) {
        click("cmdNewRecord");
        type("Ticker", "ABC");
        type("Antall", "120");
        ASSERT_EQ(solgt(), QStringList({"100", "20", "0", "120"}));
        prompter().messages.clear();
        for (const std::optional<QString> &typed : c.inputs)
            prompter().expectInput("sale.handAllocation", typed);
        clickCell(c.row, 3);
        EXPECT_EQ(solgt(), c.solgt) << c.row;
        EXPECT_EQ(text("Antall"), c.solgt.last()) << c.row;
        EXPECT_EQ(prompter().messages.size(), c.prompts) << c.row;
    }
    EXPECT_EQ(prompter().messages.first(), "Skriv inn antallet aksjer (maks 100)");

    // Clicks outside the "Solgt" cells of the lots ask nothing.
    prompter().messages.clear();
    clickCell(0, 1);
    clickCell(3, 3);
    EXPECT_EQ(prompter().messages, QStringList());
}

TEST_F(SaleWindowTest, ComputedLabelsFollowTheSaleTypedAndTheStoredRow)
{
    ASSERT_NE(open(), nullptr);
    child<QPushButton>("cmdDato")->click();
    EXPECT_EQ(text("Dato"), "15.08.2003");
    typeSale("S1", "120", "30");
    EXPECT_EQ(text("Kurtasje"), "30,00");
    EXPECT_EQ(text("TypeSalg"), "Salg");
    EXPECT_EQ(text("Beløp"), "1 770,00");
    // First in, first out the 120 shares cost 1340 with the lots' brokerage.
    EXPECT_EQ(text("Kalkulert"), "430,00");
    EXPECT_EQ(text("Balanse"), FormatNumber(1370.0 / 120, session().RateFormat, session().notation));
    EXPECT_EQ(text("Resultat"), "");
    EXPECT_EQ(text("MaxBeløp"), "-2 610,00");

    click("cmdSaveRecord");
    EXPECT_EQ(text("MaxBeløp"), "-840,00");
    click("cmdViewRecord");
    EXPECT_EQ(text("Transnummer_Kjøp"), "K1");
    EXPECT_EQ(text("Kjøpekurs"), "10");
    EXPECT_EQ(text("Kurtasje_Kjøp"), "80,00");
    EXPECT_EQ(text("Dato_Kjøp"), "15.01.2003");
    EXPECT_EQ(text("Antall"), "100");
    EXPECT_EQ(text("Kurtasje"), "25,00");
    EXPECT_EQ(text("Beløp"), "1 475,00");
    // 100 × (15 − 10) − 25 − 80.
    EXPECT_EQ(text("Resultat"), "395,00");
    EXPECT_EQ(text("Kalkulert"), "");
    EXPECT_EQ(text("Balanse"), "");
    EXPECT_EQ(text("MaxAntall"), "0");
    EXPECT_FALSE(liste()->isVisible());
    click("cmdNextRecord");
    // 20 × (15 − 12) − 5 − 20.
    EXPECT_EQ(text("Resultat"), "35,00");

    // "Dagens" changes no date while viewing.
    prompter().messages.clear();
    child<QPushButton>("cmdDato")->click();
    EXPECT_EQ(prompter().messages, QStringList{kDagensInViewModeMessage});
    EXPECT_EQ(text("Dato"), "01.04.2003");

    // A row executed against its lots sends the cursor back to Transnummer.
    click("cmdEditRecord");
    click("cmdEditRecord");
    ASSERT_EQ(window->p_MaintainValue, RecordWindow::ViewMode);
    click("cmdViewRecord");
    field("Antall")->setFocus();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), field("Transnummer"));
}

TEST_F(SaleWindowTest, ALotPriceWithAllItsDigitsIsShownWhole)
{
    // A bonus issue of one new share for ten leaves the lot at 10/11 of its price.
    PortfolioBuilder(session()).sell("S1", "ABC", "01.04.2003", "10", "15");
    db().execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = 'S1'")
                     .arg(db::Aksjesalg::table, db::Aksjesalg::Kjøpskurs, db::Aksjesalg::Transnummer),
                 {8500.0 / 11});
    ASSERT_NE(open(), nullptr);
    click("cmdViewRecord");
    const QLabel *kjøpekurs = window->findChild<QLabel *>("Kjøpekurs");
    ASSERT_EQ(kjøpekurs->text(), QStringLiteral("772,727272727273"));
    EXPECT_LE(kjøpekurs->fontMetrics().horizontalAdvance(kjøpekurs->text()), kjøpekurs->contentsRect().width());
}

TEST_F(SaleWindowTest, ASaleIsExecutedChangedAndDeletedThroughTheRecordCommands)
{
    ASSERT_NE(open(), nullptr);
    click("cmdViewRecord");
    EXPECT_EQ(prompter().messages, QStringList{kNoSalesMessage});
    EXPECT_EQ(window->p_MaintainValue, RecordWindow::NewMode);
    prompter().messages.clear();

    typeSale("S1", "120", "30");
    click("cmdSaveRecord");
    EXPECT_EQ(prompter().messages, QStringList{"Det er generert 2 salgsposter for salget."});
    for (const char *name : {"Transnummer", "Ticker", "Antall", "Kurs", "Kurtasje", "Dato", "Navn"})
        EXPECT_EQ(text(name), "") << name;
    EXPECT_EQ(window->p_MaintainValue, RecordWindow::NewMode);
    EXPECT_EQ(rests(), QStringList({"0", "30", "80"}));
    EXPECT_EQ(saleRows(), QStringList({"S1|K1|100|25", "S1|K2|20|5"}));
    EXPECT_EQ(cashEntries(), QStringList{"S1|1 770,00|Salg av aksjer"});

    // A number already used is refused for a new sale.
    prompter().messages.clear();
    typeSale("S1", "10", "1");
    click("cmdSaveRecord");
    EXPECT_EQ(prompter().messages, QStringList{kKanIkkeLagrePrefix + kTransnummerFinnesMessage});
    click("cmdNewRecord");

    // A seek narrows the set to the matches.
    prompter().messages.clear();
    prompter().expectInput("trade.seek", "zz");
    prompter().expectInput("trade.seek", "s1");
    click("cmdSeekRecord");
    EXPECT_EQ(prompter().messages, QStringList({kTradeSeekPrompt, "Det finnes ingen poster som inneholder ZZ."}));
    click("cmdSeekRecord");
    EXPECT_EQ(window->p_MaintainValue, RecordWindow::ViewMode);
    EXPECT_EQ(position(), "1/2");
    EXPECT_EQ(text("Transnummer_Kjøp"), "K1");

    // Opened for change: the sale is shown as its totals and the lots as they would stand
    // without it, while the stored sale stays as it is until the change is executed.
    click("cmdViewRecord");
    EXPECT_EQ(position(), "1/2");
    EXPECT_EQ(text("Transnummer"), "S1");
    EXPECT_TRUE(field("Antall")->isReadOnly());
    click("cmdEditRecord");
    EXPECT_EQ(window->p_MaintainValue, RecordWindow::EditMode);
    EXPECT_EQ(rests(), QStringList({"0", "30", "80"}));
    EXPECT_EQ(saleRows(), QStringList({"S1|K1|100|25", "S1|K2|20|5"}));
    EXPECT_EQ(cashEntries(), QStringList{"S1|1 770,00|Salg av aksjer"});
    EXPECT_EQ(text("Antall"), "120");
    EXPECT_EQ(text("Kurtasje"), "30,00");
    EXPECT_EQ(text("Transnummer_Kjøp"), "");
    EXPECT_EQ(solgt(), QStringList({"100", "20", "0", "120"}));

    type("Antall", "150");
    prompter().messages.clear();
    prompter().expect("sale.save", Answer::Yes);
    click("cmdSaveRecord");
    EXPECT_EQ(prompter().messages, QStringList({kSaleQuestion, "Det er generert 2 salgsposter for salget."}));
    EXPECT_EQ(window->p_MaintainValue, RecordWindow::NewMode);
    EXPECT_EQ(rests(), QStringList({"0", "0", "80"}));
    EXPECT_EQ(saleRows(), QStringList({"S1|K1|100|20", "S1|K2|50|10"}));
    EXPECT_EQ(cashEntries(), QStringList{"S1|2 220,00|Salg av aksjer"});

    // Leaving edit mode unchanged executes the sale again, with one cash entry.
    click("cmdViewRecord");
    click("cmdEditRecord");
    prompter().messages.clear();
    click("cmdEditRecord");
    EXPECT_EQ(prompter().messages, QStringList());
    EXPECT_EQ(window->p_MaintainValue, RecordWindow::ViewMode);
    EXPECT_EQ(saleRows(), QStringList({"S1|K1|100|20", "S1|K2|50|10"}));
    EXPECT_EQ(cashEntries(), QStringList{"S1|2 220,00|Salg av aksjer"});

    // Deleting in edit mode removes the sale, its lots' shares given back.
    click("cmdViewRecord");
    click("cmdEditRecord");
    click("cmdDeleteRecord");
    EXPECT_EQ(window->p_MaintainValue, RecordWindow::NewMode);
    EXPECT_EQ(text("Transnummer"), "");
    EXPECT_EQ(rests(), QStringList({"100", "50", "80"}));
    EXPECT_EQ(saleRows(), QStringList());
    EXPECT_EQ(cashEntries(), QStringList());
}

TEST_F(SaleWindowTest, SavingWithAControlCharacterInTheFieldSaysSoAndSavesNothing)
{
    ASSERT_NE(open(), nullptr);
    typeSale("S1", "120", "30");
    QLineEdit *number = field("Transnummer");
    number->setFocus();
    QApplication::processEvents();
    number->end(false);
    QApplication::clipboard()->setText(QStringLiteral("\t2"));
    number->paste();
    prompter().messages.clear();
    click("cmdSaveRecord");
    // Once for the paste, once for the save it stopped.
    EXPECT_EQ(prompter().messages, QStringList(2, kControlCharacterMessage));
    EXPECT_EQ(saleRows(), QStringList());
}

TEST_F(SaleWindowTest, ASaleOpenForChangeIsExecutedAgainBeforeTheWindowMovesOn)
{
    ASSERT_NE(open(), nullptr);
    typeSale("S1", "120", "30");
    click("cmdSaveRecord");

    // "Angre" shows the totals again and keeps the sale open for change.
    click("cmdViewRecord");
    click("cmdEditRecord");
    type("Antall", "150");
    click("cmdUndoEdit");
    EXPECT_EQ(text("Antall"), "120");
    EXPECT_EQ(window->p_MaintainValue, RecordWindow::EditMode);
    EXPECT_EQ(saleRows(), QStringList({"S1|K1|100|25", "S1|K2|20|5"}));

    // "Ny post" finishes it first: No leaves the stored sale as it was.
    type("Antall", "150");
    prompter().messages.clear();
    prompter().expect("sale.finish", Answer::No);
    click("cmdNewRecord");
    EXPECT_EQ(prompter().messages, QStringList{kFinishSaleQuestion});
    EXPECT_EQ(window->p_MaintainValue, RecordWindow::NewMode);
    EXPECT_EQ(saleRows(), QStringList({"S1|K1|100|25", "S1|K2|20|5"}));
    EXPECT_EQ(cashEntries(), QStringList{"S1|1 770,00|Salg av aksjer"});

    // Cancel stays with the changed sale.
    click("cmdViewRecord");
    click("cmdEditRecord");
    type("Antall", "150");
    prompter().expect("sale.finish", Answer::Cancel);
    click("cmdNewRecord");
    EXPECT_EQ(window->p_MaintainValue, RecordWindow::EditMode);
    EXPECT_EQ(text("Antall"), "150");
    EXPECT_EQ(saleRows(), QStringList({"S1|K1|100|25", "S1|K2|20|5"}));

    // Ending the program asks too, since the change is not in the books; Cancel keeps it running.
    prompter().messages.clear();
    prompter().expect("sale.finish", Answer::Cancel);
    QCloseEvent exit;
    QApplication::sendEvent(&main, &exit);
    EXPECT_FALSE(exit.isAccepted());
    EXPECT_EQ(prompter().messages, QStringList{kFinishSaleQuestion});
    EXPECT_EQ(window->p_MaintainValue, RecordWindow::EditMode);

    // Closing executes the changed sale when the answer is Yes.
    prompter().expect("sale.finish", Answer::Yes);
    main.mdiArea()->closeAllSubWindows();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main.findChild<frmSalg *>("frmSalg"), nullptr);
    EXPECT_EQ(saleRows(), QStringList({"S1|K1|100|20", "S1|K2|50|10"}));
    EXPECT_EQ(cashEntries(), QStringList{"S1|2 220,00|Salg av aksjer"});
}

TEST_F(SaleWindowTest, ADividendRowIsChangedInPlaceAndDeleted)
{
    PortfolioBuilder(session()).dividend("U1", "ABC", "01.05.2003", "230", "2");
    ASSERT_NE(open(), nullptr);

    click("cmdViewRecord");
    EXPECT_EQ(text("Transnummer_Kjøp"), kUtbytteRad);
    click("cmdEditRecord");
    EXPECT_EQ(text("Antall"), "230");
    type("Kurs", "3");
    prompter().expect("sale.save", Answer::Yes);
    click("cmdSaveRecord");
    EXPECT_EQ(window->p_MaintainValue, RecordWindow::ViewMode);
    EXPECT_EQ(text("TypeSalg"), "Utbytte");
    EXPECT_EQ(cashEntries(), QStringList{"U1|690,00|Utbytte av aksjer"});
    EXPECT_EQ(rests(), QStringList({"100", "50", "80"}));

    click("cmdEditRecord");
    click("cmdDeleteRecord");
    EXPECT_EQ(saleRows(), QStringList());
    // Its cash entry is left for the cash window.
    EXPECT_EQ(cashEntries(), QStringList{"U1|690,00|Utbytte av aksjer"});
}

TEST_F(SaleWindowTest, ADividendRowTakesAnyQuantityAndNoBrokerageNobodyTyped)
{
    setBrokerage(1, 35, 95);
    PortfolioBuilder(session()).dividend("U1", "ABC", "01.05.2003", "230", "2");
    ASSERT_NE(open(), nullptr);
    click("cmdViewRecord");
    ASSERT_EQ(text("Transnummer_Kjøp"), kUtbytteRad);
    click("cmdEditRecord");
    prompter().messages.clear();
    type("Antall", "300");
    EXPECT_EQ(prompter().messages, QStringList());
    EXPECT_EQ(text("Antall"), "300");
    type("Kurs", "3");
    EXPECT_EQ(text("Kurtasje"), "");
    // Its price is the dividend per share: passing through the symbol keeps it.
    type("Ticker", "abc");
    EXPECT_EQ(text("Kurs"), "3");
    EXPECT_FALSE(liste()->isVisible());
    prompter().expect("sale.save", Answer::Yes);
    click("cmdSaveRecord");
    EXPECT_EQ(saleRows(), QStringList{"U1|Utbytte av aksjer|300|"});
    EXPECT_EQ(cashEntries(), QStringList{"U1|900,00|Utbytte av aksjer"});

    // No shares, no dividend.
    click("cmdEditRecord");
    prompter().messages.clear();
    type("Antall", "0");
    click("cmdSaveRecord");
    EXPECT_EQ(prompter().messages, QStringList{kDividendAntallNotPositiveMessage});
    EXPECT_EQ(saleRows(), QStringList{"U1|Utbytte av aksjer|300|"});
    type("Antall", "300");
}

TEST_F(SaleWindowTest, AStoppedSaleShowsTheFiguresOfTheListItRebuilt)
{
    ASSERT_NE(open(), nullptr);
    typeSale("S1", "120", "30");
    ASSERT_EQ(text("Kalkulert"), "430,00");
    // Another sale takes 30 shares of the January lot behind the window's back.
    PortfolioBuilder(session()).sell("S0", "ABC", "01.03.2003", "30", "15");
    click("cmdSaveRecord");
    ASSERT_EQ(prompter().messages.size(), 1);
    EXPECT_TRUE(prompter().messages[0].startsWith(kLotRestChangedMessage));
    EXPECT_EQ(solgt(), QStringList({"70", "50", "0", "120"}));
    // First in, first out the 120 shares now cost 756 + 650.
    EXPECT_EQ(text("Kalkulert"), "364,00");
    EXPECT_EQ(text("Balanse"), FormatNumber(1436.0 / 120, session().RateFormat, session().notation));
    EXPECT_EQ(text("MaxAntall"), "200");
}

TEST_F(SaleWindowTest, AComputedBrokerageFollowsThePriceTypedAfterIt)
{
    setBrokerage(1, 35, 0);
    ASSERT_NE(open(), nullptr);
    type("Ticker", "ABC");
    type("Antall", "120");
    // 1 % of 120 × 15, the register's price, and 35.
    EXPECT_EQ(text("Kurtasje"), "53,00");
    type("Kurs", "20");
    EXPECT_EQ(text("Kurtasje"), "59,00");
    type("Kurtasje", "30");
    type("Kurs", "25");
    EXPECT_EQ(text("Kurtasje"), "30,00");
}

TEST_F(SaleWindowTest, CopyGridPutsTheSelectedCellsOnTheClipboard)
{
    ASSERT_NE(open(), nullptr);
    type("Ticker", "ABC");
    type("Antall", "120");
    liste()->setRangeSelected(QTableWidgetSelectionRange(0, 0, 1, 3), true);
    window->CopyGrid();
    EXPECT_EQ(QApplication::clipboard()->text(), "15.01.2003\t100\t100\t100\r15.02.2003\t50\t50\t20");
}
