/*
 * Turns a finished report grid into the lines of the Akelius export and writes them to Akelius.txt
 * in the session's program folder. AkeliusLinePrefix gives the "<code>" prefix and asks the user
 * when neither a given code nor the settings supply one. WriteAkeliusFile writes the lines that
 * AkeliusLines builds with that prefix.
 */
#include "reports/Akelius.h"

#include "data/Codec1252.h"
#include "reports/Reports.h"
#include "settings/Session.h"
#include "settings/Settings.h"

#include <stdexcept>

namespace {

QString akeliusLine(const QString &prefix, const QStringList &cells)
{
    QString line = prefix;
    // Every cell, the last one too, is followed by a tab: prefix "<K>" and cells a, b give
    // "<K>a\tb\t".
    for (const QString &cell : cells)
        line += cell + QLatin1Char('\t');
    return line;
}

} // namespace

QString AkeliusFilePath(const Session &session)
{
    return session.ProgramFolder + QLatin1Char('/') + kAkeliusFileName;
}

std::optional<QString> AkeliusLinePrefix(Session &session, const std::optional<QString> &givenCode)
{
    std::optional<QString> code = givenCode;
    // Only a missing given code falls back to the settings; an empty given code is used as it is
    // and gives "<>".
    if (!code) {
        code = ReadSettingsForm(session).AkeliusKode;
        if (code->isEmpty())
            code = session.prompter().input(kAkeliusCodeQuestion);
    }
    if (!code)
        return std::nullopt;
    return QLatin1Char('<') + *code + QLatin1Char('>');
}

QStringList AkeliusLines(const ReportGrid &grid, const QString &prefix)
{
    QStringList lines;
    for (int row = grid.firstDataRow; row < grid.dataRowsEnd; ++row)
        lines << akeliusLine(prefix, grid.rows.at(row));
    if (grid.totalsRow >= 0)
        lines << akeliusLine(prefix, grid.rows.at(grid.totalsRow));
    return lines;
}

void WriteAkeliusFile(Session &session, const ReportGrid &grid, const QString &prefix)
{
    if (!grid.complete)
        return;
    QString error;
    // The lines go to a temporary file that replaces Akelius.txt only once it is whole.
    if (!writeLegacyLines(AkeliusFilePath(session), AkeliusLines(grid, prefix), &error))
        throw std::runtime_error((AkeliusFilePath(session) + QStringLiteral(": ") + error).toStdString());
    if (!grid.noRecords)
        session.prompter().inform(kAkeliusExportedMessage + AkeliusFilePath(session));
}
