// import-text
#include "Cli.h"

#include "migration/TextImport.h"

#include <QFileInfo>

namespace {

int importText(CliContext &context, const QStringList &args)
{
    const QString clear = QStringLiteral("--clear"), overwriteAll = QStringLiteral("--overwrite-all");
    const Options options = readOptions(QStringLiteral("import-text"), args, {}, {clear, overwriteAll});
    const QString file = oneWord(options, QStringLiteral("import-text"), QStringLiteral("FILE"));
    // The path is made absolute before the import starts.
    const TextImportResult result = StartImport(
        context.session, {QFileInfo(file).absoluteFilePath(), options.has(clear), options.has(overwriteAll)});
    // Imported prints its message on stdout. Stopped prints only a non-empty message on stderr and
    // exits ExitRefused. Failed prints nothing here and falls through to ExitFailure.
    switch (result.outcome) {
    case TextImportResult::Outcome::Imported:
        out() << result.message << Qt::endl;
        return ExitDone;
    case TextImportResult::Outcome::Stopped:
        if (!result.message.isEmpty())
            err() << result.message << Qt::endl;
        return ExitRefused;
    case TextImportResult::Outcome::Failed:
        break;
    }
    return ExitFailure;
}

const RegisterCommands registered{
    {QStringLiteral("import-text"), QStringLiteral("FILE [--clear] [--overwrite-all]"),
     QStringLiteral("leser en EXPORT.TXT fra en eldre versjon inn i porteføljen"), importText},
};

} // namespace
