// migrate
#include "Cli.h"

#include "migration/Migration.h"

#include <QFileInfo>

namespace {

// The new portfolio goes beside the old file, whatever --folder says: that is where the old
// program kept its books, and where the old file is kept under its new name.
int migrate(CliContext &context, const QStringList &args)
{
    const QString name = QStringLiteral("migrate");
    const Options options = readOptions(name, args, {});
    const QFileInfo old(oneWord(options, name, QStringLiteral("OLD.MDB")));
    Session target(old.absolutePath(), context.prompter);
    target.setToday(context.session.today());
    const MigrationResult result = MigrateAccessPortfolio(target, old.absoluteFilePath());
    switch (result.outcome) {
    case MigrationResult::Outcome::Done:
        out() << result.message << Qt::endl;
        return ExitDone;
    case MigrationResult::Outcome::Refused:
        err() << result.message << Qt::endl;
        return ExitRefused;
    case MigrationResult::Outcome::Failed:
        break;
    }
    err() << result.message << Qt::endl;
    return ExitFailure;
}

const RegisterCommands registered{
    {QStringLiteral("migrate"), QStringLiteral("OLD.MDB"),
     QStringLiteral("overfører en gammel Access-portefølje til en ny portefølje i mappen til OLD.MDB; "
                    "den gamle filen beholdes uendret under et nytt navn"),
     migrate, false, false},
};

} // namespace
