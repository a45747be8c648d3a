/*
 * Builds a made-up portfolio from a seed and the counts in PortfolioSize. It writes securities,
 * lots, sale rows and cash entries into the main database in one transaction. When a history
 * database is open, it writes daily prices there in a second transaction. One QRandomGenerator
 * feeds both passes in turn, so the price history depends on how many draws the first pass made,
 * and a change of size or seed alters every later number. TradesPortfolio turns a trade count into
 * such sizes, and TradesArgument reads that count from the command line.
 */
#include "SyntheticPortfolio.h"

#include "data/Database.h"
#include "prices/PriceTable.h"
#include "register/RegisterTable.h"
#include "settings/Session.h"
#include "transactions/CashLedger.h"
#include "transactions/TradeTables.h"

#include <QRandomGenerator>

#include <algorithm>

void GenerateSyntheticPortfolio(Session &session, const PortfolioSize &size, unsigned seed)
{
    QRandomGenerator random(seed);
    const QDate firstDay(1995, 1, 2);
    Database &db = *session.MainDatabase;
    {
        Transaction transaction(db);
        RegisterTable securities(db);
        LotTable lots(db);
        SaleRowTable sales(db);
        CashTable cash(db);
        for (int s = 0; s < size.securities; ++s) {
            const QString ticker = QStringLiteral("SYN%1").arg(s, 5, 10, QLatin1Char('0'));
            // The start price runs from 10 to 509, since bounded(500) gives 0 to 499; it becomes
            // the security's rate, dated pricesPerSecurity days after firstDay.
            const double price = 10 + random.bounded(500);
            Security security;
            security.TICKER = ticker;
            security.BESKRIVELSE = QStringLiteral("Syntetisk selskap %1 ASA").arg(s);
            security.KURS = price;
            security.KURSDATO = firstDay.addDays(size.pricesPerSecurity);
            security.AKSJETYPE = QStringLiteral("Aksje");
            securities.insert(security);
            for (int l = 0; l < size.lotsPerSecurity; ++l) {
                Lot lot;
                lot.Transnummer = QStringLiteral("K%1-%2").arg(s).arg(l);
                lot.Ticker = ticker;
                // Quantities are whole hundreds from 100 to 2,000, so half a lot is always a whole
                // number: 700 shares give a sale of 350.
                lot.Antall = 100 * (1 + random.bounded(20));
                lot.Kurs = 10 + random.bounded(500);
                lot.Kurtasje = 95;
                lot.Beløp = lot.Antall * lot.Kurs + lot.Kurtasje;
                // Only the first salesPerSecurity lots get a sale, so a security never has more
                // sales than lots.
                const double sold = l < size.salesPerSecurity ? lot.Antall / 2 : 0;
                // With matching, a 700-share lot keeps Rest 350; unmatched, it keeps all 700, as
                // its sale names no lot.
                lot.Rest = size.salesMatched ? lot.Antall - sold : lot.Antall;
                lot.Dato = firstDay.addDays(l * 30);
                lot.Type = kTypeKjøp;
                lots.insert(lot);
                // The purchase's cash entry carries the lot's amount negated, as money leaving the
                // account.
                cash.insert({.Transnummer = lot.Transnummer,
                             .Ticker = ticker,
                             .Dato = lot.Dato,
                             .Beløp = -*lot.Beløp,
                             .TransType = kKjøpAvAksjer});
                if (sold > 0) {
                    SaleRow sale;
                    sale.Transnummer = QStringLiteral("S%1-%2").arg(s).arg(l);
                    sale.Ticker = ticker;
                    sale.Antall = sold;
                    sale.Kurs = price;
                    sale.Kurtasje = 95;
                    // The sale is at the security's start price less 95 brokerage: 350 shares at
                    // 100 give 34,905.
                    sale.Beløp = sold * price - 95;
                    sale.Dato = lot.Dato.addDays(400);
                    if (size.salesMatched) {
                        sale.Transnummer_Kjøp = lot.Transnummer;
                        sale.Kjøpskurs = lot.Kurs;
                        // The buy brokerage is shared out by the part sold: half a lot carries
                        // 47.5 of its 95.
                        sale.Kurtasje_Kjøp = sold / lot.Antall * lot.Kurtasje;
                        sale.Dato_Kjøp = lot.Dato;
                    }
                    sale.Type = kTypeSalg;
                    sales.insert(sale);
                    cash.insert({.Transnummer = sale.Transnummer,
                                 .Ticker = ticker,
                                 .Dato = sale.Dato,
                                 .Beløp = *sale.Beløp,
                                 .TransType = kSalgAvAksjer});
                }
            }
            // Cash entries name no ticker, are spaced a week apart from firstDay and run from
            // -10,000 to 9,999.
            for (int c = 0; c < size.cashEntriesPerSecurity; ++c)
                cash.insert({.Transnummer = QStringLiteral("C%1-%2").arg(s).arg(c),
                             .Ticker = QStringLiteral(""),
                             .Dato = firstDay.addDays(c * 7),
                             .Beløp = double(random.bounded(20000)) - 10000,
                             .TransType = kEkstraordinærEndring});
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
            // Each day moves the price by a factor in [0.98, 1.02), never below 0.01; the start
            // price is drawn anew here, not taken from the register.
            price = std::max(0.01, price * (0.98 + random.bounded(0.04)));
            prices.setRate(ticker, firstDay.addDays(d), price);
        }
    }
    transaction.commit();
}

PortfolioSize TradesPortfolio(int trades, int cashEntriesPerSecurity)
{
    constexpr int securities = 200;
    // Integer division: 1,000 trades give 3 lots and 2 sales per security, while fewer than 334
    // trades give no lots at all. There are no price rows, and sales stay matched.
    return {securities, trades * 6 / 10 / securities, trades * 4 / 10 / securities, cashEntriesPerSecurity, 0};
}

int TradesArgument(int argc, char **argv, int position)
{
    // A missing argument gives 100,000; text that is not a number parses as 0 and is raised to 1.
    return argc > position ? std::max(1, QString::fromLocal8Bit(argv[position]).toInt()) : 100000;
}
