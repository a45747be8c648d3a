#pragma once

// Writing the one settings record of price files, links and the web quote dump: as the file
// format window stores it, and field by field by name for the command line.

#include <QString>
#include <QVariant>
#include <QVector>
#include <array>
#include <optional>

class Database;

// What the file format window stores. A position left empty (nullopt) keeps its stored value.
struct FileFormatEntry {
    bool spaceSeparated = false;
    bool commaSeparated = false;
    bool tabSeparated = false;
    bool ddeLink = false;
    std::array<std::optional<int>, 4> space; // Space0 to Space3
    std::array<std::optional<int>, 3> comma; // Comma0 to Comma2
    std::array<std::optional<int>, 4> tab;   // TAB0 to TAB3
    QString ratefile;
    bool commaSeparator = false;
    bool fullStopSeparator = false;
    QString topic;
    QString item;
    double linkTimeout = 0;
    QString webAddress;
    QString webServer;
    bool ratesFromVikingen = false;
};

// One field of the record with the value to store, the field spelled as the schema spells it.
struct FileFormatValue {
    QString field;
    QVariant value;
};

// The stored values of the first record by field name, nulls included; nullopt when the table
// holds no record.
std::optional<QVariantHash> StoredFileFormat(Database &portfolio);

// Stores the entry in the first record, in one transaction: chosen options as -1 and the others
// as 0, the two unused rate fields emptied, Topic and Item trimmed. False when the table holds
// no record (nothing is then written).
bool SaveFileFormat(Database &portfolio, const FileFormatEntry &entry);

// The value of a field named without regard to case, read from text by the field's type: a
// whole number from -32768 to 32767, a number with "," or "." as decimal mark, yes or no, or a
// text within the field's width. nullopt, with the reason in *error, when the field is not one
// of the record's or the text does not fit it.
std::optional<FileFormatValue> FileFormatValueFromText(const QString &field, const QString &text, QString *error);

// Writes the values into the first record in one transaction; false when there is no record.
bool StoreFileFormatValues(Database &portfolio, const QVector<FileFormatValue> &values);
