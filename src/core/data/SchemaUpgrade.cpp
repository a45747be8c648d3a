/*
 * Brings a database file's tables up to the layouts in Schema. PlanFileUpgrade compares each
 * expected table with the catalog and lists fields to add or convert; UpgradeFile copies the file
 * aside and then applies those plans in one transaction. Added tables and fields go through the
 * catalog; a type change rebuilds the whole table, and a conversion that would lose any value is
 * left undone and reported instead. On the main file the KjøpOgSalg view is dropped before the
 * tables change and made again afterwards; the copy is removed once the file passes its integrity
 * check.
 */
#include "data/SchemaUpgrade.h"

#include "data/Backup.h"
#include "data/Conversions.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <limits>
#include <optional>

namespace {

bool sameType(const FieldInfo &existing, const FieldInfo &wanted)
{
    // Example: TEXT;20 against TEXT;40 needs a conversion; DOUBLE;5 against DOUBLE;8 does not,
    // because size counts only for Text.
    if (existing.type != wanted.type)
        return false;
    return wanted.type != FieldType::Text || existing.size == wanted.size;
}

QStringList entriesOf(const db::SchemaTable &table)
{
    if (table.name == db::FasteData::table)
        return table.entries + db::extraSettingsEntries();
    return table.entries;
}

QVector<db::SchemaTable> layoutOf(PortfolioFile file)
{
    // For any other file value: the portfolio tables first, then the internal ones.
    if (file == PortfolioFile::History)
        return {db::historySchema()};
    QVector<db::SchemaTable> tables;
    for (const db::SchemaTable &table : db::portfolioSchema())
        tables.append({table.name, entriesOf(table)});
    tables += db::internalPortfolioTables();
    return tables;
}

// A stored value read as the field's new type by the conversion rules; nullopt when it would
// not survive the conversion. A null stays null: a blank row must stay blank.
std::optional<QVariant> convertValue(const QVariant &value, const FieldInfo &wanted)
{
    if (value.isNull())
        return QVariant();
    switch (wanted.type) {
    case FieldType::Text:
    case FieldType::Memo: {
        const QString text = TextOrEmpty(value);
        // A text longer than the field cannot meet the length check columnDefinition adds; 25
        // characters into TEXT;20 refuse the whole column's conversion. Memo, or a size of 0, sets
        // no limit.
        if (wanted.type == FieldType::Text && wanted.size > 0 && text.size() > wanted.size)
            return std::nullopt;
        return text;
    }
    case FieldType::Double:
        // A number conversion never refuses a value.
        return NumberOrZero(value);
    case FieldType::Date: {
        const QDate date = DateValueFromText(value, QDate());
        // A date conversion never refuses either: an unreadable value is stored as null, a
        // readable one as ISO text.
        return date.isValid() ? QVariant(IsoDate(date)) : QVariant();
    }
    case FieldType::Short:
    case FieldType::Long: {
        // Rounded to the nearest whole number, then checked against 32767 (Short) or 2147483647
        // (Long); 40000.4 becomes 40000 and is refused for Short.
        const double rounded = std::round(NumberOrZero(value));
        const double limit = wanted.type == FieldType::Short ? std::numeric_limits<qint16>::max()
                                                             : std::numeric_limits<qint32>::max();
        if (std::abs(rounded) > limit)
            return std::nullopt;
        return qint64(rounded);
    }
    case FieldType::Boolean:
        // Any nonzero number becomes true.
        return NumberOrZero(value) != 0;
    case FieldType::Binary:
    case FieldType::Unknown:
        // Binary and unknown types keep the value unchanged.
        break;
    }
    return value;
}

QString columnDefinition(const FieldInfo &field)
{
    // A TEXT;15 Ticker gives "Ticker" <declared type> CONSTRAINT "size:Ticker" CHECK
    // (length("Ticker") <= 15).
    QString definition = quoted(field.name) + QLatin1Char(' ') + Catalog::declaredType(field.type, field.size);
    if (field.type == FieldType::Text && field.size > 0)
        definition += QStringLiteral(" CONSTRAINT %1 CHECK (length(%2) <= %3)")
                          .arg(quoted(QStringLiteral("size:") + field.name), quoted(field.name))
                          .arg(field.size);
    return definition;
}

// SQLite cannot change a column's type: the table is built again under a temporary name with
// every row (and rowid) copied through the conversion, then takes the old table's place; its
// indexes are made again afterwards. Returns the conversions that could not keep every value.
QStringList rebuildTable(Database &db, const QString &table, const QVector<FieldChange> &conversions,
                         QStringList &changes)
{
    QVector<FieldInfo> fields = db.catalog().fields(table);
    // Per column, the type it converts to, or empty to keep the column as it is.
    QVector<std::optional<FieldInfo>> target(fields.size());
    QStringList kept;

    // rowid is selected explicitly so the copy can give each row the rowid it had.
    QStringList names{QStringLiteral("rowid")};
    for (const FieldInfo &field : fields)
        names << quoted(field.name);
    const ResultSet rows = db.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                                        .arg(names.join(QStringLiteral(", ")), quoted(table)));

    for (const FieldChange &change : conversions) {
        int index = 0;
        while (fields.at(index).name.compare(change.existing.name, Qt::CaseInsensitive) != 0)
            ++index;
        bool survives = true;
        // A conversion is tried against every row and stops at the first value that would not
        // survive.
        for (int row = 0; row < rows.count() && survives; ++row)
            survives = convertValue(rows.row(row).values.at(index), change.wanted).has_value();
        // A refused conversion leaves that column's type as it is; the table's other conversions
        // still go ahead.
        if (!survives) {
            kept << QStringLiteral("Feltet %1 i tabellen %2 er ikke endret til %3: noen verdier ville gått tapt.")
                        .arg(change.existing.name, table, change.wanted.declaredType);
            continue;
        }
        target[index] = change.wanted;
        changes << QStringLiteral("Feltet %1 i tabellen %2 er endret fra %3 til %4.")
                       .arg(change.existing.name, table, change.existing.declaredType, change.wanted.declaredType);
    }
    // Every conversion refused: there is nothing to rebuild and the table is left untouched.
    if (kept.size() == conversions.size())
        return kept;

    QStringList definitions;
    for (int i = 0; i < fields.size(); ++i) {
        FieldInfo field = target[i] ? *target[i] : fields[i];
        // The file's own spelling of each name is kept; unconverted columns keep their declared
        // type text and gain no length check.
        field.name = fields[i].name;
        definitions << (target[i] ? columnDefinition(field)
                                  : quoted(field.name) + QLatin1Char(' ') + fields[i].declaredType);
    }
    const QString building = table + QStringLiteral("_oppgradering");
    // Read before the DROP, which removes the table's indexes with it; automatic indexes have no
    // SQL and are skipped.
    const ResultSet indexes = db.query(
        QStringLiteral("SELECT sql FROM sqlite_schema WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL"),
        {table});
    db.execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(building), definitions.join(QStringLiteral(", "))));

    // One placeholder per selected column: rowid is bound at 1, field i at i + 2.
    QStringList marks(names.size(), QStringLiteral("?"));
    Statement insert(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(quoted(building), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    for (int row = 0; row < rows.count(); ++row) {
        const QVector<QVariant> &values = rows.row(row).values;
        insert.bind(1, rows.row(row).rowid);
        for (int i = 0; i < fields.size(); ++i)
            insert.bind(i + 2, target[i] ? *convertValue(values.at(i), *target[i]) : values.at(i));
        insert.run();
        // The one statement is reused for every row: run, then reset before the next binding.
        insert.reset();
    }
    db.execute(QStringLiteral("DROP TABLE %1").arg(quoted(table)));
    // The rebuilt table takes the old name; this runs inside the transaction UpgradeFile holds.
    db.execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoted(building), quoted(table)));
    for (int i = 0; i < indexes.count(); ++i)
        db.execute(indexes.row(i).values.at(0).toString());
    return kept;
}

void applyPlan(Database &db, const TableUpgradePlan &plan, UpgradeReport &report)
{
    QVector<FieldChange> conversions;
    // Additions are made first and conversions gathered for a single rebuild afterwards, so the
    // rebuild copies the added columns too.
    for (const FieldChange &change : plan.changes) {
        if (change.kind == FieldChange::Kind::Convert) {
            conversions.append(change);
        } else if (plan.create && &change == &plan.changes.first()) {
            CreateTable(db, plan.table, {change.wanted});
            report.changes << QStringLiteral("Tabellen %1 er opprettet.").arg(plan.table);
        } else {
            db.catalog().addColumn(plan.table, change.wanted);
            report.changes << QStringLiteral("Feltet %1 (%2) er lagt til i tabellen %3.")
                                  .arg(change.wanted.name, change.wanted.declaredType, plan.table);
        }
    }
    if (!conversions.isEmpty())
        report.kept += rebuildTable(db, plan.table, conversions, report.changes);
}

QString storedViewSql(Database &db)
{
    return db.scalar(QStringLiteral("SELECT sql FROM sqlite_schema WHERE type = 'view' AND name = ?"),
                     {db::KjøpOgSalg::view})
        .toString();
}

QString viewDefinition()
{
    // Compared with the stored text exactly, so any change to the view's SQL text marks it
    // outdated.
    return QStringLiteral("CREATE VIEW %1 AS %2").arg(quoted(db::KjøpOgSalg::view), KjøpOgSalgSql());
}

} // namespace

TableUpgradePlan PlanTableUpgrade(const QString &table, bool exists, const QVector<FieldInfo> &existing,
                                  const QStringList &entries)
{
    // Expected fields that are missing become Add and those of another type become Convert;
    // existing columns the entries do not name are left alone, so nothing is dropped.
    TableUpgradePlan plan{table, !exists, {}};
    for (const QString &entry : entries) {
        const FieldInfo wanted = FieldFromEntry(entry);
        const auto found = std::find_if(existing.begin(), existing.end(), [&](const FieldInfo &field) {
            return field.name.compare(wanted.name, Qt::CaseInsensitive) == 0;
        });
        if (found == existing.end())
            plan.changes.append({FieldChange::Kind::Add, wanted, {}});
        else if (!sameType(*found, wanted))
            plan.changes.append({FieldChange::Kind::Convert, wanted, *found});
    }
    return plan;
}

QVector<TableUpgradePlan> PlanFileUpgrade(Database &db, PortfolioFile file)
{
    QVector<TableUpgradePlan> plans;
    Catalog catalog = db.catalog();
    for (const db::SchemaTable &table : layoutOf(file)) {
        const bool exists = catalog.hasTable(table.name);
        TableUpgradePlan plan =
            PlanTableUpgrade(table.name, exists, exists ? catalog.fields(table.name) : QVector<FieldInfo>(), table.entries);
        // A table that already matches adds no plan.
        if (!plan.isEmpty())
            plans.append(plan);
    }
    return plans;
}

UpgradeReport UpgradeFile(Database &db, PortfolioFile file)
{
    UpgradeReport report;
    const QVector<TableUpgradePlan> plans = PlanFileUpgrade(db, file);
    const bool viewOutdated = file == PortfolioFile::Main && storedViewSql(db) != viewDefinition();
    const bool versionOutdated = db.scalar(QStringLiteral("PRAGMA user_version")).toInt() < kSchemaVersion;
    // Nothing to do: an empty report, and no copy is made.
    if (plans.isEmpty() && !viewOutdated && !versionOutdated)
        return report;

    // The copy is made before any change, beside the file.
    const QString copyPath = db.path() + QStringLiteral(".oppgradering");
    CopyDatabase(db, copyPath);
    try {
        Transaction transaction(db);
        // The view names the tables; it is made again once they have their new form.
        if (file == PortfolioFile::Main)
            db.execute(QStringLiteral("DROP VIEW IF EXISTS %1").arg(quoted(db::KjøpOgSalg::view)));
        for (const TableUpgradePlan &plan : plans)
            applyPlan(db, plan, report);
        if (file == PortfolioFile::Main) {
            // Always made again on the main file because it was dropped above, but reported only
            // when its text differed.
            db.execute(viewDefinition());
            if (viewOutdated)
                report.changes << QStringLiteral("Spørringen %1 er lagt inn.").arg(db::KjøpOgSalg::view);
        }
        // Runs in the same transaction, so it commits or rolls back with the table changes.
        CreateMissingObjects(db, file);
        transaction.commit();
    } catch (...) {
        // Rolled back: the file is as it was and the copy is not needed.
        QFile::remove(copyPath);
        throw;
    }
    // Checked after the commit; a failed check puts the copy back and throws FileDamaged.
    if (!db.checkIntegrity()) {
        // The copy stays where it is should putting it back fail too.
        RestoreDatabase(db, copyPath);
        QFile::remove(copyPath);
        throw DbError(DbErrorKind::FileDamaged,
                      QStringLiteral("Databasefilen %1 besto ikke kontrollen etter oppdateringen og er satt "
                                     "tilbake slik den var.")
                          .arg(db.path()));
    }
    // Success: the copy is no longer needed.
    QFile::remove(copyPath);
    return report;
}
