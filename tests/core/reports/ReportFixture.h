#pragma once

#include "PortfolioBuilder.h"
#include "TestFolder.h"
#include "register/Register.h"
#include "reports/Reports.h"
#include "transactions/CashLedger.h"

// The small portfolio the report tests share (today 15.08.2003, period 01.01.2003-30.06.2003):
// - NHY: three lots, one sale over all three (S1), a dividend inside the period (D1) and one on
//   the period end (D2);
// - ORK: a lot, a sale on the period end (S3) and a lot bought on the period end;
// - STB: a lot sold out before the period end (S2);
// - TEL: bought and sold on the same day (S4);
// - cash: a deposit and an entry without a ticker.
struct ReportPortfolio : TestPortfolio {
    ReportPeriod period{QDate(2003, 1, 1), QDate(2003, 6, 30)};

    ReportPortfolio()
    {
        security("NHY", "Norsk Hydro", "300", "280", "240", "200");
        security("ORK", "Orkla", "120", "110", "90", "80");
        security("STB", "Storebrand", "40", "32", "25", "20");
        security("TEL", "Telenor", "25", "21", "18", "15");
        cash("I1", "02.01.2002", "1000000", "");
        PortfolioBuilder(*session)
            .buy("K1", "NHY", "10.01.2002", "100", "250", "100")
            .buy("K2", "NHY", "15.03.2002", "50", "260", "50")
            .buy("K3", "NHY", "01.02.2003", "100", "280", "95")
            .buy("K5", "STB", "01.03.2002", "1000", "30", "0")
            .buy("K4", "ORK", "05.05.2003", "200", "100", "150")
            .buy("K6", "ORK", "30.06.2003", "10", "110", "25")
            .buy("K7", "TEL", "10.06.2003", "100", "20", "30")
            .sell("S2", "STB", "10.02.2003", "1000", "35", "100")
            .sell("S1", "NHY", "20.04.2003", "200", "310", "200")
            .dividend("D1", "NHY", "05.05.2003", "50", "5")
            .dividend("D2", "NHY", "30.06.2003", "50", "2,5")
            .sell("S4", "TEL", "10.06.2003", "100", "22", "30")
            .sell("S3", "ORK", "30.06.2003", "50", "115", "40");
        cash("G1", "01.03.2003", "-500", "XXX");
    }

    void security(const QString &ticker, const QString &name, const QString &kurs, const QString &årskurs,
                  const QString &fjor, const QString &omregnet)
    {
        RegisterRecord form = NewRegisterRecord();
        form.Ticker = ticker;
        form.Beskrivelse = name;
        form.Kurs = kurs;
        form.Årskurs = årskurs;
        form.Fjor = fjor;
        form.Omregnet = omregnet;
        const SaveResult saved = SaveSecurity(*session, form, nullptr, false);
        EXPECT_TRUE(saved.message.isEmpty()) << saved.message.toStdString();
    }

    void cash(const QString &number, const QString &dato, const QString &amount, const QString &ticker)
    {
        const QString refusal = SaveCashEntry(*session, {number, ticker, dato, amount, {}}, nullptr, false);
        EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
    }

    ReportGrid report(const QString &name, const TradeListFilter &filter = {})
    {
        RequestReport(*session, name);
        return LagRapport(*session, period, filter);
    }
};

// The grid as fyrval-cli prints it: cells between tabs, one row a line.
inline QString GridText(const ReportGrid &grid)
{
    QString text;
    for (const QStringList &row : grid.rows)
        text += row.join(QLatin1Char('\t')) + QLatin1Char('\n');
    return text;
}

// The data row whose first cell is the ticker, or an empty list.
inline QStringList RowOf(const ReportGrid &grid, const QString &firstCell, int from = 1)
{
    for (int i = from; i < grid.rows.size(); ++i)
        if (grid.rows.at(i).value(0) == firstCell)
            return grid.rows.at(i);
    return {};
}
