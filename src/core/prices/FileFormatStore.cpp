/*
 * Writes into the first record of the file format table, either the whole set the file format
 * window gives or single fields named as text. Field names, types and widths come from the layout
 * entries of the portfolio schema, which FileFormatValueFromText uses to check and convert text.
 * SaveFileFormat builds its list of values from an entry, and both paths end in
 * StoreFileFormatValues, which updates the lowest-rowid record inside a CommandScope.
 * StoredFileFormat reads the first record openTable yields back as a hash.
 */
#include "prices/FileFormatStore.h"

#include "data/CommandScope.h"
#include "data/Conversions.h"
#include "data/Database.h"
#include "data/Schema.h"

#include <limits>

namespace F = db::FileFormat;

namespace {

// A field of the record's layout: name, type word and width, from an entry "name,TYPE;size".
struct LayoutField {
    QString name;
    QString type;
    int size = 0;
};

// Tables and field names are matched without regard to case; the name returned is the schema's
// spelling, so the UPDATE names the field as the schema does. For "Topic,TEXT;50" this gives name
// "Topic", type "TEXT", size 50; an entry with no ";" part gets size 0.
std::optional<LayoutField> layoutField(const QString &name)
{
    for (const db::SchemaTable &table : db::portfolioSchema()) {
        if (table.name.compare(F::table, Qt::CaseInsensitive) != 0)
            continue;
        for (const QString &entry : table.entries) {
            const QString fieldName = entry.section(QLatin1Char(','), 0, 0);
            if (fieldName.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            const QString typeAndSize = entry.section(QLatin1Char(','), 1);
            return LayoutField{fieldName, typeAndSize.section(QLatin1Char(';'), 0, 0),
                               typeAndSize.section(QLatin1Char(';'), 1).toInt()};
        }
    }
    return std::nullopt;
}

// The text is trimmed and lowercased first, so " JA " is yes; "-1" also counts as yes, and any
// other word gives nullopt.
std::optional<bool> yesOrNo(const QString &text)
{
    const QString word = text.trimmed().toLower();
    if (QStringList{"1", "-1", "ja", "yes", "true", "sann"}.contains(word))
        return true;
    if (QStringList{"0", "nei", "no", "false", "usann"}.contains(word))
        return false;
    return std::nullopt;
}

int option(bool chosen)
{
    return chosen ? -1 : 0;
}

} // namespace

std::optional<FileFormatValue> FileFormatValueFromText(const QString &field, const QString &text, QString *error)
{
    // *error is set only when the caller passed a pointer; the lambda returns nullopt so each
    // check can refuse in one line.
    const auto refuse = [error](const QString &reason) {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    const std::optional<LayoutField> layout = layoutField(field);
    if (!layout)
        return refuse(QStringLiteral("Ukjent felt i filformatet: %1").arg(field));

    // The text is read as a 64-bit number, so "40000" is refused as out of range instead of as not
    // being a number.
    if (layout->type == QLatin1String("INTEGER")) {
        bool whole = false;
        const qlonglong number = text.trimmed().toLongLong(&whole);
        if (!whole || number < std::numeric_limits<qint16>::min() || number > std::numeric_limits<qint16>::max())
            return refuse(QStringLiteral("%1 må være et helt tall fra -32768 til 32767: %2").arg(layout->name, text));
        return FileFormatValue{layout->name, int(number)};
    }
    if (layout->type == QLatin1String("DOUBLE")) {
        const std::optional<double> number = ParseDecimalText(text.trimmed());
        if (!number)
            return refuse(QStringLiteral("%1 må være et tall: %2").arg(layout->name, text));
        return FileFormatValue{layout->name, *number};
    }
    if (layout->type == QLatin1String("BOOLEAN")) {
        const std::optional<bool> flag = yesOrNo(text);
        if (!flag)
            return refuse(QStringLiteral("%1 må være ja eller nei: %2").arg(layout->name, text));
        return FileFormatValue{layout->name, *flag};
    }
    // Any other type word is taken as text: only its length in characters is checked against the
    // width, and the text is stored untrimmed.
    if (text.size() > layout->size)
        return refuse(QStringLiteral("%1 kan ha høyst %2 tegn").arg(layout->name).arg(layout->size));
    return FileFormatValue{layout->name, text};
}

std::optional<QVariantHash> StoredFileFormat(Database &portfolio)
{
    ResultSet record = portfolio.openTable(F::table);
    if (!record.first())
        return std::nullopt;
    QVariantHash values;
    for (const QString &field : record.fields())
        values.insert(field, record.value(field));
    return values;
}

bool StoreFileFormatValues(Database &portfolio, const QVector<FileFormatValue> &values)
{
    CommandScope transaction(portfolio);
    // MIN(rowid) is NULL on an empty table, so false is returned before anything is written and
    // the transaction is not committed.
    const QVariant first = portfolio.scalar(QStringLiteral("SELECT MIN(rowid) FROM %1").arg(quoted(F::table)));
    if (first.isNull())
        return false;
    // An empty list still counts as success and commits without an UPDATE.
    if (!values.isEmpty()) {
        QStringList assignments;
        QVariantList parameters;
        for (const FileFormatValue &v : values) {
            // Field names are quoted into the SQL while values are bound as parameters; the rowid
            // is appended last to match the final placeholder.
            assignments << QStringLiteral("%1 = ?").arg(quoted(v.field));
            parameters << v.value;
        }
        parameters << first;
        portfolio.execute(
            QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(quoted(F::table), assignments.join(QStringLiteral(", "))),
            parameters);
    }
    transaction.commit();
    return true;
}

bool SaveFileFormat(Database &portfolio, const FileFormatEntry &entry)
{
    // The two rate fields get a null QVariant, which empties them in the record.
    QVector<FileFormatValue> values = {
        {F::SpaceSeparated, option(entry.spaceSeparated)},
        {F::CommaSeparated, option(entry.commaSeparated)},
        {F::TABSeparated, option(entry.tabSeparated)},
        {F::DDELink, option(entry.ddeLink)},
        {F::RateInBase, QVariant()},
        {F::RateInUSD, QVariant()},
    };
    // Walks the entered positions alongside their field names; every slot advances the name, but
    // only set ones are stored, so space {3, nullopt, 7, nullopt} writes Space0 = 3 and Space2 = 7
    // and keeps Space1 and Space3.
    const auto positions = [&values](const auto &entered, std::initializer_list<const QString *> fields) {
        auto field = fields.begin();
        for (const std::optional<int> &position : entered) {
            if (position)
                values.append({**field, *position});
            ++field;
        }
    };
    positions(entry.space, {&F::Space0, &F::Space1, &F::Space2, &F::Space3});
    positions(entry.comma, {&F::Comma0, &F::Comma1, &F::Comma2});
    positions(entry.tab, {&F::TAB0, &F::TAB1, &F::TAB2, &F::TAB3});
    // Only Topic and Item are trimmed; the file and web texts are stored as entered.
    values += {
        {F::Ratefile, entry.ratefile},
        {F::Topic, entry.topic.trimmed()},
        {F::Item, entry.item.trimmed()},
        {F::CommaSeparator, option(entry.commaSeparator)},
        {F::FullStopSeparator, option(entry.fullStopSeparator)},
        {F::LinkTimeout, entry.linkTimeout},
        {F::WebAddress, entry.webAddress},
        {F::RatesFromVikingen, entry.ratesFromVikingen},
        {F::WebServer, entry.webServer},
    };
    return StoreFileFormatValues(portfolio, values);
}
