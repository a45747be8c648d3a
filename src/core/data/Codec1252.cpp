/*
 * Converts between QString and the single-byte Windows-1252 text of the legacy files, with
 * kHighTable serving both directions. Reading goes from readLegacyLines through decodeLegacyText,
 * which picks UTF-8 or Windows-1252, and then splitLegacyLines. Writing encodes each line with
 * toWindows1252, ends it with CR LF and hands the bytes to ReplaceFileContents.
 */
#include "data/Codec1252.h"

#include "data/FileReplace.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <optional>

namespace {

// The characters of the bytes 0x80 to 0x9F. The five bytes Windows-1252 leaves undefined
// keep their own C1 code points, so that any byte survives a round trip.
constexpr std::array<char16_t, 32> kHighTable = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Bytes below 0x80 and from 0xA0 to 0xFF share their code point; anything else is searched in the
// table, so U+20AC at index 0 gives the byte 0x80.
std::optional<char> byteOf(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (std::size_t i = 0; i < kHighTable.size(); ++i) {
        if (kHighTable[i] == c)
            return char(0x80 + i);
    }
    return std::nullopt;
}

// Pure ASCII reads alike in both encodings, so a file without any high byte never goes through the
// UTF-8 decoder.
bool hasMultiByte(const QByteArray &bytes)
{
    return std::any_of(bytes.begin(), bytes.end(), [](char b) { return (uchar(b) & 0x80) != 0; });
}

} // namespace

QString fromWindows1252(const QByteArray &bytes)
{
    // Each byte yields exactly one UTF-16 unit, so the string is sized to the byte count and every
    // slot is written below.
    QString text(bytes.size(), Qt::Uninitialized);
    // Straight through the buffers: files of many megabytes pass here.
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    const uchar *in = reinterpret_cast<const uchar *>(bytes.constData());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar b = in[i];
        // For example, 0x80 becomes kHighTable[0], U+20AC, while 0x41 stays 'A' and 0xE5 stays
        // U+00E5.
        out[i] = b >= 0x80 && b < 0xA0 ? kHighTable[b - 0x80] : char16_t(b);
    }
    return text;
}

QByteArray toWindows1252(const QString &text, bool *lossless)
{
    if (lossless)
        *lossless = true;
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A character with no Windows-1252 byte gets "?" below, and it marks the result as lossy.
        if (const std::optional<char> b = byteOf(c.unicode())) {
            bytes += *b;
            continue;
        }
        bytes += '?';
        if (lossless)
            *lossless = false;
        // A character beyond the basic plane is one "?", not two.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    }
    return bytes;
}

QString decodeLegacyText(const QByteArray &bytes)
{
    static const QByteArray bom("\xEF\xBB\xBF");
    if (bytes.startsWith(bom))
        return QString::fromUtf8(bytes.mid(bom.size()));
    if (hasMultiByte(bytes)) {
        // Any invalid sequence sets hasError, and the bytes are then read as Windows-1252 instead.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8.decode(bytes);
        if (!utf8.hasError())
            return text;
    }
    return fromWindows1252(bytes);
}

QStringList splitLegacyLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        // The text before the line end becomes a line, so two ends in a row give an empty line
        // between them.
        lines += text.mid(start, i - start);
        // CR LF is consumed as one line end, while a lone CR or a lone LF each end a line.
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // Only text after the last line end adds a line, so an empty text gives an empty list.
    if (start < text.size())
        lines += text.mid(start);
    return lines;
}

QStringList readLegacyLines(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return {};
    }
    return splitLegacyLines(decodeLegacyText(file.readAll()));
}

bool writeLegacyLines(const QString &path, const QStringList &lines, QString *error)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += toWindows1252(line) + "\r\n";
    return ReplaceFileContents(path, bytes, error);
}
