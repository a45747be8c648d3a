// export-text
#include "Cli.h"

#include "migration/TextExport.h"

namespace {

int exportText(CliContext &context, const QStringList &args)
{
    const QString name = QStringLiteral("export-text");
    // --from and --out are optional. When either is absent, StartExport receives an empty value in
    // its place.
    const Options options = readOptions(name, args, {QStringLiteral("--from"), QStringLiteral("--out")});
    refuseWords(options, name);
    const TextExportResult result =
        StartExport(context.session, {options.value(QStringLiteral("--from")), options.value(QStringLiteral("--out"))});
    if (result.written) {
        out() << result.message << Qt::endl;
        return ExitDone;
    }
    // A bad folder is recognised by comparing its message text, and it is the only case that exits
    // as refused.
    if (result.message == kExportBadFolderMessage) {
        err() << result.message << Qt::endl;
        return ExitRefused;
    }
    // After Abort the failure has been printed already.
    if (!result.message.isEmpty())
        err() << result.message << Qt::endl;
    return ExitFailure;
}

const RegisterCommands registered{
    {QStringLiteral("export-text"), QStringLiteral("[--from MAPPE] [--out FIL]"),
     QStringLiteral("skriver alle tabellene i en gammel Aksje.mdb i MAPPE, ellers i porteføljen, til EXPORT.TXT"),
     exportText},
};

} // namespace
