/*
 * Writes every book table of a portfolio into one text file, as a header line, a field-name line
 * and one line per row for each table. StartExport picks the source. An old Access ledger found in
 * a chosen folder is read through AccessReader. A ledger of this program in that folder is opened
 * read-only. Otherwise the session's main database is read. Each source is a list of tables with a
 * readRows callback, so the main loop reads, converts and queues lines the same way for all of
 * them. The lines are kept in memory and go to writeLegacyLines only once every table has been
 * read.
 */
#include "migration/TextExport.h"

#include "data/Codec1252.h"
#include "data/Conversions.h"
#include "data/Database.h"
#include "data/DatabaseFiles.h"
#include "data/FileCheck.h"
#include "data/Schema.h"
#include "migration/AccessReader.h"
#include "settings/Session.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

namespace {

// The bytes that stand for a double quote and a CR LF inside a value.
constexpr char16_t kQuoteStandIn = 0xF0;
constexpr char16_t kLineBreakStandIn = 0xF1;

// Strips only spaces from both ends, unlike trimmed(), so a tab or line break at either end stays;
// "  a b " gives "a b".
QString withoutBlanksAround(const QString &text)
{
    qsizetype first = 0;
    qsizetype end = text.size();
    while (first < end && text.at(first) == u' ')
        ++first;
    while (end > first && text.at(end - 1) == u' ')
        --end;
    return text.mid(first, end - first);
}

// The values of a table's rows, in field order.
using TableRows = QVector<QVector<QVariant>>;

// One table of a source. readRows is called once per attempt, so a Retry after a failure reads the
// whole table again.
struct SourceTable {
    QString name;
    QStringList fields;
    // The rows' values in field order; nullopt and *error when the table cannot be read.
    std::function<std::optional<TableRows>(QString *error)> readRows;
};

struct Source {
    QVector<SourceTable> tables;
    QString error;  // why the source cannot be read at all
};

// Only the catalog's user tables are listed. The reader is shared by every readRows lambda through
// a shared_ptr, so it lives as long as the Source does. An unreadable catalog gives no tables and
// the reader's error.
Source accessSource(const QString &path)
{
    auto reader = std::make_shared<AccessReader>(path);
    const auto catalog = reader->catalog();
    if (!catalog)
        return {{}, reader->error()};
    Source source;
    for (const AccessTable &table : catalog->tables) {
        if (!table.isUserTable())
            continue;
        QStringList fields;
        for (const AccessField &field : table.fields)
            fields << field.name;
        auto readRows = [reader, name = table.name](QString *error) -> std::optional<TableRows> {
            auto read = reader->rows(name);
            if (!read) {
                *error = reader->error();
                return std::nullopt;
            }
            return std::move(read->rows);
        };
        source.tables.append({table.name, fields, readRows});
    }
    return source;
}

// The stored value as the value it stands for: dates are stored as ISO text, yes/no as numbers.
QVariant storedValue(const FieldInfo &field, const QVariant &stored)
{
    // A null stays null. For yes/no fields any nonzero number counts as yes, so a stored -1
    // becomes true and is later written as the true word.
    if (stored.isNull())
        return {};
    if (field.type == FieldType::Date)
        return DateFromIso(stored.toString());
    if (field.type == FieldType::Boolean)
        return stored.toDouble() != 0;
    return stored;
}

// The rows of a table of the books in stored order, without the seeded blank row.
std::optional<TableRows> portfolioRows(Database &db, const QString &table,
                                                        const QVector<FieldInfo> &fields, QString *error)
{
    QStringList names;
    QStringList columns;
    for (const FieldInfo &field : fields) {
        names << field.name;
        columns << quoted(field.name);
    }
    // The columns are selected in the order of fields and the rows are ordered by rowid, so
    // values[f] of each result row belongs to fields[f]. NotBlankRow over all field names drops
    // the seeded blank row. A DbError becomes nullopt plus its message, which StartExport turns
    // into the Abort, Retry or Ignore question.
    try {
        const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY rowid")
                                .arg(columns.join(QStringLiteral(", ")), quoted(table), NotBlankRow(names));
        const ResultSet rows = db.query(sql);
        TableRows values;
        for (int r = 0; r < rows.count(); ++r) {
            QVector<QVariant> row;
            for (qsizetype f = 0; f < fields.size(); ++f)
                row << storedValue(fields[f], rows.row(r).values[f]);
            values << row;
        }
        return values;
    } catch (const DbError &failure) {
        *error = failure.message();
        return std::nullopt;
    }
}

// The program's own portfolio file: its tables of the books, in creation order. The internal
// tables and the seeded blank rows are no part of the books.
Source portfolioSource(Database &db)
{
    QStringList internal;
    for (const db::SchemaTable &table : db::internalPortfolioTables())
        internal << table.name;
    Source source;
    Catalog catalog = db.catalog();
    for (const TableInfo &table : catalog.tables()) {
        if (table.isView || internal.contains(table.name, Qt::CaseInsensitive))
            continue;
        const QVector<FieldInfo> fields = catalog.fields(table.name);
        QStringList names;
        for (const FieldInfo &field : fields)
            names << field.name;
        // db is captured by reference, so the Database must outlive the Source. In StartExport
        // that is either session.MainDatabase or otherPortfolio, which is declared before source
        // and so is destroyed after it.
        auto readRows = [&db, fields, name = table.name](QString *error) {
            return portfolioRows(db, name, fields, error);
        };
        source.tables.append({table.name, names, readRows});
    }
    return source;
}

// The old ledger file of the folder, whatever the letter case of its name; "" when none.
QString oldLedgerIn(const QString &folder)
{
    const QDir dir(folder);
    // The comparison ignores case, so "AKSJE.MDB" and "aksje.mdb" are both found; the first match
    // in entryList's order wins.
    for (const QString &name : dir.entryList(QDir::Files))
        if (name.compare(kOldLedgerFileName, Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    return {};
}

} // namespace

QString ExportValueText(const QVariant &value, const Notation &notation)
{
    QString text;
    // Null and invalid values give the empty text. Bools use the export's own words instead of the
    // notation. Byte arrays become lowercase hex. Everything else goes through TextOrEmpty.
    // Replacing the quote and CR LF after trimming means a value such as a"b never breaks
    // ExportLine's quoting. A lone CR or LF is left as it is.
    if (!value.isValid() || value.isNull())
        text.clear();
    else if (value.typeId() == QMetaType::Bool)
        text = value.toBool() ? kExportTrueWord : kExportFalseWord;
    else if (value.typeId() == QMetaType::QByteArray)
        text = QString::fromLatin1(value.toByteArray().toHex());
    else
        text = TextOrEmpty(value, notation);
    text = withoutBlanksAround(text);
    text.replace(u'"', QChar(kQuoteStandIn));
    text.replace(QStringLiteral("\r\n"), QString(QChar(kLineBreakStandIn)));
    return text;
}

QString ExportLine(const QStringList &texts)
{
    // {"a","b"} gives "a","b", and an empty list gives "", which is a line holding one empty text.
    return u'"' + texts.join(QStringLiteral("\",\"")) + u'"';
}

TextExportResult StartExport(Session &session, const TextExportOptions &options, const ExportProgressFn &progress)
{
    Prompter &prompter = session.prompter();
    // Without a folder, the program folder is checked and also receives EXPORT.TXT unless outFile
    // names another file.
    const QString folder = options.folder.isEmpty() ? session.ProgramFolder : options.folder;
    TextExportResult result;
    result.file = options.outFile.isEmpty() ? QDir(folder).filePath(kExportFileName) : options.outFile;
    if (!QFileInfo(folder).isDir()) {
        result.message = kExportBadFolderMessage;
        return result;
    }

    // A ledger is looked for only in an explicitly chosen folder; with no folder, the session's
    // own portfolio is exported.
    const QString oldLedger = options.folder.isEmpty() ? QString() : oldLedgerIn(options.folder);
    std::unique_ptr<Database> otherPortfolio;
    Source source;
    // Comparing canonical paths catches the chosen folder's ledger being the session's own open
    // file, which is then read through the open connection instead of being opened a second time.
    const bool ownPortfolio = oldLedger.isEmpty()
        || QFileInfo(oldLedger).canonicalFilePath() == QFileInfo(session.mainDatabasePath()).canonicalFilePath();
    if (ownPortfolio) {
        source = portfolioSource(*session.MainDatabase);
    } else if (foreignFileMessage(oldLedger).isEmpty()) {
        // The chosen folder holds a portfolio of this program.
        otherPortfolio = Database::open(oldLedger, Database::Mode::ReadOnly);
        source = portfolioSource(*otherPortfolio);
    } else {
        source = accessSource(oldLedger);
    }
    // Only accessSource sets an error. It stops the export before any progress is reported, with
    // written still false.
    if (!source.error.isEmpty()) {
        result.message = source.error;
        return result;
    }

    auto report = [&](const QString &tableText, int tablePercent, int modulePercent) {
        if (progress)
            progress({kExportingText + kExportModule, modulePercent, tableText, tablePercent});
    };
    report({}, 0, 0);
    QStringList lines;
    const qsizetype tableCount = source.tables.size();
    for (qsizetype i = 0; i < tableCount; ++i) {
        const SourceTable &table = source.tables[i];
        // The integer division comes first: with 3 tables the table percents are 0, 33, 66, and
        // with more than 100 tables every table reports 0. The module percent stays 0 until the
        // end.
        report(kExportingText + table.name, static_cast<int>(100 / tableCount * i), 0);
        prompter.letEventsRun(session.BreakRequested);
        lines << u'[' + kExportModule + u',' + table.name + u']';
        lines << ExportLine(table.fields);
        std::optional<TableRows> rows;
        // Retry calls readRows again. Ignore puts in an empty row list, so the section keeps its
        // header and field line but has no rows. Abort returns with an empty message and nothing
        // written.
        while (!rows) {
            QString error;
            rows = table.readRows(&error);
            if (rows)
                break;
            const FailureChoice choice = prompter.failure(error);
            if (choice == FailureChoice::Abort)
                return result;
            if (choice == FailureChoice::Ignore)
                rows.emplace();
        }
        for (const QVector<QVariant> &row : std::as_const(*rows)) {
            QStringList texts;
            for (const QVariant &value : row)
                texts << ExportValueText(value, session.notation);
            lines << ExportLine(texts);
        }
    }

    // Only Retry tries the write again; Abort and Ignore both return with written false and an
    // empty message.
    for (;;) {
        QString error;
        if (writeLegacyLines(result.file, lines, &error))
            break;
        const FailureChoice choice = prompter.failure(error);
        if (choice != FailureChoice::Retry)
            return result;
    }
    report({}, 100, 100);
    result.written = true;
    result.message = kExportDoneMessage + QDir::toNativeSeparators(result.file);
    return result;
}
