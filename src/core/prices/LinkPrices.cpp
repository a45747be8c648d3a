/*
 * Fetches a rate for each requested symbol over its link, using the link timeout of the file
 * format record and each symbol's link from the register. FetchLinkPrices gives one row per symbol
 * handled, dated today, with a rate only where the link answered with a nonzero number; a break or
 * the stop marker ends the run early, and an exception becomes the failure text.
 */
#include "prices/LinkPrices.h"

#include "data/Conversions.h"
#include "prices/LinkTransport.h"
#include "register/RegisterTable.h"
#include "settings/Session.h"

#include <QHash>
#include <exception>

namespace {

// The link of each symbol: that of its first row in the register; blank links are left out.
QHash<QString, QString> linksBySymbol(Database &portfolio)
{
    QHash<QString, QString> links;
    // Walks the register in table order, so a symbol listed twice keeps the link of its first row.
    for (const Security &security : RegisterTable(portfolio).list(RegisterOrder::Table)) {
        if (!links.contains(security.TICKER))
            links.insert(security.TICKER, security.LinkString.trimmed());
    }
    return links;
}

} // namespace

LinkPriceRun FetchLinkPrices(Session &session, LinkTransports &transports, const QStringList &symbols,
                             int replyWaitMs)
{
    Prompter &prompter = session.prompter();
    LinkPriceRun run;
    try {
        const FileFormat format = ReadFileFormat(*session.MainDatabase);
        const QHash<QString, QString> links = linksBySymbol(*session.MainDatabase);
        LinkFetcher fetcher(transports, prompter, session.BreakRequested, int(format.LinkTimeout), replyWaitMs);
        int linkLoop = 0;
        for (const QString &symbol : symbols) {
            // At the 10th, 20th and later symbols, events are let run so a pressed break is
            // noticed.
            if (linkLoop > 0 && linkLoop % 10 == 0)
                prompter.letEventsRun(session.BreakRequested);
            if (session.BreakRequested) {
                run.stopped = true;
                break;
            }
            prompter.status(symbol);
            PriceFileRow row{session.today(), std::nullopt, symbol};
            const QString link = links.value(symbol);
            if (!link.isEmpty()) {
                const QString value = fetcher.HentDDELink(link, true, linkLoop);
                if (value == kLinkRunStopped) {
                    run.stopped = true;
                    break;
                }
                // The error marker, a zero or an unreadable value leaves the rate empty, but the
                // row is still added.
                if (value != kLinkStringError && NumberOrZero(value, session.notation) != 0)
                    row.rate = DecimalTextToNumber(value);
            }
            run.rows.append(row);
            ++linkLoop;
        }
    } catch (const std::exception &error) {
        run.failure = kLinkUpdateFailure + QString::fromUtf8(error.what());
    }
    // The break flag is cleared so the next run starts fresh, and a break noticed after an
    // exception still marks the run as stopped.
    if (session.BreakRequested) {
        run.stopped = true;
        session.BreakRequested = false;
    }
    prompter.status({});
    return run;
}
