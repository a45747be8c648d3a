// fyrval-cli: the portfolio's operations without a display.
#include "Cli.h"

#include "data/Database.h"
#include "data/DatabaseFiles.h"
#include "data/Schema.h"
#include "data/TextCheck.h"
#include "register/PendingPriceMoves.h"
#include "settings/Portfolio.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <memory>

namespace {

inline const QString kOutputIsPortfolioFileMessage =
    QStringLiteral("%1 er en av porteføljens databasefiler og kan ikke overskrives. Velg et annet filnavn.");

// The options that name a file the command writes.
const QStringList kOutputOptions{QStringLiteral("--pdf"), QStringLiteral("--png"), QStringLiteral("--svg"),
                                 QStringLiteral("--out")};

// A path with the links it passes through resolved, as far as it exists.
QString resolvedPath(const QString &path)
{
    const QFileInfo file(path);
    if (const QString canonical = file.canonicalFilePath(); !canonical.isEmpty())
        return canonical;
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? file.absoluteFilePath() : QDir(folder).filePath(file.fileName());
}

// The output files of the arguments made absolute against the directory the command was
// started in, so that drawing a window (which moves into the portfolio folder) cannot move
// them. None may be a database file of the portfolio, whatever the path's form.
QStringList withOutputsChecked(QStringList args, const QString &portfolioFolder)
{
    const QString folder = resolvedPath(portfolioFolder);
    QStringList kept;
    for (const QString &name : {db::AksjeFil, db::HistoryFil})
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"),
                                      QStringLiteral("-journal")})
            kept << QDir(folder).filePath(name + suffix);
    for (qsizetype i = 0; i + 1 < args.size(); ++i) {
        if (!kOutputOptions.contains(args.at(i)))
            continue;
        QString &path = args[++i];
        path = QFileInfo(path).absoluteFilePath();
        if (kept.contains(resolvedPath(path)))
            throw Refusal(kOutputIsPortfolioFileMessage.arg(path));
    }
    return args;
}

void printCommand(QTextStream &stream, const Command &command)
{
    stream << "  " << command.name << (command.usage.isEmpty() ? "" : " ") << command.usage << "\n      "
           << command.summary << '\n';
}

void printUsage(QTextStream &stream)
{
    stream << "Bruk: fyrval-cli [--folder MAPPE] [--today DATO] [--yes] KOMMANDO [ARGUMENTER...]\n\nKommandoer:\n";
    for (const Command &command : commandRegistry())
        printCommand(stream, command);
    stream.flush();
}

// The commands named by the word and more ("cash" gives "cash add", "cash list", ...), with
// the one-word command of that name if there is one; empty when the word names no group.
std::vector<const Command *> commandGroup(const QString &word)
{
    std::vector<const Command *> group;
    bool longerNames = false;
    for (const Command &command : commandRegistry()) {
        const QStringList words = command.name.split(QLatin1Char(' '));
        if (words.first() != word)
            continue;
        group.push_back(&command);
        longerNames = longerNames || words.size() > 1;
    }
    return longerNames ? group : std::vector<const Command *>();
}

QString groupUsage(const QString &heading, const std::vector<const Command *> &group)
{
    QString text;
    QTextStream stream(&text);
    stream << heading << "\n";
    for (const Command *command : group)
        printCommand(stream, *command);
    stream.flush();
    return text.trimmed();
}

// Every argument is text a field may take: a control character would reach a field, a file
// or the terminal unseen.
void refuseControlCharacters(const QStringList &arguments)
{
    for (int i = 0; i < arguments.size(); ++i) {
        if (HasControlCharacters(arguments.at(i)))
            throw UsageError(QStringLiteral("Argument %1: %2").arg(i + 1).arg(kControlCharacterMessage));
    }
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
    refuseControlCharacters(arguments);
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
    const std::vector<const Command *> group = commandGroup(rest.first());
    if (!group.empty() && rest.size() > 1 && rest.at(1) == QLatin1String("--help")) {
        out() << groupUsage(QStringLiteral("Bruk: fyrval-cli %1 KOMMANDO [ARGUMENTER...]\n\nKommandoer:").arg(rest.first()),
                            group)
              << Qt::endl;
        return ExitDone;
    }
    int wordsUsed = 0;
    const Command *command = findCommand(rest, wordsUsed);
    if (!command && !group.empty()) {
        const QString heading = rest.size() == 1 ? QStringLiteral("%1 trenger en kommando:").arg(rest.first())
                                                 : QStringLiteral("Ukjent kommando: %1 %2\n\nKommandoer:")
                                                       .arg(rest.first(), rest.at(1));
        throw UsageError(groupUsage(heading, group));
    }
    if (!command)
        throw UsageError(QStringLiteral("Ukjent kommando: %1").arg(rest.first()));
    const QStringList args = withOutputsChecked(rest.mid(wordsUsed), DefaultProgramFolder(folder));
    if (args.contains(QLatin1String("--help"))) {
        out() << "Bruk: fyrval-cli " << command->name << ' ' << command->usage << "\n" << command->summary << Qt::endl;
        return ExitDone;
    }

    prompter.messagesToStderr = command->printsData;
    Session session(DefaultProgramFolder(folder), prompter);
    if (!todayText.isEmpty())
        session.setToday(parseDate(QStringLiteral("--today"), todayText, session));
    StartOptions options;
    options.createMissingHistory = command->name == QLatin1String("init");
    // A command reads only what it needs; damage it meets is repaired below.
    options.checkIntegrity = false;
    if (command->opensPortfolio)
        OpenPortfolio(session, options);
    CliContext context{session, prompter};
    return command->run(context, args);
}

// The offscreen platform's notes (no window manager, no runtime folder) are no messages of the
// command: only failures get through.
void onlyQtFailures(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        err() << message << Qt::endl;
}

// Writing a PDF or a picture draws a window, which takes a GUI application: an offscreen one,
// so that no display is needed. Every other command runs without one.
std::unique_ptr<QCoreApplication> makeApplication(int &argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--pdf") == 0 || qstrcmp(argv[i], "--png") == 0 || qstrcmp(argv[i], "--svg") == 0) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            qInstallMessageHandler(onlyQtFailures);
            return std::make_unique<QApplication>(argc, argv);
        }
    }
    return std::make_unique<QCoreApplication>(argc, argv);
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
    // Checked on the bytes: decoding would turn a broken sequence into U+FFFD unseen, and that
    // would be stored.
    for (int i = 1; i < argc; ++i) {
        if (!IsValidUtf8(QByteArrayView(argv[i]))) {
            err() << QStringLiteral("Argument %1 er ikke gyldig UTF-8.").arg(i) << Qt::endl;
            return ExitUsage;
        }
    }
    const std::unique_ptr<QCoreApplication> app = makeApplication(argc, argv);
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
        // A text too long for its field is the input refused, whichever command wrote it.
        code = error.kind() == DbErrorKind::TextTooLong ? ExitRefused : ExitFailure;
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
