#pragma once

#include "data/Prompter.h"

#include <QString>
#include <QStringList>
#include <optional>

class Session;
struct ReportGrid;

// The export for the Akelius tax program: while the session's AkeliusMode is set, every report
// the pipeline builds is also written to Akelius.txt in the portfolio folder, one line per row.

inline const QString kAkeliusFileName = QStringLiteral("Akelius.txt");
inline const Question kAkeliusCodeQuestion{
    QStringLiteral("akelius.code"), QuestionKind::Input,
    QStringLiteral("Du har ikke angitt din Akelius Kode i User Setup. Hva er din kode?"), Buttons::Ok};
inline const QString kAkeliusExportedMessage = QStringLiteral("Rapporten er eksportert til filen ");

// The path of Akelius.txt as the closing message names it.
QString AkeliusFilePath(const Session &session);

// "<" + code + ">": the code given for this export, else the settings' AkeliusKode, else the
// code the user gives when asked (not stored); nullopt when the question is cancelled.
std::optional<QString> AkeliusLinePrefix(Session &session, const std::optional<QString> &givenCode = {});

// The lines of the file: one per row the records were placed in, then the totals row; each
// the prefix and every cell of the report's columns followed by a tab. No title row.
QStringList AkeliusLines(const ReportGrid &grid, const QString &prefix);

// Replaces Akelius.txt with the lines of a generation that ran to its end and says so; a
// report without records leaves the file empty. A stopped generation writes nothing, and the
// file of the last export stays whole. Throws std::runtime_error when the file cannot be written.
void WriteAkeliusFile(Session &session, const ReportGrid &grid, const QString &prefix);
