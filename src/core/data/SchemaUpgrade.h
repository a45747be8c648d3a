#pragma once

// Bringing a database file of ours to the layout this version expects: missing tables and
// fields are added, a field of another type or a text of another length is converted with its
// data kept, and the stored view is installed. Opening an older file and the upgrade command
// both use it, so a file is brought up to date the same way whichever comes first.

#include "data/DatabaseFiles.h"

#include <QStringList>
#include <QVector>

// What one field of a table needs.
struct FieldChange {
    enum class Kind { Add, Convert };
    Kind kind = Kind::Add;
    FieldInfo wanted;    // the field as the layout describes it
    FieldInfo existing;  // the field as the file has it (Convert only)
};

// What one table needs: to be created, and the fields to add or convert, in the layout's order.
struct TableUpgradePlan {
    QString table;
    bool create = false;
    QVector<FieldChange> changes;

    bool isEmpty() const { return !create && changes.isEmpty(); }
};

// Compares a table's fields (empty when the table is missing) with its layout entries
// ("name,TYPE;size"). Names match whatever their letter case, as the engine's do; types match
// with "SHORT" as "INTEGER" and "BIT" as "BOOLEAN", and only texts compare their length.
TableUpgradePlan PlanTableUpgrade(const QString &table, bool exists, const QVector<FieldInfo> &existing,
                                  const QStringList &entries);

// The plans of every table of the file's layout (the portfolio's tables with the settings'
// extra fields and the program's internal tables, or the price table), the empty ones left out.
QVector<TableUpgradePlan> PlanFileUpgrade(Database &db, PortfolioFile file);

struct UpgradeReport {
    QStringList changes;  // one line per table created and field added or converted
    QStringList kept;     // one line per field that could not be converted without loss
};

// Brings the file up to date in one transaction: the plans above, the stored view when its text
// differs, the lookup indexes, and the layout version. When anything is to change, a copy of
// the file is taken first and removed only after the upgraded file has passed the integrity
// check; a failure rolls the file back (or puts the copy back) and throws DbError. A file that
// is up to date is not written, so running it twice changes nothing the second time.
//
// A conversion keeps every value: texts, numbers, dates, whole numbers and yes/no are read by
// the conversion rules of the system, a null stays null, and a field whose values would not
// survive (a text longer than its new length, a whole number out of range) is left as it was
// and named in `kept`.
UpgradeReport UpgradeFile(Database &db, PortfolioFile file);
