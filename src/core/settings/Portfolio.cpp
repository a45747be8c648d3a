#include "settings/Portfolio.h"

#include "data/Conversions.h"
#include "data/DatabaseFiles.h"
#include "data/Format.h"
#include "settings/Session.h"
#include "settings/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString DefaultProgramFolder(const QString &given)
{
    if (!given.isEmpty())
        return QDir::cleanPath(QDir(given).absolutePath());
    const QString fromEnvironment = qEnvironmentVariable("FYRVAL_FOLDER");
    if (!fromEnvironment.isEmpty())
        return QDir::cleanPath(QDir(fromEnvironment).absolutePath());
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty())
        dataHome = QDir::home().filePath(QStringLiteral(".local/share"));
    return QDir(dataHome).filePath(QStringLiteral("fyrval"));
}

namespace {

void createFolder(const QString &folder)
{
    if (QFileInfo(folder).isDir())
        return;
    if (!QDir().mkpath(folder))
        throw DbError(DbErrorKind::Other, QStringLiteral("Kan ikke opprette mappen %1.").arg(folder));
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

void StartSession(Session &session, StartOptions options)
{
    createFolder(session.ProgramFolder);
    const bool firstStart = !QFileInfo::exists(session.mainDatabasePath());
    // A first start creates the price file too; an installation that has none runs without it,
    // and so does one whose price file cannot be used: the portfolio itself is still sound.
    const auto openHistory = [&] {
        try {
            QString repaired;
            session.HistoryDatabase = OpenWithRepair(session.historyDatabasePath(), PortfolioFile::History,
                                                     options.checkIntegrity, &repaired);
            if (!repaired.isEmpty())
                session.prompter().inform(repaired);
        } catch (const DbError &error) {
            session.prompter().inform(error.message());
        }
    };
    session.HistoryDatabase.reset();
    // The price file first, so that a first start cut short between the two files leaves a
    // portfolio file only beside its price file.
    if (firstStart)
        openHistory();

    QString repaired;
    session.MainDatabase =
        OpenWithRepair(session.mainDatabasePath(), PortfolioFile::Main, options.checkIntegrity, &repaired);
    if (!repaired.isEmpty())
        session.prompter().inform(repaired);
    // Seeding is a convenience: a file that cannot take the rows now still opens.
    try {
        BlankRowSeeding(*session.MainDatabase);
    } catch (const DbError &) {
    }
    if (!firstStart && (options.createMissingHistory || QFileInfo::exists(session.historyDatabasePath())))
        openHistory();

    session.DateDisplayFormat = kFormatGeneralDate;
    session.DecimalComma = DecimalCommaOf(session.notation);
    LoadSettings(session);
}
