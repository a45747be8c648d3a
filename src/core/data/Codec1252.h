#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The text files of the old world (price files, broker files, EXPORT.TXT, Akelius.txt) are
// single-byte Windows-1252 with CR LF line ends.

QString fromWindows1252(const QByteArray &bytes);

// Characters outside Windows-1252 become "?" and clear *lossless.
QByteArray toWindows1252(const QString &text, bool *lossless = nullptr);

// UTF-8 when the bytes start with its byte order mark (dropped) or are valid UTF-8 with at
// least one multi-byte character; Windows-1252 otherwise.
QString decodeLegacyText(const QByteArray &bytes);

// Lines ended by CR LF, LF or a lone CR; a final line end gives no empty last line.
QStringList splitLegacyLines(const QString &text);

// The file's lines, decoded by decodeLegacyText; an empty list and *error on failure.
QStringList readLegacyLines(const QString &path, QString *error = nullptr);

// Writes the lines in Windows-1252, each ended by CR LF. The file is replaced only when all
// of it was written, so a failure never leaves half a file.
bool writeLegacyLines(const QString &path, const QStringList &lines, QString *error = nullptr);
