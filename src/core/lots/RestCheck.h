#pragma once

// The remainder check (KontrollerRest): lots whose Rest disagrees with the sale rows drawn on
// them are listed and corrected at once, and the user may print the list. It runs at the end of
// the repair command, after that command's own transaction.

#include "data/Notation.h"
#include "data/Prompter.h"

#include <QDate>
#include <QString>
#include <vector>

class Session;

// A Rest this close to Antall less what was sold agrees.
constexpr double kRestTolerance = 0.0001;

inline const Question kPrintRestMismatches{
    .id = "restcheck.print",
    .kind = QuestionKind::Choice,
    .text = QStringLiteral("Det finnes kjøp hvor Rest feltet er i uoverenstemmelse med antall solgte aksjer.\n"
                           "Dette kommer av at et salg er slettet uten at Rest er oppdatert på kjøpet.\n"
                           "Systemet vil korrigere Rest feltet på kjøpene automatisk nå,\n"
                           "men du må selv legge inn de salgene som er fjernet på nytt.\n"
                           "\n"
                           "Vil du skrive ut liste med de kjøpene hvor Rest feltet\n"
                           "ikke stemmer med solgte aksjer nå?"),
    .title = QStringLiteral("Uoverenstemmelse i Rest feltet"),
    .defaultAnswer = Answer::No};
inline const QString kRestMismatchPrintHeading = QStringLiteral(
    "Følgende kjøpstransaksjoner har fått fjernet ett/flere salg som må legges inn på nytt.");
inline const QString kRestMismatchPrintAdvice =
    QStringLiteral("Hvis salget finnes, men med for lite i totalt Antall, velges Endre på salget, det riktige "
                   "Antall og kurtasje fylles inn, deretter velges Lagre.");

// A lot whose Rest disagreed with its sale rows (of every type, of its symbol).
struct RestMismatch {
    QString Transnummer;
    QString Ticker;
    QDate Dato;
    double Antall = 0;
    double sold = 0;
};

// The lot's number, symbol, date, quantity and sold quantity, each padded with blanks and cut
// to 25, 7, 11, 12 and 12 characters, ended by a line break.
QString RestMismatchLine(const RestMismatch &mismatch, const Notation &notation);
// The list as it is printed: the two lines of explanation, a blank line, the column headings
// and the mismatch lines.
QString RestMismatchPrintText(const std::vector<RestMismatch> &mismatches, const Notation &notation);

struct RestCheckResult {
    std::vector<RestMismatch> mismatches;  // in table order
    QString lines;                         // their mismatch lines
    bool print = false;                    // the user asked for the list to be printed
    QString printText;                     // what to print when `print`
};

// KontrollerRest: sets each disagreeing lot's Rest to its Antall less what its rows sold, in one
// transaction of its own, then (when there were any) asks kPrintRestMismatches. Printing is the
// caller's. Throws DbError when another command holds the database or a read or write fails;
// nothing is then changed.
RestCheckResult KontrollerRest(Session &session);
