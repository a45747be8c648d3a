#pragma once

#include "data/Notation.h"

#include <QString>

struct ReportGrid;

// A report grid saved as a text file for a spreadsheet: UTF-8 with a byte-order mark (so that
// a spreadsheet does not take "Kjøp" for Latin-1), one line per grid row, CR LF line ends.
enum class GridFileSeparator { Tab, Semicolon };

// ".csv" files are semicolon-separated, since the comma is the Norwegian decimal mark;
// everything else (".txt", ".tsv") is tab-separated.
GridFileSeparator GridFileSeparatorFor(const QString &path);

// The file's text. A cell that reads as a number loses its group separators ("1 234,50"
// becomes "1234,50"), because a spreadsheet takes a grouped number for text; its decimal
// comma stays. A cell holding the separator, a quote or a line break is quoted.
QString GridFileText(const ReportGrid &grid, GridFileSeparator separator, const Notation &notation);

// Writes the grid to the file; throws std::runtime_error with the file's error text.
void WriteGridFile(const ReportGrid &grid, const QString &path, const Notation &notation);
