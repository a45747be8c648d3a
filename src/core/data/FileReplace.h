#pragma once

// Writing a file the program keeps: through a temporary file beside it that is renamed into
// place, so the file holds either its old content or the whole new one, and never through a
// symbolic link standing under its name: a link planted in the portfolio folder would
// otherwise send the program's output anywhere. The link itself is replaced by the file.

#include <QByteArray>
#include <QString>

// Replaces the file's content with bytes; the file is readable and writable by the user alone.
// False with the reason in *error when it cannot be written.
bool ReplaceFileContents(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// Adds bytes at the end of the file (a new file when there is none, or only a link).
bool AppendFileContents(const QString &path, const QByteArray &bytes, QString *error = nullptr);
