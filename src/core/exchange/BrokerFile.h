#pragma once

// Broker transaction files: text files of fixed-width records in sections. A line that begins
// with a section tag switches the section; the lines after it, up to the next tag, are records
// of that section, cut into fields by the section's width list. The reader turns the records
// the import uses (securities and trades) into values and checks each trade's fields, so that
// a malformed line becomes a failure naming its line instead of a zero quantity.

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

enum class BrokerSection { None, Investor, Sec, Port, Trans, Pay };

// The tag that opens each section and its width list.
struct BrokerSectionLayout {
    BrokerSection section;
    QString tag;
    QString widths;
};
const std::vector<BrokerSectionLayout> &BrokerSectionLayouts();
const QString &WidthsOf(BrokerSection section);

// HentLinje: the line cut by the width list ("12;50;12;", a missing final ";" added). Each
// width takes the next characters as the next field, trailing blanks removed; a width of 0
// takes nothing and makes no field. nullopt for a line that is empty once its trailing blanks
// are removed.
std::optional<QStringList> HentLinje(const QString &line, const QString &widths);

// The old files write "Æ", "Ø" and "Å" as "[", "\" and "]".
QString WithNorwegianLetters(QString line);

// QPSTicker: the text after the first "." ("XX.NHY" is NHY); the text unchanged without one.
QString QPSTicker(const QString &code);

// LinkDate: characters 1-4 year, 5-6 month, 7-8 day; an invalid date unless the first eight
// characters are digits that form a date.
QDate LinkDate(const QString &text);

// A number given as a whole part and its decimals ("12", "5" is 12.5). Both empty is 0;
// nullopt when either holds anything else than digits (the whole part may carry a sign).
std::optional<double> WholeAndDecimals(const QString &whole, const QString &decimals);

// The Sec record fields the import uses.
struct BrokerSecurity {
    int line = 0;
    QString isin;
    QString name;
    QString ticker;
};

// A Trans record. `error` is empty when the record can be imported; otherwise it says which
// field is wrong.
struct BrokerTrade {
    int line = 0;
    QString reference;      // field 1
    QString code;           // field 4: a ticker (perhaps with a prefix) or an ISIN
    bool cancel = false;    // field 6 "D"
    QString side;           // field 8: "B" buy, "S" sell, anything else is passed over
    QString dateText;       // field 9 as written
    QDate date;
    QString quantityText;   // fields 12 and 13 as written, for the failure list
    double quantity = 0;
    double price = 0;       // in the trade's currency
    QString currency;       // field 16, "NOK" when empty
    double rate = 1;        // 0 in the file means 1
    double amount = 0;      // in the trade's currency
    QString suffix;         // field 23
    double brokerage = 0;   // in the trade's currency
    QString error;

    bool isBuy() const { return side == QLatin1String("B"); }
    bool isSell() const { return side == QLatin1String("S"); }
};

// LagTransNr: the reference, followed by "-" and the suffix when there is one.
QString LagTransNr(const BrokerTrade &trade);

// The records of one file in file order (line numbers count from 1).
struct BrokerFile {
    QString path;
    std::vector<BrokerSecurity> securities;
    std::vector<BrokerTrade> trades;  // buys and sells, with or without "D"; other sides left out
    int lines = 0;
};

// Reads the lines of a file already decoded.
BrokerFile ReadBrokerLines(const QStringList &lines);
// Reads the file (single-byte Windows-1252, or UTF-8 when that is unambiguous); nullopt and
// *error when it cannot be read.
std::optional<BrokerFile> ReadBrokerFile(const QString &path, QString *error = nullptr);
