/*
 * Tells a database file of this program apart from other files by its first 100 bytes alone,
 * without opening it through SQLite. foreignFileMessage reads the header once and checks, in turn,
 * the Access format name, the SQLite header and the application id, each failing check giving its
 * own refusal. IsAccessFile and IsSqliteFile each read the header through headerOf for a single
 * test.
 */
#include "data/FileCheck.h"

#include <QFile>

namespace {

constexpr int kHeaderSize = 100;
constexpr int kApplicationIdOffset = 68;

QByteArray headerOf(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty header, which neither test accepts.
    return file.open(QIODevice::ReadOnly) ? file.read(kHeaderSize) : QByteArray();
}

bool isAccessHeader(const QByteArray &header)
{
    const QByteArray format = header.mid(4, 15);
    return format.startsWith("Standard Jet DB") || format.startsWith("Standard ACE DB");
}

bool isSqliteHeader(const QByteArray &header)
{
    // Requiring all 100 bytes also keeps the application id, read at offsets 68 to 71, in range.
    return header.size() >= kHeaderSize && header.startsWith(QByteArrayLiteral("SQLite format 3\0"));
}

QString refusal(const QString &path, const QString &reason)
{
    return QStringLiteral("Filen %1 er ikke en database for Fyrval (%2). Filen er ikke endret.").arg(path, reason);
}

} // namespace

QString foreignFileMessage(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refusal(path, QStringLiteral("den kan ikke leses: ") + file.errorString());
    const QByteArray header = file.read(kHeaderSize);
    if (isAccessHeader(header))
        return refusal(path, QStringLiteral("den er en Access-database fra en eldre versjon; "
                                            "overfør dataene med eksport og import av tekstfil"));
    if (!isSqliteHeader(header))
        return refusal(path, QStringLiteral("ukjent filformat"));
    const auto byte = [&](int i) { return quint32(quint8(header.at(kApplicationIdOffset + i))); };
    // The four bytes are read big-endian: bytes 00 00 01 02 give 258.
    const quint32 applicationId = (byte(0) << 24) | (byte(1) << 16) | (byte(2) << 8) | byte(3);
    if (applicationId != quint32(kFyrvalApplicationId))
        return refusal(path, QStringLiteral("en SQLite-database fra et annet program"));
    return {};
}

bool IsAccessFile(const QString &path)
{
    return isAccessHeader(headerOf(path));
}

bool IsSqliteFile(const QString &path)
{
    return isSqliteHeader(headerOf(path));
}
