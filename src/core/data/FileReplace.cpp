/*
 * Writes a kept file whole through QSaveFile, which commits by renaming a temporary file into
 * place; appending is a read of the old content followed by such a replacement.
 */
#include "data/FileReplace.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

bool ReplaceFileContents(const QString &path, const QByteArray &bytes, QString *error)
{
    QFile link(path);
    // The link is removed first, so QSaveFile creates a plain file under the name instead of
    // writing to the link's target.
    if (QFileInfo(path).isSymLink() && !link.remove()) {
        if (error)
            *error = link.errorString();
        return false;
    }
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        && file.write(bytes) == bytes.size() && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

bool AppendFileContents(const QString &path, const QByteArray &bytes, QString *error)
{
    QByteArray content;
    // A link, or no file at all, counts as empty content.
    if (const QFileInfo info(path); info.exists() && !info.isSymLink()) {
        QFile existing(path);
        if (!existing.open(QIODevice::ReadOnly)) {
            if (error)
                *error = existing.errorString();
            return false;
        }
        content = existing.readAll();
    }
    return ReplaceFileContents(path, content + bytes, error);
}
