#pragma once

// The gateway of the internal table HendelsesJournal: what each corporate action inserted and
// changed, so that its undo needs no guessing. A row of the books is named by its table and
// rowid and kept as an image (RowImage.h), so that "unchanged since" is an exact comparison and a
// before-image restores the stored value itself.

#include "data/Database.h"
#include "data/RowImage.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

// Endring of a journal row.
inline const QString kJournalInserted = QStringLiteral("Ny");
inline const QString kJournalChanged = QStringLiteral("Endret");

struct JournalEntry {
    qint64 Hendelse = 0;
    QString Ticker;
    QDate Dato;
    QString Type;
    QString Tabell;  // db::Aksjekjøp::table, db::Aksjesalg::table or db::Verdipapir2::table
    qint64 Rad = 0;  // the row's rowid in its table
    QString Endring;
    QString Transnummer;  // the row's number (the symbol, for a security)
    QString Forgjenger;   // a new lot's predecessor lot
    QString Før;          // image before the change (changed rows)
    QString Etter;        // image after the action
};

// One event of the journal: an action, listed under its first symbol with its stored type.
struct JournalEvent {
    qint64 Hendelse = 0;
    QString Ticker;
    QDate Dato;
    QString Type;
};

class ActionJournalTable {
public:
    explicit ActionJournalTable(Database &db) : m_db(db) {}
    static QStringList statements();

    // The number the next action is journalled under.
    qint64 nextEvent();
    void insert(const JournalEntry &entry);
    // The rows of one event, in the order they were written.
    std::vector<JournalEntry> entries(qint64 event);
    // Every event once, by symbol, date, type and the order they were made.
    std::vector<JournalEvent> events();
    void removeEvent(qint64 event);
    // The predecessor of a lot an action made; empty when the journal has none.
    QString predecessor(const QString &lotNumber);

    // The image of the row of one of the tables an action writes; empty when no row has the rowid.
    QString rowImage(const QString &table, qint64 rowid);

private:
    Database &m_db;
};
