// fyrval-cli: the portfolio's operations without a display.
#include "Cli.h"

#include "data/Database.h"
#include "data/DatabaseFiles.h"
#include "register/PendingPriceMoves.h"
#include "settings/Portfolio.h"

#include <QCoreApplication>

namespace {

void printUsage(QTextStream &stream)
{
    stream << "Bruk: fyrval-cli [--folder MAPPE] [--today DATO] [--yes] KOMMANDO [ARGUMENTER...]\n\nKommandoer:\n";
    for (const Command &command : commandRegistry())
        stream << "  " << command.name << (command.usage.isEmpty() ? "" : " ") << command.usage << "\n      "
               << command.summary << '\n';
    stream.flush();
}

// The longest registered command name that the arguments start with.
const Command *findCommand(const QStringList &args, int &wordsUsed)
{
    const Command *best = nullptr;
    for (const Command &command : commandRegistry()) {
        const QStringList words = command.name.split(QLatin1Char(' '));
        if (words.size() > args.size() || (best && words.size() <= wordsUsed))
            continue;
        if (args.mid(0, words.size()) == words) {
            best = &command;
            wordsUsed = int(words.size());
        }
    }
    return best;
}

int run(const QStringList &arguments)
{
    QString folder;
    QString todayText;
    CliPrompter prompter;
    int i = 0;
    for (; i < arguments.size() && arguments.at(i).startsWith(QLatin1String("--")); ++i) {
        const QString &option = arguments.at(i);
        if (option == QLatin1String("--help")) {
            printUsage(out());
            return ExitDone;
        }
        if (option == QLatin1String("--yes")) {
            prompter.answerYes = true;
        } else if (option == QLatin1String("--folder") || option == QLatin1String("--today")) {
            if (i + 1 >= arguments.size())
                throw UsageError(QStringLiteral("%1 mangler verdi").arg(option));
            (option == QLatin1String("--folder") ? folder : todayText) = arguments.at(++i);
        } else {
            throw UsageError(QStringLiteral("Ukjent valg: %1").arg(option));
        }
    }
    const QStringList rest = arguments.mid(i);
    if (rest.isEmpty()) {
        printUsage(err());
        return ExitUsage;
    }
    int wordsUsed = 0;
    const Command *command = findCommand(rest, wordsUsed);
    if (!command)
        throw UsageError(QStringLiteral("Ukjent kommando: %1").arg(rest.first()));
    const QStringList args = rest.mid(wordsUsed);
    if (args.contains(QLatin1String("--help"))) {
        out() << "Bruk: fyrval-cli " << command->name << ' ' << command->usage << "\n" << command->summary << Qt::endl;
        return ExitDone;
    }

    Session session(DefaultProgramFolder(folder), prompter);
    if (!todayText.isEmpty())
        session.setToday(parseDate(QStringLiteral("--today"), todayText, session));
    StartOptions options;
    options.createMissingHistory = command->name == QLatin1String("init");
    // A command reads only what it needs; damage it meets is repaired below.
    options.checkIntegrity = false;
    OpenPortfolio(session, options);
    CliContext context{session, prompter};
    return command->run(context, args);
}

QString repairAfterDamage(const QString &path)
{
    try {
        return RepairMessage(path, RepairDatabase(path)) + QStringLiteral("\nKjør kommandoen på nytt.");
    } catch (const DbError &error) {
        return error.message();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    int code = ExitFailure;
    try {
        code = run(arguments);
    } catch (const UsageError &error) {
        err() << error.message << Qt::endl;
        code = ExitUsage;
    } catch (const Refusal &error) {
        err() << error.message << Qt::endl;
        code = ExitRefused;
    } catch (const DbError &error) {
        err() << error.message() << Qt::endl;
        code = ExitFailure;
        // The session has closed the files: a damaged one is repaired now, for the next command.
        if (error.kind() == DbErrorKind::FileDamaged && !error.field().isEmpty())
            err() << repairAfterDamage(error.field()) << Qt::endl;
    } catch (const std::exception &error) {
        err() << QString::fromUtf8(error.what()) << Qt::endl;
        code = ExitFailure;
    }
    out().flush();
    err().flush();
    return code;
}
