/*
 * Tests the gateways beneath the register and the price history. RegisterTable maps a Security
 * struct to a row of the register table by rowid; PriceTable reads and writes history rows keyed
 * by symbol and date. Every statement of both is first prepared against a new portfolio, so SQL
 * that does not fit the schema fails early. Round trips then check each field's stored form, null
 * against empty text, listing orders and lookups, the price key's effect on renaming, and that
 * SaveSecurity keeps the stored value, not the window's copy, of fields the form leaves empty.
 */
#include "RegisterRows.h"
#include "TestFolder.h"
#include "prices/PriceTable.h"
#include "register/Register.h"
#include "register/RegisterTable.h"

namespace {

using namespace db::Verdipapir2;

void expectPrepares(Database &db, const QStringList &statements)
{
    // A DbError is recorded with its message and field and the loop goes on, so one run reports
    // every statement that fails to prepare.
    for (const QString &sql : statements) {
        try {
            Statement statement(db, sql);
        } catch (const DbError &error) {
            ADD_FAILURE() << sql.toStdString() << "\n  " << error.message().toStdString() << " "
                          << error.field().toStdString();
        }
    }
}

// A security with every field set, each to a value no other field has.
Security fullSecurity()
{
    // Each field gets a value no other field has, so a column written to the wrong place shows up
    // as a mismatch.
    Security s;
    s.TICKER = "NHY";
    s.BESKRIVELSE = "Norsk Hydro";
    s.KURS = 101.5;
    s.ÅRSKURS = 102.5;
    s.FJOR = 103.5;
    s.OMREGNET = 104.5;
    s.PÅLYDENDE = 20;
    s.FORETAGSNUMMER = "914 778 271";
    s.AKSJETYPE = "Opsjoner";
    s.RISKBELØP = -1.25;
    s.RISKDATO = QDate(2003, 1, 1);
    s.RiskHistorie = "01.01.2003 : -1,25;";
    s.KURSDATO = QDate(2003, 8, 1);
    s.LinkString = "wintick|rt!NHY&OS.{Last,Bid,Ask}";
    s.LinkType = "Falcon";
    s.SkattKode = "J";
    s.ISIN = "NO0005052605";
    return s;
}

// The rowid and the stored form of every field: equal when the table would hold the same row.
QVariantList storedFields(const Security &security)
{
    // The fields in the form the table stores them; the rowid in front makes row identity part of
    // the comparison.
    QVariantList fields = RegisterTable::values(security);
    fields.prepend(security.rowid);
    return fields;
}

} // namespace

TEST(Gateways, EveryStatementPreparesOnANewPortfolio)
{
    TestPortfolio p;
    expectPrepares(p.db(), RegisterTable::statements());
    // Guards the dereference below; the history database comes with the session.
    ASSERT_TRUE(p.session->HistoryDatabase);
    expectPrepares(*p.session->HistoryDatabase, PriceTable::statements());
}

TEST(RegisterTable, EveryFieldIsWrittenToItsColumnAndReadBack)
{
    TestPortfolio p;
    RegisterTable securities(p.db());
    Security full = fullSecurity();
    // insert returns the new rowid, kept in the struct so the comparisons include it.
    full.rowid = securities.insert(full);

    struct Column {
        const QString &name;
        QVariant value;
    };
    // Dates come back as ISO text and the nominal value 20 as the double 20.0.
    const Column stored[] = {
        {TICKER, "NHY"},
        {BESKRIVELSE, "Norsk Hydro"},
        {KURS, 101.5},
        {ÅRSKURS, 102.5},
        {FJOR, 103.5},
        {OMREGNET, 104.5},
        {PÅLYDENDE, 20.0},
        {FORETAGSNUMMER, "914 778 271"},
        {AKSJETYPE, "Opsjoner"},
        {RISKBELØP, -1.25},
        {RISKDATO, "2003-01-01"},
        {RiskHistorie, "01.01.2003 : -1,25;"},
        {KURSDATO, "2003-08-01"},
        {LinkString, "wintick|rt!NHY&OS.{Last,Bid,Ask}"},
        {LinkType, "Falcon"},
        {SkattKode, "J"},
        {ISIN, "NO0005052605"},
    };
    for (const Column &column : stored) {
        SCOPED_TRACE(column.name.toStdString());
        const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(quoted(column.name), quoted(table));
        EXPECT_EQ(p.db().scalar(sql, {full.rowid}), column.value);
    }
    ASSERT_TRUE(securities.at(full.rowid));
    EXPECT_EQ(storedFields(*securities.at(full.rowid)), storedFields(full));

    // The browsing set names the table's own fields, in the table's order.
    QStringList tableFields;
    // The catalog's field order must equal columns(), so the browsing set has no missing, extra or
    // reordered column.
    for (const FieldInfo &field : p.db().catalog().fields(table))
        tableFields << field.name;
    EXPECT_EQ(RegisterTable::columns(), tableFields);
}

TEST(RegisterTable, NullFieldsStayNullAndEmptyTextsStayEmpty)
{
    TestPortfolio p;
    RegisterTable securities(p.db());
    Security sparse;
    sparse.TICKER = "TOM";
    // Only a symbol and an empty name: every other field stays null.
    sparse.BESKRIVELSE = QStringLiteral("");
    sparse.rowid = securities.insert(sparse);
    const std::optional<Security> read = securities.find("TOM");
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->BESKRIVELSE.isNull());
    EXPECT_TRUE(read->FORETAGSNUMMER.isNull());
    EXPECT_EQ(storedFields(*read), storedFields(sparse));
    // Checked by SQL too: the name is stored as '' while the company number and price are NULL.
    EXPECT_EQ(p.db().scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = '' AND %3 IS NULL AND %4 IS NULL")
                                .arg(quoted(table), quoted(BESKRIVELSE), quoted(FORETAGSNUMMER), quoted(KURS))),
              1);

    // Writing the full row back over the sparse one, and the sparse one back again, leaves no trace.
    Security full = fullSecurity();
    full.rowid = sparse.rowid;
    // update writes every column, nulls included, so the full row and then the sparse one replace
    // each other completely.
    securities.update(full);
    EXPECT_EQ(storedFields(*securities.at(sparse.rowid)), storedFields(full));
    securities.update(sparse);
    EXPECT_EQ(storedFields(*securities.at(sparse.rowid)), storedFields(sparse));
}

TEST(RegisterTable, ListsFindsAndRowWrites)
{
    TestPortfolio p;
    Database &db = p.db();
    // The table itself does not reject a second NHY.
    for (const char *ticker : {"STB", "NHY", "AKER", "NHY"})
        insertSecurity(db, ticker, QStringLiteral("Navn %1").arg(ticker));
    // A row without a symbol is still a row of the register; only the all-null seed row is not.
    insertRow(db, table, {{ISIN, "NO0000000001"}});
    RegisterTable securities(db);
    const auto tickers = [](const QVector<Security> &rows) {
        QStringList result;
        for (const Security &s : rows)
            result << (s.TICKER.isNull() ? QStringLiteral("<null>") : s.TICKER);
        return result;
    };

    EXPECT_EQ(tickers(securities.list(RegisterOrder::Table)), (QStringList{"STB", "NHY", "AKER", "NHY", "<null>"}));
    // Symbol order puts the row without a symbol first; tickers() leaves it out but keeps
    // duplicates.
    EXPECT_EQ(tickers(securities.list(RegisterOrder::Ticker)), (QStringList{"<null>", "AKER", "NHY", "NHY", "STB"}));
    EXPECT_EQ(securities.tickers(), (QStringList{"AKER", "NHY", "NHY", "STB"}));

    const QVector<Security> both = securities.withTicker("NHY");
    ASSERT_EQ(both.size(), 2);
    // withTicker returns rows in rowid order, and find returns the first of them.
    EXPECT_LT(both.at(0).rowid, both.at(1).rowid);
    ASSERT_TRUE(securities.find("NHY"));
    EXPECT_EQ(securities.find("NHY")->rowid, both.at(0).rowid);
    // Lookups here compare symbols exactly, so lower case finds nothing.
    EXPECT_FALSE(securities.find("nhy"));
    EXPECT_FALSE(securities.exists("nhy"));
    EXPECT_TRUE(securities.exists("AKER"));

    const qint64 stb = securities.find("STB")->rowid;
    // renameTicker and setLink change only their own columns; the name stays.
    securities.renameTicker(stb, "STB2");
    securities.setLink(stb, "Falcon", "wintick|rt!STB2&OS.{Last,Bid,Ask}");
    const Security renamed = *securities.at(stb);
    EXPECT_EQ(renamed.TICKER, "STB2");
    EXPECT_EQ(renamed.BESKRIVELSE, "Navn STB");
    EXPECT_EQ(renamed.LinkType, "Falcon");
    EXPECT_EQ(renamed.LinkString, "wintick|rt!STB2&OS.{Last,Bid,Ask}");
    // The other row keeps its link fields null.
    EXPECT_TRUE(securities.find("AKER")->LinkType.isNull());

    // After remove, at finds nothing and the table order closes up.
    securities.remove(stb);
    EXPECT_FALSE(securities.at(stb));
    EXPECT_EQ(tickers(securities.list(RegisterOrder::Table)), (QStringList{"NHY", "AKER", "NHY", "<null>"}));
}

TEST(RegisterSave, FieldsTheFormLeavesAloneKeepWhatIsStoredNotWhatTheWindowShowed)
{
    TestPortfolio p;
    insertRow(p.db(), table, {{TICKER, "NHY"}, {KURS, 100.0}, {KURSDATO, "2003-08-01"}});
    ResultSet records = FindSecurity(p.db(), "NHY");
    RegisterRecord form = ReadRegisterRecord(records, *p.session);

    // A price saved elsewhere after the window read the register.
    RegisterTable securities(p.db());
    // Updated behind the window's set, as another save would do.
    Security priced = *securities.find("NHY");
    priced.KURS = 120;
    securities.update(priced);

    // Empty price and date fields keep what is stored, 120, not the 100 the window read.
    form.Kurs.clear();
    form.KursDato.clear();
    form.Beskrivelse = "Norsk Hydro";
    ASSERT_EQ(SaveSecurity(*p.session, form, &records, false).step, SaveStep::Saved);
    const Security saved = *securities.find("NHY");
    EXPECT_EQ(saved.KURS, 120);
    EXPECT_EQ(saved.KURSDATO, QDate(2003, 8, 1));
    EXPECT_EQ(saved.BESKRIVELSE, "Norsk Hydro");
    // The window's set shows what is stored.
    EXPECT_EQ(records.value(KURS), 120.0);
    EXPECT_EQ(records.value(BESKRIVELSE), "Norsk Hydro");
}

TEST(PriceTable, SetRateAddsOrReplacesOneRateAndKeepsTheRowsOtherFields)
{
    TestPortfolio p;
    Database &history = *p.session->HistoryDatabase;
    insertRow(history, db::History::table,
              {{db::History::Symbol, "NHY"},
               {db::History::RateDate, "2003-08-04"},
               {db::History::Rate, 100.0},
               {db::History::Module, "OSE"},
               {db::History::Volume, 5000.0}});
    PriceTable prices(history);

    // An existing date gets its rate replaced with the row's other fields kept; a new date gets a
    // row whose other fields are null.
    prices.setRate("NHY", QDate(2003, 8, 4), 101);
    prices.setRate("NHY", QDate(2003, 8, 1), 99);
    prices.setRate("STB", QDate(2003, 8, 2), 50);

    const std::optional<PriceRow> replaced = prices.find("NHY", QDate(2003, 8, 4));
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->Rate, 101);
    EXPECT_EQ(replaced->Module, "OSE");
    EXPECT_EQ(replaced->Volume, 5000);
    const std::optional<PriceRow> added = prices.find("NHY", QDate(2003, 8, 1));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->Rate, 99);
    EXPECT_TRUE(added->Module.isNull());
    EXPECT_EQ(added->Volume, std::nullopt);
    EXPECT_FALSE(prices.find("NHY", QDate(2003, 8, 2)));

    // One rate per symbol and date, the symbol's own only, oldest first.
    const QVector<PriceRow> nhy = prices.prices("NHY");
    ASSERT_EQ(nhy.size(), 2);
    EXPECT_EQ(nhy.at(0).RateDate, QDate(2003, 8, 1));
    EXPECT_EQ(nhy.at(1).RateDate, QDate(2003, 8, 4));
    EXPECT_EQ(nhy.at(1).Symbol, "NHY");

    // remove reports whether a row was there, so the second call returns false.
    EXPECT_TRUE(prices.remove("NHY", QDate(2003, 8, 4)));
    EXPECT_FALSE(prices.remove("NHY", QDate(2003, 8, 4)));
    EXPECT_EQ(prices.prices("NHY").size(), 1);
    EXPECT_EQ(prices.prices("STB").size(), 1);
}

TEST(PriceTable, RenameMovesEveryPriceOrNoneWhenBothSymbolsHaveADate)
{
    TestPortfolio p;
    PriceTable prices(*p.session->HistoryDatabase);
    prices.setRate("NHY", QDate(2003, 8, 1), 100);
    prices.setRate("NHY", QDate(2003, 8, 4), 101);
    prices.setRate("OTHER", QDate(2003, 8, 4), 5);

    // Returns the number of rows moved.
    EXPECT_EQ(prices.renameSymbol("NHY", "NHX"), 2);
    EXPECT_TRUE(prices.prices("NHY").isEmpty());
    EXPECT_EQ(prices.prices("NHX").size(), 2);

    try {
        // OTHER already has a rate on 2003-08-04, so the key refuses the move; the counts below
        // show that no row moved.
        prices.renameSymbol("NHX", "OTHER");
        ADD_FAILURE() << "the price key let two rates of one date in";
    } catch (const DbError &error) {
        EXPECT_EQ(error.kind(), DbErrorKind::DuplicateKey);
    }
    EXPECT_EQ(prices.prices("NHX").size(), 2);
    EXPECT_EQ(prices.prices("OTHER").size(), 1);
}
