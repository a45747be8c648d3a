#pragma once

// Live links: conversations with whatever publishes prices, and HentDDELink, which asks a
// link's candidates in turn for a value. The application part of a link's topic chooses the
// transport:
//
//   file|PATH!ITEM     the line of the text file PATH whose first field is ITEM, without that
//                      field ("*": the whole file)
//   http|URL!ITEM      the page at URL with "%s" replaced by ITEM; without "%s", the page's line
//   https|URL!ITEM     whose first field is ITEM, without that field ("*": the whole page)
//
// A link only ever reads: no transport runs a program, and a file link reads text files only.

#include "prices/LinkString.h"
#include "prices/WebQuotes.h"

#include <QString>
#include <functional>
#include <memory>

class Prompter;
class QNetworkAccessManager;

// What a conversation answers to a request: the reply's text, or why there is none.
struct LinkReply {
    QString text;
    QString failure;

    bool failed() const { return !failure.isEmpty(); }
};

// One open conversation with an application about a topic.
class LinkConversation {
public:
    virtual ~LinkConversation() = default;
    // Asks for the item's current value. `answer` is called once, before request returns or
    // later from the event loop; never after the conversation is destroyed.
    virtual void request(const QString &item, std::function<void(const LinkReply &)> answer) = 0;
};

// Opens conversations by a link's topic.
class LinkTransports {
public:
    virtual ~LinkTransports() = default;
    // The conversation, or null with the failure text in *failure. timeoutMs limits each
    // request.
    virtual std::unique_ptr<LinkConversation> open(const QString &topic, int timeoutMs, QString *failure) = 0;
};

// The transports of this program: file, http and https.
class StandardLinkTransports : public LinkTransports {
public:
    StandardLinkTransports();
    ~StandardLinkTransports() override;
    std::unique_ptr<LinkConversation> open(const QString &topic, int timeoutMs, QString *failure) override;

private:
    std::unique_ptr<QNetworkAccessManager> m_network;
};

// What follows the first field of the line whose first field (up to the first tab, or in a line
// without tabs the first blank) is item: the item's own text never reaches the value, so the
// digits of a symbol such as "R2" are never read as part of its price. The whole text, its
// lines ended by CR LF, for "*". nullopt when no line has the item.
std::optional<QString> LinkLineOf(const QString &text, const QString &item);

inline const QString kNoLinkServer = QStringLiteral("Ingen tjener for lenken: ");
// What HentDDELink returns when the link cannot be taken apart, and when the user stopped the run.
inline const QString kLinkStringError = QStringLiteral("Feil");
inline const QString kLinkRunStopped = QStringLiteral("DDE Method invoked with no channel open");
// The question after a failed request, ending the run on No.
inline const QString kLinkContinueQuestion = QStringLiteral(" Continue?");
// Shown for a link that cannot be taken apart: kLinkCannotBeTakenApart, the link, then
// kLinkStringFailure.
inline const QString kLinkCannotBeTakenApart = QStringLiteral("Lenken kan ikke deles opp: ");
inline const QString kLinkStringFailure = QStringLiteral(" in getting DDE link string.");

// The link timeout of the settings, in tenths of a second, when none is stored.
inline constexpr int kDefaultLinkTimeoutTenths = 300;

// Fetches the values of a run of links, one security after the other.
class LinkFetcher {
public:
    // timeoutTenths limits each request; replyWaitMs is how long a request is waited for before
    // the next candidate is tried. While waiting the user interface runs, and an interruption
    // the user confirms sets breakRequested.
    LinkFetcher(LinkTransports &transports, Prompter &prompter, bool &breakRequested, int timeoutTenths,
                int replyWaitMs = 8000);
    ~LinkFetcher();

    // The value of the link: the first candidate's value that reads as a number other than
    // zero, else the last candidate's; "" when nothing came or the user interrupted.
    // kLinkStringError when the link cannot be taken apart, kLinkRunStopped when the user
    // answered No to a failed request (asked only when VisError). LinkLoop is the security's
    // place in the run, 0 for the first: the run starts with a fresh conversation.
    QString HentDDELink(const QString &LinkStr, bool VisError, int LinkLoop);

private:
    // The reply to one request; nullopt when none came in time or the user interrupted.
    std::optional<LinkReply> ask(const LinkRequest &request);

    LinkTransports &m_transports;
    Prompter &m_prompter;
    bool &m_break;
    int m_timeoutMs;
    int m_replyWaitMs;
    std::unique_ptr<LinkConversation> m_conversation;
    QString m_topic;
};
