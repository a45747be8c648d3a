#pragma once

// "Oppdater/Reparer Database": both files of the portfolio checked and repaired, brought up to
// the layout of this version, opened again, and the lots' Rest checked against their sales.

#include "data/SchemaUpgrade.h"
#include "lots/RestCheck.h"

#include <QString>
#include <QStringList>

class Session;

inline const QString kUpgradeFailureMessage = QStringLiteral("Feil under oppdatering av databasen.");

struct PortfolioUpgradeResult {
    UpgradeReport report;   // both files
    QStringList repairs;    // what a repair on the way said
    bool aborted = false;   // the user chose Abort on a failure
    bool restChecked = false;
    RestCheckResult rest;   // the remainder check, when it ran
};

// Runs the command on the session's portfolio. The session's databases are closed while it
// runs, so the caller lets nothing else use them meanwhile. A failure of a step asks
// kUpgradeFailureMessage followed by its text with Abort, Retry and Ignore; whatever the answer,
// the databases are opened again before the command ends, so the program can go on.
PortfolioUpgradeResult UpgradeAndRepairPortfolio(Session &session);

// Writes consistent copies of AKSJE.MDB and HISTORY.MDB (when the portfolio has one) into the
// folder, also while other commands write; returns the paths written. Refuses (DbError) the
// portfolio folder itself and a file of another program standing under one of the names. A
// folder that already holds a portfolio (an earlier backup, or other books) is overwritten only
// after kBackupOverwrite is answered Yes; otherwise nothing is written and the list is empty.
QStringList BackupPortfolio(Session &session, const QString &folder);

inline const Question kBackupOverwrite{.id = "backup.overwrite",
                                       .kind = QuestionKind::Warning,
                                       .text = {},
                                       .title = QStringLiteral("Sikkerhetskopi"),
                                       .defaultAnswer = Answer::No};
// The question's text for the folder.
QString BackupOverwriteText(const QString &folder);
inline const QString kBackupNotWrittenMessage =
    QStringLiteral("Sikkerhetskopien er ikke skrevet: mappen har allerede en portefølje.");
