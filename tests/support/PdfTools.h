/*
 * Runs the external pdfinfo and pdftotext tools as child processes and parses their text output,
 * so that tests can check the page count, page size, page text and word positions of a PDF they
 * produced. RunPdfTool is the one path: each reader builds its arguments, calls it, and pulls
 * fields out of standard output with regular expressions. A tool that fails or times out adds a
 * gtest failure instead of stopping, so the reader still returns whatever it could parse.
 */
#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

// What a PDF holds, read with poppler's tools as a reader would see it.
struct PdfPages {
    int pages = 0;
    double width = 0;  // points, of the first page
    double height = 0;

    // A square page is not landscape, and neither is a page whose size was never read, since both
    // sizes are then 0.
    bool landscape() const { return width > height; }
};

inline QString RunPdfTool(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    // Waits up to 30 seconds; a timeout or a non-zero exit adds a failure, and the test goes on
    // with whatever output was read.
    EXPECT_TRUE(process.waitForFinished(30000)) << tool.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << tool.toStdString() << ": " << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline PdfPages ReadPdfPages(const QString &path)
{
    const QString info = RunPdfTool(QStringLiteral("pdfinfo"), {path});
    PdfPages pages;
    const QRegularExpressionMatch count = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    // With no Pages line in the output, captured(1) is empty, toInt gives 0, and pages stays 0.
    pages.pages = count.captured(1).toInt();
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(info);
    // A line such as "Page size:  595.276 x 841.89 pts" gives width 595.276 and height 841.89;
    // with no match, both stay 0.
    pages.width = size.captured(1).toDouble();
    pages.height = size.captured(2).toDouble();
    return pages;
}

// The text of one page (from 1), or of all pages, laid out as on paper.
inline QString PdfText(const QString &path, int page = 0)
{
    QStringList arguments{QStringLiteral("-layout")};
    // A page of 0 or less adds no -f/-l, so pdftotext reads every page; page 3 adds "-f 3 -l 3".
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    // The trailing "-" makes pdftotext write to standard output, which RunPdfTool returns.
    return RunPdfTool(QStringLiteral("pdftotext"), arguments << path << QStringLiteral("-"));
}

// Where each word of the first page stands, in points from the top left.
struct PdfWord {
    QString text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

inline QVector<PdfWord> PdfWords(const QString &path)
{
    const QString html = RunPdfTool(QStringLiteral("pdftotext"),
                                    {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                     QStringLiteral("-l"), QStringLiteral("1"), path, QStringLiteral("-")});
    // Captures 1 to 4 are the box and 5 is the word. The pattern needs the attributes in this
    // order with this exact spacing, and any element written differently is skipped without
    // notice.
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QVector<PdfWord> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        words.append({match.captured(5), match.captured(1).toDouble(), match.captured(2).toDouble(),
                      match.captured(3).toDouble(), match.captured(4).toDouble()});
    }
    return words;
}
