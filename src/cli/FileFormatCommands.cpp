// file-format, file-format set
#include "Cli.h"

#include "data/Schema.h"
#include "prices/FileFormatStore.h"

namespace {

// Both commands share this message: showFileFormat uses it when the table yields no first record,
// and setFileFormat uses it when StoreFileFormatValues returns false.
const QString kNoRecord =
    QStringLiteral("Tabellen FileFormat har ingen post, så filformatet kan ikke vises eller endres.");

int showFileFormat(CliContext &context, const QStringList &args)
{
    if (!args.isEmpty())
        throw UsageError(QStringLiteral("file-format tar ingen argumenter"));
    ResultSet record = context.session.MainDatabase->openTable(db::FileFormat::table);
    if (!record.first())
        throw Refusal(kNoRecord);
    // Each line pairs a field name, then a tab, then that field's raw value from row 0, which is
    // the record that first() found.
    for (int i = 0; i < record.fields().size(); ++i)
        out() << record.fields().at(i) << '\t' << rawValue(record.row(0).values.at(i)) << '\n';
    out().flush();
    return ExitDone;
}

int setFileFormat(CliContext &context, const QStringList &args)
{
    if (args.isEmpty())
        throw UsageError(QStringLiteral("file-format set trenger FELT=VERDI"));
    QVector<FileFormatValue> values;
    for (const QString &assignment : args) {
        // indexOf gives -1 when there is no "=" and 0 when the "=" comes first, so "<= 0" refuses
        // both. For example, "A= b" splits at 1 into field "A" and value " b". Only the field name
        // is trimmed, so spaces in the value are kept.
        const int equals = int(assignment.indexOf(QLatin1Char('=')));
        if (equals <= 0)
            throw UsageError(QStringLiteral("Forventet FELT=VERDI: %1").arg(assignment));
        QString error;
        const std::optional<FileFormatValue> value =
            FileFormatValueFromText(assignment.left(equals).trimmed(), assignment.mid(equals + 1), &error);
        if (!value)
            throw UsageError(error);
        // Every assignment is parsed before anything is stored, so one bad pair throws and leaves
        // the record as it was.
        values.append(*value);
    }
    if (!StoreFileFormatValues(*context.session.MainDatabase, values))
        throw Refusal(kNoRecord);
    return ExitDone;
}

const RegisterCommands registered{
    {QStringLiteral("file-format"), {}, QStringLiteral("viser filformatet for kursfiler, felt for felt"),
     showFileFormat, true},
    {QStringLiteral("file-format set"), QStringLiteral("FELT=VERDI ..."),
     QStringLiteral("endrer felt i filformatet for kursfiler"), setFileFormat},
};

} // namespace
