#pragma once

#include <QString>

class QPrinter;

// Prints lines of plain text in the report font, as many to a page as fit, and ends the job.
// Throws when the printer cannot be used.
void PrintText(QPrinter &printer, const QString &text, const QString &fontFamily);
