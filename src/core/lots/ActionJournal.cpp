/*
 * Holds the SQL behind ActionJournalTable, the journal that corporate actions write to
 * HendelsesJournal and that their undo reads back. Each method runs a statement cached on the
 * database and resets single-row queries so they can be reused. Entries come back in rowid order,
 * which is the order applyPlan wrote them and the order applyUndo reverses. Row images may be
 * taken only from the tables listed in imageTables, whose names are the only text placed into an
 * image query.
 */
#include "lots/ActionJournal.h"

#include "data/Columns.h"
#include "data/Schema.h"

namespace {

// An empty journal gives 1. Undoing the highest event lowers the maximum, so its number is handed
// out again.
const QString kNextEvent = QStringLiteral(R"(SELECT ifnull(max("Hendelse"), 0) + 1 FROM "HendelsesJournal")");
const QString kInsert = QStringLiteral(
    R"(INSERT INTO "HendelsesJournal" ("Hendelse", "Ticker", "Dato", "Type", "Tabell", "Rad", "Endring", )"
    R"("Transnummer", "Forgjenger", "Før", "Etter") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))");
const QString kEntries = QStringLiteral(
    R"(SELECT "Hendelse", "Ticker", "Dato", "Type", "Tabell", "Rad", "Endring", "Transnummer", "Forgjenger", )"
    R"("Før", "Etter" FROM "HendelsesJournal" WHERE "Hendelse" = ? ORDER BY rowid)");
// One row per event: its first written row, whose symbol, date and type stand for the whole event.
const QString kEvents = QStringLiteral(
    R"(SELECT "Hendelse", "Ticker", "Dato", "Type" FROM "HendelsesJournal" WHERE rowid IN )"
    R"((SELECT min(rowid) FROM "HendelsesJournal" GROUP BY "Hendelse") ORDER BY "Ticker", "Dato", "Type", "Hendelse")");
const QString kRemoveEvent = QStringLiteral(R"(DELETE FROM "HendelsesJournal" WHERE "Hendelse" = ?)");
// The newest inserted-lot entry with the number wins when it was journalled more than once.
const QString kPredecessor = QStringLiteral(
    R"(SELECT "Forgjenger" FROM "HendelsesJournal" WHERE "Tabell" = ? AND "Endring" = ? AND "Transnummer" = ? )"
    R"(ORDER BY rowid DESC LIMIT 1)");

// The tables whose rows an action writes; only these names are ever put into the image query.
const QStringList &imageTables()
{
    static const QStringList tables{db::Aksjekjøp::table, db::Aksjesalg::table, db::Verdipapir2::table};
    return tables;
}

QString imageQuery(const QString &table)
{
    // One query per table, cached by its text like the fixed statements.
    return QStringLiteral("SELECT * FROM %1 WHERE rowid = ?").arg(quoted(table));
}

} // namespace

// Every statement the class runs, including one image query for each journalled table.
QStringList ActionJournalTable::statements()
{
    QStringList all{kNextEvent, kInsert, kEntries, kEvents, kRemoveEvent, kPredecessor};
    for (const QString &table : imageTables())
        all << imageQuery(table);
    return all;
}

qint64 ActionJournalTable::nextEvent()
{
    Statement &statement = m_db.cached(kNextEvent);
    statement.step();
    const qint64 next = statement.value(0).toLongLong();
    // Reset after the single step, so the cached statement runs afresh next time.
    statement.reset();
    return next;
}

void ActionJournalTable::insert(const JournalEntry &entry)
{
    // Texts and dates go through the stored-value conversions; Tabell and Endring are bound as
    // given.
    m_db.cached(kInsert)
        .bindAll({entry.Hendelse, StoredText(entry.Ticker), StoredDate(entry.Dato), StoredText(entry.Type),
                  entry.Tabell, entry.Rad, entry.Endring, StoredText(entry.Transnummer),
                  StoredText(entry.Forgjenger), StoredText(entry.Før), StoredText(entry.Etter)})
        .run();
}

std::vector<JournalEntry> ActionJournalTable::entries(qint64 event)
{
    Statement &statement = m_db.cached(kEntries);
    statement.bind(1, event);
    std::vector<JournalEntry> rows;
    while (statement.step())
        rows.push_back({statement.value(0).toLongLong(), TextAt(statement, 1), DateAt(statement, 2),
                        TextAt(statement, 3), TextAt(statement, 4), statement.value(5).toLongLong(),
                        TextAt(statement, 6), TextAt(statement, 7), TextAt(statement, 8), TextAt(statement, 9),
                        TextAt(statement, 10)});
    return rows;
}

std::vector<JournalEvent> ActionJournalTable::events()
{
    Statement &statement = m_db.cached(kEvents);
    std::vector<JournalEvent> events;
    while (statement.step())
        events.push_back({statement.value(0).toLongLong(), TextAt(statement, 1), DateAt(statement, 2),
                          TextAt(statement, 3)});
    return events;
}

void ActionJournalTable::removeEvent(qint64 event)
{
    m_db.cached(kRemoveEvent).bindAll({event}).run();
}

QString ActionJournalTable::predecessor(const QString &lotNumber)
{
    Statement &statement = m_db.cached(kPredecessor);
    statement.bindAll({db::Aksjekjøp::table, kJournalInserted, lotNumber});
    // Empty when no inserted lot with the number is journalled.
    const QString found = statement.step() ? TextAt(statement, 0) : QString();
    statement.reset();
    return found;
}

QString ActionJournalTable::rowImage(const QString &table, qint64 rowid)
{
    // Only the listed tables may be put into the query text.
    Q_ASSERT(imageTables().contains(table));
    Statement &statement = m_db.cached(imageQuery(table));
    statement.bind(1, rowid);
    const QString image = statement.step() ? RowImage(statement) : QString();
    statement.reset();
    return image;
}
