/*
 * Runs the upgrade-and-repair command and the backup command on a session's portfolio. Each file
 * step goes through runStep, which turns a DbError into a Retry, Ignore or Abort prompt. upgrade
 * opens a file through openChecked, which repairs it when opening reports damage or the integrity
 * check fails, then adds UpgradeFile's counts to the shared report. The session's databases are
 * released before the files are touched, and StartSession reopens them afterwards even after an
 * abort; the Rest check runs only when nothing was aborted and the main database came back.
 */
#include "maintenance/PortfolioUpgrade.h"

#include "data/Backup.h"
#include "data/DatabaseFiles.h"
#include "settings/Portfolio.h"
#include "settings/Session.h"

#include <QDir>
#include <QFileInfo>
#include <functional>

namespace {

// One step of the command; false when the user chose Abort on its failure.
bool runStep(Session &session, const std::function<void()> &step)
{
    for (;;) {
        try {
            step();
            return true;
        } catch (const DbError &error) {
            // Retry runs the whole step again from its start; Ignore counts the step as done, so
            // the command carries on as if it had succeeded.
            switch (session.prompter().failure(kUpgradeFailureMessage + error.message())) {
            case FailureChoice::Retry:
                continue;
            case FailureChoice::Ignore:
                return true;
            case FailureChoice::Abort:
                return false;
            }
        }
    }
}

// Opens an existing file of ours, reading it whole; a damaged one is repaired first.
std::unique_ptr<Database> openChecked(const QString &path, QStringList &repairs)
{
    try {
        std::unique_ptr<Database> db = Database::open(path, Database::Mode::ReadWriteExisting);
        // A file that opens but fails the integrity check falls through to the repair, like one
        // whose opening reports damage; any other DbError goes on to runStep.
        if (db->checkIntegrity())
            return db;
    } catch (const DbError &error) {
        if (error.kind() != DbErrorKind::FileDamaged)
            throw;
    }
    repairs << RepairMessage(path, RepairDatabase(path));
    // The repaired file is opened without a second integrity check.
    return Database::open(path, Database::Mode::ReadWriteExisting);
}

void upgrade(const QString &path, PortfolioFile file, QStringList &repairs, UpgradeReport &report)
{
    std::unique_ptr<Database> db = openChecked(path, repairs);
    // Counts are added rather than assigned, so the report covers both files.
    const UpgradeReport done = UpgradeFile(*db, file);
    report.changes += done.changes;
    report.kept += done.kept;
}

} // namespace

PortfolioUpgradeResult UpgradeAndRepairPortfolio(Session &session)
{
    PortfolioUpgradeResult result;
    // The session lets go of both files so the upgrade can open and change them itself.
    session.MainDatabase.reset();
    session.HistoryDatabase.reset();

    // The || stops early: when the main file's step is aborted, the history file is not tried.
    result.aborted =
        !runStep(session, [&] { upgrade(session.mainDatabasePath(), PortfolioFile::Main, result.repairs, result.report); }) ||
        !runStep(session, [&] {
            upgrade(session.historyDatabasePath(), PortfolioFile::History, result.repairs, result.report);
        });

    // Opened again whatever happened: the program goes on with the files as they now are.
    const bool opened = runStep(session, [&] { StartSession(session); }) && session.MainDatabase;
    if (result.aborted || !opened)
        return result;
    runStep(session, [&] {
        // restChecked is set only once KontrollerRest has returned, so an ignored failure leaves
        // it false.
        result.rest = KontrollerRest(session);
        result.restChecked = true;
    });
    return result;
}

QStringList BackupPortfolio(Session &session, const QString &folder)
{
    const QString target = QDir::cleanPath(QDir(folder).absolutePath());
    // Resolved paths are compared, so a link or another spelling of the portfolio folder is
    // refused as well.
    if (QFileInfo(target).canonicalFilePath() == QFileInfo(session.ProgramFolder).canonicalFilePath())
        throw DbError(DbErrorKind::Other,
                      QStringLiteral("Sikkerhetskopien kan ikke legges i porteføljemappen selv: %1.").arg(target));
    if (!QDir().mkpath(target))
        throw DbError(DbErrorKind::Storage, QStringLiteral("Kan ikke opprette mappen %1.").arg(target));

    // Each open database is paired with a file of the same name in the target; a null history
    // database is skipped by both loops below.
    const std::vector<std::pair<Database *, QString>> copies{
        {session.MainDatabase.get(), QDir(target).filePath(QFileInfo(session.mainDatabasePath()).fileName())},
        {session.HistoryDatabase.get(), QDir(target).filePath(QFileInfo(session.historyDatabasePath()).fileName())}};
    bool holdsPortfolio = false;
    for (const auto &[db, path] : copies)
        if (db && QFileInfo::exists(path)) {
            // A file of another program under the same name is never overwritten.
            Database::open(path, Database::Mode::ReadOnly);
            holdsPortfolio = true;
        }
    if (holdsPortfolio) {
        Question question = kBackupOverwrite;
        question.text = BackupOverwriteText(target);
        // Any answer other than Yes returns an empty list and writes nothing.
        if (session.prompter().ask(question) != Answer::Yes)
            return {};
    }
    QStringList written;
    for (const auto &[db, path] : copies)
        if (db) {
            CopyDatabase(*db, path);
            written << path;
        }
    return written;
}

QString BackupOverwriteText(const QString &folder)
{
    return QStringLiteral("Mappen %1 har allerede en portefølje (en eldre sikkerhetskopi eller en annen "
                          "portefølje). Vil du skrive over den med sikkerhetskopien?")
        .arg(folder);
}
