/*
 * Answers link requests from text files or web pages and drives the asking of a link's candidates.
 * StandardLinkTransports::open picks a conversation by the application part of the topic. A
 * FileConversation answers at once from the file, read anew each time, while a WebConversation
 * starts a WebDownload and answers from its callback. LinkFetcher keeps one conversation while the
 * topic stays the same and waits for each answer in a local event loop. HentDDELink asks the
 * candidates in turn until one gives a non-zero number.
 */
#include "prices/LinkTransport.h"

#include "data/Codec1252.h"
#include "data/Conversions.h"
#include "data/Prompter.h"
#include "prices/PriceFiles.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QTimer>

namespace {

const QString kNoFileMessage = QStringLiteral("Finner ikke filen %1");
const QString kNotTextMessage = QStringLiteral("%1 er ikke en tekstfil");
const QString kFileTooLargeMessage = QStringLiteral("Filen %1 er større enn %2 MB");
const QString kNoLineMessage = QStringLiteral("Finner ikke %1 i %2");

// A spreadsheet saved as text is far below this; a larger file is not one.
constexpr qint64 kMaxLinkFileBytes = 16 * 1024 * 1024;

QChar fieldSeparator(const QString &line)
{
    return line.contains(QLatin1Char('\t')) ? QLatin1Char('\t') : QLatin1Char(' ');
}

// The reply a line-oriented source gives for an item.
LinkReply lineReply(const QString &text, const QString &item, const QString &source)
{
    // A missing line becomes a failure naming the item and the source. A line found with nothing
    // after its first field answers an empty text, not a failure.
    const std::optional<QString> line = LinkLineOf(text, item);
    return line ? LinkReply{*line, {}} : LinkReply{{}, kNoLineMessage.arg(item, source)};
}

// file|PATH: a text file, read again at each request, so that a spreadsheet saving it anew is
// followed.
class FileConversation : public LinkConversation {
public:
    explicit FileConversation(QString path) : m_path(std::move(path)) {}

    void request(const QString &item, std::function<void(const LinkReply &)> answer) override
    {
        answer(read(item));
    }

private:
    LinkReply read(const QString &item) const
    {
        // A missing, special or oversized file is refused before anything is read. A NUL byte
        // among the bytes also refuses the file as not text.
        const QFileInfo info(m_path);
        if (!info.exists())
            return {{}, kNoFileMessage.arg(m_path)};
        // Only plain files: a device or a pipe could block the program or is no text.
        if (!info.isFile())
            return {{}, kNotTextMessage.arg(m_path)};
        if (info.size() > kMaxLinkFileBytes)
            return {{}, kFileTooLargeMessage.arg(m_path).arg(kMaxLinkFileBytes / (1024 * 1024))};
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly))
            return {{}, file.errorString()};
        const QByteArray bytes = file.readAll();
        if (bytes.contains('\0'))
            return {{}, kNotTextMessage.arg(m_path)};
        return lineReply(decodeLegacyText(bytes), item, m_path);
    }

    QString m_path;
};

// http|URL and https|URL: the page at the address, "%s" in it replaced by the item.
class WebConversation : public LinkConversation {
public:
    WebConversation(QNetworkAccessManager &network, QString scheme, QString address, int timeoutMs)
        : m_network(network), m_scheme(std::move(scheme)), m_address(std::move(address)), m_timeoutMs(timeoutMs)
    {
    }

    void request(const QString &item, std::function<void(const LinkReply &)> answer) override
    {
        static const QString kPlaceholder = QStringLiteral("%s");
        // With "%s" the whole page is taken as the item's answer. Without it, the page is searched
        // like a file for the item's line. The item is percent-encoded before it enters the
        // address.
        const bool itemInAddress = m_address.contains(kPlaceholder);
        QString address = m_address;
        if (itemInAddress)
            address.replace(kPlaceholder, QString::fromLatin1(QUrl::toPercentEncoding(item)));
        const QUrl url(addressWithScheme(address));
        WebDownloadLimits limits;
        limits.timeoutMs = m_timeoutMs;
        m_download = std::make_unique<WebDownload>(
            m_network, url, limits, [itemInAddress, item, url, answer](const WebPage &page) {
                if (!page.ok())
                    answer({{}, page.failure});
                else if (itemInAddress)
                    answer({page.text, {}});
                else
                    answer(lineReply(page.text, item, url.toString()));
            });
    }

private:
    // The address after "|" may carry its scheme or leave it to the application's name.
    QString addressWithScheme(const QString &address) const
    {
        if (address.startsWith(m_scheme + QLatin1String("://"), Qt::CaseInsensitive))
            return address;
        QString rest = address;
        while (rest.startsWith(QLatin1Char('/')))
            rest.remove(0, 1);
        return m_scheme + QLatin1String("://") + rest;
    }

    QNetworkAccessManager &m_network;
    QString m_scheme;
    QString m_address;
    int m_timeoutMs;
    std::unique_ptr<WebDownload> m_download;
};

} // namespace

std::optional<QString> LinkLineOf(const QString &text, const QString &item)
{
    const QStringList lines = PriceFileLines(text);
    // For "*" the lines, already without carriage returns from PriceFileLines, come back ended by
    // CR LF. A text without lines gives "" rather than nullopt.
    if (item == QLatin1String("*"))
        return lines.isEmpty() ? QString() : lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n");
    // The first line whose first field equals item exactly, case included, wins.
    // "NHY\t123,50\t124" gives "123,50\t124", "NHY 123,50" gives "123,50", and a line holding only
    // "NHY" gives "".
    for (const QString &line : lines) {
        const qsizetype end = line.indexOf(fieldSeparator(line));
        if ((end < 0 ? line : line.left(end)) == item)
            return end < 0 ? QString() : line.mid(end + 1);
    }
    return std::nullopt;
}

StandardLinkTransports::StandardLinkTransports() : m_network(std::make_unique<QNetworkAccessManager>()) {}

StandardLinkTransports::~StandardLinkTransports() = default;

std::unique_ptr<LinkConversation> StandardLinkTransports::open(const QString &topic, int timeoutMs, QString *failure)
{
    const QString application = LinkApplication(topic);
    const QString name = LinkTopicName(topic);
    // The application is compared without regard to case. Any application other than file, http or
    // https puts kNoLinkServer and the application in *failure, so failure must point to a string.
    if (application.compare(QLatin1String("file"), Qt::CaseInsensitive) == 0)
        return std::make_unique<FileConversation>(name);
    for (const QString &scheme : {QStringLiteral("http"), QStringLiteral("https")}) {
        if (application.compare(scheme, Qt::CaseInsensitive) == 0)
            return std::make_unique<WebConversation>(*m_network, scheme, name, timeoutMs);
    }
    *failure = kNoLinkServer + application;
    return nullptr;
}

// A timeout of 0 or less falls back to kDefaultLinkTimeoutTenths. Tenths become milliseconds, so
// 25 gives 2500 ms and the default gives 30000 ms.
LinkFetcher::LinkFetcher(LinkTransports &transports, Prompter &prompter, bool &breakRequested, int timeoutTenths,
                         int replyWaitMs)
    : m_transports(transports), m_prompter(prompter), m_break(breakRequested),
      m_timeoutMs((timeoutTenths > 0 ? timeoutTenths : kDefaultLinkTimeoutTenths) * 100), m_replyWaitMs(replyWaitMs)
{
}

LinkFetcher::~LinkFetcher() = default;

std::optional<LinkReply> LinkFetcher::ask(const LinkRequest &request)
{
    // Each link is asked on a conversation about its own topic: one opened for an earlier
    // security of the run is kept while the topic stays the same.
    if (!m_conversation || m_topic != request.topic) {
        // The old conversation is destroyed before the new one is opened. m_topic changes only on
        // success, so after a failed open there is no conversation and the next request opens
        // again. The failed open comes back as a failed reply, which HentDDELink treats like a
        // failed request.
        m_conversation.reset();
        QString failure;
        m_conversation = m_transports.open(request.topic, m_timeoutMs, &failure);
        if (!m_conversation)
            return LinkReply{{}, failure};
        m_topic = request.topic;
    }

    std::optional<LinkReply> reply;
    QEventLoop loop;
    m_conversation->request(request.item, [&reply, &loop](const LinkReply &answer) {
        reply = answer;
        loop.quit();
    });
    // A conversation that answered inside request, as a file does, has already set reply, so the
    // loop is skipped. Otherwise the loop runs until the answer, the m_replyWaitMs deadline, or an
    // interruption seen by the 50 ms watch.
    if (!reply) {
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        deadline.start(m_replyWaitMs);
        // The user interface runs meanwhile, so that Esc can interrupt.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, &loop, [this, &loop] {
            m_prompter.letEventsRun(m_break);
            if (m_break)
                loop.quit();
        });
        watch.start(50);
        loop.exec();
    }
    // The answer callback refers to this call's reply and loop. Because a conversation never
    // answers once destroyed, dropping it keeps a late answer from reaching them.
    if (!reply) {
        // The request still running is dropped with its conversation.
        m_conversation.reset();
        return std::nullopt;
    }
    return reply;
}

QString LinkFetcher::HentDDELink(const QString &LinkStr, bool VisError, int LinkLoop)
{
    if (LinkLoop == 0)
        m_conversation.reset();

    const std::optional<QStringList> candidates = LinkCandidates(LinkStr);
    std::vector<LinkRequest> requests;
    if (candidates) {
        for (const QString &candidate : *candidates) {
            const std::optional<LinkRequest> request = LinkRequestOf(candidate);
            // One candidate that cannot be taken apart rejects the whole link, as does a group
            // that cannot be split.
            if (!request) {
                requests.clear();
                break;
            }
            requests.push_back(*request);
        }
    }
    if (requests.empty()) {
        m_prompter.inform(kLinkCannotBeTakenApart + LinkStr + kLinkStringFailure);
        return kLinkStringError;
    }

    QString value;
    for (const LinkRequest &request : requests) {
        const std::optional<LinkReply> reply = ask(request);
        if (m_break)
            return {};
        if (!reply) {
            value.clear();
            continue;
        }
        if (reply->failed()) {
            if (VisError) {
                const Question question{QStringLiteral("link.continue"), QuestionKind::Warning,
                                        reply->failure + kLinkContinueQuestion, Buttons::YesNo};
                if (m_prompter.ask(question) == Answer::No)
                    return kLinkRunStopped;
            }
            // Dropping the conversation makes the next candidate open its topic again. The failure
            // is shown only when VisError.
            value.clear();
            m_conversation.reset();
            continue;
        }
        value = LinkValueOf(reply->text, request);
        // The first non-zero number ends the search; a zero or unreadable value lasts only until a
        // later candidate answers. For NHY{.Last,.Close}, if .Last gives "0" and .Close gives
        // "123,50", the result is "123,50". If .Close fails or times out instead, the result is
        // "".
        if (DecimalTextToNumber(value) != 0)
            break;
    }
    return value;
}
