/*
 * Checks the price sheet: rows of date, rate and symbol texts that are generated, filled from
 * stored rates, checked, saved to the History table and read back. FindSelectedDates and
 * InsertDateRows build the rows. SaveRecords writes the rows PricesToSave accepts and may carry
 * each symbol's last row into the security register. ShowPrices, ShowAllRecords and
 * ShowSymbolHistory read the history back, and ImportPriceDatabase reads another price database
 * into sheet rows. Long runs take a status callback that can stop them every ten items, and a
 * failed save row takes its next choice from the portfolio prompter's queue.
 */
#include "PortfolioBuilder.h"
#include "TestFolder.h"

#include "data/DatabaseFiles.h"
#include "prices/PriceSheet.h"
#include "prices/PriceTable.h"
#include "register/RegisterTable.h"

#include <QCryptographicHash>
#include <QFile>
#include <gtest/gtest.h>

// Failures show texts, not their bytes.
static void PrintTo(const PriceSheetRow &r, std::ostream *os)
{
    *os << '{' << r.date.toStdString() << ", " << r.rate.toStdString() << ", " << r.symbol.toStdString() << '}';
}

static void PrintTo(const PriceToSave &p, std::ostream *os)
{
    *os << '{' << p.symbol.toStdString() << ", " << p.date.toString(Qt::ISODate).toStdString() << ", " << p.rate
        << '}';
}

namespace {

using Rows = QVector<PriceSheetRow>;

// Every test date lies in January 2003.
QDate jan(int day)
{
    return QDate(2003, 1, day);
}

Database &history(TestPortfolio &p)
{
    // History rows live in the session's history database; the register goes through p.db().
    return *p.session->HistoryDatabase;
}

// A stored price with a module label, as rows from elsewhere carry one.
void storeWithModule(Database &db, const QString &symbol, QDate date, double rate, const QVariant &module)
{
    // Written directly in SQL so the Module column can be set; the date is stored as ISO text.
    db.execute(QStringLiteral(R"(INSERT INTO "History" ("Symbol", "RateDate", "Rate", "Module") VALUES (?, ?, ?, ?))"),
               {symbol, date.toString(Qt::ISODate), rate, module});
}

// The stored rates of a symbol, oldest first, as "date=rate".
QStringList storedRates(TestPortfolio &p, const QString &symbol)
{
    QStringList rates;
    // The rows come oldest first, and QString::number prints 70.5 as "70.5".
    for (const PriceRow &row : PriceTable(history(p)).prices(symbol))
        rates << row.RateDate.toString(Qt::ISODate) + QLatin1Char('=') + QString::number(row.Rate);
    return rates;
}

Security security(TestPortfolio &p, const QString &ticker)
{
    return RegisterTable(p.db()).find(ticker).value();
}

// Refuses to store a price of the symbol, so that a save meets a failure on that row.
void refuseSymbol(Database &db, const QString &symbol)
{
    // Aborts every insert of the symbol with "refused". The trigger has a fixed name, so it can be
    // made only once per database, and the symbol is pasted into the SQL text, so it must not
    // contain a quote.
    db.execute(QStringLiteral(R"(CREATE TRIGGER "refuse" BEFORE INSERT ON "History" WHEN NEW."Symbol" = '%1' )"
                              R"(BEGIN SELECT RAISE(ABORT, 'refused'); END)")
                   .arg(symbol));
}

} // namespace

TEST(PriceSheet, DateSetsStopBeforeTheEnd)
{
    // What a start after the end falls back to.
    const QVector<QDate> previous = {jan(20), jan(21)};
    const struct {
        QDate start;
        QDate end;
        DateStep step;
        QVector<QDate> dates;
    } cases[] = {
        {jan(1), jan(3), DateStep::Day, {jan(1), jan(2)}},
        {jan(1), jan(2), DateStep::Day, {jan(1)}},
        {jan(1), jan(10), DateStep::Week, {jan(1), jan(8)}},
        {jan(1), jan(15), DateStep::Week, {jan(1), jan(8)}},
        {jan(1), jan(16), DateStep::Week, {jan(1), jan(8), jan(15)}},
        {jan(5), jan(5), DateStep::Month, {jan(5)}},
        {jan(15), QDate(2003, 3, 16), DateStep::Month, {jan(15), QDate(2003, 2, 15), QDate(2003, 3, 15)}},
        // A day the next month lacks rolls over into the month after it.
        {jan(31), QDate(2003, 4, 1), DateStep::Month, {jan(31), QDate(2003, 3, 3)}},
        {QDate(2003, 12, 30), QDate(2004, 1, 2), DateStep::Day, {QDate(2003, 12, 30), QDate(2003, 12, 31), QDate(2004, 1, 1)}},
        // A start after the end keeps the set of the last insertion.
        {jan(10), jan(1), DateStep::Day, previous},
    };
    // The end is left out and the start kept: Day from the 1st to the 2nd gives only the 1st, Week
    // from the 1st to the 15th stops at the 8th, and Month from the 5th to the 5th still gives the
    // 5th. A month after 31 January is 3 March, because February 2003 has 28 days.
    for (const auto &c : cases)
        EXPECT_EQ(FindSelectedDates(c.start, c.end, c.step, previous), c.dates)
            << c.start.toString(Qt::ISODate).toStdString() << " to " << c.end.toString(Qt::ISODate).toStdString();
}

TEST(PriceSheet, DateRowsComeSymbolBySymbolWithTheTypedSymbolAlone)
{
    const QStringList list = {"NHY", "STL"};
    // An empty typed symbol keeps the whole list; a typed one replaces it, whether listed or not.
    EXPECT_EQ(FindSelectedSymbols("", list), list);
    EXPECT_EQ(FindSelectedSymbols("ORK", list), QStringList{"ORK"});

    // All dates of one symbol come before the next symbol, each with an empty rate and the date as
    // dd.MM.yyyy.
    EXPECT_EQ(InsertDateRows(list, {jan(1), jan(2)}),
              (Rows{{"01.01.2003", "", "NHY"},
                    {"02.01.2003", "", "NHY"},
                    {"01.01.2003", "", "STL"},
                    {"02.01.2003", "", "STL"}}));

    // A stop after the tenth symbol leaves out the symbols after it.
    QStringList many;
    for (int i = 0; i < 25; ++i)
        many << QStringLiteral("S%1").arg(i);
    QStringList reported;
    // The callback gets a status text and returns whether to go on.
    const Rows rows = InsertDateRows(many, {jan(1)}, Notation::norwegian(), [&](const QString &status) {
        reported << status;
        return false;
    });
    EXPECT_EQ(rows.size(), 10);
    // It is called once, before S10, the eleventh symbol; its false return leaves out S10 to S24.
    EXPECT_EQ(reported, QStringList{"S10"});
}

TEST(PriceSheet, SymbolListIsTheOpenHoldingsOrTheWholeRegister)
{
    TestPortfolio p;
    PortfolioBuilder(*p.session)
        .security("STL")
        .security("NHY")
        .security("ORK")
        .buy("K1", "STL", "01.01.2003", "100", "10")
        .buy("K2", "NHY", "01.01.2003", "100", "10")
        .buy("K3", "NHY", "02.01.2003", "50", "10")
        .buy("K4", "ORK", "01.01.2003", "100", "10")
        .sell("S1", "ORK", "05.01.2003", "100", "12");

    // ORK is sold out and left out, NHY's two buys give one entry, and the list comes sorted
    // rather than in the order the securities were added.
    EXPECT_EQ(SymbolList(p.db(), SymbolSource::Holdings), (QStringList{"NHY", "STL"}));
    // The register lists every security, sold or not.
    EXPECT_EQ(SymbolList(p.db(), SymbolSource::Register), (QStringList{"NHY", "ORK", "STL"}));
}

TEST(PriceSheet, RowsSavedAreThoseWithASymbolARateAndADate)
{
    const struct {
        PriceSheetRow row;
        std::optional<PriceToSave> saved;
    } cases[] = {
        {{"02.01.2003", "123,5", "nhy"}, PriceToSave{"NHY", jan(2), 123.5}},
        {{"2.1.03", "12.50", "NHY"}, PriceToSave{"NHY", jan(2), 12.5}},
        {{"020103", "-1,5", "NHY"}, PriceToSave{"NHY", jan(2), -1.5}},
        {{"02.01.2003", "0", "NHY"}, std::nullopt},
        {{"02.01.2003", "", "NHY"}, std::nullopt},
        {{"02.01.2003", "abc", "NHY"}, std::nullopt},
        {{"1,234.50", "10", "NHY"}, std::nullopt},
        {{"32.01.2003", "10", "NHY"}, std::nullopt},
        {{"", "10", "NHY"}, std::nullopt},
        {{"02.01.2003", "10", ""}, std::nullopt},
        {{"02.01.2003", "10", "  "}, std::nullopt},
    };
    // Symbols are upper-cased, dates may be "2.1.03" or "020103", and rates take a comma or a dot
    // and may be negative. A zero, empty or non-numeric rate, an invalid date or a blank symbol
    // drops the row.
    for (const auto &c : cases) {
        const QVector<PriceToSave> saved = PricesToSave({c.row}, QDate(2003, 8, 15));
        EXPECT_EQ(saved, c.saved ? QVector<PriceToSave>{*c.saved} : QVector<PriceToSave>{}) << ::testing::PrintToString(c.row);
        // HoldsPricesToSave must agree with whether PricesToSave gives a row.
        EXPECT_EQ(HoldsPricesToSave({c.row}, QDate(2003, 8, 15)), c.saved.has_value()) << ::testing::PrintToString(c.row);
    }
}

TEST(PriceSheet, SaveOverwritesStoredRatesAndTheRegisterTakesEachSymbolsLastRow)
{
    TestPortfolio p;
    PortfolioBuilder(*p.session).security("NHY", "Hydro", "5").security("STL", "Statoil", "7");
    // An existing NHY row on the 2nd with module "OS", to be overwritten by the sheet.
    storeWithModule(history(p), "NHY", jan(2), 99, "OS");

    // A symbol's history newest first, as the double click shows it, and a row typed in lower case.
    const Rows sheet = {{"03.01.2003", "12", "NHY"},
                        {"02.01.2003", "11", "NHY"},
                        {"01.01.2003", "10", "NHY"},
                        {"01.01.2003", "0", "NHY"},
                        {"02.01.2003", "70,5", "stl"},
                        {"", "", ""}};
    // The zero-rate row and the blank row are skipped, and "stl" is saved as STL.
    const PriceSaveResult result = SaveRecords(*p.session, sheet, RegisterUpdate::WithRegister);

    EXPECT_EQ(result.outcome, PriceSaveResult::Outcome::Saved);
    // NHY's three dated rows with a rate, plus STL's one.
    EXPECT_EQ(result.saved, 4);
    // Counts symbols, not rows.
    EXPECT_EQ(result.registerUpdated, 2);
    EXPECT_TRUE(result.registerFailure.isEmpty());
    EXPECT_EQ(storedRates(p, "NHY"), (QStringList{"2003-01-01=10", "2003-01-02=11", "2003-01-03=12"}));
    EXPECT_EQ(storedRates(p, "STL"), (QStringList{"2003-01-02=70.5"}));
    // The overwritten row keeps its module label.
    EXPECT_EQ(PriceTable(history(p)).find("NHY", jan(2))->Module, "OS");

    // NHY's last sheet row is the 1st at 10, so the register takes that rate and date though the
    // 3rd is newer.
    EXPECT_EQ(security(p, "NHY").KURS, 10);
    EXPECT_EQ(security(p, "NHY").KURSDATO, jan(1));
    EXPECT_EQ(security(p, "STL").KURS, 70.5);
    EXPECT_EQ(security(p, "STL").KURSDATO, jan(2));
}

// Each symbol's new rows are stored in sheet order, however the symbols are interleaved, so a
// symbol's last stored row is its last row in the sheet.
TEST(PriceSheet, SavedRowsAreStoredInSheetOrderWithinEachSymbol)
{
    TestPortfolio p;
    // HistoryOnly, so only History is written.
    SaveRecords(*p.session,
                {{"05.01.2003", "15", "NHY"},
                 {"01.01.2003", "70", "STL"},
                 {"02.01.2003", "12", "NHY"},
                 {"04.01.2003", "74", "STL"},
                 {"03.01.2003", "73", "STL"}},
                RegisterUpdate::HistoryOnly);
    // With no date or symbol, ShowPrices gives each listed symbol's last stored row. That is NHY's
    // 2nd and STL's 3rd: the last row of each in the sheet, not the newest date.
    EXPECT_EQ(ShowPrices(*p.session, "", "", {"NHY", "STL"}),
              (Rows{{"02.01.2003", "12", "NHY"}, {"03.01.2003", "73", "STL"}}));
}

TEST(PriceSheet, HistoryOnlySaveLeavesTheRegister)
{
    TestPortfolio p;
    PortfolioBuilder(*p.session).security("NHY", "Hydro", "5");

    const PriceSaveResult result =
        SaveRecords(*p.session, {{"03.01.2003", "12", "NHY"}}, RegisterUpdate::HistoryOnly);

    EXPECT_EQ(result.saved, 1);
    EXPECT_EQ(result.registerUpdated, 0);
    EXPECT_EQ(storedRates(p, "NHY"), QStringList{"2003-01-03=12"});
    // The register keeps its rate of 5 and gets no rate date.
    EXPECT_EQ(security(p, "NHY").KURS, 5);
    EXPECT_FALSE(security(p, "NHY").KURSDATO.isValid());
}

TEST(PriceSheet, AFailedRowIsRetriedIgnoredOrAbortsTheWholeSave)
{
    // BAD has a refusing trigger, so the second row fails.
    const Rows sheet = {{"01.01.2003", "10", "NHY"}, {"01.01.2003", "20", "BAD"}, {"02.01.2003", "11", "NHY"}};
    const struct {
        const char *name;
        std::deque<FailureChoice> choices;
        PriceSaveResult::Outcome outcome;
        QStringList nhy;
    } cases[] = {
        {"ignore", {FailureChoice::Ignore}, PriceSaveResult::Outcome::Saved, {"2003-01-01=10", "2003-01-02=11"}},
        {"retry, then ignore", {FailureChoice::Retry, FailureChoice::Ignore}, PriceSaveResult::Outcome::Saved,
         {"2003-01-01=10", "2003-01-02=11"}},
        {"abort", {FailureChoice::Abort}, PriceSaveResult::Outcome::Aborted, {}},
    };
    for (const auto &c : cases) {
        // A fresh portfolio per case, since the trigger can be made only once and each case starts
        // from empty history.
        TestPortfolio p;
        PortfolioBuilder(*p.session).security("NHY", "Hydro", "5");
        refuseSymbol(history(p), "BAD");
        // Each failure takes the next queued choice.
        p.prompter.failureChoices = c.choices;

        const PriceSaveResult result = SaveRecords(*p.session, sheet, RegisterUpdate::WithRegister);

        EXPECT_EQ(result.outcome, c.outcome) << c.name;
        EXPECT_EQ(storedRates(p, "NHY"), c.nhy) << c.name;
        // One message per choice used: Retry fails again and asks a second time.
        EXPECT_EQ(p.prompter.messages.size(), qsizetype(c.choices.size())) << c.name;
        // Abort leaves both history and register untouched; otherwise the register takes NHY's
        // last row, 11.
        EXPECT_EQ(security(p, "NHY").KURS, c.nhy.isEmpty() ? 5 : 11) << c.name;
    }
}

TEST(PriceSheet, ALargeSaveStoresAsRowByRowAndAsksOnlyAboutTheFailedRow)
{
    // Enough rows that they are written many to a statement, with a failure among them.
    Rows sheet;
    QStringList expected;
    // 250 NHY days from 1 January, with a BAD row on the same date as day 120.
    for (int day = 0; day < 250; ++day) {
        const QDate date = QDate(2003, 1, 1).addDays(day);
        sheet.append({date.toString("dd.MM.yyyy"), QString::number(100 + day), "NHY"});
        if (day == 120)
            sheet.append({date.toString("dd.MM.yyyy"), "1", "BAD"});
        // Day 0 expects 7, because the row appended after the loop overwrites it.
        expected << date.toString(Qt::ISODate) + "=" + QString::number(day == 0 ? 7 : 100 + day);
    }
    // As the last sheet row, it also sets the register rate.
    sheet.append({"01.01.2003", "7", "NHY"});
    TestPortfolio p;
    PortfolioBuilder(*p.session).security("NHY", "Hydro", "5");
    refuseSymbol(history(p), "BAD");
    p.prompter.failureChoices = {FailureChoice::Ignore};

    const PriceSaveResult result = SaveRecords(*p.session, sheet, RegisterUpdate::WithRegister);

    EXPECT_EQ(result.outcome, PriceSaveResult::Outcome::Saved);
    // The 250 rows plus the overwrite are counted; BAD's row is not.
    EXPECT_EQ(result.saved, 251);
    EXPECT_EQ(storedRates(p, "NHY"), expected);
    // Only BAD's row failed, so there is one question even though rows go many to a statement.
    EXPECT_EQ(p.prompter.messages.size(), 1);
    EXPECT_EQ(security(p, "NHY").KURS, 7);
}

TEST(PriceSheet, AStoppedSaveWritesNothing)
{
    TestPortfolio p;
    Rows sheet;
    for (int day = 1; day <= 25; ++day)
        sheet.append({QStringLiteral("%1.01.2003").arg(day), "10", "NHY"});
    QStringList reported;
    const PriceSaveResult result =
        SaveRecords(*p.session, sheet, RegisterUpdate::WithRegister, [&](const QString &status) {
            reported << status;
            // The first call says go on, and the second says stop.
            return reported.size() < 2;
        });

    EXPECT_EQ(result.outcome, PriceSaveResult::Outcome::Aborted);
    // Reported before the 1st and the 11th row, so every ten rows.
    EXPECT_EQ(reported, (QStringList{"NHY:01.01.2003", "NHY:11.01.2003"}));
    // Nothing is kept, not even the ten rows passed before the stop.
    EXPECT_TRUE(storedRates(p, "NHY").isEmpty());
}

TEST(PriceSheet, ARegisterThatCannotFollowLeavesTheHistorySavedAndSaysWhy)
{
    TestPortfolio p;
    PortfolioBuilder(*p.session).security("NHY", "Hydro", "5");
    // Any update of the register table aborts with "register locked".
    p.db().execute(QStringLiteral(R"(CREATE TRIGGER "locked" BEFORE UPDATE ON "Verdipapir2" )"
                                  R"(BEGIN SELECT RAISE(ABORT, 'register locked'); END)"));

    const PriceSaveResult result =
        SaveRecords(*p.session, {{"03.01.2003", "12", "NHY"}}, RegisterUpdate::WithRegister);

    EXPECT_EQ(result.outcome, PriceSaveResult::Outcome::Saved);
    // The register failure carries the database's text, while the save itself counts as done.
    EXPECT_TRUE(result.registerFailure.contains("register locked")) << result.registerFailure.toStdString();
    EXPECT_EQ(storedRates(p, "NHY"), QStringList{"2003-01-03=12"});
    EXPECT_EQ(security(p, "NHY").KURS, 5);
}

TEST(PriceSheet, ViewsShowListedSymbolsInListOrderWithTheLastStoredRow)
{
    TestPortfolio p;
    Database &db = history(p);
    PriceTable table(db);
    // NHY's last stored row is the older date: Last() follows the table's order, not the dates.
    table.setRate("NHY", jan(3), 12);
    // Inserted after the 3rd, so NHY's last row is the 2nd.
    table.setRate("NHY", jan(2), 11);
    table.setRate("STL", jan(2), 70);
    table.setRate("STL", jan(3), 71);
    table.setRate("ORK", jan(3), 50);
    // AKER's last row is the one on the 2nd, with module "".
    storeWithModule(db, "AKER", jan(3), 30, "OS");
    storeWithModule(db, "AKER", jan(2), 29, "");
    // ORK is stored but not listed, and the views show symbols in this order.
    const QStringList list = {"STL", "NHY", "AKER"};

    const struct {
        const char *name;
        QString date;
        QString symbol;
        Rows rows;
    } cases[] = {
        {"last of every symbol",
         "",
         "",
         {{"03.01.2003", "71", "STL"}, {"02.01.2003", "11", "NHY"}, {"02.01.2003", "29", "AKER"}}},
        {"on a date", "3.1.03", "", {{"03.01.2003", "71", "STL"}, {"03.01.2003", "12", "NHY"}, {"03.01.2003", "30", "AKER"}}},
        {"one symbol newest first", "", "nhy", {{"03.01.2003", "12", "NHY"}, {"02.01.2003", "11", "NHY"}}},
        {"one symbol on a date", "02.01.2003", "STL", {{"02.01.2003", "70", "STL"}}},
        {"a symbol not listed", "", "ORK", {}},
        {"a date text that is no date", "32.13.2003", "", {}},
    };
    // "3.1.03" is read as a date, and "nhy" matches NHY with its rows newest first. An unlisted
    // symbol, or a text that is no date, gives no rows.
    for (const auto &c : cases)
        EXPECT_EQ(ShowPrices(*p.session, c.date, c.symbol, list), c.rows) << c.name;

    // Among the rows without a module label, whether stored null or empty.
    EXPECT_EQ(ShowAllRecords(*p.session, list),
              (Rows{{"03.01.2003", "71", "STL"}, {"02.01.2003", "11", "NHY"}, {"02.01.2003", "29", "AKER"}}));
    // The symbol history shows rows whatever their module label, newest first.
    EXPECT_EQ(ShowSymbolHistory(*p.session, "AKER", list),
              (Rows{{"03.01.2003", "30", "AKER"}, {"02.01.2003", "29", "AKER"}}));
    // ORK has stored rows but is not in the list.
    EXPECT_EQ(ShowSymbolHistory(*p.session, "ORK", list), Rows{});
}

TEST(PriceSheet, StoredRatesFillTheRowsThatHaveThem)
{
    TestPortfolio p;
    PriceTable table(history(p));
    table.setRate("NHY", jan(2), 11.5);
    table.setRate("STL", jan(2), 70);

    // Rows whose date and symbol match a stored rate get it; the others keep their texts.
    Rows rows = {{"02.01.2003", "", "NHY"},
                 {"02.01.2003", "", "nhy"},
                 {"03.01.2003", "9", "NHY"},
                 {"02.01.2003", "5", "ORK"},
                 {"no date", "", "STL"},
                 {"02.01.2003", "", ""}};
    InsertRates(*p.session, rows);

    // The stored 11.5 is written with a decimal comma, and "nhy" matched NHY.
    EXPECT_EQ(rows, (Rows{{"02.01.2003", "11,5", "NHY"},
                          {"02.01.2003", "11,5", "nhy"},
                          {"03.01.2003", "9", "NHY"},
                          {"02.01.2003", "5", "ORK"},
                          {"no date", "", "STL"},
                          {"02.01.2003", "", ""}}));
}

TEST(PriceSheet, DeletingARowDeletesItsStoredRateAtOnce)
{
    TestPortfolio p;
    PriceTable table(history(p));
    table.setRate("NHY", jan(2), 11);
    table.setRate("NHY", jan(3), 12);

    // Symbol case does not matter; true means a stored row was removed.
    EXPECT_TRUE(DeleteStoredRate(*p.session, {"02.01.2003", "11", "nhy"}));
    // The row is already gone, so nothing is deleted.
    EXPECT_FALSE(DeleteStoredRate(*p.session, {"02.01.2003", "11", "NHY"}));
    // Without a date, nothing is deleted.
    EXPECT_FALSE(DeleteStoredRate(*p.session, {"", "12", "NHY"}));
    EXPECT_EQ(storedRates(p, "NHY"), QStringList{"2003-01-03=12"});
}

TEST(PriceSheet, PriceFileRowsBecomeSheetTexts)
{
    // An empty rate or an invalid date becomes an empty text, and 123.5 becomes "123,5".
    EXPECT_EQ(SheetRowsFromPriceFile({{jan(2), 123.5, "NHY"}, {jan(2), std::nullopt, ""}, {QDate(), 7, "STL"}}),
              (Rows{{"02.01.2003", "123,5", "NHY"}, {"02.01.2003", "", ""}, {"", "7", "STL"}}));
}

namespace {

// Another price database of this program with the given rows (symbol, date, rate; null where
// a QVariant is null).
QString priceDatabase(TestPortfolio &p, const QVector<QVariantList> &rows)
{
    // A fixed name, so a second call in the same portfolio writes into the same file.
    const QString path = p.path("other.mdb");
    const std::unique_ptr<Database> db = Database::open(path);
    CreateHistorySchema(*db);
    for (const QVariantList &row : rows)
        db->execute(QStringLiteral(R"(INSERT INTO "History" ("Symbol", "RateDate", "Rate") VALUES (?, ?, ?))"), row);
    // The handle goes out of scope here, before the file is hashed or imported.
    return path;
}

QByteArray fileHash(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    // SHA-256 of the whole file, to tell whether the import wrote to it.
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace

TEST(PriceSheet, AnotherPriceDatabaseFillsTheSheetAndIsLeftUnchanged)
{
    TestPortfolio p;
    const QVariant null;
    // Symbols carry an "OS." prefix. The rows cover blanks around a symbol, a null symbol, a null
    // or unreadable date, a null rate and a prefix with nothing after it.
    const QString path = priceDatabase(p, {{"OS.ABC", "2003-01-02", 10.5},
                                           {" OS.ABC ", "2003-01-03", null},
                                           {null, "2003-01-04", 3},
                                           {"OS.NHY", "no date", 12},
                                           {"OS.NHY", null, 13},
                                           {"OS.", "2003-01-05", 1}});
    const QByteArray before = fileHash(path);

    // "XYZ" is the symbol held before the import.
    const PriceDatabaseImport import = ImportPriceDatabase(path, "XYZ", QDate(2003, 8, 15));

    // In the order of the stored symbols, blanks included, a null one first: it repeats the
    // symbol held before the import.
    EXPECT_EQ(import.rows, (Rows{{"04.01.2003", "3", "XYZ"},
                                 {"03.01.2003", "", "ABC"},
                                 {"05.01.2003", "1", ""},
                                 {"02.01.2003", "10,5", "ABC"},
                                 {"", "12", "NHY"},
                                 {"", "13", "NHY"}}));
    // The last symbol read, in the import's order.
    EXPECT_EQ(import.lastSymbol, "NHY");
    EXPECT_TRUE(import.message.isEmpty()) << import.message.toStdString();
    // The import read the file without writing to it.
    EXPECT_EQ(fileHash(path), before);
}

TEST(PriceSheet, AnEmptyMissingOrOldPriceDatabaseGivesNoRows)
{
    TestPortfolio p;
    // An empty table is not an error.
    const PriceDatabaseImport empty = ImportPriceDatabase(priceDatabase(p, {}), "", QDate(2003, 8, 15));
    EXPECT_TRUE(empty.rows.isEmpty());
    EXPECT_TRUE(empty.message.isEmpty());

    const PriceDatabaseImport missing = ImportPriceDatabase(p.path("none.mdb"), "", QDate(2003, 8, 15));
    EXPECT_TRUE(missing.rows.isEmpty());
    EXPECT_EQ(missing.message, kMissingPriceDatabaseMessage);

    const QString access = p.path("old.mdb");
    QFile file(access);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A file whose header is not that of this program's databases, followed by zero bytes.
    file.write(QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(200, '\0'));
    file.close();
    const PriceDatabaseImport old = ImportPriceDatabase(access, "", QDate(2003, 8, 15));
    EXPECT_TRUE(old.rows.isEmpty());
    // The file gives no rows, and the message says what kind of file it is.
    EXPECT_TRUE(old.message.contains("Access")) << old.message.toStdString();
}

TEST(PriceSheet, AStoppedImportKeepsTheRowsReadInTens)
{
    TestPortfolio p;
    QVector<QVariantList> stored;
    // 25 rows of OS.ABC, one per day.
    for (int day = 1; day <= 25; ++day)
        stored.append({"OS.ABC", QDate(2003, 1, day).toString(Qt::ISODate), day});
    const QString path = priceDatabase(p, stored);
    int calls = 0;
    const PriceDatabaseImport import =
        ImportPriceDatabase(path, "", QDate(2003, 8, 15), Notation::norwegian(), [&](const QString &status) {
            // Called after every tenth row with that row's symbol and date: first the 10th row,
            // then the 20th.
            EXPECT_EQ(status, calls == 0 ? "ABC, 10.01.2003" : "ABC, 20.01.2003");
            // The second call stops the import.
            return ++calls < 2;
        });
    EXPECT_TRUE(import.stopped);
    // Unlike a stopped save, the rows read before the stop are kept.
    EXPECT_EQ(import.rows.size(), 20);
}
