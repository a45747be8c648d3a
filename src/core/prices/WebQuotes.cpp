/*
 * Downloads a web page into memory through Qt's network classes, bounded by a timer, a byte cap
 * and a redirect limit, and turns the reply into a WebPage holding the bytes, the decoded text or
 * a failure text. WebDownload owns a shared State that the reply's signals reach only through weak
 * references, and State::finish releases the reply before calling the callback once.
 * DownloadWebPage wraps this in a local event loop. The remaining functions map stored or typed
 * addresses to the quote sources' hosts and fixed paths. SaveWebQuotes downloads a quote page,
 * writes its bytes to the raw file and its filtered lines to the price file, and reports progress
 * through the Prompter.
 */
#include "prices/WebQuotes.h"

#include "data/Codec1252.h"
#include "data/FileReplace.h"
#include "data/Prompter.h"
#include "prices/PriceFiles.h"

#include <QDir>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringDecoder>
#include <QTimer>

namespace {

const QString kTimeoutMessage = QStringLiteral("Ingen svar fra %1 innen %2 sekunder.");
const QString kHttpErrorMessage = QStringLiteral("Nettstedet svarte med feil %1 (%2) for %3.");
const QString kTooLargeMessage = QStringLiteral("Siden %1 er større enn %2 kB.");
const QString kRedirectsMessage = QStringLiteral("For mange omdirigeringer fra %1.");
const QString kNetworkMessage = QStringLiteral("Kunne ikke hente %1: %2");
const QString kWriteMessage = QStringLiteral("Kunne ikke skrive %1: %2");

const QString kNetfondsDumpPath = QStringLiteral("/scripts/kurs?tabell=dump");
const QString kP4PriceFilePath = QStringLiteral("/today.txt");
const QString kP4StockLinkPath = QStringLiteral("/stocklink/");

// The page's text: in the character set its server names, else as the old files are read.
QString pageText(const QByteArray &bytes, const QString &contentType)
{
    // For example, "text/html; charset=\"utf-8\"; x": the offset skips the eight characters of
    // "charset=", the section before ';' gives "\"utf-8\"", and removing the quotes leaves utf-8.
    const qsizetype at = contentType.indexOf(QLatin1String("charset="), 0, Qt::CaseInsensitive);
    if (at >= 0) {
        QString charset = contentType.mid(at + 8).section(QLatin1Char(';'), 0, 0).trimmed();
        charset.remove(QLatin1Char('"'));
        // A name the decoder does not know yields an invalid decoder, and the page then falls
        // through to decodeLegacyText.
        QStringDecoder decoder(charset.toLatin1().constData());
        if (decoder.isValid())
            return decoder.decode(bytes);
    }
    return decodeLegacyText(bytes);
}

QString addressOn(const QString &host, const QString &path)
{
    // Always http; the host may carry a ":port" kept by WebQuoteSources::from.
    return QStringLiteral("http://") + host + path;
}

// The path and query of an address, as the source addresses are told apart.
QString pathAndQuery(const QUrl &url)
{
    // The query is part of the match: "/scripts/kurs" with query "tabell=dump" gives
    // "/scripts/kurs?tabell=dump", the dump path.
    return url.path() + (url.hasQuery() ? QLatin1Char('?') + url.query() : QString());
}

} // namespace

// Held by shared_ptr so that the signal handlers can hold weak references and stop once the
// WebDownload is gone.
struct WebDownload::State {
    QUrl url;
    WebDownloadLimits limits;
    std::function<void(const WebPage &)> done;
    QPointer<QNetworkReply> reply;
    QList<QMetaObject::Connection> connections;
    QTimer timer;
    QByteArray bytes;

    // Ends the download with its page or failure; later signals of the reply are not heard.
    void finish(const WebPage &page)
    {
        // Releasing first stops the timer and disconnects the reply. Moving the callback out and
        // clearing it before the call makes any reentrant finish find done empty, so the page is
        // delivered once.
        release();
        if (done) {
            const auto call = std::move(done);
            done = nullptr;
            call(page);
        }
    }

    // A failure page has no bytes, text or content type, and keeps the requested address.
    void fail(const QString &failure) { finish({{}, {}, failure, {}, url}); }

    void release()
    {
        timer.stop();
        for (const QMetaObject::Connection &connection : connections)
            QObject::disconnect(connection);
        connections.clear();
        if (reply) {
            // abort can emit finished at once, but the connections are already removed, so that
            // signal is not heard.
            reply->abort();
            reply->deleteLater();
            reply = nullptr;
        }
    }

    bool tooLarge(qint64 size) const { return size > limits.maxBytes; }
    QString tooLargeText() const
    {
        return kTooLargeMessage.arg(url.toString()).arg(limits.maxBytes / 1024);
    }

    // The cap is checked after every chunk; on failure, release clears reply.
    void readAvailable()
    {
        bytes += reply->readAll();
        if (tooLarge(bytes.size()))
            fail(tooLargeText());
    }

    void finished()
    {
        // The last bytes are read first. If they exceed the cap, fail has already cleared reply,
        // and the reply must not be touched again.
        readAvailable();
        if (!reply)
            return;
        // An HTTP status of 400 or more is checked before the network error, so an error page's
        // body is never returned as a page. The status reads as 0 when there is none.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QNetworkReply::NetworkError error = reply->error();
        if (status >= 400) {
            fail(kHttpErrorMessage.arg(status)
                     .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString(), url.toString()));
        } else if (error == QNetworkReply::TooManyRedirectsError) {
            fail(kRedirectsMessage.arg(url.toString()));
        } else if (error != QNetworkReply::NoError) {
            fail(kNetworkMessage.arg(url.toString(), reply->errorString()));
        } else {
            const QString contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
            // reply->url() is the address after any redirects, not the one requested.
            finish({bytes, pageText(bytes, contentType), {}, contentType, reply->url()});
        }
    }
};

WebDownload::WebDownload(QNetworkAccessManager &network, const QUrl &url, const WebDownloadLimits &limits,
                         std::function<void(const WebPage &)> done)
    : m_state(std::make_shared<State>())
{
    State &state = *m_state;
    state.url = url;
    state.limits = limits;
    state.done = std::move(done);

    QNetworkRequest request(url);
    // This Qt policy follows redirects except those from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(limits.maxRedirects);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("fyrval"));
    state.reply = network.get(request);

    // The state outlives a signal that is being delivered while the download is destroyed.
    const std::weak_ptr<State> weak = m_state;
    // Wraps a step so it runs only while the state is alive and its reply has not been released.
    const auto with = [weak](auto step) {
        return [weak, step] {
            if (const std::shared_ptr<State> s = weak.lock(); s && s->reply)
                step(*s);
        };
    };
    state.connections << QObject::connect(state.reply, &QNetworkReply::readyRead,
                                          with([](State &s) { s.readAvailable(); }))
                      << QObject::connect(state.reply, &QNetworkReply::metaDataChanged, with([](State &s) {
                             // A stated Content-Length over the cap fails the download before any
                             // body is read.
                             const QVariant length = s.reply->header(QNetworkRequest::ContentLengthHeader);
                             if (length.isValid() && s.tooLarge(length.toLongLong()))
                                 s.fail(s.tooLargeText());
                         }))
                      << QObject::connect(state.reply, &QNetworkReply::finished, with([](State &s) { s.finished(); }));
    state.timer.setSingleShot(true);
    // This connection is not in connections; release stops the timer instead, and the timer dies
    // with the state.
    QObject::connect(&state.timer, &QTimer::timeout, with([](State &s) {
        // Seconds round up: 1500 ms gives (1500+999)/1000 = 2.
        s.fail(kTimeoutMessage.arg(s.url.toString()).arg((s.limits.timeoutMs + 999) / 1000));
    }));
    state.timer.start(limits.timeoutMs);
}

WebDownload::~WebDownload()
{
    // Clearing done before release keeps destruction from delivering a page.
    m_state->done = nullptr;
    m_state->release();
}

WebPage DownloadWebPage(const QUrl &url, const WebDownloadLimits &limits)
{
    QNetworkAccessManager network;
    QEventLoop loop;
    std::optional<WebPage> page;
    const WebDownload download(network, url, limits, [&](const WebPage &downloaded) {
        page = downloaded;
        loop.quit();
    });
    // The callback can only run from the event loop. Checking first keeps a quit that came before
    // exec from being lost.
    if (!page)
        loop.exec();
    return *page;
}

QUrl WebAddressUrl(const QString &address)
{
    const QString trimmed = address.trimmed();
    const bool hasScheme = trimmed.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
                           || trimmed.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    return QUrl(hasScheme ? trimmed : QStringLiteral("http://") + trimmed);
}

QString WebQuoteSources::netfondsDumpAddress() const
{
    return addressOn(netfondsHost, kNetfondsDumpPath);
}

QString WebQuoteSources::p4PriceFileAddress() const
{
    return addressOn(p4Host, kP4PriceFilePath);
}

QString WebQuoteSources::p4StockLinkAddress() const
{
    return addressOn(p4Host, kP4StockLinkPath);
}

QString WebQuoteSources::addressOf(const QString &webServer) const
{
    if (webServer == kWebServerNetfonds)
        return netfondsDumpAddress();
    if (webServer == kWebServerP4)
        return p4PriceFileAddress();
    return {};
}

WebQuoteSources WebQuoteSources::from(const FileFormat &format)
{
    WebQuoteSources sources;
    if (format.WebAddress.trimmed().isEmpty())
        return sources;
    const QUrl stored = WebAddressUrl(format.WebAddress);
    const QString path = pathAndQuery(stored);
    QString host = stored.host();
    // port() is -1 when the address names none; a real port is kept on the host so that the source
    // addresses reuse it.
    if (stored.port() > 0)
        host += QLatin1Char(':') + QString::number(stored.port());
    // A path matching neither source leaves both hosts at their defaults.
    if (path == kNetfondsDumpPath)
        sources.netfondsHost = host;
    else if (path == kP4PriceFilePath || path == kP4StockLinkPath)
        sources.p4Host = host;
    return sources;
}

QString WebQuoteStartAddress(const FileFormat &format)
{
    const QString stored = format.WebAddress.trimmed();
    // With no stored address, from returns the default hosts, so the start is the dump on the
    // default host.
    return stored.isEmpty() ? WebQuoteSources::from(format).netfondsDumpAddress() : stored;
}

QString WebQuoteDownloadAddress(const QString &shown, const WebQuoteSources &sources)
{
    // Compared as URLs, so a shown stock-link address typed without a scheme still maps to the
    // price file.
    return WebAddressUrl(shown) == QUrl(sources.p4StockLinkAddress()) ? sources.p4PriceFileAddress() : shown.trimmed();
}

QStringList FixFileLines(const QStringList &pageLines)
{
    QStringList kept;
    for (const QString &line : pageLines) {
        const QString trimmed = line.trimmed();
        // The test for '<' is made on the untrimmed line, and kept lines are stored as they came,
        // without trimming.
        if (!line.contains(QLatin1Char('<')) && trimmed != QLatin1String("Kursoversikt") && !trimmed.isEmpty())
            kept << line;
    }
    return kept;
}

QString WebQuoteRawFile(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("temp.txt"));
}

QString WebQuoteDefaultPriceFile(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("netfonds.txt"));
}

QString SaveWebQuotes(Prompter &prompter, const QString &address, const QString &priceFile, const QString &rawFile,
                      const WebQuoteSources &sources, const WebDownloadLimits &limits)
{
    prompter.status(kReadingWebPage);
    const WebPage page = DownloadWebPage(WebAddressUrl(WebQuoteDownloadAddress(address, sources)), limits);
    QString failure = page.failure;
    // The raw file is written only after a good download, and a write failure replaces the empty
    // failure text with the file's name and reason.
    if (page.ok() && !ReplaceFileContents(rawFile, page.bytes, &failure))
        failure = kWriteMessage.arg(rawFile, failure);
    if (failure.isEmpty()) {
        prompter.status(kWritingPriceFile);
        const QStringList lines = PriceFileLines(page.text);
        prompter.status(QStringLiteral("Linje:%1").arg(lines.size()));
        QString error;
        // The line count shown is of PriceFileLines' output, before FixFileLines drops markup,
        // heading and blank lines.
        if (!writeLegacyLines(priceFile, FixFileLines(lines), &error))
            failure = kWriteMessage.arg(priceFile, error);
    }
    // Clears the status on every path, failed or not.
    prompter.status({});
    return failure;
}
