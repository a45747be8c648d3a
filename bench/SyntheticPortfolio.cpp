#include "SyntheticPortfolio.h"

#include "data/Conversions.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "prices/PriceTable.h"
#include "register/RegisterTable.h"
#include "settings/Session.h"
#include "transactions/CashLedger.h"

#include <QRandomGenerator>

namespace {

Statement insertInto(Database &db, const QString &table, const QStringList &fields)
{
    QStringList names;
    QStringList marks;
    for (const QString &field : fields) {
        names << quoted(field);
        marks << QStringLiteral("?");
    }
    return Statement(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(quoted(table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
}

void insertRow(Statement &statement, const QVariantList &values)
{
    statement.bindAll(values);
    statement.run();
    statement.reset();
}

} // namespace

void GenerateSyntheticPortfolio(Session &session, const PortfolioSize &size, unsigned seed)
{
    QRandomGenerator random(seed);
    const QDate firstDay(1995, 1, 2);
    Database &db = *session.MainDatabase;
    {
        using namespace db;
        Transaction transaction(db);
        RegisterTable securities(db);
        Statement lot = insertInto(db, Aksjekjøp::table,
                                   {Aksjekjøp::Transnummer, Aksjekjøp::Ticker, Aksjekjøp::Antall, Aksjekjøp::Kurs,
                                    Aksjekjøp::Kurtasje, Aksjekjøp::Beløp, Aksjekjøp::Rest, Aksjekjøp::Dato,
                                    Aksjekjøp::Type});
        Statement sale = insertInto(db, Aksjesalg::table,
                                    {Aksjesalg::Transnummer, Aksjesalg::Ticker, Aksjesalg::Antall, Aksjesalg::Kurs,
                                     Aksjesalg::Kurtasje, Aksjesalg::Beløp, Aksjesalg::Transnummer_Kjøp,
                                     Aksjesalg::Kjøpskurs, Aksjesalg::Dato, Aksjesalg::Dato_Kjøp, Aksjesalg::Type});
        Statement cash = insertInto(db, Transaksjon::table,
                                    {Transaksjon::Transnummer, Transaksjon::Ticker, Transaksjon::Dato,
                                     Transaksjon::Beløp, Transaksjon::TransType});
        for (int s = 0; s < size.securities; ++s) {
            const QString ticker = QStringLiteral("SYN%1").arg(s, 5, 10, QLatin1Char('0'));
            const double price = 10 + random.bounded(500);
            Security security;
            security.TICKER = ticker;
            security.BESKRIVELSE = QStringLiteral("Syntetisk selskap %1 ASA").arg(s);
            security.KURS = price;
            security.KURSDATO = firstDay.addDays(size.pricesPerSecurity);
            security.AKSJETYPE = QStringLiteral("Aksje");
            securities.insert(security);
            for (int l = 0; l < size.lotsPerSecurity; ++l) {
                const QString number = QStringLiteral("K%1-%2").arg(s).arg(l);
                const double quantity = 100 * (1 + random.bounded(20));
                const double lotPrice = 10 + random.bounded(500);
                const double sold = l < size.salesPerSecurity ? quantity / 2 : 0;
                const QDate bought = firstDay.addDays(l * 30);
                insertRow(lot, {number, ticker, quantity, lotPrice, 95.0, quantity * lotPrice + 95, quantity - sold,
                                IsoDate(bought), QStringLiteral("Kjøp")});
                insertRow(cash, {number, ticker, IsoDate(bought), -(quantity * lotPrice + 95), kKjøpAvAksjer});
                if (sold > 0) {
                    const QString saleNumber = QStringLiteral("S%1-%2").arg(s).arg(l);
                    const QDate soldOn = bought.addDays(400);
                    insertRow(sale, {saleNumber, ticker, sold, price, 95.0, sold * price - 95, number, lotPrice,
                                     IsoDate(soldOn), IsoDate(bought), QStringLiteral("Salg")});
                    insertRow(cash, {saleNumber, ticker, IsoDate(soldOn), sold * price - 95, kSalgAvAksjer});
                }
            }
            for (int c = 0; c < size.cashEntriesPerSecurity; ++c)
                insertRow(cash, {QStringLiteral("C%1-%2").arg(s).arg(c), QString(), IsoDate(firstDay.addDays(c * 7)),
                                 double(random.bounded(20000)) - 10000, kEkstraordinærEndring});
        }
        transaction.commit();
    }
    if (!session.HistoryDatabase)
        return;
    Database &history = *session.HistoryDatabase;
    Transaction transaction(history);
    PriceTable prices(history);
    for (int s = 0; s < size.securities; ++s) {
        const QString ticker = QStringLiteral("SYN%1").arg(s, 5, 10, QLatin1Char('0'));
        double price = 10 + random.bounded(500);
        for (int d = 0; d < size.pricesPerSecurity; ++d) {
            price = std::max(0.01, price * (0.98 + random.bounded(0.04)));
            prices.setRate(ticker, firstDay.addDays(d), price);
        }
    }
    transaction.commit();
}
