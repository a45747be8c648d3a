#pragma once

// Broker files for tests, laid out by the section width lists rather than by hand-counted columns.

#include "data/Codec1252.h"
#include "exchange/BrokerFile.h"

#include <QString>
#include <QStringList>
#include <map>

// The fields of a record by their position (from 1), each padded or cut to its width.
inline QString LayOut(BrokerSection section, const std::map<int, QString> &fields)
{
    QString line;
    const QStringList widths = WidthsOf(section).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (int i = 0; i < widths.size(); ++i) {
        const int width = widths.at(i).toInt();
        const auto found = fields.find(i + 1);
        line += (found == fields.end() ? QString() : found->second).leftJustified(width, QLatin1Char(' '), true);
    }
    return line;
}

// A trade as a broker writes it. Numbers are given as whole part and decimals.
struct TradeLine {
    QString reference{};
    QString code = QStringLiteral("NHY");
    QString side = QStringLiteral("B");
    QString cancel{};
    QString date = QStringLiteral("20030102");
    QString quantity = QStringLiteral("100");
    QString quantityDecimals{};
    QString price = QStringLiteral("10");
    QString priceDecimals{};
    QString currency{};
    QString rate{};
    QString rateDecimals{};
    QString amount{};
    QString suffix{};
    QString brokerage{};
    QString brokerageDecimals{};

    QString text() const
    {
        return LayOut(BrokerSection::Trans, {{1, reference},
                                             {4, code},
                                             {6, cancel},
                                             {8, side},
                                             {9, date},
                                             {12, quantity},
                                             {13, quantityDecimals},
                                             {14, price},
                                             {15, priceDecimals},
                                             {16, currency},
                                             {17, rate},
                                             {18, rateDecimals},
                                             {19, amount},
                                             {23, suffix},
                                             {24, brokerage},
                                             {25, brokerageDecimals}});
    }
};

inline QString SecLine(const QString &isin, const QString &name, const QString &ticker)
{
    return LayOut(BrokerSection::Sec, {{1, isin}, {2, name}, {3, ticker}});
}

// A file of securities and trades, as brokers send it.
inline QStringList BrokerFileLines(const QStringList &secLines, const std::vector<TradeLine> &trades)
{
    QStringList lines{QStringLiteral("Fil fra megler"), QStringLiteral("<INVESTOR>"),
                      LayOut(BrokerSection::Investor, {{1, QStringLiteral("123")}, {2, QStringLiteral("Ola")}})};
    if (!secLines.isEmpty())
        lines << QStringLiteral("<SEC>") << secLines;
    lines << QStringLiteral("<TRANS>");
    for (const TradeLine &trade : trades)
        lines << trade.text();
    return lines;
}
