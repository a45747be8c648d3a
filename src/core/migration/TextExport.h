#pragma once

// The text export of a whole portfolio database into EXPORT.TXT, the file from which the text
// import carries an older installation's books over. The source is an old Access Aksje.mdb in
// the chosen folder, read through AccessReader and never written; without one, the program's
// own AKSJE.MDB. The layout of the file:
//   [Hushol,<table>]                     a section header per table
//   "<field>","<field>",...              the table's field names in field order
//   "<value>","<value>",...              one line per row, in stored order
// in Windows-1252 with CR LF line ends. A value is its text in the program's notation (numbers
// without grouping and with the decimal comma, dates dd.mm.yyyy with " hh:mm:ss" when not at
// midnight, yes/no as True and False), without blanks around it, a null as "", each double quote
// replaced by the byte 0xF0 and each CR LF by the byte 0xF1.

#include "data/Notation.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class Session;

inline const QString kExportFileName = QStringLiteral("EXPORT.TXT");
inline const QString kExportModule = QStringLiteral("Hushol");
// The old program's ledger file, looked for in the chosen folder whatever its letter case.
inline const QString kOldLedgerFileName = QStringLiteral("Aksje.mdb");

inline const QString kExportBadFolderMessage = QStringLiteral("Feil sti for Fyrval QPS!");
inline const QString kExportDoneMessage = QStringLiteral("Filen er eksportert til ");
inline const QString kExportingText = QStringLiteral("Exporting ");

inline const QString kExportTrueWord = QStringLiteral("True");
inline const QString kExportFalseWord = QStringLiteral("False");

// Where the export stands: the module being written ("Exporting Hushol") and the table.
struct ExportProgress {
    QString moduleText;
    int modulePercent = 0;
    QString tableText;
    int tablePercent = 0;
};
using ExportProgressFn = std::function<void(const ExportProgress &)>;

struct TextExportOptions {
    // The old installation's folder; empty: the portfolio's own AKSJE.MDB.
    QString folder;
    // The file to write; empty: EXPORT.TXT in the folder (the portfolio folder without one).
    QString outFile;
};

struct TextExportResult {
    bool written = false;
    QString file;
    // The closing message, or why the export stopped; empty when the user chose Abort.
    QString message;
};

// The whole export. A failure to read a table or write the file asks Abort, Retry or Ignore
// through the session's prompter; the file is written whole at the end or not at all.
TextExportResult StartExport(Session &session, const TextExportOptions &options,
                             const ExportProgressFn &progress = {});

// One value as the export writes it between its quotes.
QString ExportValueText(const QVariant &value, const Notation &notation = Notation::norwegian());
// A field-name or row line: every text in double quotes, separated by commas.
QString ExportLine(const QStringList &texts);
