/*
 * Holds the command line's shared parts: the stdout and stderr streams, a prompter that answers
 * the core's questions without a person, and the registry that each command file fills through a
 * static RegisterCommands object. It also holds the option reader and the number and date readers
 * that throw UsageError, the listing writer with its escaping, and FinishTrade, which turns a
 * trade result into an exit status, a Refusal or a message.
 */
#include "Cli.h"

#include "data/Conversions.h"
#include "data/Database.h"

#include <exception>

QTextStream &out()
{
    // A function-local static is built on the first call and kept for the rest of the run, so
    // every caller writes into the same buffered stream.
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

namespace {

// The windows' messages break their lines with a carriage return, which a terminal would take
// as a return to the start of the same line.
QString terminalLines(QString text)
{
    // "\r\n" is replaced first so that it becomes one "\n" rather than two; "a\r\nb" gives "a\nb",
    // and a lone "\r" also becomes "\n".
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

} // namespace

// The title is ignored; messagesToStderr chooses the stream, so a data command's messages stay out
// of its output.
void CliPrompter::inform(const QString &text, const QString &)
{
    (messagesToStderr ? err() : out()) << terminalLines(text) << Qt::endl;
}

Answer CliPrompter::ask(const Question &question)
{
    switch (question.kind) {
    case QuestionKind::Warning:
        // A warning is always printed on stderr, even for commands that do not print data, and the
        // answer follows answerYes.
        err() << terminalLines(question.text) << Qt::endl;
        return answerYes ? Answer::Yes : Answer::No;
    case QuestionKind::Choice:
        return question.defaultAnswer;
    case QuestionKind::Confirmation:
    case QuestionKind::Input:
        break;
    }
    // Running the command is the confirmation.
    return Answer::Yes;
}

std::optional<QString> CliPrompter::input(const Question &question)
{
    const auto supplied = inputValues.find(question.id);
    // A question whose id has no entry in inputValues gets the question's defaultText.
    return supplied != inputValues.end() ? supplied->second : question.defaultText;
}

namespace {

// Whether the failure being handled is a text too long for its field. The core asks about a
// failure from inside its handler, so the error is the one in flight.
bool handlingTextTooLong()
{
    // When no exception is in flight, for example on a call outside a handler, there is nothing to
    // inspect and the answer is false.
    const std::exception_ptr current = std::current_exception();
    if (!current)
        return false;
    try {
        // Rethrowing is the only way to reach the stored exception's type, and any type other than
        // DbError counts as false.
        std::rethrow_exception(current);
    } catch (const DbError &error) {
        return error.kind() == DbErrorKind::TextTooLong;
    } catch (...) {
        return false;
    }
}

} // namespace

FailureChoice CliPrompter::failure(const QString &text)
{
    // Such a text is the user's input refused, not a failure of the files: the command stops
    // as at a rule's refusal, its transaction rolled back.
    if (handlingTextTooLong())
        throw Refusal(text);
    err() << text << Qt::endl;
    // Every other failure is printed and answered Abort, so the command never retries.
    return FailureChoice::Abort;
}

void CliPrompter::status(const QString &) {}

void CliPrompter::progress(qint64, qint64) {}

std::vector<Command> &commandRegistry()
{
    // A function-local static is built on first use, so RegisterCommands objects in other files
    // can fill it during static initialization without depending on the order in which files are
    // initialized.
    static std::vector<Command> commands;
    return commands;
}

RegisterCommands::RegisterCommands(std::initializer_list<Command> commands)
{
    // The commands of one file keep their written order, but the order between files follows the
    // unspecified static initialization order across translation units.
    for (const Command &command : commands)
        commandRegistry().push_back(command);
}

namespace {

QString unknownOptionMessage(const QString &command, const QString &option)
{
    return QStringLiteral("Ukjent valg for %1: %2").arg(command, option);
}

} // namespace

Options readOptions(const QString &command, const QStringList &args, const QStringList &withValue,
                    const QStringList &flags, bool takes)
{
    Options options;
    int i = 0;
    // Only the words before the first "--" argument are taken; in "X --flag Y", Y is later refused
    // as an unknown option.
    for (; i < args.size() && !args.at(i).startsWith(QLatin1String("--")); ++i)
        options.words << args.at(i);
    for (; i < args.size(); ++i) {
        const QString &option = args.at(i);
        if (takes && option == QLatin1String("--take")) {
            // One or more LOT=QTY after each --take.
            const int first = i + 1;
            // For example, "--take A=1 B=2 --date D" adds A=1 and B=2 and stops at --date; if
            // nothing follows --take, i stays below first and a usage error is thrown.
            while (i + 1 < args.size() && !args.at(i + 1).startsWith(QLatin1String("--")))
                options.takes << args.at(++i);
            if (i < first)
                throw UsageError(QStringLiteral("--take mangler LOT=ANTALL"));
        } else if (flags.contains(option)) {
            // A flag is stored with an empty value, so has() is true while value() returns an
            // empty string.
            options.values.insert(option, {});
        } else if (withValue.contains(option)) {
            if (i + 1 >= args.size())
                throw UsageError(QStringLiteral("%1 mangler verdi").arg(option));
            // The next argument is taken even if it starts with "--", so "--date --factor" sets
            // the date to "--factor"; a repeated option replaces the earlier value.
            options.values.insert(option, args.at(++i));
        } else {
            throw UsageError(unknownOptionMessage(command, option));
        }
    }
    return options;
}

void require(const Options &options, const QString &command, const QStringList &names)
{
    // Only the first missing name is reported.
    for (const QString &name : names)
        if (!options.has(name))
            throw UsageError(QStringLiteral("%1 trenger %2").arg(command, name));
}

QString oneWord(const Options &options, const QString &command, const QString &what)
{
    if (options.words.size() != 1)
        throw UsageError(QStringLiteral("%1 trenger %2").arg(command, what));
    return options.words.first();
}

void refuseWords(const Options &options, const QString &command)
{
    if (!options.words.isEmpty())
        throw UsageError(unknownOptionMessage(command, options.words.first()));
}

double parseNumber(const QString &option, const QString &text)
{
    // ParseDecimalText decides which forms are accepted, and a nullopt becomes a usage error
    // naming both the option and the text.
    const std::optional<double> value = ParseDecimalText(text);
    if (!value)
        throw UsageError(QStringLiteral("Ugyldig tall for %1: %2").arg(option, text));
    return *value;
}

QDate parseDate(const QString &option, const QString &text, const Session &session)
{
    // The date is read relative to session.today() and in the session's notation, and an invalid
    // QDate is a usage error.
    const QDate date = DateValueFromText(text, session.today(), session.notation);
    if (!date.isValid())
        throw UsageError(QStringLiteral("Ugyldig dato for %1: %2").arg(option, text));
    return date;
}

QString rawValue(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
        // Doubles are written by PlainNumber, and byte arrays are written as hex, so the bytes
        // 0x01 0xFF give "01ff".
        return PlainNumber(value.toDouble());
    case QMetaType::QByteArray:
        return QString::fromLatin1(value.toByteArray().toHex());
    default:
        break;
    }
    QString text;
    for (const QChar c : value.toString()) {
        switch (c.unicode()) {
        // Doubling the backslash keeps a text that literally holds "\t" apart from one that holds
        // a real tab.
        case '\\':
            text += QLatin1String("\\\\");
            break;
        case '\t':
            text += QLatin1String("\\t");
            break;
        case '\r':
            text += QLatin1String("\\r");
            break;
        case '\n':
            text += QLatin1String("\\n");
            break;
        default:
            text += c;
        }
    }
    return text;
}

void printListing(const ResultSet &rows)
{
    out() << rows.fields().join(QLatin1Char('\t')) << '\n';
    for (int i = 0; i < rows.count(); ++i) {
        const ResultSet::Row &row = rows.row(i);
        QStringList cells;
        // A row whose values are all null is skipped, and so is a row with no values, because
        // allNull then stays true.
        bool allNull = true;
        for (const QVariant &value : row.values) {
            allNull = allNull && value.isNull();
            cells << rawValue(value);
        }
        if (!allNull)
            out() << cells.join(QLatin1Char('\t')) << '\n';
    }
    // The flush pushes the listing out, because the lines end with '\n' rather than Qt::endl.
    out().flush();
}

int FinishTrade(CliContext &context, const TradeResult &result, const QString &refusalPrefix)
{
    switch (result.outcome) {
    case TradeOutcome::Done:
        if (!result.message.isEmpty())
            context.prompter.inform(result.message);
        return ExitDone;
    case TradeOutcome::Refused:
        // Refused carries the caller's prefix, while Stopped throws the core's message without
        // one.
        throw Refusal(refusalPrefix + result.message);
    case TradeOutcome::Stopped:
        throw Refusal(result.message);
    case TradeOutcome::Declined:
        // The warning that was answered No is on stderr already.
        return ExitRefused;
    case TradeOutcome::Aborted:
        // So is the failure that was answered Abort.
        return ExitFailure;
    case TradeOutcome::Failed:
        err() << result.message << Qt::endl;
        return ExitFailure;
    }
    // This is reached only for a value outside the listed outcomes, and it is treated as a
    // failure.
    return ExitFailure;
}
