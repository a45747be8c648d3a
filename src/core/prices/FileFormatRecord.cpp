/*
 * Reads the first record of the file format table, taken by rowid, into a FileFormat.
 * FindFileFormat gives nullopt when the table is missing or holds no record, and ReadFileFormat
 * turns that into FileFormat::withoutRecord(), so its callers always get a value to work with.
 */
#include "prices/PriceFiles.h"

#include "data/Conversions.h"
#include "data/Database.h"
#include "data/Schema.h"

// The record as the database holds it, apart from the readers of the files, which need none.

std::optional<FileFormat> FindFileFormat(Database &portfolio)
{
    namespace F = db::FileFormat;
    // An older portfolio file may lack the table; checking first gives "no record" instead of a
    // failing query.
    if (!portfolio.catalog().hasTable(F::table))
        return std::nullopt;
    ResultSet record = portfolio.query(QStringLiteral("SELECT * FROM %1 ORDER BY rowid LIMIT 1").arg(quoted(F::table)));
    if (!record.first())
        return std::nullopt;

    // A field the table does not have reads as a null QVariant, so it is handled like a stored
    // null and the member keeps FileFormat's default.
    const auto stored = [&record](const QString &field) {
        return record.hasField(field) ? record.value(field) : QVariant();
    };
    FileFormat f;
    // Field names paired with the int members they fill; each non-null value goes through
    // NumberOrZero and is cut to int, so a stored 2.7 becomes 2.
    const std::pair<const QString &, int FileFormat::*> whole[] = {
        {F::SpaceSeparated, &FileFormat::SpaceSeparated},
        {F::CommaSeparated, &FileFormat::CommaSeparated},
        {F::TABSeparated, &FileFormat::TABSeparated},
        {F::DDELink, &FileFormat::DDELink},
        {F::RateInBase, &FileFormat::RateInBase},
        {F::RateInUSD, &FileFormat::RateInUSD},
        {F::Space0, &FileFormat::Space0},
        {F::Space1, &FileFormat::Space1},
        {F::Space2, &FileFormat::Space2},
        {F::Space3, &FileFormat::Space3},
        {F::Comma0, &FileFormat::Comma0},
        {F::Comma1, &FileFormat::Comma1},
        {F::Comma2, &FileFormat::Comma2},
        {F::TAB0, &FileFormat::TAB0},
        {F::TAB1, &FileFormat::TAB1},
        {F::TAB2, &FileFormat::TAB2},
        {F::TAB3, &FileFormat::TAB3},
        {F::CommaSeparator, &FileFormat::CommaSeparator},
        {F::FullStopSeparator, &FileFormat::FullStopSeparator},
    };
    for (const auto &[field, member] : whole) {
        const QVariant v = stored(field);
        if (!v.isNull())
            f.*member = int(NumberOrZero(v));
    }
    const std::pair<const QString &, QString FileFormat::*> texts[] = {
        {F::Ratefile, &FileFormat::Ratefile},   {F::Topic, &FileFormat::Topic},
        {F::Item, &FileFormat::Item},           {F::WebAddress, &FileFormat::WebAddress},
        {F::WebServer, &FileFormat::WebServer}, {F::LinkString, &FileFormat::LinkString},
        {F::FyrvalFile, &FileFormat::FyrvalFile},
    };
    for (const auto &[field, member] : texts) {
        const QVariant v = stored(field);
        if (!v.isNull())
            f.*member = TextOrEmpty(v);
    }
    if (const QVariant v = stored(F::LinkTimeout); !v.isNull())
        f.LinkTimeout = NumberOrZero(v);
    // Any nonzero stored number counts as true, so -1 and 1 both turn the option on.
    if (const QVariant v = stored(F::RatesFromVikingen); !v.isNull())
        f.RatesFromVikingen = NumberOrZero(v) != 0;
    return f;
}

FileFormat ReadFileFormat(Database &portfolio)
{
    return FindFileFormat(portfolio).value_or(FileFormat::withoutRecord());
}
