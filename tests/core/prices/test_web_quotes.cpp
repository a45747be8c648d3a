/*
 * Tests how quote pages become a price file. FixFileLines cuts a page down to its price lines.
 * SaveWebQuotes fetches an address, keeps the page's exact bytes in the raw file and writes the
 * kept lines to the price file with CRLF endings. Any failure returns a message and leaves an
 * existing price file untouched. The Dump fixture holds a temporary folder, a local HTTP server, a
 * scripted prompter and the two quote sources; a test points one source at the server before
 * saving.
 */
#include "LocalHttpServer.h"
#include "ScriptedPrompter.h"
#include "data/Codec1252.h"
#include "prices/PriceFiles.h"
#include "prices/WebQuotes.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Lets gtest print QString values as quoted text in failure messages.
static void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// A line of the quote dump: the symbol at column 21, the last rate at 26, high at 58, low at 66.
QByteArray dumpLine(const char *name, const char *symbol, const char *last, const char *high, const char *low)
{
    // Each field is padded out to the column before the next one. The name fills 20 characters, so
    // the symbol starts at column 21; padding to 25, 57 and 65 puts the last rate at 26, high at
    // 58 and low at 66. leftJustified pads but does not cut, so an overlong field pushes the later
    // columns right.
    QByteArray line = QByteArray(name).leftJustified(20, ' ');
    line = (line + symbol).leftJustified(25, ' ');
    line = (line + last).leftJustified(57, ' ');
    line = (line + high).leftJustified(65, ' ');
    return line + low;
}

// A file that cannot be opened reads as an empty array, so a missing file compares equal to "".
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Dump {
    QTemporaryDir dir;
    LocalHttpServer server;
    ScriptedPrompter prompter;
    // Both hosts start at port 1 on the loopback address; a test assigns the server's host and
    // port to the source it uses.
    WebQuoteSources sources{"127.0.0.1:1", "127.0.0.1:1"};
    // These initializers use dir, so dir must stay declared above them.
    QString priceFile = dir.filePath("netfonds.txt");
    QString rawFile = WebQuoteRawFile(dir.path());

    // Returns the failure text from SaveWebQuotes, or "" on success.
    QString save(const QString &address, const WebDownloadLimits &limits = {})
    {
        return SaveWebQuotes(prompter, address, priceFile, rawFile, sources, limits);
    }
};

} // namespace

TEST(WebQuotes, FixFileKeepsOnlyPriceLines)
{
    const QStringList page = {"<html><body><pre>", "   Kursoversikt   ", "", "   ",
                              "Norsk Hydro         NHY  123.50", "Orkla <b>A</b>       ORK  55.00",
                              "  Statoil           STL  98.25  ", "</pre></body></html>"};
    // Only the two price lines survive, unchanged and with their surrounding spaces. The tag
    // lines, the heading, the blank lines and the line holding a <b> tag are all dropped.
    EXPECT_EQ(FixFileLines(page),
              QStringList({"Norsk Hydro         NHY  123.50", "  Statoil           STL  98.25  "}));
}

TEST(WebQuotes, PageIsKeptAndCleanedIntoAPriceFileTheSpaceLayoutReads)
{
    Dump d;
    // Lines end in a mix of CRLF and LF, and the page has nine lines from <html> to </html>. The
    // status "Linje:9" below matches that count.
    const QByteArray page = "<html>\r\n<head><title>Kurser</title></head>\r\n<pre>\r\nKursoversikt\r\n\r\n"
                            + dumpLine("Norsk Hydro", "NHY", "123.50", "124.00", "122.00") + "\r\n"
                            + dumpLine("Orkla", "ORK", "0", "56.00", "55.00") + "\n</pre>\n</html>\n";
    d.server.serve("/scripts/kurs?tabell=dump", LocalHttpServer::page(page));
    // An earlier file of the same name is replaced.
    writeLegacyLines(d.priceFile, {"gammel", "fil", "med", "flere", "linjer"});
    // netfondsDumpAddress is built from this host, so it must be set before the address is asked
    // for.
    d.sources.netfondsHost = d.server.hostAndPort();

    EXPECT_EQ(d.save(d.sources.netfondsDumpAddress()), "");
    // The raw file keeps the page byte for byte, while the price file holds only the two dump
    // lines, now ending in CRLF.
    EXPECT_EQ(fileBytes(d.rawFile), page);
    EXPECT_EQ(fileBytes(d.priceFile), dumpLine("Norsk Hydro", "NHY", "123.50", "124.00", "122.00") + "\r\n"
                                          + dumpLine("Orkla", "ORK", "0", "56.00", "55.00") + "\r\n");
    EXPECT_EQ(d.prompter.statusTexts, QStringList({kReadingWebPage, kWritingPriceFile, "Linje:9", ""}));

    // The column positions match those dumpLine produces.
    FileFormat netfonds;
    netfonds.SpaceSeparated = -1;
    netfonds.Space0 = 21;
    netfonds.Space1 = 26;
    netfonds.Space2 = 58;
    netfonds.Space3 = 66;
    const QDate today(2003, 8, 15);
    const QVector<PriceFileRow> expected = {{today, 123.5, "NHY"}, {today, 56.0, "ORK"}};
    // ORK's last rate is 0, and the row read back carries its high of 56.00 instead.
    EXPECT_EQ(ReadPriceFile(ReadPriceFileLines(d.priceFile), netfonds, today), expected);
}

TEST(WebQuotes, StockLinkPageDownloadsThePriceFile)
{
    Dump d;
    d.sources.p4Host = d.server.hostAndPort();
    d.server.serve("/today.txt", LocalHttpServer::page("NHY 123.50\n"));
    EXPECT_EQ(d.save(d.sources.p4StockLinkAddress()), "");
    // The stock-link address leads to exactly one request, for /today.txt.
    EXPECT_EQ(d.server.requests(), QStringList{"/today.txt"});
    EXPECT_EQ(fileBytes(d.priceFile), "NHY 123.50\r\n");
}

TEST(WebQuotes, FailedDownloadLeavesThePriceFileAlone)
{
    Dump d;
    // /treg never answers and /stor is four times maxBytes. /sirkel redirects to itself, while
    // /flyttet redirects once to /her. /mangler is not served at all, so it draws a 404.
    d.server.serve("/treg", LocalHttpServer::never());
    d.server.serve("/stor", LocalHttpServer::page(QByteArray(4096, 'x')));
    d.server.serve("/sirkel", LocalHttpServer::redirect(d.server.url("/sirkel").toLatin1()));
    d.server.serve("/flyttet", LocalHttpServer::redirect(d.server.url("/her").toLatin1()));
    d.server.serve("/her", LocalHttpServer::page("NHY 1\n"));
    writeLegacyLines(d.priceFile, {"NHY 99"});
    WebDownloadLimits limits;
    limits.timeoutMs = 300;
    // The messages show these limits rounded up: 300 ms is reported as 1 second and 1024 bytes as
    // 1 kB.
    limits.maxBytes = 1024;

    struct Case {
        QString path;
        QString failure;
    };
    const Case cases[] = {
        {"/mangler", "Nettstedet svarte med feil 404 (Status) for " + d.server.url("/mangler") + "."},
        {"/treg", "Ingen svar fra " + d.server.url("/treg") + " innen 1 sekunder."},
        {"/stor", "Siden " + d.server.url("/stor") + " er større enn 1 kB."},
        {"/sirkel", "For mange omdirigeringer fra " + d.server.url("/sirkel") + "."},
    };
    for (const Case &c : cases) {
        // The path is streamed so that a failure names its case.
        EXPECT_EQ(d.save(d.server.url(c.path), limits), c.failure) << c.path.toStdString();
        // After each failure the file still holds the line written by writeLegacyLines.
        EXPECT_EQ(fileBytes(d.priceFile), "NHY 99\r\n");
    }
    // A redirect or two is followed.
    EXPECT_EQ(d.save(d.server.url("/flyttet"), limits), "");
    EXPECT_EQ(fileBytes(d.priceFile), "NHY 1\r\n");
}

TEST(WebQuotes, StoredAddressSetsTheHostOfItsSource)
{
    struct Case {
        const char *stored;
        const char *netfonds;
        const char *p4;
    };
    // A stored address with the netfonds path sets the netfonds host, port included. A bare
    // "p4.lan/stocklink/" sets the p4 host. An address matching neither source leaves both at
    // their defaults.
    const Case cases[] = {
        {"", "http://www.netfonds.no/scripts/kurs?tabell=dump", "http://www.p4.no/today.txt"},
        {"http://kurser.lan:8080/scripts/kurs?tabell=dump", "http://kurser.lan:8080/scripts/kurs?tabell=dump",
         "http://www.p4.no/today.txt"},
        {"p4.lan/stocklink/", "http://www.netfonds.no/scripts/kurs?tabell=dump", "http://p4.lan/today.txt"},
        {"http://annen.no/side", "http://www.netfonds.no/scripts/kurs?tabell=dump", "http://www.p4.no/today.txt"},
    };
    for (const Case &c : cases) {
        FileFormat format;
        format.WebAddress = c.stored;
        const WebQuoteSources sources = WebQuoteSources::from(format);
        EXPECT_EQ(sources.addressOf(kWebServerNetfonds), c.netfonds) << c.stored;
        EXPECT_EQ(sources.addressOf(kWebServerP4), c.p4) << c.stored;
        // The start address is the stored one when there is one, otherwise the default netfonds
        // address.
        EXPECT_EQ(WebQuoteStartAddress(format), *c.stored ? QString(c.stored) : QString(c.netfonds));
    }
}
