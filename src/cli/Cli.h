#pragma once

#include "data/Prompter.h"
#include "settings/Session.h"
#include "transactions/TradeRecords.h"

#include <QHash>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <map>
#include <stdexcept>

// Exit statuses of fyrval-cli.
enum ExitCode { ExitDone = 0, ExitRefused = 1, ExitUsage = 2, ExitFailure = 3 };

// A command line that cannot be read: unknown option, missing argument, unreadable value.
struct UsageError : std::runtime_error {
    explicit UsageError(const QString &text) : std::runtime_error(text.toStdString()), message(text) {}
    QString message;
};

// A rule of the system refused the command; message is the window's own text.
struct Refusal : std::runtime_error {
    explicit Refusal(const QString &text) : std::runtime_error(text.toStdString()), message(text) {}
    QString message;
};

// Answers the core's questions without a person, by their kind: running the command is the
// confirmation; a warning is printed and answered No (Yes with --yes); a choice takes its
// default; an input box takes the value the command supplies for it, else its default text.
class CliPrompter : public Prompter {
public:
    bool answerYes = false;
    // A command whose output is data for scripts keeps its messages out of it.
    bool messagesToStderr = false;
    std::map<QString, QString> inputValues;  // question id -> value supplied by an option

    void inform(const QString &text, const QString &title = {}) override;
    Answer ask(const Question &question) override;
    std::optional<QString> input(const Question &question) override;
    FailureChoice failure(const QString &text) override;
    void status(const QString &text) override;
    void progress(qint64 done, qint64 total) override;
    // No events and no Esc reach a command line run.
    void letEventsRun(bool &) override {}
};

QTextStream &out();
QTextStream &err();

struct CliContext {
    Session &session;
    CliPrompter &prompter;
};

struct Command {
    QString name;      // one or two words: "settings set"
    QString usage;     // arguments after the name
    QString summary;
    std::function<int(CliContext &, const QStringList &args)> run;
    // What it prints on stdout is data (a listing, a figure); its messages go to stderr.
    bool printsData = false;
    // The portfolio of --folder is opened before the command runs.
    bool opensPortfolio = true;
};

// Each group of commands registers itself here.
std::vector<Command> &commandRegistry();
struct RegisterCommands {
    explicit RegisterCommands(std::initializer_list<Command> commands);
};

// The arguments of a command: the words before the first option, the "--name value" options
// and flags it knows (a flag holds an empty value), and with --take the LOT=QTY pairs that
// follow each --take, in the order given.
struct Options {
    QStringList words;
    QHash<QString, QString> values;
    QStringList takes;

    bool has(const QString &name) const { return values.contains(name); }
    QString value(const QString &name) const { return values.value(name); }
};

// Any other option is refused as unknown to the command.
Options readOptions(const QString &command, const QStringList &args, const QStringList &withValue,
                    const QStringList &flags = {}, bool takes = false);
void require(const Options &options, const QString &command, const QStringList &names);
// The one word a command takes before its options, "what" naming it in the usage error.
QString oneWord(const Options &options, const QString &command, const QString &what);
// A command that takes only options refuses a word as it refuses an unknown option.
void refuseWords(const Options &options, const QString &command);

// The exit status of a command that writes through the core: a done command's message is shown,
// a refusal (led by `refusalPrefix`) is exit 1, and a failure is on stderr with exit 3.
int FinishTrade(CliContext &context, const TradeResult &result, const QString &refusalPrefix = {});

// Reading values as the windows read them.
double parseNumber(const QString &option, const QString &text);
QDate parseDate(const QString &option, const QString &text, const Session &session);

// A listing: a header of field names, then one line per row with raw values.
void printListing(const ResultSet &rows);
// A value as a listing writes it: a backslash, tab, carriage return or line feed in a text
// (old files may hold them) is written \\, \t, \r or \n, so that a row stays one line.
QString rawValue(const QVariant &value);
