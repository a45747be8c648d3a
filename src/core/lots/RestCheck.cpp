/*
 * Finds the lots whose Rest disagrees with what their sale rows sold, rewrites each Rest, and
 * returns the mismatches with their text. The corrections are written in one command scope and
 * committed before anything is asked. Only when there were mismatches are the lines built and the
 * user asked whether to print. The helpers pad each field into fixed-width columns, and the screen
 * lines and the printed list share them.
 */
#include "lots/RestCheck.h"

#include "data/CommandScope.h"
#include "data/Conversions.h"
#include "settings/Session.h"
#include "transactions/TradeTables.h"

namespace {

// The text padded with blanks and cut to the width, as the list's columns are.
QString column(const QString &text, int width)
{
    // Padding first and cutting after gives every field exactly the width: column("AB", 4) gives
    // "AB  ", and column("ABCDEF", 4) gives "ABCD".
    return (text + QString(width, QLatin1Char(' '))).left(width);
}

QString listLine(const QString &number, const QString &ticker, const QString &dato, const QString &antall,
                 const QString &sold)
{
    // The five widths add up to 67 characters before the line break, so headings and mismatch
    // lines line up.
    return column(number, 25) + column(ticker, 7) + column(dato, 11) + column(antall, 12) + column(sold, 12)
           + QLatin1Char('\n');
}

} // namespace

QString RestMismatchLine(const RestMismatch &mismatch, const Notation &notation)
{
    return listLine(mismatch.Transnummer, mismatch.Ticker, DateText(mismatch.Dato, notation),
                    GeneralNumber(mismatch.Antall, notation), GeneralNumber(mismatch.sold, notation));
}

QString RestMismatchPrintText(const std::vector<RestMismatch> &mismatches, const Notation &notation)
{
    QString text = kRestMismatchPrintHeading + QLatin1Char('\n') + kRestMismatchPrintAdvice + QStringLiteral("\n\n")
                   + listLine(QStringLiteral("Transnummer"), QStringLiteral("Ticker"), QStringLiteral("Dato"),
                              QStringLiteral("Antall Kjøp"), QStringLiteral("Antall Salg"));
    for (const RestMismatch &mismatch : mismatches)
        text += RestMismatchLine(mismatch, notation);
    return text;
}

RestCheckResult KontrollerRest(Session &session)
{
    Database &db = *session.MainDatabase;
    RestCheckResult result;
    {
        // The scope's block ends here, so the write is finished before the print question below is
        // asked.
        CommandScope scope(db);
        LotTable lots(db);
        for (const LotWithSold &found : lots.restMismatches(kRestTolerance)) {
            const Lot &lot = found.lot;
            // Rest becomes what is left after the rows found: with Antall 100 and 30 sold, Rest is
            // set to 70.
            lots.setRest(lot.rowid, lot.Antall - found.sold);
            result.mismatches.push_back({lot.Transnummer, lot.Ticker, lot.Dato, lot.Antall, found.sold});
        }
        scope.commit();
    }
    // With no mismatches, lines and printText stay empty, print stays false, and nothing is asked.
    if (result.mismatches.empty())
        return result;
    for (const RestMismatch &mismatch : result.mismatches)
        result.lines += RestMismatchLine(mismatch, session.notation);
    // Asked once the corrections are written, so that no question waits under the write lock.
    result.print = session.prompter().ask(kPrintRestMismatches) == Answer::Yes;
    if (result.print)
        result.printText = RestMismatchPrintText(result.mismatches, session.notation);
    return result;
}
