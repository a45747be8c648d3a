#include "data/TextMatch.h"

QRegularExpression WildcardPattern(const QString &pattern)
{
    QString expression;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('*'))
            expression += QStringLiteral(".*");
        else if (c == QLatin1Char('?'))
            expression += QLatin1Char('.');
        else
            expression += QRegularExpression::escape(QString(c));
    }
    // Example: "a*b" becomes anchored "a.*b", matching "axb" but not "axbc"; DotMatchesEverything
    // lets "*" and "?" match line breaks too.
    return QRegularExpression(QRegularExpression::anchoredPattern(expression),
                              QRegularExpression::DotMatchesEverythingOption);
}
