/*
 * Turns an old Access portfolio file into the program's own files. MigrateAccessPortfolio copies
 * the old file into a work folder under the program folder, runs the text export and import in a
 * fresh Session there with an UnattendedPrompter, counts the rows and checks Rest, then renames
 * the old files aside and the new ones into place. Any failure inside is raised as Stop or DbError
 * and ends in a Failed result naming the old file, with the renames rolled back; only on success
 * is the user's session started on the new files.
 */
#include "migration/Migration.h"

#include "data/Database.h"
#include "data/FileCheck.h"
#include "data/Schema.h"
#include "lots/RestCheck.h"
#include "migration/TextExport.h"
#include "migration/TextImport.h"
#include "migration/TextImportReader.h"
#include "settings/Portfolio.h"
#include "settings/Session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>

namespace {

// Answers the export's and import's questions as their defaults without asking, stops at the
// first failure and keeps its text; the progress still reaches the user.
class UnattendedPrompter : public Prompter {
public:
    // The user's prompter gets only status, progress and event handling; questions and messages
    // never reach it.
    explicit UnattendedPrompter(Prompter &user) : m_user(user) {}

    QStringList failures;

    void inform(const QString &, const QString &) override {}
    Answer ask(const Question &question) override { return question.defaultAnswer; }
    std::optional<QString> input(const Question &question) override { return question.defaultText; }
    // Abort makes the export or import stop at its first failure; the text is kept for reasonOf.
    FailureChoice failure(const QString &text) override
    {
        failures << text;
        return FailureChoice::Abort;
    }
    void status(const QString &text) override { m_user.status(text); }
    void progress(qint64 done, qint64 total) override { m_user.progress(done, total); }
    void letEventsRun(bool &breakRequested) override { m_user.letEventsRun(breakRequested); }

private:
    Prompter &m_user;
};

// Why a step stopped: its own message, else the failures met on the way.
struct Stop {
    QString reason;
};

QString reasonOf(const QString &message, const UnattendedPrompter &prompter)
{
    return message.isEmpty() ? prompter.failures.join(u'\n') : message;
}

bool samePath(const QString &a, const QString &b)
{
    // canonicalFilePath is empty for a path that does not exist, so a missing file never counts as
    // the same as another.
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

bool isPortfolioTable(const QString &table)
{
    const QVector<db::SchemaTable> &schema = db::portfolioSchema();
    return std::any_of(schema.begin(), schema.end(), [&](const db::SchemaTable &known) {
        return known.name.compare(table, Qt::CaseInsensitive) == 0;
    });
}

// The rows of a section that the import writes: whole lines that are not all empty (the old
// file's seeded blank rows are no books).
int rowsWritten(const ExportSection &section)
{
    // Rows of the wrong width or with every value empty are not counted: with three fields, a row
    // of three empty values gives 0 and a row with one value gives 1.
    return int(std::count_if(section.rows.begin(), section.rows.end(), [&](const ExportSection::Row &row) {
        return row.values.size() == section.fieldNames.size()
            && std::any_of(row.values.begin(), row.values.end(), [](const QString &v) { return !v.isEmpty(); });
    }));
}

// From the export file: each table of the portfolio with the rows the import took from it,
// and the old file's other tables with their rows.
void countRows(const QString &exportFile, MigrationResult &result)
{
    QFile file(exportFile);
    if (!file.open(QIODevice::ReadOnly))
        throw Stop{file.errorString()};
    const QVector<ExportSection> sections = ReadExportSections(ExportFileLines(file.readAll()));
    // Every schema table gets an entry, 0 when nothing was imported; several sections of one table
    // from kImportModule are summed.
    for (const db::SchemaTable &table : db::portfolioSchema()) {
        int rows = 0;
        for (const ExportSection &section : sections)
            if (section.module == kImportModule && section.table.compare(table.name, Qt::CaseInsensitive) == 0)
                rows += rowsWritten(section);
        result.tables.append({table.name, rows});
    }
    // Each section of another table gets its own entry, so a table that appears twice is listed
    // twice.
    for (const ExportSection &section : sections)
        if (!isPortfolioTable(section.table))
            result.leftBehind.append({section.table, rowsWritten(section)});
}

struct FileMove {
    QString from;
    QString to;
};

// Renames each file in order; on a failure the ones already renamed go back, newest first.
void moveAll(const QVector<FileMove> &moves)
{
    for (qsizetype i = 0; i < moves.size(); ++i) {
        QFile file(moves[i].from);
        if (file.rename(moves[i].to))
            continue;
        const QString reason = QStringLiteral("%1 -> %2: %3")
                                   .arg(QDir::toNativeSeparators(moves[i].from),
                                        QDir::toNativeSeparators(moves[i].to), file.errorString());
        // Renames back are not checked; the first failure's reason is what is reported.
        for (qsizetype back = i - 1; back >= 0; --back)
            QFile::rename(moves[back].to, moves[back].from);
        throw Stop{reason};
    }
}

QString summaryOf(const MigrationResult &result, const Session &session)
{
    QStringList lines;
    lines << kMigrateDoneMessage.arg(QDir::toNativeSeparators(session.mainDatabasePath()))
          << kMigrateKeptAsMessage.arg(QDir::toNativeSeparators(result.oldFileNow)) << QString()
          << kMigrateRowsHeading;
    for (const TableRowCount &table : result.tables)
        lines << QStringLiteral("  %1: %2").arg(table.table).arg(table.rows);
    if (!result.leftBehind.isEmpty()) {
        lines << QString() << kMigrateLeftBehindHeading;
        for (const TableRowCount &table : result.leftBehind)
            lines << QStringLiteral("  %1: %2").arg(table.table).arg(table.rows);
    }
    // The Rest line appears only when some lot was found to disagree.
    if (result.restCorrected > 0)
        lines << QString() << kMigrateRestCorrectedMessage.arg(result.restCorrected);
    return lines.join(u'\n');
}

} // namespace

QString FreeKeptName(const QString &path)
{
    for (int n = 1;; ++n) {
        // Tries path.access, then path.access2, path.access3 and on; a dangling link counts as
        // taken, since exists follows links.
        const QString candidate = path + QStringLiteral(".access") + (n > 1 ? QString::number(n) : QString());
        if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink())
            return candidate;
    }
}

MigrationResult MigrateAccessPortfolio(Session &session, const QString &oldFile)
{
    const QString mainPath = session.mainDatabasePath();
    const QString historyPath = session.historyDatabasePath();
    // With no file given, the portfolio's own main file is migrated in place.
    const QString oldPath = oldFile.isEmpty() ? mainPath : QFileInfo(oldFile).absoluteFilePath();
    MigrationResult result;
    result.oldFileNow = oldPath;
    if (!IsAccessFile(oldPath)) {
        result.message = kMigrateNotAccessMessage.arg(QDir::toNativeSeparators(oldPath));
        return result;
    }
    const bool oldIsMain = samePath(oldPath, mainPath);
    // An old file elsewhere is refused when the folder already holds a main database, so that none
    // is replaced.
    if (!oldIsMain && QFileInfo::exists(mainPath)) {
        result.message = kMigratePortfolioThereMessage.arg(QDir::toNativeSeparators(session.ProgramFolder));
        return result;
    }

    try {
        if (!QFileInfo(session.ProgramFolder).isDir()) {
            if (!QDir().mkpath(session.ProgramFolder))
                throw Stop{QDir::toNativeSeparators(session.ProgramFolder)};
            // As the first start makes it: the books are the user's alone.
            QFile::setPermissions(session.ProgramFolder,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        // Beside the final place, so that moving the finished files in is a rename.
        QTemporaryDir work(QDir(session.ProgramFolder).filePath(QStringLiteral(".fyrval-overforing-XXXXXX")));
        if (!work.isValid())
            throw Stop{work.errorString()};
        const QString sourceFolder = work.filePath(QStringLiteral("gammel"));
        const QString newFolder = work.filePath(QStringLiteral("ny"));
        const QString exportFile = work.filePath(kExportFileName);
        // The export reads the old ledger by its name in a folder; a copy gives it that name
        // without touching the old file.
        if (!QDir().mkpath(sourceFolder) || !QDir().mkpath(newFolder))
            throw Stop{QDir::toNativeSeparators(work.path())};
        QFile old(oldPath);
        if (!old.copy(QDir(sourceFolder).filePath(kOldLedgerFileName)))
            throw Stop{old.errorString()};

        UnattendedPrompter unattended(session.prompter());
        // The fresh session lives in the work folder and takes the user's date and number
        // notation.
        Session fresh(newFolder, unattended);
        fresh.setToday(session.today());
        fresh.notation = session.notation;
        StartSession(fresh);
        const TextExportResult exported = StartExport(fresh, {sourceFolder, exportFile});
        if (!exported.written)
            throw Stop{reasonOf(exported.message, unattended)};
        const TextImportResult imported =
            StartImport(fresh, {.file = exportFile, .clearTables = false, .overwriteAll = true}, unattended);
        if (imported.outcome != TextImportResult::Outcome::Imported)
            throw Stop{reasonOf(imported.message, unattended)};
        // The number of lots whose Rest disagreed after the import goes to the summary as
        // restCorrected.
        result.restCorrected = int(KontrollerRest(fresh).mismatches.size());
        countRows(exportFile, result);
        // Both new files are closed before the log check and the renames.
        fresh.MainDatabase.reset();
        fresh.HistoryDatabase.reset();
        // A file still beside its write-ahead log is not whole on its own.
        for (const QString &path : {fresh.mainDatabasePath(), fresh.historyDatabasePath()})
            if (QFileInfo::exists(path + QStringLiteral("-wal")))
                throw Stop{QDir::toNativeSeparators(path + QStringLiteral("-wal"))};

        // The old files step aside first, so that each is always under one of its names.
        QVector<FileMove> moves;
        if (oldIsMain) {
            // The old main file gets a free .access name before the new main file takes its place.
            result.oldFileNow = FreeKeptName(mainPath);
            moves.append({mainPath, result.oldFileNow});
        }
        const bool historyAside = IsAccessFile(historyPath);
        if (historyAside)
            moves.append({historyPath, FreeKeptName(historyPath)});
        moves.append({fresh.mainDatabasePath(), mainPath});
        // A history file that is not an Access file stays; the new one is then left in the work
        // folder, which QTemporaryDir removes on leaving this block.
        if (historyAside || !QFileInfo::exists(historyPath))
            moves.append({fresh.historyDatabasePath(), historyPath});
        moveAll(moves);
    } catch (const Stop &stop) {
        result.outcome = MigrationResult::Outcome::Failed;
        // The renames were rolled back, so the old file is still at its first path.
        result.oldFileNow = oldPath;
        result.message = kMigrateFailedMessage.arg(QDir::toNativeSeparators(oldPath), stop.reason);
        return result;
    } catch (const DbError &error) {
        result.outcome = MigrationResult::Outcome::Failed;
        result.oldFileNow = oldPath;
        result.message = kMigrateFailedMessage.arg(QDir::toNativeSeparators(oldPath), error.message());
        return result;
    }

    // The user's session is opened on the new files only once everything has moved.
    StartSession(session);
    result.outcome = MigrationResult::Outcome::Done;
    result.message = summaryOf(result, session);
    return result;
}

bool OfferMigration(Session &session)
{
    const QString path = session.mainDatabasePath();
    // The offer is made only when the main file is still an Access file.
    if (!IsAccessFile(path))
        return false;
    Question offer = kMigrateOfferQuestion;
    offer.text = offer.text.arg(QDir::toNativeSeparators(path));
    if (session.prompter().ask(offer) != Answer::Yes)
        return false;
    const MigrationResult result = MigrateAccessPortfolio(session);
    session.prompter().inform(result.message, offer.title);
    // True only when the migration finished; the user has been shown its message either way.
    return result.outcome == MigrationResult::Outcome::Done;
}
