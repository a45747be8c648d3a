#pragma once

// The alphabetical order of symbols and names: code-point order, except that Æ, Ø and Å come
// right after Z in that order, and æ, ø and å right after z. A locale's collation will not do:
// it reads "AA" as "Å" and sorts "AAPL" after "ÅLF".

#include <QString>
#include <QStringView>

class Database;

// The collation every connection of the program has, for SQL that sorts in this order:
// ORDER BY "TICKER" COLLATE NORWEGIAN.
inline const QString kNorwegianCollation = QStringLiteral("NORWEGIAN");

// Negative, zero or positive as a sorts before, with or after b.
int CompareNorwegian(QStringView a, QStringView b);
inline bool NorwegianLess(QStringView a, QStringView b)
{
    return CompareNorwegian(a, b) < 0;
}

// Registers kNorwegianCollation on the connection.
void RegisterNorwegianCollation(Database &db);
