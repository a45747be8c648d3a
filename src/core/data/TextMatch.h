#pragma once

#include <QRegularExpression>
#include <QString>

// A seek pattern as the user writes it, "*" for any run of characters and "?" for one, as a
// regular expression; everything else matches itself. Anchored: the whole text must match.
QRegularExpression WildcardPattern(const QString &pattern);
