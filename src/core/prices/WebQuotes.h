#pragma once

// Quote pages from the web: the download of a page as text (with a time limit, a size limit and
// few redirects), and the quote dump: a quote service's page of the day's prices, kept as it
// came and cleaned into a fixed-column price file that the space-separated layout reads.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class Prompter;
struct FileFormat;

// How long, how large and how far a download may go.
struct WebDownloadLimits {
    int timeoutMs = 60000;
    qint64 maxBytes = 16 * 1024 * 1024;
    int maxRedirects = 5;
};

// A downloaded page: its bytes and text, or why there are none (in Norwegian).
struct WebPage {
    QByteArray bytes;
    QString text;
    QString failure;
    QString contentType;  // as the server names it ("text/html; charset=utf-8")
    QUrl url;             // where the page came from, after redirects

    bool ok() const { return failure.isEmpty(); }
};

// One download in flight. `done` is called once, from the event loop, unless the download is
// destroyed first, which cancels it.
class WebDownload {
public:
    WebDownload(QNetworkAccessManager &network, const QUrl &url, const WebDownloadLimits &limits,
                std::function<void(const WebPage &)> done);
    ~WebDownload();
    WebDownload(const WebDownload &) = delete;
    WebDownload &operator=(const WebDownload &) = delete;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

// Downloads the page, waiting for it in a local event loop.
WebPage DownloadWebPage(const QUrl &url, const WebDownloadLimits &limits = {});

// The address a user typed ("www.host.no/side", "http://...", "https://..."); a text without a
// scheme is taken as http.
QUrl WebAddressUrl(const QString &address);

inline const QString kWebServerNetfonds = QStringLiteral("Netfonds");
inline const QString kWebServerP4 = QStringLiteral("P4");

// The two quote sources: their hosts are settings, their paths are fixed.
struct WebQuoteSources {
    QString netfondsHost = QStringLiteral("www.netfonds.no");
    QString p4Host = QStringLiteral("www.p4.no");

    QString netfondsDumpAddress() const;  // the day's quote dump
    QString p4PriceFileAddress() const;   // P4's price file
    QString p4StockLinkAddress() const;   // P4's page of stock links

    // The address of a source named as the settings window's "Web Server" list names it; ""
    // for another name.
    QString addressOf(const QString &webServer) const;

    // The sources with the host of the stored web address taken for the source whose path it
    // has, so that an address typed for another host follows the user.
    static WebQuoteSources from(const FileFormat &format);
};

// The address the quote window starts from: the stored web address, else the quote dump.
QString WebQuoteStartAddress(const FileFormat &format);

// The address to download for the address shown: P4's page of stock links gives its price file.
QString WebQuoteDownloadAddress(const QString &shown, const WebQuoteSources &sources);

// The lines of a downloaded quote page that are price lines: lines holding "<" (markup), the
// heading "Kursoversikt" and blank lines dropped, the rest kept as they are.
QStringList FixFileLines(const QStringList &pageLines);

// Where a quote dump keeps the page as it came: in the portfolio folder.
QString WebQuoteRawFile(const QString &programFolder);
// Where the price file goes without a stored one: in the portfolio folder.
QString WebQuoteDefaultPriceFile(const QString &programFolder);

// Status texts of a quote dump.
inline const QString kReadingWebPage = QStringLiteral("Leser web-side...");
inline const QString kWritingPriceFile = QStringLiteral("Leser til fil...");

// "Lagre Kurser på fil": downloads the address, keeps the page in rawFile, cleans it into
// priceFile (each replaced whole, never half written). Returns the failure text, "" when done.
QString SaveWebQuotes(Prompter &prompter, const QString &address, const QString &priceFile, const QString &rawFile,
                      const WebQuoteSources &sources, const WebDownloadLimits &limits = {});
