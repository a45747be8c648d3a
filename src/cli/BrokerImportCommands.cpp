// import-broker, delete-import
#include "Cli.h"

#include "exchange/BrokerImport.h"

namespace {

// The CUR=N pairs of every --divide, taken out of the arguments (the option may be repeated).
std::map<QString, int> takeDivides(QStringList &args)
{
    // Each --divide and its value are removed in place, so readOptions, which does not know
    // --divide, never sees them.
    std::map<QString, int> divides;
    for (qsizetype i = 0; i < args.size();) {
        // After a removal the index stays where it is, because the next argument has moved into
        // slot i.
        if (args.at(i) != QLatin1String("--divide")) {
            ++i;
            continue;
        }
        if (i + 1 >= args.size())
            throw UsageError(QStringLiteral("--divide mangler VALUTA=N"));
        const QString pair = args.at(i + 1);
        // "usd=10" gives USD and 10, while "USD" with no '=' gives an empty second section, toInt
        // fails and a usage error is thrown.
        const QString currency = pair.section(QLatin1Char('='), 0, 0).trimmed().toUpper();
        bool ok = false;
        const int divide = pair.section(QLatin1Char('='), 1).trimmed().toInt(&ok);
        if (currency.isEmpty() || !ok || divide <= 0)
            throw UsageError(QStringLiteral("Ugyldig --divide: %1 (VALUTA=N, N et helt tall over 0)").arg(pair));
        // If a currency is given twice, the later value replaces the earlier one.
        divides[currency] = divide;
        args.remove(i, 2);
    }
    return divides;
}

int importBroker(CliContext &context, const QStringList &arguments)
{
    const QString command = QStringLiteral("import-broker");
    QStringList args = arguments;
    ImportAnswers answers;
    answers.divides = takeDivides(args);
    // --short is a flag, and the one word left over is the file path.
    const Options options = readOptions(command, args, {"--code"}, {"--short"});
    const QString path = oneWord(options, command, QStringLiteral("FILE"));
    require(options, command, {"--code"});
    Session &session = context.session;

    const std::optional<BrokerFile> file = ReadBrokerFile(path);
    // An unreadable broker file is refused before any question is collected.
    if (!file)
        throw Refusal(kCantFindFileMessage);
    const ImportQuestions questions = CollectImportQuestions(*session.MainDatabase, *file);
    // A divide is the user's to give: a currency the options leave out is refused with the
    // question the window would ask.
    for (const ImportQuestions::Divide &divide : questions.divides)
        if (!answers.divides.count(divide.currency))
            throw Refusal(DivideQuestion(divide.currency, divide.rate, session.notation).text);
    // A new security is named by its code, the answer the name question offers.
    if (!AskImportQuestions(context.prompter, questions, session.notation, answers))
        throw Refusal(kImportAbortedMessage);

    const ImportResult result =
        ImportBrokerFile(session, *file, answers, options.value(QStringLiteral("--code")), options.has("--short"));
    // Done prints the summary and Refused throws the core's text, while Interrupted and Aborted
    // fall through to print their message on stderr with ExitFailure.
    switch (result.outcome) {
    case ImportOutcome::Done:
        out() << ImportSummaryText(result);
        return ExitDone;
    case ImportOutcome::Refused:
        throw Refusal(result.message);
    case ImportOutcome::Interrupted:
    case ImportOutcome::Aborted:
        break;
    }
    err() << result.message << Qt::endl;
    return ExitFailure;
}

int deleteImport(CliContext &context, const QStringList &args)
{
    const QString command = QStringLiteral("delete-import");
    const Options options = readOptions(command, args, {});
    const QString code = oneWord(options, command, QStringLiteral("CODE"));
    // The counts of removed lots, sale rows and cash entries come back from DeleteTrans and are
    // printed one per line.
    const DeleteImportResult removed = DeleteTrans(context.session, code);
    out() << kImportDeletedMessage << Qt::endl
          << QStringLiteral("Kjøp : %1\nSalgsrader : %2\nKontantposter : %3")
                 .arg(removed.lots)
                 .arg(removed.saleRows)
                 .arg(removed.cashEntries)
          << Qt::endl;
    return ExitDone;
}

const RegisterCommands registered{
    {QStringLiteral("import-broker"), QStringLiteral("FILE --code CODE [--short] [--divide CUR=N ...]"),
     QStringLiteral("importerer transaksjoner fra en meglerfil (kjøp, salg, annulleringer og nye verdipapirer)"),
     importBroker},
    {QStringLiteral("delete-import"), QStringLiteral("CODE"),
     QStringLiteral("fjerner kjøp og salg fra en tidligere import med deres kontantposter"), deleteImport},
};

} // namespace
