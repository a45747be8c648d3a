#pragma once

// The values the Type fields store: of lots (Aksjekjøp.Type) and of sale rows (Aksjesalg.Type).
// An empty lot type counts as an ordinary purchase.

#include <QString>
#include <QStringList>

inline const QString kTypeKjøp = QStringLiteral("Kjøp");
inline const QString kTypeSalg = QStringLiteral("Salg");
inline const QString kTypeUtbytte = QStringLiteral("Utbytte");
inline const QString kTypeJustering = QStringLiteral("Justering");
inline const QString kTypeFusjon = QStringLiteral("Fusjon");
inline const QString kTypeFisjon = QStringLiteral("Fisjon");
inline const QString kTypeEmisjon = QStringLiteral("Emisjon");
// The types of the lots and closing rows a corporate action writes.
inline const QStringList kActionTypes{kTypeJustering, kTypeFusjon, kTypeFisjon, kTypeEmisjon};

// The Transnummer_Kjøp of a dividend row: it names no lot.
inline const QString kUtbytteRad = QStringLiteral("Utbytte av aksjer");
