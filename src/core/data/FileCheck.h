#pragma once

#include <QString>

// Stamped into the header of every database file this program creates ("FYRV").
constexpr int kFyrvalApplicationId = 0x46595256;

// Reads the first bytes of an existing file without opening it as a database.
// Returns "" when the file is a database of this program (sound or damaged), otherwise
// the message that refuses it, naming the file.
QString foreignFileMessage(const QString &path);

// Whether the file starts as an Access database (Jet or ACE) does.
bool IsAccessFile(const QString &path);
// Whether the file starts as an SQLite database does, whichever program made it.
bool IsSqliteFile(const QString &path);
