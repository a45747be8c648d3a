#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Checks of text that a user types or a script passes, before it reaches a field.

// Shown when a typed text holds a tab, a line break or another control character: such a
// character cannot be seen on screen, and it breaks the listings and the files the text reaches.
inline const QString kControlCharacterMessage =
    QStringLiteral("Teksten kan ikke inneholde tabulator, linjeskift eller andre kontrolltegn.");

// Control characters are C0 (tab, line feed, ESC, ...), DEL and C1.
bool HasControlCharacters(QStringView text);
qsizetype ControlCharacterCount(QStringView text);

// Whether the bytes are well-formed UTF-8: no stray or missing continuation bytes, no
// overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(QByteArrayView bytes);
