/*
 * Checks how LinkFetcher::HentDDELink turns one link string into a price text. It splits the link
 * into candidate items and asks them one by one through a LinkTransports conversation, waiting a
 * bounded time for each reply. After a failure it asks through the prompter whether to go on.
 * ScriptedTransports answers from a table of replies and records what was asked, so the order and
 * number of requests can be checked. The later tests use StandardLinkTransports against real files
 * and a local HTTP server, and then FetchLinkPrices, which runs the fetcher over a portfolio's
 * securities and collects one row per symbol.
 */
#include "LocalHttpServer.h"
#include "TestFolder.h"
#include "data/Codec1252.h"
#include "prices/LinkPrices.h"
#include "prices/LinkTransport.h"
#include "register/RegisterTable.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

static void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Conversations that answer from a table of "topic!item" -> reply; a reply starting with
// "FAIL:" is a failure, a missing one never answers.
class ScriptedTransports : public LinkTransports {
public:
    QMap<QString, QString> replies;
    QStringList asked;  // "topic!item", in order
    int opened = 0;

    // Both extra arguments are ignored; each call counts one opening, so a test can see whether a
    // topic's conversation was reused.
    std::unique_ptr<LinkConversation> open(const QString &topic, int, QString *) override
    {
        ++opened;
        return std::make_unique<Conversation>(*this, topic);
    }

private:
    struct Conversation : LinkConversation {
        Conversation(ScriptedTransports &t, QString topic) : transports(t), topic(std::move(topic)) {}
        // Every request is recorded before the lookup, so a request that is never answered still
        // shows in asked.
        void request(const QString &item, std::function<void(const LinkReply &)> answer) override
        {
            const QString key = topic + QLatin1Char('!') + item;
            transports.asked << key;
            // With no scripted reply the answer callback is never called, and the fetcher can only
            // end through its own wait running out or a break.
            if (!transports.replies.contains(key))
                return;
            const QString reply = transports.replies.value(key);
            // The reply is {value, error}: "FAIL:Ingen kurs" gives an empty value and the error
            // text after the five-character prefix.
            if (reply.startsWith(QLatin1String("FAIL:")))
                answer({{}, reply.mid(5)});
            else
                answer({reply, {}});
        }
        // A reference back to the owner, so a conversation must not outlive the ScriptedTransports
        // that opened it.
        ScriptedTransports &transports;
        QString topic;
    };
};

// Both members go by reference into LinkFetcher, so each test reads the prompts and the break flag
// the fetcher left behind.
struct Fetch {
    ScriptedPrompter prompter;
    bool breakRequested = false;
};

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // ASSERT_TRUE in a void helper returns only from the helper; the calling test goes on with
    // whatever file exists.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(LinkFetch, AlternativesAreAskedUntilOneGivesANumber)
{
    Fetch f;
    ScriptedTransports transports;
    // NHY.Last answers "0", which gives no number, so the fetch must move on to NHY.Close.
    transports.replies = {{"wintick|rt!NHY.Last", "0"}, {"wintick|rt!NHY.Close", "NOK 123,50|"},
                          {"wintick|rt!ORK.Last", "55"}};
    LinkFetcher fetcher(transports, f.prompter, f.breakRequested, 250, 200);

    // "NOK 123,50|" comes back as "123,50": the leading text and the trailing bar are dropped as
    // in LinkValueOf.
    EXPECT_EQ(fetcher.HentDDELink("wintick|rt!NHY{.Last,.Close}", true, 0), "123,50");
    EXPECT_EQ(fetcher.HentDDELink("wintick|rt!ORK{.Last,.Close}", true, 1), "55");
    // ORK.Close is absent: the first candidate that gives a number ends the list.
    EXPECT_EQ(transports.asked,
              QStringList({"wintick|rt!NHY.Last", "wintick|rt!NHY.Close", "wintick|rt!ORK.Last"}));
    // One conversation serves the run while the topic stays.
    EXPECT_EQ(transports.opened, 1);
}

TEST(LinkFetch, NoReplyInTimeGivesNothingAndTheNextCandidateIsAsked)
{
    Fetch f;
    ScriptedTransports transports;
    transports.replies = {{"a|b!NHY.Close", "12"}};
    // NHY.Last has no reply, so the first call waits out the bound of 100 before asking NHY.Close.
    LinkFetcher fetcher(transports, f.prompter, f.breakRequested, 250, 100);

    EXPECT_EQ(fetcher.HentDDELink("a|b!NHY{.Last,.Close}", true, 0), "12");
    // A lone candidate with no reply gives an empty text and, as the next check shows, no prompt:
    // a timeout is not treated as a failure.
    EXPECT_EQ(fetcher.HentDDELink("a|b!NHY.Last", true, 1), "");
    EXPECT_TRUE(f.prompter.messages.isEmpty());
}

TEST(LinkFetch, InterruptionEndsTheWaitAtOnce)
{
    Fetch f;
    ScriptedTransports transports;
    // The prompter is armed with breakAfterProgress and sees one progress call before the fetch
    // starts.
    f.prompter.breakAfterProgress = true;
    f.prompter.progress(1, 1);
    LinkFetcher fetcher(transports, f.prompter, f.breakRequested, 250, 5000);

    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(fetcher.HentDDELink("a|b!X{.Last,.Close}", true, 0), "");
    // The wait bound is 5000, yet the call must return within 2000 ms, so the break has to cut the
    // wait short.
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_TRUE(f.breakRequested);
    // Only the first candidate was asked: a break ends the whole list, not just the current wait.
    EXPECT_EQ(transports.asked, QStringList{"a|b!X.Last"});
}

TEST(LinkFetch, FailureAsksWhetherToContinue)
{
    Fetch f;
    ScriptedTransports transports;
    transports.replies = {{"a|b!X.Last", "FAIL:Ingen kurs for X"}, {"a|b!X.Close", "9"}};
    LinkFetcher fetcher(transports, f.prompter, f.breakRequested, 250, 200);

    // Yes: the next candidate is asked.
    f.prompter.expect("link.continue", Answer::Yes);
    // X.Last fails, the queued Yes answers the prompt, and X.Close gives "9".
    EXPECT_EQ(fetcher.HentDDELink("a|b!X{.Last,.Close}", true, 0), "9");
    // Without showing errors nothing is asked.
    EXPECT_EQ(fetcher.HentDDELink("a|b!X.Last", false, 1), "");
    // No stops the run.
    f.prompter.expect("link.continue", Answer::No);
    // Here the queued No turns the failure into kLinkRunStopped, and X.Close is never tried.
    EXPECT_EQ(fetcher.HentDDELink("a|b!X{.Last,.Close}", true, 2), kLinkRunStopped);
    // Two prompts, not three: the call with showErrors false failed without asking.
    EXPECT_EQ(f.prompter.messages,
              QStringList({"Ingen kurs for X Continue?", "Ingen kurs for X Continue?"}));
}

TEST(LinkFetch, LinkThatCannotBeTakenApartIsAnError)
{
    Fetch f;
    ScriptedTransports transports;
    LinkFetcher fetcher(transports, f.prompter, f.breakRequested, 250, 200);

    // "rad" is not a row number, so the INDEX link cannot be split.
    EXPECT_EQ(fetcher.HentDDELink("INDEX(a|b!*;rad;2)", true, 0), kLinkStringError);
    // A "}" before its "{" leaves the alternatives unreadable.
    EXPECT_EQ(fetcher.HentDDELink("a|b!N}x{", true, 0), kLinkStringError);
    EXPECT_TRUE(transports.asked.isEmpty());
    // A link that cannot be split gets a plain error naming the link, with no "Continue?".
    EXPECT_EQ(f.prompter.messages,
              QStringList({"Lenken kan ikke deles opp: INDEX(a|b!*;rad;2) in getting DDE link string.",
                           "Lenken kan ikke deles opp: a|b!N}x{ in getting DDE link string."}));
}

TEST(LinkFetch, UnknownApplicationHasNoServer)
{
    Fetch f;
    // The standard transports have no server for this application, so opening fails and that text
    // goes to the prompt.
    StandardLinkTransports transports;
    LinkFetcher fetcher(transports, f.prompter, f.breakRequested, 250, 200);
    f.prompter.expect("link.continue", Answer::Yes);
    EXPECT_EQ(fetcher.HentDDELink("wintick|rt!NHY", true, 0), "");
    EXPECT_EQ(f.prompter.messages, QStringList{"Ingen tjener for lenken: wintick Continue?"});
}

TEST(LinkTransportFile, LineOfTheItemOrTheWholeFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("kurser.txt");
    writeFile(path, "NHY\t123,50\t124\t122\r\nORK 55.5\r\nSTL\t\t\r\nNHYX\t9\r\nR2 125\r\n");
    Fetch f;
    StandardLinkTransports transports;
    LinkFetcher fetcher(transports, f.prompter, f.breakRequested, 250, 1000);
    const QString topic = "file|" + path;

    // For an item the reply is the rest of its line after the symbol and its separator, with the
    // tabs kept.
    EXPECT_EQ(fetcher.HentDDELink(topic + "!NHY", true, 0), "123,50\t124\t122");
    // Row 1, column 2 picks the second tab cell of that one-line reply: "124".
    EXPECT_EQ(fetcher.HentDDELink("INDEX(" + topic + "!NHY;1;2)", true, 1), "124");
    // A blank separates symbol and price as well as a tab does.
    EXPECT_EQ(fetcher.HentDDELink(topic + "!ORK", true, 2), "55.5");
    // The symbol's own digits are no part of its price.
    EXPECT_EQ(fetcher.HentDDELink(topic + "!R2", true, 2), "125");
    EXPECT_EQ(fetcher.HentDDELink("INDEX(" + topic + "!*;4;2)", true, 3), "9");
    // With no column, the whole line is given, blank included.
    EXPECT_EQ(fetcher.HentDDELink("INDEX(" + topic + "!*;2)", true, 4), "ORK 55.5");
    // No line for the item, no file, or no text: failures.
    f.prompter.expect("link.continue", Answer::Yes);
    // Three Yes answers are queued for the three failures below and used in order.
    f.prompter.expect("link.continue", Answer::Yes);
    f.prompter.expect("link.continue", Answer::Yes);
    EXPECT_EQ(fetcher.HentDDELink(topic + "!DNO", true, 5), "");
    EXPECT_EQ(fetcher.HentDDELink("file|" + dir.filePath("borte.txt") + "!NHY", true, 6), "");
    // Bytes that the transport must refuse as text, as the third message shows.
    writeFile(dir.filePath("bilde.png"), QByteArray("\x89PNG\r\n\x1a\n\0\0", 10));
    EXPECT_EQ(fetcher.HentDDELink("file|" + dir.filePath("bilde.png") + "!NHY", true, 7), "");
    EXPECT_EQ(f.prompter.messages,
              QStringList({"Finner ikke DNO i " + path + " Continue?",
                           "Finner ikke filen " + dir.filePath("borte.txt") + " Continue?",
                           dir.filePath("bilde.png") + " er ikke en tekstfil Continue?"}));
}

TEST(LinkTransportFile, FolderIsNoTextFile)
{
    QTemporaryDir dir;
    Fetch f;
    StandardLinkTransports transports;
    LinkFetcher fetcher(transports, f.prompter, f.breakRequested, 250, 1000);
    // A folder opens by path but is no text file; the No answer stops the run.
    f.prompter.expect("link.continue", Answer::No);
    EXPECT_EQ(fetcher.HentDDELink("file|" + dir.path() + "!NHY", true, 0), kLinkRunStopped);
    EXPECT_EQ(f.prompter.messages, QStringList{dir.path() + " er ikke en tekstfil Continue?"});
}

TEST(LinkTransportHttp, ItemInTheAddressOrALineOfThePage)
{
    LocalHttpServer server;
    // The leading text and the line end must be dropped to give "123,50".
    server.serve("/kurs?s=NHY", LocalHttpServer::page("NOK 123,50\n"));
    // Served only at the encoded address, so an item sent with a raw blank would miss it.
    server.serve("/kurs?s=ST%20L", LocalHttpServer::page("77"));
    server.serve("/alle.txt", LocalHttpServer::page("<html>\nNHY\t123,50\nORK\t55,50\n</html>\n"));
    Fetch f;
    StandardLinkTransports transports;
    LinkFetcher fetcher(transports, f.prompter, f.breakRequested, 250, 5000);

    // "%s" in the topic is replaced by the item; this topic has no scheme in front of the host and
    // port.
    EXPECT_EQ(fetcher.HentDDELink("http|" + server.hostAndPort() + "/kurs?s=%s!NHY", true, 0), "123,50");
    // The item is encoded for the address.
    EXPECT_EQ(fetcher.HentDDELink("http|" + server.url("/kurs?s=%s") + "!ST L", true, 1), "77");
    // With item ORK the reply is the rest of its line, so cell 1 is "55,50".
    EXPECT_EQ(fetcher.HentDDELink("INDEX(http|" + server.hostAndPort() + "/alle.txt!ORK;1;1)", true, 2), "55,50");
    EXPECT_EQ(fetcher.HentDDELink("INDEX(http|" + server.hostAndPort() + "/alle.txt!*;3;1)", true, 3), "ORK");
    EXPECT_TRUE(f.prompter.messages.isEmpty()) << f.prompter.messages.join('\n').toStdString();
}

TEST(LinkTransportHttp, NotFoundAndTimeoutAreFailures)
{
    LocalHttpServer server;
    // never() leaves the request unanswered, so only the transport's timeout can end it.
    server.serve("/treg", LocalHttpServer::never());
    Fetch f;
    StandardLinkTransports transports;
    // A timeout of half a second, shorter than the wait for a reply.
    LinkFetcher fetcher(transports, f.prompter, f.breakRequested, 5, 5000);
    f.prompter.expect("link.continue", Answer::Yes);
    f.prompter.expect("link.continue", Answer::Yes);

    // A 404 page and a page that never answers must both become failures with a prompt.
    EXPECT_EQ(fetcher.HentDDELink("http|" + server.hostAndPort() + "/mangler!NHY", true, 0), "");
    EXPECT_EQ(fetcher.HentDDELink("http|" + server.hostAndPort() + "/treg!NHY", true, 1), "");
    ASSERT_EQ(f.prompter.messages.size(), 2);
    EXPECT_EQ(f.prompter.messages.at(0),
              "Nettstedet svarte med feil 404 (Status) for " + server.url("/mangler") + ". Continue?");
    EXPECT_EQ(f.prompter.messages.at(1), "Ingen svar fra " + server.url("/treg") + " innen 1 sekunder. Continue?");
}

TEST(LinkPrices, TodaysRatesOfTheListedSymbols)
{
    TestPortfolio portfolio;
    const QString path = portfolio.path("kurser.txt");
    // ORK's price is 0, and DNO has no line at all.
    writeFile(path, "NHY\t123,50\nORK\t0\nSTL\t98.25\n");
    RegisterTable securities(portfolio.db());
    const auto add = [&](const QString &ticker, const QString &link) {
        Security s;
        s.TICKER = ticker;
        s.LinkString = link;
        securities.insert(s);
    };
    // NHY goes through INDEX, ORK and STL through a plain item; TEL has no link, DNO finds no
    // line, and X has no security.
    add("NHY", "INDEX(file|" + path + "!NHY;1;1)");
    add("ORK", "file|" + path + "!ORK");
    add("STL", "file|" + path + "!STL");
    add("TEL", QString());
    add("DNO", "file|" + path + "!DNO");

    StandardLinkTransports transports;
    portfolio.prompter.expect("link.continue", Answer::No);
    // The rows follow the order of this list, not of the register.
    const LinkPriceRun run = FetchLinkPrices(*portfolio.session, transports, {"NHY", "ORK", "TEL", "STL", "DNO", "X"});

    const QDate today(2003, 8, 15);
    // ORK's 0 and TEL's missing link both give a row without a rate; DNO's failure, answered No,
    // ends the run before its row and before X.
    const QVector<PriceFileRow> expected = {
        {today, 123.5, "NHY"}, {today, std::nullopt, "ORK"}, {today, std::nullopt, "TEL"}, {today, 98.25, "STL"}};
    EXPECT_EQ(run.rows, expected);
    EXPECT_TRUE(run.stopped);
    EXPECT_EQ(portfolio.prompter.messages, QStringList{"Finner ikke DNO i " + path + " Continue?"});
    // The run leaves the status line empty when it ends.
    EXPECT_EQ(portfolio.prompter.statusTexts.last(), "");
}

TEST(LinkPrices, InterruptionIsHeardAfterEveryTenthSymbol)
{
    TestPortfolio portfolio;
    const QString path = portfolio.path("kurser.txt");
    QByteArray lines;
    QStringList symbols;
    RegisterTable securities(portfolio.db());
    for (int i = 1; i <= 12; ++i) {
        // Zero-padded to S01 to S12, so without padding "S1" would not begin "S10".
        const QString symbol = QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0'));
        lines += symbol.toLatin1() + "\t" + QByteArray::number(i) + "\n";
        symbols << symbol;
        Security s;
        s.TICKER = symbol;
        s.LinkString = "file|" + path + "!" + symbol;
        securities.insert(s);
    }
    writeFile(path, lines);
    portfolio.prompter.breakAfterProgress = true;
    // The break is armed before the run; the expectations show it is heeded only after the tenth
    // symbol.
    portfolio.prompter.progress(1, 1);

    StandardLinkTransports transports;
    const LinkPriceRun run = FetchLinkPrices(*portfolio.session, transports, symbols);
    // Ten rows: the eleventh symbol was never fetched, and the tenth's rate is 10.
    EXPECT_EQ(run.rows.size(), 10);
    EXPECT_EQ(run.rows.last().rate, 10.0);
    EXPECT_TRUE(run.stopped);
    // The run resets the session's break flag once it has acted on it.
    EXPECT_FALSE(portfolio.session->BreakRequested);
}
