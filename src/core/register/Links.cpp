/*
 * Composes and fills the live-price link texts of register securities. partsOf splits a symbol
 * into bourse and code. FinnDDELink looks up a composer by the link type's exact name and builds
 * the text from those parts. FillLinkTemplate puts the same parts, and the subject's own fields,
 * into the user-defined template that LinkTemplate reads from the file-format table.
 * LinkStringForChoice and ApplyLinkToAll take one of these two paths depending on whether the type
 * is kUserDefinedLink. ApplyLinkToAll writes every row that has a symbol inside one transaction.
 */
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

// Only the first "." splits the symbol. "OS.NHY" gives bourse "OS", code "NHY", dotted. "NHY"
// gives bourse "OS", code "NHY", not dotted. "A.B.C" gives bourse "A", code "B.C". "OS." gives an
// empty code.
SymbolParts partsOf(const QString &symbol)
{
    const qsizetype dot = symbol.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return {QStringLiteral("OS"), symbol, false};
    // mid caps the code at 15 characters; a longer code is cut short without notice.
    return {symbol.left(dot), symbol.mid(dot + 1, 15), true};
}

// The suffix or market code for a bourse; `fallback` for any bourse not listed.
QString byBourse(const QString &bourse, std::initializer_list<std::pair<const char *, const char *>> table,
                 const char *fallback)
{
    // The scan stops at the first key that equals the bourse, case-sensitively, so "os" falls
    // through to the fallback.
    for (const auto &[key, value] : table)
        if (bourse == QLatin1String(key))
            return QString::fromLatin1(value);
    return QString::fromLatin1(fallback);
}

} // namespace

const QStringList &LinkTypes()
{
    // kUserDefinedLink comes first; the rest are the composed types the list offers.
    static const QStringList types = {kUserDefinedLink,        QStringLiteral("Falcon"),  QStringLiteral("Telerate"),
                                      QStringLiteral("Reuter"), QStringLiteral("BaseLog"), QStringLiteral("EcoVision")};
    return types;
}

namespace {

// The link text of a symbol for each type the composer knows, from the symbol's parts.
struct ComposedLinkType {
    QLatin1String name;
    QString (*compose)(const SymbolParts &parts, const QString &symbol);
};

// Every composer except one uses only the code. One takes the whole symbol: "OS.NHY" gives its
// prefix + "OS.NHY" + ".OL" + its field list. So a dotted symbol keeps its bourse there in front
// of the suffix.
const ComposedLinkType kComposedLinkTypes[] = {
    {QLatin1String("Falcon"),
     [](const SymbolParts &p, const QString &) {
         return QStringLiteral("wintick|rt!") + p.code + QLatin1Char('&') + p.bourse +
                QStringLiteral(".{Last,Bid,Ask}");
     }},
    {QLatin1String("Telerate"),
     [](const SymbolParts &p, const QString &) {
         return QStringLiteral("TWINDDE|Quotes!") + p.code +
                byBourse(p.bourse, {{"OS", ".OS"}, {"SS", ".ST"}, {"CS", ".CO"}, {"LS", ".L"}, {"NS", ".N"}}, ".OS") +
                QStringLiteral(" {LAST,BID,ASK}");
     }},
    {QLatin1String("Reuter"),
     [](const SymbolParts &p, const QString &symbol) {
         return QStringLiteral("REUTER|IDN!") + symbol +
                byBourse(p.bourse, {{"OS", ".OL"}, {"SS", ".ST"}, {"CS", ".CO"}, {"LS", ".L"}, {"NS", ".N"}}, ".OL") +
                QStringLiteral(",{LAST,BID,ASK}");
     }},
    {QLatin1String("BaseLog"),
     [](const SymbolParts &p, const QString &) { return QStringLiteral("BaSeLog|{Siste,Kjøp,Salg}!") + p.code; }},
    {QLatin1String("Night Rider"),
     [](const SymbolParts &p, const QString &) {
         return QStringLiteral("KRMCDDE|INST!") + p.code + QStringLiteral(".o.QE=AK");
     }},
    {QLatin1String("EcoVision"),
     [](const SymbolParts &p, const QString &) {
         return QStringLiteral("INDEX(bm|post!") +
                byBourse(p.bourse,
                         {{"OS", "NO"}, {"SS", "SE"}, {"HS", "SU"}, {"CS", "DK"}, {"OB", "NO"}, {"SB", "SV"},
                          {"HB", "SU"}, {"CB", "DK"}},
                         "NO") +
                QStringLiteral("SH") + p.code + QStringLiteral(";1;{4,5,6})");
     }},
};

// Returns a pointer into the static table, valid for the whole run. It returns nullptr for
// kUserDefinedLink, which has no composer, and for any name not spelled exactly as in the table.
const ComposedLinkType *composedLinkType(const QString &linkType)
{
    for (const ComposedLinkType &type : kComposedLinkTypes)
        if (linkType == type.name)
            return &type;
    return nullptr;
}

} // namespace

QString FinnDDELink(const QString &symbol, const QString &linkType)
{
    const ComposedLinkType *type = composedLinkType(linkType);
    // An empty symbol, or a type with no composer, yields "" before the symbol is split.
    if (symbol.isEmpty() || !type)
        return {};
    const SymbolParts parts = partsOf(symbol);
    // A symbol that ends in "." has nothing to put in the link, so it yields "".
    if (parts.code.isEmpty())
        return {};
    return type->compose(parts, symbol);
}

// For a composed type this never returns nullopt. With an empty new symbol the caller gets "",
// which it writes over the old text.
std::optional<QString> RenamedLinkString(const QString &linkType, const QString &newSymbol)
{
    if (!composedLinkType(linkType))
        return std::nullopt;
    return FinnDDELink(newSymbol, linkType);
}

// For a symbol without a dot, <BOURSE> becomes empty, not "OS". The template "<BOURSE>:<TICKER>"
// gives ":NHY" for "NHY" and "OS:NHY" for "OS.NHY". <TICKER> and <SYMBOL> both get the code.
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

// A file whose format table lacks the column gives "" instead of a query error. Otherwise the
// template comes from the first row by rowid.
QString LinkTemplate(Database &db)
{
    if (!db.catalog().hasField(db::FileFormat::table, db::FileFormat::LinkString))
        return {};
    return TextOrEmpty(db.scalar(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid LIMIT 1")
                                     .arg(quoted(db::FileFormat::LinkString), quoted(db::FileFormat::table))));
}

// A composed type gives a string even when it is "", so choosing it can clear the link. Only a
// missing template gives nullopt.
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
    // The template is read once, before the loop, and used for every row.
    const QString linkTemplate = linkType == kUserDefinedLink ? LinkTemplate(db) : QString();
    // This returns before any transaction is opened, so nothing is written.
    if (linkType == kUserDefinedLink && linkTemplate.isEmpty())
        return 0;
    RegisterTable securities(db);
    Transaction transaction(db);
    int changed = 0;
    // A row counts as changed even when its new text equals the old one.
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
    // If setLink throws partway, this commit is never reached.
    transaction.commit();
    return changed;
}
