#include "TestFolder.h"

#include "data/Schema.h"
#include "transactions/TradeTables.h"

namespace {

// The stored row with this rowid, as a browsing set holds it.
QVariant storedField(const ResultSet &rows, qint64 rowid, const QString &field)
{
    for (int i = 0; i < rows.count(); ++i)
        if (rows.row(i).rowid == rowid)
            return rows.row(i).values.at(int(rows.fields().indexOf(field)));
    ADD_FAILURE() << "no row " << rowid;
    return {};
}

// A window's set shows what an update returns: each field must be what a new read finds.
void expectShownAsStored(const char *label, const QVariantHash &written, const ResultSet &reread, qint64 rowid)
{
    EXPECT_FALSE(written.isEmpty()) << label;
    for (auto it = written.cbegin(); it != written.cend(); ++it)
        EXPECT_EQ(it.value(), storedField(reread, rowid, it.key())) << label << ": " << it.key().toStdString();
}

Lot storedLot()
{
    Lot lot;
    lot.Transnummer = QStringLiteral("K1");
    lot.Ticker = QStringLiteral("NHY");
    lot.Antall = 100;
    lot.Kurs = 10;
    lot.Kurtasje = 95;
    lot.Beløp = 1095;
    lot.Rest = 100;
    lot.Dato = QDate(2003, 1, 2);
    lot.Type = kTypeKjøp;
    lot.OriginalKjøpskurs = 7.5;
    lot.OriginalKjøpsdato = QDate(1999, 5, 5);
    lot.OriginalKurtasje = 12;
    lot.Referanse = QStringLiteral("R1");
    lot.ImportKode = QStringLiteral("I1");
    return lot;
}

} // namespace

// Every statement of the trade tables' gateways prepares on a new portfolio: a misspelt table
// or field name fails here rather than in a user's command.
TEST(TradeTables, EveryStatementPrepares)
{
    TestPortfolio p;
    for (const QStringList &statements : {LotTable::statements(), SaleRowTable::statements(), CashTable::statements()})
        for (const QString &sql : statements)
            EXPECT_NO_THROW(Statement(p.db(), sql)) << sql.toStdString();
}

// The purchase window edits number, symbol, quantity, price, brokerage, date, type and Rest;
// the amount, reference and import code stay, and so do the original values unless new ones
// are given.
TEST(TradeTables, ALotEditedAsTypedKeepsWhatThePurchaseWindowDoesNotEdit)
{
    TestPortfolio p;
    LotTable lots(p.db());
    Lot lot = storedLot();
    lot.rowid = lots.insert(lot);

    Lot typed;
    typed.rowid = lot.rowid;
    typed.Transnummer = QStringLiteral("K2");
    typed.Ticker = QStringLiteral("ORK");
    typed.Antall = 50;
    typed.Kurs = 11;
    typed.Kurtasje = 20;
    typed.Dato = QDate(2003, 2, 3);
    typed.Type = kTypeKjøp;
    typed.Rest = 40;
    const QVariantHash written = lots.updateAsTyped(typed);
    expectShownAsStored("typed", written, lots.browseTicker({}), lot.rowid);
    EXPECT_FALSE(written.contains(db::Aksjekjøp::OriginalKjøpskurs));

    const std::vector<Lot> stored = lots.byRowids({lot.rowid});
    ASSERT_EQ(stored.size(), 1u);
    const Lot &after = stored.front();
    EXPECT_EQ(after.Transnummer, "K2");
    EXPECT_EQ(after.Ticker, "ORK");
    EXPECT_EQ(after.Antall, 50);
    EXPECT_EQ(after.Rest, 40);
    EXPECT_EQ(after.Dato, QDate(2003, 2, 3));
    EXPECT_EQ(after.Beløp, 1095);
    EXPECT_EQ(after.Referanse, "R1");
    EXPECT_EQ(after.ImportKode, "I1");
    EXPECT_EQ(after.OriginalKjøpskurs, 7.5);
    EXPECT_EQ(after.OriginalKjøpsdato, QDate(1999, 5, 5));
    EXPECT_EQ(after.OriginalKurtasje, 12);

    typed.OriginalKjøpsdato = QDate(1998, 4, 4);
    const QVariantHash withOriginal = lots.updateAsTyped(typed);
    expectShownAsStored("with an original date", withOriginal, lots.browseTicker({}), lot.rowid);
    const Lot again = lots.byRowids({lot.rowid}).front();
    EXPECT_EQ(again.OriginalKjøpsdato, QDate(1998, 4, 4));
    EXPECT_EQ(again.OriginalKjøpskurs, 7.5);
}

// What an update returns for the window's set is what a new read of the row finds.
TEST(TradeTables, DividendRowAndCashEntryUpdatesReturnWhatTheRowNowHolds)
{
    TestPortfolio p;
    SaleRowTable rows(p.db());
    SaleRow dividend;
    dividend.Transnummer = QStringLiteral("U1");
    dividend.Ticker = QStringLiteral("NHY");
    dividend.Antall = 400;
    dividend.Kurs = 2.5;
    dividend.Kurtasje = 10;
    dividend.Transnummer_Kjøp = kUtbytteRad;
    dividend.Dato = dividend.Dato_Kjøp = QDate(2003, 5, 2);
    dividend.Type = kTypeUtbytte;
    dividend.rowid = rows.insert(dividend);

    // No brokerage typed: the row carries none; what names it a dividend stays.
    SaleRow changed = dividend;
    changed.Transnummer = QStringLiteral("U2");
    changed.Kurtasje.reset();
    changed.Transnummer_Kjøp = QStringLiteral("K1");
    changed.Dato = QDate(2003, 5, 3);
    const QVariantHash writtenRow = rows.updateDividendRow(changed);
    expectShownAsStored("dividend row", writtenRow, rows.browseTicker({}), dividend.rowid);
    const SaleRow after = rows.withNumber(QStringLiteral("U2")).at(0);
    EXPECT_FALSE(after.Kurtasje.has_value());
    EXPECT_EQ(after.Transnummer_Kjøp, kUtbytteRad);
    EXPECT_EQ(after.Dato_Kjøp, QDate(2003, 5, 2));

    CashTable cash(p.db());
    CashEntry entry{.Transnummer = QStringLiteral("T1"),
                    .Ticker = QStringLiteral("NHY"),
                    .Dato = QDate(2003, 1, 10),
                    .Beløp = 100,
                    .TransType = QStringLiteral("Kjøp av aksjer")};
    entry.rowid = cash.insert(entry);
    entry.Ticker = QStringLiteral("");
    entry.Dato = QDate();
    entry.Beløp = -250.5;
    const QVariantHash writtenEntry = cash.update(entry);
    expectShownAsStored("cash entry", writtenEntry, cash.browseRow(entry.rowid), entry.rowid);
}
