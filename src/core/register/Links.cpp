#include "register/Links.h"

#include "data/Conversions.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "register/RegisterTable.h"

namespace {

// A symbol "B.C" names bourse B and code C (at most 15 characters); a symbol without "."
// is a code of bourse "OS", which the template shows as an empty bourse.
struct SymbolParts {
    QString bourse;
    QString code;
    bool dotted = false;
};

SymbolParts partsOf(const QString &symbol)
{
    const qsizetype dot = symbol.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return {QStringLiteral("OS"), symbol, false};
    return {symbol.left(dot), symbol.mid(dot + 1, 15), true};
}

// The suffix or market code for a bourse; `fallback` for any bourse not listed.
QString byBourse(const QString &bourse, std::initializer_list<std::pair<const char *, const char *>> table,
                 const char *fallback)
{
    for (const auto &[key, value] : table)
        if (bourse == QLatin1String(key))
            return QString::fromLatin1(value);
    return QString::fromLatin1(fallback);
}

} // namespace

const QStringList &LinkTypes()
{
    static const QStringList types = {kUserDefinedLink,        QStringLiteral("Falcon"),  QStringLiteral("Telerate"),
                                      QStringLiteral("Reuter"), QStringLiteral("BaseLog"), QStringLiteral("EcoVision")};
    return types;
}

QString FinnDDELink(const QString &symbol, const QString &linkType)
{
    if (symbol.isEmpty() || linkType.isEmpty())
        return {};
    const SymbolParts parts = partsOf(symbol);
    if (parts.code.isEmpty())
        return {};
    const QString &b = parts.bourse;
    const QString &c = parts.code;
    if (linkType == QLatin1String("Falcon"))
        return QStringLiteral("wintick|rt!") + c + QLatin1Char('&') + b + QStringLiteral(".{Last,Bid,Ask}");
    if (linkType == QLatin1String("Telerate"))
        return QStringLiteral("TWINDDE|Quotes!") + c +
               byBourse(b, {{"OS", ".OS"}, {"SS", ".ST"}, {"CS", ".CO"}, {"LS", ".L"}, {"NS", ".N"}}, ".OS") +
               QStringLiteral(" {LAST,BID,ASK}");
    if (linkType == QLatin1String("Reuter"))
        return QStringLiteral("REUTER|IDN!") + symbol +
               byBourse(b, {{"OS", ".OL"}, {"SS", ".ST"}, {"CS", ".CO"}, {"LS", ".L"}, {"NS", ".N"}}, ".OL") +
               QStringLiteral(",{LAST,BID,ASK}");
    if (linkType == QLatin1String("BaseLog"))
        return QStringLiteral("BaSeLog|{Siste,Kjøp,Salg}!") + c;
    if (linkType == QLatin1String("Night Rider"))
        return QStringLiteral("KRMCDDE|INST!") + c + QStringLiteral(".o.QE=AK");
    if (linkType == QLatin1String("EcoVision"))
        return QStringLiteral("INDEX(bm|post!") +
               byBourse(b,
                        {{"OS", "NO"}, {"SS", "SE"}, {"HS", "SU"}, {"CS", "DK"}, {"OB", "NO"}, {"SB", "SV"},
                         {"HB", "SU"}, {"CB", "DK"}},
                        "NO") +
               QStringLiteral("SH") + c + QStringLiteral(";1;{4,5,6})");
    return {};
}

QString FillLinkTemplate(const QString &linkTemplate, const LinkSubject &subject)
{
    const SymbolParts parts = partsOf(subject.symbol);
    QString link = linkTemplate;
    link = ReplaceFirst(link, QStringLiteral("<BOURSE>"), parts.dotted ? parts.bourse : QString());
    link = ReplaceFirst(link, QStringLiteral("<TICKER>"), parts.code);
    link = ReplaceFirst(link, QStringLiteral("<SYMBOL>"), parts.code);
    link = ReplaceFirst(link, QStringLiteral("<NAME>"), subject.name);
    link = ReplaceFirst(link, QStringLiteral("<ASSETNUMBER>"), subject.isin);
    // The register keeps no RIC code.
    link = ReplaceFirst(link, QStringLiteral("<RICCODE>"), QString());
    link = ReplaceFirst(link, QStringLiteral("<COMPANYNUMBER>"), subject.companyNumber);
    return link;
}

QString LinkTemplate(Database &db)
{
    if (!db.catalog().hasField(db::FileFormat::table, db::FileFormat::LinkString))
        return {};
    return TextOrEmpty(db.scalar(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid LIMIT 1")
                                     .arg(quoted(db::FileFormat::LinkString), quoted(db::FileFormat::table))));
}

std::optional<QString> LinkStringForChoice(Database &db, const QString &linkType, const LinkSubject &subject)
{
    if (linkType != kUserDefinedLink)
        return FinnDDELink(subject.symbol, linkType);
    const QString linkTemplate = LinkTemplate(db);
    if (linkTemplate.isEmpty())
        return std::nullopt;
    return FillLinkTemplate(linkTemplate, subject);
}

int ApplyLinkToAll(Database &db, const QString &linkType)
{
    const QString linkTemplate = linkType == kUserDefinedLink ? LinkTemplate(db) : QString();
    if (linkType == kUserDefinedLink && linkTemplate.isEmpty())
        return 0;
    RegisterTable securities(db);
    Transaction transaction(db);
    int changed = 0;
    for (const Security &security : securities.list(RegisterOrder::Table)) {
        // A row without a symbol is no security to link.
        if (security.TICKER.isEmpty())
            continue;
        const LinkSubject subject{security.TICKER, security.BESKRIVELSE, security.ISIN, security.FORETAGSNUMMER};
        securities.setLink(security.rowid, linkType,
                           linkType == kUserDefinedLink ? FillLinkTemplate(linkTemplate, subject)
                                                        : FinnDDELink(subject.symbol, linkType));
        ++changed;
    }
    transaction.commit();
    return changed;
}
