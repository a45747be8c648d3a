/*
 * Tests how quote link strings are built for securities. FinnDDELink makes a link from a symbol
 * and a link type. FillLinkTemplate fills a template's placeholders from a LinkSubject. For "User
 * Defined", LinkStringForChoice and ApplyLinkToAll use the template stored in the FileFormat
 * table's LinkString column. Securities are inserted straight into the table with the RegisterRows
 * helpers.
 */
#include "RegisterRows.h"
#include "TestFolder.h"
#include "register/Links.h"

namespace {

using namespace db::Verdipapir2;

// The price-file settings with a link template, in the field that the settings window writes.
void storeTemplate(Database &db, const QString &linkTemplate)
{
    // Adds LinkString to the FileFormat table as 255-character text. The UPDATE has no WHERE
    // clause, so every row of that table gets the template.
    FieldInfo field;
    field.name = LinkString;
    field.type = FieldType::Text;
    field.size = 255;
    db.catalog().addColumn(db::FileFormat::table, field);
    db.execute(QStringLiteral("UPDATE %1 SET %2 = ?").arg(quoted(db::FileFormat::table), quoted(LinkString)),
               {linkTemplate});
}

} // namespace

TEST(FinnDDELink, LinkTextsByType)
{
    struct Case {
        const char *symbol, *type, *link;
    };
    // A dotted symbol is split into bourse and ticker: SS gives ERIC.ST, and the unknown XX falls
    // back to OS. The 17-character ticker is cut to 15. The link is empty for User Defined,
    // Bloomberg, an empty type, an empty symbol and "OS." with nothing after the dot.
    const Case cases[] = {
        {"NHY", "Falcon", "wintick|rt!NHY&OS.{Last,Bid,Ask}"},
        {"SS.ERIC", "Telerate", "TWINDDE|Quotes!ERIC.ST {LAST,BID,ASK}"},
        {"XX.ERIC", "Telerate", "TWINDDE|Quotes!ERIC.OS {LAST,BID,ASK}"},
        {"OS.NHY", "Reuter", "REUTER|IDN!OS.NHY.OL,{LAST,BID,ASK}"},
        {"LS.BP", "Reuter", "REUTER|IDN!LS.BP.L,{LAST,BID,ASK}"},
        {"NHY", "BaseLog", "BaSeLog|{Siste,Kjøp,Salg}!NHY"},
        {"OS.NHY", "Night Rider", "KRMCDDE|INST!NHY.o.QE=AK"},
        {"SB.VOLV", "EcoVision", "INDEX(bm|post!SVSHVOLV;1;{4,5,6})"},
        {"NHY", "EcoVision", "INDEX(bm|post!NOSHNHY;1;{4,5,6})"},
        {"OS.ABCDEFGHIJKLMNOPQ", "BaseLog", "BaSeLog|{Siste,Kjøp,Salg}!ABCDEFGHIJKLMNO"},
        {"NHY", "User Defined", ""},
        {"NHY", "Bloomberg", ""},
        {"NHY", "", ""},
        {"", "Falcon", ""},
        {"OS.", "Falcon", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FinnDDELink(c.symbol, c.type), QString::fromUtf8(c.link)) << c.symbol << " " << c.type;
}

TEST(FinnDDELink, TemplateFillsEachPlaceholderOnce)
{
    const LinkSubject dotted{"OS.NHY", "Norsk Hydro", "NO0005052605", "914778271"};
    // Only the first <TICKER> is replaced; the second stays as written.
    EXPECT_EQ(FillLinkTemplate("feed|<BOURSE>!<TICKER>/<TICKER>", dotted), "feed|OS!NHY/<TICKER>");
    // <SYMBOL> gives the ticker without its bourse, and <RICCODE> has no value, so it gives an
    // empty field.
    EXPECT_EQ(FillLinkTemplate("<SYMBOL>;<NAME>;<ASSETNUMBER>;<RICCODE>;<COMPANYNUMBER>", dotted),
              "NHY;Norsk Hydro;NO0005052605;;914778271");
    // With no dot in the symbol the bourse is empty.
    EXPECT_EQ(FillLinkTemplate("[<BOURSE>]<TICKER>", LinkSubject{"NHY", {}, {}, {}}), "[]NHY");
}

TEST(FinnDDELink, ChoosingAUserDefinedTypeNeedsATemplate)
{
    TestPortfolio p;
    const LinkSubject subject{"NHY", "Norsk Hydro", {}, {}};
    EXPECT_EQ(LinkStringForChoice(p.db(), "Falcon", subject), "wintick|rt!NHY&OS.{Last,Bid,Ask}");
    // With no template stored, the user-defined choice has no link at all.
    EXPECT_EQ(LinkStringForChoice(p.db(), "User Defined", subject), std::nullopt);
    storeTemplate(p.db(), "excel|kurser!<TICKER>");
    EXPECT_EQ(LinkStringForChoice(p.db(), "User Defined", subject), "excel|kurser!NHY");
}

TEST(FinnDDELink, LinkForAllSecurities)
{
    TestPortfolio p;
    Database &db = p.db();
    insertSecurity(db, "NHY", "Norsk Hydro");
    insertSecurity(db, "SS.ERIC", "Ericsson");
    const auto links = [&] { return columnOf(db, table, LinkString); };

    EXPECT_EQ(ApplyLinkToAll(db, "Telerate"), 2);
    // The row that comes first in rowid order keeps null values and is not counted. The bare NHY
    // is given the OS bourse.
    EXPECT_EQ(links(), (QVariantList{QVariant(), "TWINDDE|Quotes!NHY.OS {LAST,BID,ASK}",
                                     "TWINDDE|Quotes!ERIC.ST {LAST,BID,ASK}"}));
    EXPECT_EQ(columnOf(db, table, LinkType), (QVariantList{QVariant(), "Telerate", "Telerate"}));

    // Without a template a user-defined link changes nothing.
    EXPECT_EQ(ApplyLinkToAll(db, "User Defined"), 0);
    EXPECT_EQ(columnOf(db, table, LinkType), (QVariantList{QVariant(), "Telerate", "Telerate"}));

    storeTemplate(db, "<BOURSE>|<TICKER>|<NAME>");
    EXPECT_EQ(ApplyLinkToAll(db, "User Defined"), 2);
    EXPECT_EQ(links(), (QVariantList{QVariant(), "|NHY|Norsk Hydro", "SS|ERIC|Ericsson"}));
    EXPECT_EQ(columnOf(db, table, LinkType), (QVariantList{QVariant(), "User Defined", "User Defined"}));
}
