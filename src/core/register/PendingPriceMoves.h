#pragma once

// A rename moves the symbol in the portfolio file in one transaction and then in the price
// history, which lives in another file. The move of the prices is recorded in the portfolio
// file in the rename's own transaction and removed once the prices have followed, so a rename
// cut short between the two files is finished when the portfolio is next opened.

#include "data/Database.h"
#include "settings/Portfolio.h"

#include <QString>
#include <vector>

class Session;

struct PendingPriceMove {
    qint64 rowid = 0;
    QString Fra;
    QString Til;
};

// The gateway of the internal table VentendeKursflytting.
class PendingPriceMoveTable {
public:
    explicit PendingPriceMoveTable(Database &db) : m_db(db) {}
    static QStringList statements();

    void add(const QString &from, const QString &to);
    std::vector<PendingPriceMove> all();
    void remove(qint64 rowid);

private:
    Database &m_db;
};

// Moves the prices of every recorded rename, oldest first, each move in its own transaction
// on the price file and then removed from the record. Moving again what has already moved
// changes nothing. Throws DbError when a move fails; it stays recorded.
void MovePendingPrices(Session &session);

// Starts the session (StartSession) and finishes what a rename cut short left recorded; a move
// that fails is shown and stays recorded. What the program and fyrval-cli open a portfolio with.
void OpenPortfolio(Session &session, StartOptions options = {});
