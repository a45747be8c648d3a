#pragma once

// Price files: text files of symbols and rates written by quote services and other programs,
// read into rows of the price sheet. The readers are pure: lines in, rows out; the file, the
// database and the sheet belong to the caller.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

class Database;

// The one settings record of price files, links and the web quote dump, field by field as
// stored. Options hold -1 when chosen; positions count from 1 and 0 means "not in the file".
struct FileFormat {
    int SpaceSeparated = 0;
    int CommaSeparated = 0;
    int TABSeparated = 0;
    int DDELink = 0;
    int RateInBase = 0;
    int RateInUSD = 0;
    int Space0 = 0; // column of the symbol code
    int Space1 = 0; // column of the last rate
    int Space2 = 0; // column of the high rate
    int Space3 = 0; // column of the low rate
    int Comma0 = 0; // field of the last rate (the symbol is always field 1)
    int Comma1 = 0; // field of the high rate
    int Comma2 = 0; // field of the low rate
    int TAB0 = 0;   // field of the symbol code
    int TAB1 = 0;   // field of the last rate
    int TAB2 = 0;   // field of the high rate
    int TAB3 = 0;   // field of the low rate
    QString Ratefile;
    int CommaSeparator = 0;
    int FullStopSeparator = 0;
    QString Topic;
    QString Item;
    double LinkTimeout = 0;
    QString WebAddress;
    QString WebServer;
    bool RatesFromVikingen = false;
    // Present only in records carried over from older installations.
    QString LinkString;
    QString FyrvalFile;

    // How files are read when the database holds no record: symbol and rate separated by
    // commas (the last rate sits in field 0, which is always empty, so the rate is field 2).
    static FileFormat withoutRecord();
};

// The first FileFormat record of the portfolio database; nullopt when the table holds none.
// A null or missing field keeps the member's default.
std::optional<FileFormat> FindFileFormat(Database &portfolio);
// The same, or FileFormat::withoutRecord() when there is no record.
FileFormat ReadFileFormat(Database &portfolio);

enum class PriceFileLayout { None, SpaceSeparated, CommaSeparated, TabSeparated, Vikingen };

// The layout a record chooses: a later option wins over an earlier one, and the Vikingen flag
// over all of them.
PriceFileLayout LayoutOf(const FileFormat &format);

// One row for the price sheet. A row without a rate leaves the sheet's rate cell empty; rows
// without a symbol or a date are the sheet's to skip when it is saved.
struct PriceFileRow {
    QDate date;
    std::optional<double> rate;
    QString symbol;

    bool operator==(const PriceFileRow &) const = default;
};

// The lines of a file's text: each runs up to a line feed, which is not part of it; carriage
// returns are dropped wherever they stand. A final line feed gives no empty last line.
QStringList PriceFileLines(const QString &text);

// The file's lines as PriceFileLines gives them (Windows-1252, or UTF-8 when the bytes are);
// an empty list and *error when the file cannot be read.
QStringList ReadPriceFileLines(const QString &path, QString *error = nullptr);

// Field number position (from 1) of a line whose fields each end at the separator (the last
// one may end the line instead); "" when the position is outside them.
QStringView FieldAt(QStringView line, QChar separator, int position);

// The word at or after column (from 1) of a fixed-column line: spaces from the column are
// skipped and the word runs up to the next space; "" for column 0 or when none follows.
QString WordFromColumn(const QString &line, int column);

// Every line of a price file as the record's layout reads it. Rows of the space, comma and tab
// layouts carry today's date, one row for every line (blank lines too). In the Vikingen layout
// a line starting with "#" sets the date of the price lines under it ("#YYMMDD" or
// "#YYYYMMDD"), and a price line gives a row only when its first field is "NO" followed by one
// of the listed symbols.
QVector<PriceFileRow> ReadPriceFile(const QStringList &lines, const FileFormat &format, QDate today,
                                    const QStringList &listedSymbols = {});
