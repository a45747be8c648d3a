/*
 * Checks the Windows-1252 conversions and legacy text-file helpers: encoding with a lossless flag,
 * decoding that guesses UTF-8, line splitting and files written and read with CRLF endings. The
 * PrintTo overload makes failures show QString values as text.
 */
#include "data/Codec1252.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Failures show texts, not their bytes.
static void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

TEST(Codec1252, RoundTripsNorwegianTextAndEveryByte)
{
    const QString text = QStringLiteral("æøå€Œ");
    bool lossless = false;
    // The flag starts false so the test shows that the call sets it.
    const QByteArray bytes = toWindows1252(text, &lossless);
    EXPECT_TRUE(lossless);
    EXPECT_EQ(bytes, QByteArray("\xE6\xF8\xE5\x80\x8C"));
    EXPECT_EQ(fromWindows1252(bytes), text);

    QByteArray all;
    // All 256 byte values, to show that decoding then encoding gives every byte back unchanged.
    for (int b = 0; b < 256; ++b)
        all += char(b);
    EXPECT_EQ(toWindows1252(fromWindows1252(all), &lossless), all);
    EXPECT_TRUE(lossless);
    // A byte the table leaves unassigned decodes to the code point of the same number, which is
    // what lets it round-trip.
    EXPECT_EQ(fromWindows1252("\x81\x9F"), QStringLiteral("\u0081Ÿ"));
}

TEST(Codec1252, MarksCharactersOutsideTheTable)
{
    bool lossless = true;
    // Each character outside the table becomes one '?', the two-unit emoji included; U+0080 has no
    // byte of its own, so it is marked too. The flag starts true to show that it is cleared.
    EXPECT_EQ(toWindows1252(QStringLiteral("a日\U0001F600b\u0080"), &lossless), QByteArray("a??b?"));
    EXPECT_FALSE(lossless);
}

TEST(Codec1252, DetectsUtf8OnlyWhenItIsUnambiguous)
{
    // Valid UTF-8 is decoded as UTF-8.
    EXPECT_EQ(decodeLegacyText(QStringLiteral("Kjøp €").toUtf8()), QStringLiteral("Kjøp €"));
    // Bytes that are not valid UTF-8 are read as Windows-1252.
    EXPECT_EQ(decodeLegacyText("Kj\xF8p \x80"), QStringLiteral("Kjøp €"));
    // A UTF-8 byte order mark is removed, both before multibyte text and before plain ASCII.
    EXPECT_EQ(decodeLegacyText("\xEF\xBB\xBFKj\xC3\xB8p"), QStringLiteral("Kjøp"));
    EXPECT_EQ(decodeLegacyText("\xEF\xBB\xBF" "abc"), QStringLiteral("abc"));
    EXPECT_EQ(decodeLegacyText("plain"), QStringLiteral("plain"));
    // An overlong encoding is not UTF-8.
    EXPECT_EQ(decodeLegacyText("\xC0\xAF"), QStringLiteral("À¯"));
}

TEST(Codec1252, SplitsLinesOnAnyLineEnd)
{
    struct Case {
        const char *text;
        QStringList lines;
    };
    const Case cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r\n\r\nc", {"a", "b", "", "c"}},
        {"\r\n", {""}},
        {"", {}},
    };
    // CRLF, LF and a lone CR all end a line; a final line end adds no empty line, empty lines in
    // between are kept, and empty text gives no lines.
    for (const Case &c : cases)
        EXPECT_EQ(splitLegacyLines(QLatin1String(c.text)), c.lines) << c.text;
}

TEST(Codec1252, WritesAndReadsLegacyFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("EXPORT.TXT"));
    const QStringList lines = {QStringLiteral("Kjøp av aksjer"), QString(), QStringLiteral("5 €")};

    QString error;
    ASSERT_TRUE(writeLegacyLines(path, lines, &error)) << error.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Each line, the empty one and the last included, ends in CRLF, with the text in Windows-1252.
    EXPECT_EQ(file.readAll(), QByteArray("Kj\xF8p av aksjer\r\n\r\n5 \x80\r\n"));
    // Reading back gives the same lines, the empty one included.
    EXPECT_EQ(readLegacyLines(path, &error), lines);

    // Writing into a folder that does not exist fails and fills in the error.
    EXPECT_FALSE(writeLegacyLines(dir.filePath(QStringLiteral("missing/EXPORT.TXT")), lines, &error));
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    // The error is cleared first so that the text checked next comes from the read.
    EXPECT_TRUE(readLegacyLines(dir.filePath(QStringLiteral("missing.txt")), &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}
