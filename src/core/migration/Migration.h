#pragma once

// Carrying an old Access portfolio over to a new portfolio file of this program. The old file
// is only read and, when it stands where the new file goes, renamed aside; it is never written.
// The new portfolio is made whole in a folder of its own inside the portfolio folder (the usual
// first start, the text export of the old file, the text import of every table and the
// remainder check) and only then moved into place, so that an interruption at any step leaves
// the old file under one of its two names and never a half-filled portfolio in its place.

#include "data/Prompter.h"

#include <QString>
#include <QVector>

class Session;

inline const Question kMigrateOfferQuestion{
    .id = "migrate.offer",
    .kind = QuestionKind::Choice,
    .text = QStringLiteral("Porteføljefilen %1 er en Access-database fra en eldre versjon av Fyrval.\n\n"
                           "Vil du overføre dataene til en ny porteføljefil? Den gamle filen beholdes uendret "
                           "under et nytt navn ved siden av den nye."),
    .title = QStringLiteral("Overføre gammel portefølje"),
    .defaultAnswer = Answer::No,
};

inline const QString kMigrateNotAccessMessage =
    QStringLiteral("Filen %1 er ikke en Access-database fra en eldre versjon av Fyrval. Ingenting er overført.");
inline const QString kMigratePortfolioThereMessage =
    QStringLiteral("Mappen %1 har allerede en porteføljefil. Ingenting er overført.");
inline const QString kMigrateFailedMessage =
    QStringLiteral("Overføringen av %1 stoppet, og den gamle filen er uendret der den var:\n%2");
inline const QString kMigrateDoneMessage = QStringLiteral("Den gamle porteføljen er overført til %1.");
inline const QString kMigrateKeptAsMessage = QStringLiteral("Den gamle filen er beholdt uendret som %1.");
inline const QString kMigrateRowsHeading = QStringLiteral("Rader overført per tabell:");
inline const QString kMigrateLeftBehindHeading =
    QStringLiteral("Tabeller i den gamle filen som ikke hører til en portefølje, og som ikke er overført:");
inline const QString kMigrateRestCorrectedMessage =
    QStringLiteral("Rest er rettet på %1 kjøp som ikke stemte med salgene.");

// A table and its rows.
struct TableRowCount {
    QString table;
    int rows = 0;
};

struct MigrationResult {
    enum class Outcome {
        Done,     // the new portfolio is in place and the session is open on it
        Refused,  // the file is no old Access file, or the folder holds a portfolio already
        Failed,   // a step failed; the folder is as it was
    };
    Outcome outcome = Outcome::Refused;
    // Where the old file is kept; the old path when it was not in the way.
    QString oldFileNow;
    // Each table of the new portfolio with the rows that came over from the old file.
    QVector<TableRowCount> tables;
    // The old file's tables that no portfolio has, with the rows they hold (seeded blank rows
    // left out).
    QVector<TableRowCount> leftBehind;
    // Lots whose Rest the remainder check corrected.
    int restCorrected = 0;
    // The summary when done, else why nothing was carried over.
    QString message;
};

// The name beside `path` that the old file is kept under: path + ".access", else ".access2",
// ".access3", ... whichever is free first.
QString FreeKeptName(const QString &path);

// Carries the Access file `oldFile` (empty: the AKSJE.MDB of the session's folder) over to a new
// portfolio in the session's folder, which must not be open and must not hold a portfolio file
// of this program. The old file is renamed aside only when it is the folder's AKSJE.MDB; an old
// Access HISTORY.MDB in the folder is kept aside in the same way so that the new price file can
// take its place. Every question of the export and import is answered without the user; a
// failure stops the whole and leaves the folder as it was. When done, the session is open on the
// new portfolio; opening it throws DbError as StartSession does.
MigrationResult MigrateAccessPortfolio(Session &session, const QString &oldFile = {});

// At the program's start: when the folder's AKSJE.MDB is an old Access file, asks
// kMigrateOfferQuestion and on Yes carries it over and shows the summary or the failure.
// True when the new portfolio is in place and the session is open on it; otherwise the session
// is left unopened and opening it as usual refuses the old file.
bool OfferMigration(Session &session);
