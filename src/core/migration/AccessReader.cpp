/*
 * Runs the fyrval-mdb helper as a child process and turns its tab-separated lines into catalogues
 * and typed rows. run starts the helper with a command and the file, gathers its output under the
 * time limit and requires a closing "end" line; catalog and rows then parse those lines, and a
 * line of any unexpected shape fails the whole read. Each failure is stored in m_error through
 * kReadFailed, so error() names the file and the reason; each run clears it first.
 */
#include "migration/AccessReader.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>

namespace {

const QString kReadFailed = QStringLiteral("Kan ikke lese Access-filen %1: %2");
const QString kNoFile = QStringLiteral("filen finnes ikke");
const QString kNoHelper = QStringLiteral("leseprogrammet fyrval-mdb finnes ikke");
const QString kTimedOut = QStringLiteral("lesingen ble ikke ferdig innen %1 sekunder");
const QString kCrashed = QStringLiteral("leseprogrammet stoppet uventet");
const QString kIncomplete = QStringLiteral("svaret fra leseprogrammet er ufullstendig");

// Compared with the raw item before unescaping, so only this exact item is read as null.
const QString kNullItem = QStringLiteral("\\N");

// Undoes the helper's backslash escapes: t, n and r after a backslash become tab, newline and
// carriage return, and any other escaped character stands for itself, so a doubled backslash gives
// one. A lone backslash at the very end is kept.
QString unescaped(const QString &item)
{
    QString text;
    text.reserve(item.size());
    for (qsizetype i = 0; i < item.size(); ++i) {
        const QChar c = item.at(i);
        if (c != u'\\' || i + 1 == item.size()) {
            text += c;
            continue;
        }
        const QChar code = item.at(++i);
        text += code == u't' ? QChar(u'\t') : code == u'n' ? QChar(u'\n') : code == u'r' ? QChar(u'\r') : code;
    }
    return text;
}

QVariant typedValue(const QString &type, const QString &item)
{
    if (item == kNullItem)
        return {};
    const QString text = unescaped(item);
    // Only "1" is true; any other text gives false.
    if (type == u"bool")
        return text == u"1";
    if (type == u"byte" || type == u"int" || type == u"long")
        return text.toInt();
    if (type == u"money" || type == u"single" || type == u"double" || type == u"numeric")
        return text.toDouble();
    // The date is the first ten characters in ISO form and the time starts at position 11 as
    // HH:mm:ss; the value is marked UTC.
    if (type == u"datetime")
        return QDateTime(QDate::fromString(text.left(10), Qt::ISODate),
                         QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss")), Qt::UTC);
    if (type == u"binary" || type == u"ole")
        return QByteArray::fromHex(text.toLatin1());
    // text, memo, guid, unknown and any other type stay as the unescaped string.
    return text;
}

std::optional<AccessField> fieldOf(const QStringList &items)
{
    // A field line has exactly four items: "field", name, type, size.
    if (items.size() != 4 || items[0] != u"field")
        return std::nullopt;
    // Only the name is unescaped; the type is compared as written and the size parsed as a whole
    // number.
    return AccessField{unescaped(items[1]), items[2], items[3].toInt()};
}

} // namespace

const AccessTable *AccessCatalog::find(const QString &tableName) const
{
    for (const AccessTable &table : tables)
        if (table.name == tableName)
            return &table;
    return nullptr;
}

LegacyPasswords ReadLegacyPasswords()
{
    const LegacyPasswords defaults;
    // A key missing from the settings gives the default from LegacyPasswords.
    QSettings settings(QStringLiteral("fyrval"), QStringLiteral("fyrval"));
    return {settings.value(QStringLiteral("legacy/LedgerPassword"), defaults.ledger).toString(),
            settings.value(QStringLiteral("legacy/PortfolioPassword"), defaults.portfolio).toString()};
}

AccessReader::AccessReader(QString filePath, int timeLimitMs, QString helper)
    : m_filePath(std::move(filePath)), m_timeLimitMs(timeLimitMs), m_helper(std::move(helper))
{
}

QString AccessReader::defaultHelper()
{
    // Order of search: the environment variable, the program beside this one (only when an
    // application object exists), then the build path; empty when none is found, which makes
    // available() false.
    const QString named = qEnvironmentVariable("FYRVAL_MDB");
    if (!named.isEmpty())
        return named;
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/fyrval-mdb");
    if (QCoreApplication::instance() && QFileInfo(beside).isExecutable())
        return beside;
#ifdef FYRVAL_MDB_BUILD_PATH
    if (QFileInfo(QStringLiteral(FYRVAL_MDB_BUILD_PATH)).isExecutable())
        return QStringLiteral(FYRVAL_MDB_BUILD_PATH);
#endif
    return {};
}

std::optional<QStringList> AccessReader::run(const QString &command, const QString &tableName)
{
    m_error.clear();
    auto fail = [this](const QString &detail) {
        m_error = kReadFailed.arg(m_filePath, detail);
        return std::nullopt;
    };
    if (!QFileInfo(m_filePath).isFile())
        return fail(kNoFile);
    if (m_helper.isEmpty())
        return fail(kNoHelper);

    QProcess helper;
    QStringList arguments{command, m_filePath};
    if (!tableName.isEmpty())
        arguments << tableName;
    helper.start(m_helper, arguments, QIODevice::ReadOnly);
    if (!helper.waitForStarted())
        return fail(kNoHelper);
    // The helper's output may be long; it is collected while it is being written.
    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    while (helper.state() != QProcess::NotRunning) {
        const qint64 left = m_timeLimitMs - clock.elapsed();
        if (left <= 0) {
            helper.kill();
            helper.waitForFinished();
            // The limit is shown in whole seconds rounded up, e.g. 60000 ms gives 60 and 1500 ms
            // gives 2.
            return fail(kTimedOut.arg((m_timeLimitMs + 999) / 1000));
        }
        // Waiting at most 200 ms per round lets the output be drained often and the time limit be
        // checked between rounds.
        helper.waitForFinished(static_cast<int>(qMin<qint64>(left, 200)));
        output += helper.readAllStandardOutput();
    }
    // Picks up output written between the last drain and the exit.
    output += helper.readAllStandardOutput();
    if (helper.exitStatus() == QProcess::CrashExit)
        return fail(kCrashed);
    if (helper.exitCode() != 0) {
        const QStringList said = QString::fromUtf8(helper.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
        // The last non-empty line on standard error is the reason; with nothing there the failure
        // reads as a crash.
        return fail(said.isEmpty() ? kCrashed : said.last().trimmed());
    }
    QStringList lines = QString::fromUtf8(output).split(u'\n');
    // Splitting leaves an empty item after the final newline; it is dropped before looking for
    // "end".
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.isEmpty() || lines.last() != u"end")
        return fail(kIncomplete);
    lines.removeLast();
    return lines;
}

std::optional<AccessCatalog> AccessReader::catalog()
{
    const auto lines = run(QStringLiteral("tables"));
    if (!lines)
        return std::nullopt;
    AccessCatalog catalog;
    for (const QString &line : *lines) {
        const QStringList items = line.split(u'\t');
        // split returns at least one item even for an empty line, so items[0] always exists.
        if (items[0] == u"format" && items.size() == 2) {
            catalog.jet3 = items[1] == u"jet3";
        } else if (items[0] == u"table" && items.size() == 3) {
            // Unreadable flags give 0, which makes the table count as a user table.
            catalog.tables.append({unescaped(items[1]), items[2].toUInt(), {}});
        } else if (const auto field = fieldOf(items); field && !catalog.tables.isEmpty()) {
            catalog.tables.last().fields.append(*field);
        } else {
            m_error = kReadFailed.arg(m_filePath, kIncomplete);
            return std::nullopt;
        }
    }
    return catalog;
}

std::optional<AccessRows> AccessReader::rows(const QString &tableName)
{
    const auto lines = run(QStringLiteral("rows"), tableName);
    if (!lines)
        return std::nullopt;
    AccessRows result;
    for (const QString &line : *lines) {
        const QStringList items = line.split(u'\t');
        if (const auto field = fieldOf(items)) {
            result.fields.append(*field);
        } else if (items[0] == u"row" && items.size() == result.fields.size() + 1) {
            AccessRow row;
            row.reserve(result.fields.size());
            for (qsizetype i = 0; i < result.fields.size(); ++i)
                row.append(typedValue(result.fields[i].type, items[i + 1]));
            result.rows.append(std::move(row));
        } else {
            m_error = kReadFailed.arg(m_filePath, kIncomplete);
            return std::nullopt;
        }
    }
    return result;
}
