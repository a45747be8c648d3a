#pragma once

#include "TestFolder.h"
#include "data/Conversions.h"
#include "data/Schema.h"
#include "transactions/CashLedger.h"
#include "transactions/Lots.h"
#include "lots/SaleExecution.h"

// A test portfolio with registered securities and short ways to buy, sell and read back.
// Numbers and dates are written as a user types them (Norwegian notation).
struct TradePortfolio : TestPortfolio {
    TradePortfolio()
    {
        for (const char *ticker : {"NHY", "ORK"})
            db().openTable(db::Verdipapir2::table, QStringLiteral("0")).add({{db::Verdipapir2::TICKER, ticker}});
    }

    LotSaveResult buy(const QString &number, const QString &dato, const QString &antall, const QString &kurs,
                      const QString &kurtasje = QStringLiteral("0"), const QString &ticker = QStringLiteral("NHY"))
    {
        LotForm form = NewLotForm();
        form.Transnummer = number;
        form.Ticker = ticker;
        form.Dato = dato;
        form.Antall = antall;
        form.Kurs = kurs;
        form.Kurtasje = kurtasje;
        LotSaveResult result = SaveLot(*session, form, nullptr, false);
        EXPECT_TRUE(result.done()) << result.message.toStdString();
        return result;
    }

    // The three lots of the examples: 100 in January, 50 in February, 80 in March.
    void buyThreeLots()
    {
        buy("K1", "01.01.2003", "100", "10");
        buy("K2", "01.02.2003", "50", "11");
        buy("K3", "01.03.2003", "80", "12");
    }

    static SaleForm saleForm(const QString &number, const QString &dato, const QString &antall, const QString &kurs,
                             const QString &kurtasje = QStringLiteral("0"),
                             const QString &ticker = QStringLiteral("NHY"))
    {
        SaleForm form;
        form.Transnummer = number;
        form.Ticker = ticker;
        form.Dato = dato;
        form.Antall = antall;
        form.Kurs = kurs;
        form.Kurtasje = kurtasje;
        return form;
    }

    // A new sale allocated first in, first out, saved as the sale window saves it.
    SaleResult sell(const SaleForm &form)
    {
        const LotList list = VisKjøpsliste(db(), form.Ticker, NumberOrZero(form.Antall));
        return LagreSalg(*session, form, list, nullptr, true, {}, false);
    }

    // The stored lot with this number.
    ResultSet lot(const QString &number) { return FindLot(db(), number); }
    double rest(const QString &number) { return NumberOrZero(lot(number).value(db::Aksjekjøp::Rest)); }

    ResultSet saleRows(const QString &number) { return FindSaleRows(db(), number); }

    // The cash entries with this number, in table order.
    ResultSet cash(const QString &number)
    {
        return db().openTable(db::Transaksjon::table, quoted(db::Transaksjon::Transnummer) + QStringLiteral(" = ?"),
                              {number});
    }

    int count(const QString &table)
    {
        return db().scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 IS NOT NULL")
                               .arg(quoted(table), quoted(db::Handel::Transnummer)))
            .toInt();
    }
};

inline double number(const ResultSet &rows, int row, const QString &field)
{
    return NumberOrZero(rows.row(row).values.at(int(rows.fields().indexOf(field))));
}

inline QString text(const ResultSet &rows, int row, const QString &field)
{
    return TextOrEmpty(rows.row(row).values.at(int(rows.fields().indexOf(field))));
}
