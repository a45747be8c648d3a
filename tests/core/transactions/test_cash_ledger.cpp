/*
 * Tests of the cash ledger: the balance before a date, brokerage from the stored settings, the
 * entries that purchases, sales and dividends write on their own, and the checks, save, delete,
 * browse and seek steps behind the cash window. The anonymous helpers write raw rows straight into
 * the Transaksjon table and read them back through LoadCashEntries, so each test sets up the
 * stored state first and then drives one core call against it. Every test builds its own
 * TestPortfolio, so tests share no state.
 */
#include "TestFolder.h"
#include "data/Schema.h"
#include "transactions/CashLedger.h"

namespace {

using namespace db::Transaksjon;

// One raw row of the cash table; transType is a QVariant so a test can leave it null, which
// LoadCashEntries hands back as empty text.
struct Entry {
    QString transnummer;
    QString ticker;
    QString dato;  // ISO
    double beløp;
    QVariant transType;
};

// The table is opened with the condition "0", which matches no row, so the set starts empty and
// only carries the added rows.
void addEntries(Database &db, const std::vector<Entry> &entries)
{
    ResultSet set = db.openTable(table, QStringLiteral("0"));
    for (const Entry &e : entries)
        set.add({{Transnummer, e.transnummer},
                 {Ticker, e.ticker},
                 {Dato, e.dato},
                 {Beløp, e.beløp},
                 {TransType, e.transType}});
}

// The ledger as "number|type|amount" lines in table order.
QStringList ledger(Database &db)
{
    QStringList lines;
    const ResultSet entries = LoadCashEntries(db);
    for (int i = 0; i < entries.count(); ++i) {
        const QVector<QVariant> &v = entries.row(i).values;
        // Columns follow LoadCashEntries' order (number, ticker, date, amount, type), so 0, 4 and
        // 3 give number, type and amount; a null type prints as nothing, as in "T1||1".
        lines << QStringLiteral("%1|%2|%3").arg(v.at(0).toString(), v.at(4).toString(), v.at(3).toString());
    }
    return lines;
}

// Overwrites all three brokerage fields of the first settings row, so each call replaces what the
// previous one set; a null QVariant leaves a field empty.
void setBrokerage(TestPortfolio &p, const QVariant &prosent, const QVariant &gebyr, const QVariant &minimum)
{
    ResultSet settings = p.db().openTable(db::FasteData::table);
    ASSERT_TRUE(settings.first());
    settings.edit({{db::FasteData::Kurtasje_Prosent, prosent},
                   {db::FasteData::VPS_Gebyr, gebyr},
                   {db::FasteData::Min_Kurtasje, minimum}});
}

} // namespace

TEST(CashBalance, CountsEntriesStrictlyBeforeTheDateAndEverythingWithoutOne)
{
    TestPortfolio p;
    // An empty portfolio balances to 0; its seeded empty row adds nothing.
    EXPECT_EQ(BalanseFørDato(p.db(), QVariant(), *p.session), 0);
    addEntries(p.db(), {{"A", "", "2003-01-10", 1000, kEkstraordinærEndring},
                        {"B", "", "2003-08-15", -250, kEkstraordinærEndring},
                        {"C", "", "9998-12-31", 5, kEkstraordinærEndring}});

    struct Case {
        QVariant date;
        double balance;
    };
    // Without a usable date, 755 = 1000 − 250 + 5. A date counts only entries strictly before it:
    // 15.08.2003 drops B, which falls on that day, and the 9998 entry, leaving 1000; 16.08 brings
    // B in for 750; A's own date leaves 0.
    const Case cases[] = {
        {QVariant(), 755},                              // no date: every entry, 9998 included
        {QStringLiteral(""), 755},
        {QStringLiteral("ikke en dato"), 755},
        {QStringLiteral("15.08.2003"), 1000},           // an entry on the date itself does not count
        {QDate(2003, 8, 16), 750},
        {QStringLiteral("2003-01-10"), 0},
        {QStringLiteral("1508"), 1000},                 // typed as the windows read it: 15 August this year
    };
    for (const Case &c : cases)
        EXPECT_EQ(BalanseFørDato(p.db(), c.date, *p.session), c.balance) << c.date.toString().toStdString();
}

TEST(CashBrokerage, ComputedAboveTheMinimumElseTheStoredMinimum)
{
    TestPortfolio p;
    // The percentage is read as a percent of the trade value: 10000 × 100 = 1 000 000 at 0,05 % is
    // 500, and the fee brings it to 535.
    setBrokerage(p, 0.05, 35.0, 95.0);
    struct Case {
        qint32 antall;
        double kurs;
        const char *brokerage;
    };
    // 1000 × 100 gives 50 + 35 = 85, so the minimum 95 applies. 1200 gives exactly 95, and 1201
    // gives 60,05 + 35 = 95,05. The result is formatted with a space between thousands and a
    // decimal comma.
    const Case cases[] = {
        {1000, 100, "95,00"},      // computes 85: the minimum
        {10000, 100, "535,00"},    // 500 + 35
        {1200, 100, "95,00"},      // exactly the minimum
        {1201, 100, "95,05"},
        {1000000, 100, "50 035,00"},
        {0, 100, "95,00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BeregnKurtasje(*p.session, c.antall, c.kurs), QString::fromUtf8(c.brokerage)) << c.antall;
}

TEST(CashBrokerage, EmptySettingsLeaveTheMinimumOrNothing)
{
    TestPortfolio p;
    struct Case {
        QVariant prosent, gebyr, minimum;
        const char *brokerage;
    };
    // An empty percentage or an empty fee means no computed value at all, even where the
    // computation would pass the minimum; only the minimum, if set, is left.
    const Case cases[] = {
        {QVariant(), 35.0, 95.0, "95,00"},          // no percentage: no computed value
        {0.05, QVariant(), 95.0, "95,00"},          // no fee either
        {0.05, 35.0, QVariant(), "535,00"},         // an empty minimum counts as 0
        {QVariant(), 35.0, QVariant(), ""},         // nothing computed and no minimum
        {0.05, 35.0, 0.0, "535,00"},
    };
    for (const Case &c : cases) {
        // The same portfolio is reused, and each case rewrites every field, so no case inherits
        // the previous one's settings.
        setBrokerage(p, c.prosent, c.gebyr, c.minimum);
        EXPECT_EQ(BeregnKurtasje(*p.session, 10000, 100), QString::fromUtf8(c.brokerage));
    }
    // Without a settings row there is no minimum either.
    p.db().execute(QStringLiteral("DELETE FROM %1").arg(quoted(db::FasteData::table)));
    EXPECT_EQ(BeregnKurtasje(*p.session, 10000, 100), "");
}

TEST(CashBrokerage, QuantityIsRoundedHalvesToEven)
{
    struct Case {
        double antall;
        std::optional<qint32> rounded;
    };
    // Halves go to the even neighbour in both signs. Values outside the qint32 range give no
    // quantity: 2147483647 still fits, 2147483648 and −3e9 do not.
    const Case cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {2.4999, 2}, {1000.6, 1001},
                          {2147483647.0, 2147483647}, {2147483648.0, std::nullopt}, {-3e9, std::nullopt}};
    for (const Case &c : cases)
        EXPECT_EQ(AntallForKurtasje(c.antall), c.rounded) << c.antall;
}

TEST(CashAutomaticEntries, PurchaseWritesOneEntryAndMovesItWithItsNumber)
{
    TestPortfolio p;
    Database &db = p.db();
    // A manual entry already holds the purchase's number; it must survive, since only the
    // automatic type is touched.
    addEntries(db, {{"O'Brien-1", "", "2003-01-01", 10, kEkstraordinærEndring}});

    // Saved twice with the same values: one entry.
    for (int i = 0; i < 2; ++i)
        WritePurchaseCashEntry(db, "O'Brien-1", {}, "NHY", QDate(2003, 2, 3), 100, 50, 95, "Kjøp");
    // The purchase is booked as −(100 × 50 + 95) = −5095.
    EXPECT_EQ(ledger(db), QStringList({"O'Brien-1|Ekstraordinær endring|10", "O'Brien-1|Kjøp av aksjer|-5095"}));
    // The stored entry keeps the ticker and the date in ISO form.
    const ResultSet entry = db.openTable(table, quoted(TransType) + " = ?", {kKjøpAvAksjer});
    ASSERT_EQ(entry.count(), 1);
    EXPECT_EQ(entry.row(0).values.at(1).toString(), "NHY");
    EXPECT_EQ(entry.row(0).values.at(2).toString(), "2003-02-03");

    // A changed number takes the entry along; the manual entry of the old number stays.
    WritePurchaseCashEntry(db, "K2", "O'Brien-1", "NHY", QDate(2003, 2, 3), 200, 50, 95, {});
    // Passing the old number as the second argument moves the purchase entry to K2 and rewrites
    // it: −(200 × 50 + 95) = −10095.
    EXPECT_EQ(ledger(db), QStringList({"O'Brien-1|Ekstraordinær endring|10", "K2|Kjøp av aksjer|-10095"}));

    DeletePurchaseCashEntry(db, "K2");
    EXPECT_EQ(ledger(db), QStringList({"O'Brien-1|Ekstraordinær endring|10"}));
}

TEST(CashAutomaticEntries, LotsFromDividendsAndCorporateActionsWriteNone)
{
    TestPortfolio p;
    // The last argument carries the lot's type; none of these five types writes an entry.
    for (const char *type : {"Utbytte", "Fisjon", "Fusjon", "Emisjon", "Justering"})
        WritePurchaseCashEntry(p.db(), type, {}, "NHY", QDate(2003, 2, 3), 100, 50, 0, QString::fromUtf8(type));
    EXPECT_TRUE(ledger(p.db()).isEmpty());
}

TEST(CashAutomaticEntries, SaleWritesOneEntryWithItsTotalsAndOpeningItRemovesSaleAndDividendEntries)
{
    TestPortfolio p;
    Database &db = p.db();
    // The purchase entry under the number S1 shows that the sale calls below touch only the sale
    // type: it stays through the renumbering and the deletion.
    WritePurchaseCashEntry(db, "S1", {}, "NHY", QDate(2003, 1, 2), 300, 100, 95, "Kjøp");
    // One sale drawn from several lots is written once with the sale's totals.
    WriteSaleCashEntry(db, "S1", {}, "NHY", QDate(2003, 3, 4), 300, 120, 150);
    // A repeat with the same number leaves a single sale entry.
    WriteSaleCashEntry(db, "S1", {}, "NHY", QDate(2003, 3, 4), 300, 120, 150);
    // Renumbered from S1, the entry is rewritten from this call's values: 300 × 121 − 150 = 36150,
    // so brokerage is subtracted from a sale.
    WriteSaleCashEntry(db, "S2", "S1", "NHY", QDate(2003, 3, 4), 300, 121, 150);
    EXPECT_EQ(ledger(db), QStringList({"S1|Kjøp av aksjer|-30095", "S2|Salg av aksjer|36150"}));

    AddDividendCashEntry(db, "S2", "NHY", QDate(2003, 5, 6), 300, 2.5);
    AddDividendCashEntry(db, "U1", "NHY", QDate(2003, 5, 6), 300, 2.5);
    WriteSaleCashEntry(db, "S3", {}, "NHY", QDate(2003, 3, 4), 10, 10, 0);
    // Deleting S2 removes both its sale entry and the dividend booked under S2; U1's dividend, 300
    // × 2,5 = 750, and S3's sale, 10 × 10 − 0 = 100, stay.
    DeleteSaleCashEntries(db, "S2");
    EXPECT_EQ(ledger(db), QStringList({"S1|Kjøp av aksjer|-30095", "U1|Utbytte av aksjer|750", "S3|Salg av aksjer|100"}));
}

TEST(CashAutomaticEntries, DividendsAddEntriesAndADividendRowRewritesTheEntryOfItsNumber)
{
    TestPortfolio p;
    Database &db = p.db();
    // Every registered dividend adds an entry of its own.
    AddDividendCashEntry(db, "U1", "NHY", QDate(2003, 5, 6), 100, 3);
    // The same dividend twice gives two entries; unlike purchases and sales, dividends never
    // replace.
    AddDividendCashEntry(db, "U1", "NHY", QDate(2003, 5, 6), 100, 3);
    addEntries(db, {{"U2", "", "2003-01-01", 1, kEkstraordinærEndring}});
    EXPECT_EQ(ledger(db), QStringList({"U1|Utbytte av aksjer|300", "U1|Utbytte av aksjer|300",
                                       "U2|Ekstraordinær endring|1"}));

    // The row's entry is the first of its number, whatever its type.
    WriteDividendRowCashEntry(db, "U2", {}, "ORK", QDate(2003, 6, 1), 100, 4, 10);
    // U2's manual entry is rewritten in place as the dividend row: 100 × 4 − 10 = 390.
    EXPECT_EQ(ledger(db), QStringList({"U1|Utbytte av aksjer|300", "U1|Utbytte av aksjer|300",
                                       "U2|Utbytte av aksjer|390"}));

    // A new number: the first dividend entry of the old one goes, the new number gets one.
    WriteDividendRowCashEntry(db, "U3", "U1", "NHY", QDate(2003, 5, 6), 100, 3, 5);
    // Renumbering from U1 removes only the first U1 dividend and appends U3 at 100 × 3 − 5 = 295.
    EXPECT_EQ(ledger(db), QStringList({"U1|Utbytte av aksjer|300", "U2|Utbytte av aksjer|390",
                                       "U3|Utbytte av aksjer|295"}));
}

TEST(CashEntryChecks, RefuseInOrderAndWriteNothing)
{
    TestPortfolio p;
    struct Case {
        const char *transnummer, *dato, *beløp;
        const QString &message;
    };
    // The number is checked before the date and the date before the amount; a number of spaces
    // counts as missing, and zero in any spelling or unreadable text fails the amount check.
    const Case cases[] = {
        {"", "", "", kTransnummerMissingMessage},
        {"   ", "15.08.2003", "100", kTransnummerMissingMessage},
        {"T1", "", "", kDatoInvalidMessage},
        {"T1", "dato", "100", kDatoInvalidMessage},
        {"T1", "15.08.2003", "", kBeløpMissingMessage},
        {"T1", "15.08.2003", "0", kBeløpMissingMessage},
        {"T1", "15.08.2003", "0,00", kBeløpMissingMessage},
        {"T1", "15.08.2003", "mye", kBeløpMissingMessage},
    };
    for (const Case &c : cases) {
        const CashEntryForm form{QString::fromUtf8(c.transnummer), "NHY", QString::fromUtf8(c.dato),
                                 QString::fromUtf8(c.beløp), {}};
        // On a refusal the returned text is the message; an empty return means saved.
        EXPECT_EQ(SaveCashEntry(*p.session, form, nullptr, true), c.message) << c.transnummer << c.dato << c.beløp;
    }
    EXPECT_TRUE(ledger(p.db()).isEmpty());
    // A refusal writes no row and asks no question.
    EXPECT_TRUE(p.prompter.messages.isEmpty());
}

TEST(CashEntrySave, NewEntryGetsTheDefaultTypeAndNormalisedValues)
{
    TestPortfolio p;
    // The number is trimmed, the short "1.2" becomes 2003-02-01, the grouped amount becomes
    // −1234.5, and an empty type takes the default.
    ASSERT_EQ(SaveCashEntry(*p.session, {"T1  ", "NHY", "1.2", "-1 234,50", {}}, nullptr, true), "");
    // A six-digit date is read as day, month and two-digit year: 150803 is 2003-08-15.
    ASSERT_EQ(SaveCashEntry(*p.session, {"T1", "", "150803", "2000", "Renter"}, nullptr, true), "");
    // Numbers may be shared: cash entries are not checked against each other.
    ASSERT_EQ(SaveCashEntry(*p.session, {"T1", "", "15.08.2003", "1", " "}, nullptr, true), "");

    const ResultSet entries = LoadCashEntries(p.db());
    ASSERT_EQ(entries.count(), 3);
    EXPECT_EQ(entries.row(0).values, (QVector<QVariant>{"T1", "NHY", "2003-02-01", -1234.5, kEkstraordinærEndring}));
    EXPECT_EQ(entries.row(1).values, (QVector<QVariant>{"T1", "", "2003-08-15", 2000.0, "Renter"}));
    // A type of only spaces also takes the default.
    EXPECT_EQ(entries.row(2).values.at(4), kEkstraordinærEndring);
    EXPECT_TRUE(p.prompter.messages.isEmpty());
}

TEST(CashEntrySave, ChangedEntryAsksFirstWhenToldAndFollowsInTheSet)
{
    TestPortfolio p;
    addEntries(p.db(), {{"T1", "NHY", "2003-01-10", 100, kKjøpAvAksjer}});
    ResultSet entries = LoadCashEntries(p.db());
    ASSERT_TRUE(entries.first());
    CashEntryForm form = ShownCashEntry(entries, *p.session);
    form.Transnummer = "T9";
    form.Beløp = "250";

    p.prompter.expect("cash.edit", Answer::No);
    // Answering no still returns no message, but nothing is written.
    EXPECT_EQ(SaveCashEntry(*p.session, form, &entries, true), "");
    EXPECT_EQ(ledger(p.db()), QStringList({"T1|Kjøp av aksjer|100"}));
    EXPECT_EQ(p.prompter.messages, QStringList({kEditCashEntryQuestion}));

    p.prompter.expect("cash.edit", Answer::Yes);
    EXPECT_EQ(SaveCashEntry(*p.session, form, &entries, true), "");
    EXPECT_EQ(ledger(p.db()), QStringList({"T9|Kjøp av aksjer|250"}));
    // After a confirmed save the set follows the changed row, so it now shows T9; the type stays
    // as stored.
    EXPECT_EQ(entries.value(Transnummer).toString(), "T9");

    // Without asking (the save of the unsaved-changes question) it writes at once.
    form.Beløp = "300";
    EXPECT_EQ(SaveCashEntry(*p.session, form, &entries, false), "");
    EXPECT_EQ(ledger(p.db()), QStringList({"T9|Kjøp av aksjer|300"}));
    // Saving without asking adds no question, so the count stays at the two from before.
    EXPECT_EQ(p.prompter.messages.size(), 2);
}

TEST(CashEntrySave, AnAmountLeftAsShownKeepsItsStoredDecimals)
{
    TestPortfolio p;
    addEntries(p.db(), {{"K1", "NHY", "2003-01-10", -12345.675, kKjøpAvAksjer}});
    ResultSet entries = LoadCashEntries(p.db());
    ASSERT_TRUE(entries.first());
    CashEntryForm form = ShownCashEntry(entries, *p.session);
    // The stored −12345.675 is shown rounded to two decimals.
    ASSERT_EQ(form.Beløp, "-12 345,68");

    struct Case {
        const char *beløp;
        double stored;
    };
    // An amount equal to the shown rounding, with or without grouping, keeps the stored
    // −12345.675; any other amount is stored as typed. The cases run in turn on one row, so the
    // last two start from −12345.6.
    const Case cases[] = {
        {"-12 345,68", -12345.675},  // only the number changed: the amount stays as it was
        {"-12345,68", -12345.675},
        {"-12 345,60", -12345.6},    // a new amount is stored as typed
        {"-12 345,6", -12345.6},
    };
    for (const Case &c : cases) {
        form.Transnummer = "K2";
        form.Beløp = QString::fromUtf8(c.beløp);
        ASSERT_EQ(SaveCashEntry(*p.session, form, &entries, false), "");
        EXPECT_EQ(LoadCashEntries(p.db()).row(0).values.at(3).toDouble(), c.stored) << c.beløp;
    }
}

TEST(CashEntryDelete, AsksAndRemovesTheCurrentEntry)
{
    TestPortfolio p;
    addEntries(p.db(), {{"T1", "", "2003-01-10", 1, {}}, {"T2", "", "2003-01-11", 2, {}}, {"T3", "", "2003-01-12", 3, {}}});
    ResultSet entries = LoadCashEntries(p.db());
    // Makes T2 the current row.
    entries.moveTo(1);
    p.prompter.expect("cash.delete", Answer::No);
    p.prompter.expect("cash.delete", Answer::Yes);
    // A no keeps all three rows and returns false.
    EXPECT_FALSE(DeleteCashEntry(*p.session, entries, true));
    EXPECT_EQ(entries.count(), 3);
    EXPECT_TRUE(DeleteCashEntry(*p.session, entries, true));
    EXPECT_EQ(p.prompter.messages, QStringList({kDeleteCashEntryQuestion, kDeleteCashEntryQuestion}));
    EXPECT_EQ(ledger(p.db()), QStringList({"T1||1", "T3||3"}));
    EXPECT_EQ(entries.count(), 2);
    // After the delete, the current row moves on to the next entry, T3.
    EXPECT_EQ(entries.value(Transnummer).toString(), "T3");
}

TEST(CashEntryBrowse, LedgerLeavesOutTheSeededRowAndShowsEntriesAsTheWindowDoes)
{
    TestPortfolio p;
    // A fresh portfolio has only its seeded empty row: no entries.
    EXPECT_EQ(p.db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(quoted(table))).toInt(), 1);
    EXPECT_TRUE(LoadCashEntries(p.db()).isEmpty());

    addEntries(p.db(), {{"T1", "NHY", "2003-01-10", 1234.567, {}}, {"T2", "ORK", "2003-01-11", -5, kSalgAvAksjer}});
    ResultSet entries = LoadCashEntries(p.db());
    ASSERT_EQ(entries.count(), 2);
    entries.first();
    const CashEntryForm shown = ShownCashEntry(entries, *p.session);
    EXPECT_EQ(shown.Transnummer, "T1");
    EXPECT_EQ(shown.Dato, "10.01.2003");
    // The amount is shown rounded to two decimals, with a space between thousands.
    EXPECT_EQ(shown.Beløp, "1 234,57");
    // A null stored type is shown as the default type.
    EXPECT_EQ(shown.TransType, kEkstraordinærEndring);
}

TEST(CashEntryBrowse, RecordChangedComparesTheFormWithTheStoredEntry)
{
    TestPortfolio p;
    const Session &s = *p.session;
    // With no stored entry, an empty form is unchanged and any filled field counts as a change.
    EXPECT_FALSE(CashEntryChanged({}, nullptr, s));
    EXPECT_TRUE(CashEntryChanged({{}, {}, {}, "5", {}}, nullptr, s));

    addEntries(p.db(), {{"T1", "NHY", "2003-01-10", 1234.567, {}}});
    ResultSet entries = LoadCashEntries(p.db());
    entries.first();
    const CashEntryForm shown = ShownCashEntry(entries, s);
    // As shown: unchanged, though the stored amount has more decimals than the field shows.
    EXPECT_FALSE(CashEntryChanged(shown, &entries, s));

    struct Case {
        CashEntryForm form;
        bool changed;
    };
    // Forms are compared after the same normalising as a save: a trimmed number, a six-digit date
    // and an amount without grouping still match, while any other value in any field differs.
    const Case cases[] = {
        {{"T1  ", "NHY", "10.01.2003", "1 234,57", kEkstraordinærEndring}, false},
        {{"T1", "NHY", "100103", "1234,57", kEkstraordinærEndring}, false},
        {{"T2", "NHY", "10.01.2003", "1 234,57", kEkstraordinærEndring}, true},
        {{"T1", "ORK", "10.01.2003", "1 234,57", kEkstraordinærEndring}, true},
        {{"T1", "NHY", "11.01.2003", "1 234,57", kEkstraordinærEndring}, true},
        {{"T1", "NHY", "10.01.2003", "1 234,58", kEkstraordinærEndring}, true},
        {{"T1", "NHY", "10.01.2003", "1 234,57", "Renter"}, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CashEntryChanged(c.form, &entries, s), c.changed)
            << c.form.Transnummer.toStdString() << c.form.Dato.toStdString() << c.form.Beløp.toStdString();
}

TEST(CashEntrySeek, TriesNumberTickerDateAndTypeInTurn)
{
    TestPortfolio p;
    addEntries(p.db(), {{"K1", "NHY", "2003-01-10", 1, kKjøpAvAksjer},
                        {"NHY", "ORK", "2003-02-10", 2, kSalgAvAksjer},
                        {"X", "STL", "2003-05-05", 3, kEkstraordinærEndring},
                        {"U1", "AKER", "2003-06-01", 4, kUtbytteAvAksjer},
                        {"50%", "", "2003-07-01", 5, "Renter"},
                        {"500", "", "2003-07-02", 6, "Renter"},
                        {"A_B", "", "2003-07-03", 7, "Gebyr"},
                        {"AXB", "", "2003-07-04", 8, "Gebyr"},
                        {"O'Brien", "", "2003-07-05", 9, "Gebyr"}});
    struct Case {
        const char *answer;
        const char *numbers;  // the matches' Transnummer in the set's order
    };
    // The fields are tried in order, and the first field with a match decides: "nhy" matches the
    // number NHY and so never reaches K1's ticker. Letter case is ignored, "?" stands for one
    // character, and "aksjer " finds every type containing that word, listed by ticker: AKER, NHY,
    // ORK.
    const Case cases[] = {
        {"nhy", "NHY"},                    // the number is tried before the symbol
        {"ork", "NHY"},                    // then the symbol
        {"k?", "K1"},
        {"05.05.2003", "X"},               // then the date
        {"kjøp", "K1"},                    // then the type, letters æøå folded too
        {"aksjer ", "U1 K1 NHY"},          // ordered by symbol
        {"50%", "50%"},                    // % and _ are plain characters
        {"a_b", "A_B"},
        {"a?b", "A_B AXB"},
        {"o'brien", "O'Brien"},
    };
    for (const Case &c : cases) {
        const CashSeekResult found = SeekCashEntries(*p.session, QString::fromUtf8(c.answer));
        QStringList numbers;
        for (int i = 0; i < found.entries.count(); ++i)
            numbers << found.entries.row(i).values.at(0).toString();
        EXPECT_EQ(numbers.join(' '), QString::fromUtf8(c.numbers)) << c.answer;
        EXPECT_EQ(found.message, "") << c.answer;
    }

    const CashSeekResult none = SeekCashEntries(*p.session, "ukjent");
    EXPECT_TRUE(none.entries.isEmpty());
    // With no match the message repeats the answer in capitals.
    EXPECT_EQ(none.message, "Det finnes ingen poster som inneholder UKJENT.");

    // The set of matches can be edited like the ledger.
    CashSeekResult found = SeekCashEntries(*p.session, "x");
    // Only the number X matches, not AXB, so a number is matched whole, while a type matches by
    // containing the answer.
    ASSERT_EQ(found.entries.count(), 1);
    CashEntryForm form = ShownCashEntry(found.entries, *p.session);
    form.Beløp = "30";
    EXPECT_EQ(SaveCashEntry(*p.session, form, &found.entries, false), "");
    // The balance now holds 30 where X had 3.
    EXPECT_EQ(BalanseFørDato(p.db(), QVariant(), *p.session), 1 + 2 + 30 + 4 + 5 + 6 + 7 + 8 + 9);
}

TEST(CashAmountShortcut, LettersMultiplyTheLeadingNumber)
{
    struct Case {
        const char *typed, *result;
    };
    // "t" means thousand, "h" hundred and "M" million, in either case; a comma or point marks
    // decimals, spaces are dropped, and other letters before the last are skipped. A letter alone
    // gives 0, an unknown letter leaves the text as typed, and results use the decimal comma.
    const Case cases[] = {
        {"2t", "2000"},     {"1.5M", "1500000"}, {"3H", "300"},   {"1.1h", "110"},  {"-2T", "-2000"},
        {"0.0001t", "0,1"}, {"12abcT", "12000"},    {"T", "0"},      {"1,5t", "1500"}, {" 2 5 t", "25000"},
        {"250", "250"},     {"", ""},            {"2x", "2x"},  {"1,5M", "1500000"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ExpandAmountShortcut(QString::fromUtf8(c.typed)), QString::fromUtf8(c.result)) << c.typed;
}

TEST(CashAutomaticEntries, OnlyPurchaseSaleAndDividendEntriesAreProtected)
{
    EXPECT_TRUE(IsAutomaticCashEntry(kKjøpAvAksjer));
    EXPECT_TRUE(IsAutomaticCashEntry(kSalgAvAksjer));
    EXPECT_TRUE(IsAutomaticCashEntry(kUtbytteAvAksjer));
    EXPECT_FALSE(IsAutomaticCashEntry(kEkstraordinærEndring));
    EXPECT_FALSE(IsAutomaticCashEntry(""));
    // "Kjøp" is the lot's type, not a cash entry type, so it is not protected.
    EXPECT_FALSE(IsAutomaticCashEntry("Kjøp"));
}
