/*
 * Tests turn report criteria into SQL, into the text shown to the user, into problems, and read
 * them from a tab-separated text file. The criteria hold up to three condition rows joined by
 * And/Or connectors, an optional deselect and up to three sort levels. LotsPortfolio runs each
 * generated condition and order against four stored lots, so most expectations are the lot numbers
 * selected, in order. CriteriaToSql returns a condition with ? placeholders, the values bound to
 * them and an ORDER BY text. Criteria that CheckCriteria refuses make both CriteriaToSql and
 * CriteriaSelectionText throw CriteriaError.
 */
#include "PortfolioBuilder.h"
#include "TestFolder.h"
#include "data/Conversions.h"
#include "data/Schema.h"
#include "reports/Criteria.h"
#include "settings/Settings.h"

namespace {

// Fixes the day that dates without a year are read against, so "3.5" becomes 03.05.2003 in every
// test.
const QDate kToday(2003, 8, 15);
// Reads "12,5" as 12.5 and shows numbers with a decimal comma and no grouping, as in "(Antall <=
// -1000)".
const Notation kNorwegian = Notation::norwegian();

namespace lot = db::Aksjekjøp;

// Four lots: K1 NHY 100, K2 ORK 200, K3 NHY 300, K4 STB 50 at 12,5.
struct LotsPortfolio : TestPortfolio {
    // The lots are inserted K1 to K4 in this order, so rowid order, which select falls back on, is
    // K1 K2 K3 K4.
    LotsPortfolio()
    {
        PortfolioBuilder(*session)
            .security(QStringLiteral("NHY"))
            .security(QStringLiteral("ORK"))
            .security(QStringLiteral("STB"))
            .buy(QStringLiteral("K1"), QStringLiteral("NHY"), QStringLiteral("01.01.2003"), QStringLiteral("100"),
                 QStringLiteral("10"))
            .buy(QStringLiteral("K2"), QStringLiteral("ORK"), QStringLiteral("15.03.2003"), QStringLiteral("200"),
                 QStringLiteral("20"))
            .buy(QStringLiteral("K3"), QStringLiteral("NHY"), QStringLiteral("03.05.2003"), QStringLiteral("300"),
                 QStringLiteral("30"))
            .buy(QStringLiteral("K4"), QStringLiteral("STB"), QStringLiteral("10.06.2003"), QStringLiteral("50"),
                 QStringLiteral("12,5"));
    }

    // The lot numbers the criteria select, in the criteria's order (else table order); the blank
    // row every table keeps is left out.
    QStringList select(const ReportCriteria &criteria)
    {
        // Only the condition, values and order are taken; the query around them is built here as a
        // report would build it.
        const CriteriaSql sql = CriteriaToSql(criteria, kToday, kNorwegian);
        // Each placeholder needs exactly one bound value; a mismatch would shift values onto the
        // wrong comparisons.
        EXPECT_EQ(sql.condition.count(QLatin1Char('?')), sql.values.size()) << sql.condition.toStdString();
        QString text = QStringLiteral("SELECT %1 FROM %2").arg(quoted(lot::Transnummer), quoted(lot::table));
        if (!sql.condition.isEmpty())
            text += QStringLiteral(" WHERE ") + sql.condition;
        // Without a sort the rowid keeps the result order fixed, so expected lists can be compared
        // as strings.
        text += QStringLiteral(" ORDER BY ") + (sql.orderBy.isEmpty() ? QStringLiteral("rowid") : sql.orderBy);
        // The values go in as bound parameters, never spliced into the text, which the injection
        // test relies on.
        const ResultSet rows = db().query(text, sql.values);
        QStringList numbers;
        // Rows whose lot number reads as empty text are dropped, so only real lots appear in the
        // list.
        for (int i = 0; i < rows.count(); ++i)
            if (const QString number = TextOrEmpty(rows.row(i).values.at(0)); !number.isEmpty())
                numbers << number;
        return numbers;
    }
};

// Rows passed as {} stay empty and take no part; the connectors default to And and the criteria
// select rather than deselect.
ReportCriteria onLots(std::array<CriteriaRow, 3> rows,
                      std::array<CriteriaConnector, 2> connectors = {CriteriaConnector::And, CriteriaConnector::And},
                      bool select = true)
{
    return ReportCriteria{.table = lot::table, .rows = rows, .connectors = connectors, .select = select, .sort = {}};
}

// Values are converted from UTF-8 so that Norwegian letters and the « » quotes in the cases
// survive.
CriteriaRow row(const QString &field, const char *comparison, const char *value)
{
    return {field, QString::fromUtf8(comparison), QString::fromUtf8(value)};
}

// An empty selection joins to "", so a case expecting no lots writes "".
QString numbers(const QStringList &list)
{
    return list.join(QLatin1Char(' '));
}

} // namespace

TEST(CriteriaCatalogue, OffersTheTablesOfTheBooksWithTheFieldsAndTypesOfTheFile)
{
    TestPortfolio p;
    QStringList offered;
    for (const CriteriaTableFields &table : CriteriaTables())
        offered << table.name;
    // The order of the offered tables is part of what is checked, not just which tables are there.
    EXPECT_EQ(offered, QStringList({db::Verdipapir2::table, db::AksjeTyper::table, lot::table,
                                    db::Aksjesalg::table, db::FasteData::table, db::Transaksjon::table,
                                    db::FileFormat::table}));
    // The event journal, the pending table and the KjøpOgSalg view are held back, and
    // CheckCriteria refuses them by name.
    EXPECT_FALSE(FindCriteriaTable(db::HendelsesJournal::table));
    EXPECT_FALSE(FindCriteriaTable(db::VentendeKursflytting::table));
    EXPECT_FALSE(FindCriteriaTable(db::KjøpOgSalg::view));

    // What is offered is what a new portfolio file holds, so every offered field can be queried.
    for (const CriteriaTableFields &table : CriteriaTables()) {
        QStringList inFile, inCatalogue;
        // Each field is written as name and type number, so a field with the right name but
        // another type, or in another order, fails the comparison.
        for (const FieldInfo &field : p.db().catalog().fields(table.name))
            inFile << QStringLiteral("%1:%2").arg(field.name).arg(int(field.type));
        for (const CriteriaField &field : table.fields)
            inCatalogue << QStringLiteral("%1:%2").arg(field.name).arg(int(field.type));
        EXPECT_EQ(inCatalogue, inFile) << table.name.toStdString();
    }
}

TEST(CriteriaCatalogue, NamesAreFoundWithoutRegardToCase)
{
    // A name in any case finds the table, and table->name gives back the catalogue spelling.
    const CriteriaTableFields *table = FindCriteriaTable(lot::table.toUpper());
    ASSERT_TRUE(table);
    EXPECT_EQ(table->name, lot::table);
    ASSERT_TRUE(table->field(lot::OriginalKjøpsdato.toLower()));
    EXPECT_EQ(table->field(lot::OriginalKjøpsdato.toLower())->name, lot::OriginalKjøpsdato);
    EXPECT_EQ(table->field(lot::Rest)->type, FieldType::Double);
    // A field of another table is not found, even though both tables belong to the same file.
    EXPECT_FALSE(table->field(db::Aksjesalg::Transnummer_Kjøp));
}

TEST(CriteriaOperators, TheFixedListInTheWindowsOrder)
{
    // The list is exact, including "Like" spelled with one capital; the operator problem message
    // names them in this same order.
    EXPECT_EQ(CriteriaOperators(), QStringList({"=", ">", "<", ">=", "<=", "<>", "Like"}));
}

TEST(CriteriaSql, EachOperatorSelectsFromTheBooks)
{
    LotsPortfolio p;
    struct Case {
        QString field;
        const char *comparison;
        const char *value;
        const char *selected;
    };
    // Each case fills only row 1. Texts compare without regard to case; numbers and dates compare
    // by value. For example, Antall > 100 selects K2 (200) and K3 (300) but not K1 (exactly 100).
    // "150303" reads as 15.03.2003, so Dato < it leaves only K1 (01.01.2003). In a Like pattern
    // only * and ? are wildcards, so "K_", "%" and "K\*" match no lot number.
    const Case cases[] = {
        {lot::Ticker, "=", "NHY", "K1 K3"},
        {lot::Ticker, "=", "nhy", "K1 K3"},  // texts compare without regard to case
        {lot::Ticker, "<>", "NHY", "K2 K4"},
        {lot::Ticker, ">", "ORK", "K4"},
        {lot::Antall, ">", "100", "K2 K3"},
        {lot::Antall, "<", "100", "K4"},
        {lot::Antall, ">=", "200", "K2 K3"},
        {lot::Antall, "<=", "100", "K1 K4"},
        {lot::Kurs, "=", "12,5", "K4"},
        {lot::Kurs, "=", "12.5", "K4"},
        {lot::Kurs, "<>", "12,5", "K1 K2 K3"},
        {lot::Dato, ">", "03.05.2003", "K4"},
        {lot::Dato, ">=", "3.5", "K3 K4"},  // this year's 3 May
        {lot::Dato, "=", "2003-03-15", "K2"},
        {lot::Dato, "<", "150303", "K1"},
        {lot::Ticker, "Like", "N*", "K1 K3"},
        {lot::Ticker, "like", "?RK", "K2"},
        {lot::Ticker, "Like", "*", "K1 K2 K3 K4"},
        // SQLite's own wildcards are plain characters in a Like pattern.
        {lot::Transnummer, "Like", "K_", ""},
        {lot::Transnummer, "Like", "%", ""},
        {lot::Transnummer, "Like", "K\\*", ""},
    };
    for (const Case &c : cases) {
        // The failure message names field, operator and value, since the loop hides which case
        // failed.
        EXPECT_EQ(numbers(p.select(onLots({row(c.field, c.comparison, c.value), {}, {}}))), c.selected)
            << c.field.toStdString() << ' ' << c.comparison << ' ' << c.value;
    }
}

TEST(CriteriaSql, ConnectorsDeselectAndGapsGiveOneValidCondition)
{
    LotsPortfolio p;
    using C = CriteriaConnector;
    const CriteriaRow nhy = row(lot::Ticker, "=", "NHY");
    const CriteriaRow ork = row(lot::Ticker, "=", "ORK");
    const CriteriaRow over200 = row(lot::Antall, ">", "200");
    const CriteriaRow under100 = row(lot::Antall, "<", "100");
    struct Case {
        ReportCriteria criteria;
        const char *shown;
        const char *selected;
    };
    // Connectors group from the right: a second Or puts rows 2 and 3 in parentheses, so row 1's
    // connector applies to both together. Or followed by And needs no parentheses, because SQL's
    // AND already binds rows 2 and 3 first. So ORK OR NHY AND Antall > 200 selects K2 and K3.
    // Deselect wraps the whole condition in NOT: NHY AND Antall > 100 is only K3 (300), so
    // deselecting it leaves K1 K2 K4. Empty rows are skipped, and the connector above the next
    // filled row is the one that joins it.
    const Case cases[] = {
        {onLots({nhy, {}, {}}), "(Ticker = 'NHY')", "K1 K3"},
        {onLots({nhy, row(lot::Antall, ">", "100"), {}}, {C::And, C::And}, false),
         "(NOT (Ticker = 'NHY' AND Antall > 100))", "K1 K2 K4"},
        {onLots({nhy, over200, ork}, {C::And, C::Or}), "(Ticker = 'NHY' AND (Antall > 200 OR Ticker = 'ORK'))",
         "K3"},
        {onLots({ork, nhy, over200}, {C::Or, C::And}), "(Ticker = 'ORK' OR Ticker = 'NHY' AND Antall > 200)",
         "K2 K3"},
        {onLots({ork, over200, nhy}, {C::Or, C::Or}), "(Ticker = 'ORK' OR (Antall > 200 OR Ticker = 'NHY'))",
         "K1 K2 K3"},
        {onLots({nhy, ork, over200}, {C::And, C::And}, false),
         "(NOT (Ticker = 'NHY' AND Ticker = 'ORK' AND Antall > 200))", "K1 K2 K3 K4"},
        // Row 1 empty: the filled rows alone, joined by the connector between them.
        {onLots({CriteriaRow{}, ork, under100}, {C::And, C::Or}), "(Ticker = 'ORK' OR Antall < 100)", "K2 K4"},
        // Row 2 empty: row 3 joins row 1 by the connector right above it.
        {onLots({ork, {}, under100}, {C::And, C::Or}), "(Ticker = 'ORK' OR Antall < 100)", "K2 K4"},
        {onLots({ork, {}, under100}, {C::Or, C::And}), "(Ticker = 'ORK' AND Antall < 100)", ""},
        {onLots({CriteriaRow{}, {}, under100}, {C::Or, C::Or}, false), "(NOT (Antall < 100))", "K1 K2 K3"},
        // A row without a field takes no part, whatever else it holds.
        {onLots({CriteriaRow{QString(), "=", "NHY"}, {}, {}}), "", "K1 K2 K3 K4"},
    };
    for (const Case &c : cases) {
        // The shown text writes values inline in single quotes, while the SQL binds them; both
        // must describe the same condition.
        EXPECT_EQ(CriteriaSelectionText(c.criteria, kToday, kNorwegian), c.shown);
        EXPECT_EQ(numbers(p.select(c.criteria)), c.selected) << c.shown;
    }
    // With no filled row there is no condition and nothing to bind, so select leaves out the WHERE
    // clause.
    EXPECT_TRUE(CriteriaToSql(onLots({}), kToday, kNorwegian).condition.isEmpty());
    EXPECT_TRUE(CriteriaToSql(onLots({}), kToday, kNorwegian).values.isEmpty());
}

TEST(CriteriaSql, ValuesAreBoundSoInjectedTextMatchesNothingAndDropsNothing)
{
    LotsPortfolio p;
    // Each text is tried as a value with = and Like on two text fields, and with <> on Ticker.
    const char *attempts[] = {
        "'; DROP TABLE Aksjekjøp; --",
        "NHY' OR '1'='1",
        "NHY\" OR \"1\"=\"1",
        "') OR 1=1 --",
        "*' OR ''='",
    };
    // Counted before the attempts, so a lost row or a dropped table shows up afterwards.
    const int lotsBefore = p.db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(quoted(lot::table))).toInt();
    for (const char *attempt : attempts) {
        // Bound as plain text, no attempt equals or matches any stored ticker or reference, so
        // nothing is selected.
        for (const char *comparison : {"=", "Like"})
            for (const QString &field : {lot::Ticker, lot::Referanse})
                EXPECT_TRUE(p.select(onLots({row(field, comparison, attempt), {}, {}})).isEmpty())
                    << attempt << ' ' << comparison;
        // Since no ticker equals the text, <> selects all four lots.
        EXPECT_EQ(numbers(p.select(onLots({row(lot::Ticker, "<>", attempt), {}, {}}))), "K1 K2 K3 K4") << attempt;
    }
    EXPECT_TRUE(p.db().catalog().hasTable(lot::table));
    EXPECT_EQ(p.db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(quoted(lot::table))).toInt(), lotsBefore);

    // A stored value holding quotes is found by typing it as it is.
    p.db().execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = 'K2'")
                       .arg(quoted(lot::table), quoted(lot::Referanse), quoted(lot::Transnummer)),
                   {QStringLiteral("'; DROP TABLE x; --")});
    // The stored value is found typed as-is and in another case ("drop table X" against "DROP
    // TABLE x"), because text compares without regard to case.
    EXPECT_EQ(numbers(p.select(onLots({row(lot::Referanse, "=", "'; drop table X; --"), {}, {}}))), "K2");
    // The trailing * is the only wildcard; the quote and semicolon in the pattern match
    // themselves.
    EXPECT_EQ(numbers(p.select(onLots({row(lot::Referanse, "Like", "'; DROP*"), {}, {}}))), "K2");
}

TEST(CriteriaSql, SortLevelsInOrderSkippingEmptyOnes)
{
    LotsPortfolio p;
    ReportCriteria criteria = onLots({});
    // The empty middle level is skipped, and "ANTALL" resolves to the catalogue's "Antall". True
    // means descending, so Ticker orders STB, ORK, NHY, NHY, and the two NHY lots are ordered by
    // Antall ascending: K1 (100) before K3 (300).
    criteria.sort = {CriteriaSort{lot::Ticker, true}, CriteriaSort{}, CriteriaSort{lot::Antall.toUpper(), false}};
    EXPECT_EQ(CriteriaToSql(criteria, kToday, kNorwegian).orderBy,
              R"("Ticker" COLLATE NORWEGIAN DESC, "Antall" ASC)");
    EXPECT_EQ(numbers(p.select(criteria)), "K4 K2 K1 K3");

    // A single level in the second slot still sorts: Dato descending gives K4 (10.06), K3 (03.05),
    // K2 (15.03), K1 (01.01).
    criteria.sort = {CriteriaSort{}, CriteriaSort{lot::Dato, true}, CriteriaSort{}};
    EXPECT_EQ(numbers(p.select(criteria)), "K4 K3 K2 K1");
    // A sort alone counts as sort but not as condition.
    EXPECT_TRUE(criteria.hasSort());
    EXPECT_FALSE(criteria.hasCondition());

    criteria.sort = {};
    EXPECT_FALSE(criteria.hasSort());
    EXPECT_TRUE(CriteriaToSql(criteria, kToday, kNorwegian).orderBy.isEmpty());
}

TEST(CriteriaSql, AQualifierKeepsFieldsApartInAJoin)
{
    LotsPortfolio p;
    ReportCriteria criteria = onLots({row(lot::Ticker, "=", "NHY"), {}, {}});
    criteria.sort[0] = {lot::Antall, true};
    // The last argument qualifies every field with the lot table, in the condition and in the
    // order.
    const CriteriaSql sql = CriteriaToSql(criteria, kToday, kNorwegian, lot::table);
    // Both tables have a field Ticker: unqualified it would be ambiguous.
    const ResultSet rows = p.db().query(QStringLiteral("SELECT %1.%2 FROM %1 LEFT JOIN %3 ON %1.%4 = %3.%5 WHERE %6 "
                                                       "ORDER BY %7")
                                            .arg(quoted(lot::table), quoted(lot::Transnummer),
                                                 quoted(db::Verdipapir2::table), quoted(lot::Ticker),
                                                 quoted(db::Verdipapir2::TICKER), sql.condition, sql.orderBy),
                                        sql.values);
    // NHY lots ordered by Antall descending: K3 (300), then K1 (100).
    ASSERT_EQ(rows.count(), 2);
    EXPECT_EQ(rows.row(0).values.at(0).toString(), "K3");
    EXPECT_EQ(rows.row(1).values.at(0).toString(), "K1");
}

TEST(CriteriaCheck, RefusesWhatCannotBeUsedWithAClearMessageAndItsPlace)
{
    using Place = CriteriaProblem::Place;
    const QString settings = db::FasteData::table;
    struct Case {
        QString table;
        std::array<CriteriaRow, 3> rows;
        QString sortField;
        Place place;
        int row;
        const char *message;
    };
    // Each case gives where the problem is and the zero-based row. Sort problems report row 1
    // because the loop puts the sort field in the second level. Table problems report row 0. An
    // empty value is not a number or a date. 40000 is outside the 16-bit range that UtskriftPrSide
    // allows. Operators are matched whole, so "LIKE%" is refused although "like" is accepted. A
    // field name with quotes added is simply an unknown field.
    const Case cases[] = {
        {lot::table, {row(lot::Antall, "=", "abc"), {}, {}}, {}, Place::Value, 0, "Antall må være et tall"},
        {lot::table, {CriteriaRow{}, row(lot::Antall, ">", ""), {}}, {}, Place::Value, 1, "Antall må være et tall"},
        {lot::table, {row(lot::Dato, ">", "31.02.2003"), {}, {}}, {}, Place::Value, 0, "Dato må være en gyldig dato"},
        {lot::table, {CriteriaRow{}, {}, row(lot::Dato, "=", "i går")}, {}, Place::Value, 2, "Dato må være en gyldig dato"},
        {lot::table, {row(lot::Dato, "=", "")}, {}, Place::Value, 0, "Dato må være en gyldig dato"},
        {settings, {row(db::FasteData::UtskriftPrSide, "=", "12,5"), {}, {}}, {}, Place::Value, 0,
         "UtskriftPrSide må være et heltall fra -32768 til 32767"},
        {settings, {row(db::FasteData::UtskriftPrSide, "=", "40000"), {}, {}}, {}, Place::Value, 0,
         "UtskriftPrSide må være et heltall fra -32768 til 32767"},
        {settings, {row(db::FasteData::DelOrd, "=", "kanskje"), {}, {}}, {}, Place::Value, 0,
         "DelOrd må være Ja eller Nei"},
        {lot::table, {row(lot::Antall, "Like", "1*"), {}, {}}, {}, Place::Operator, 0,
         "Like kan bare brukes på tekstfelt, og Antall er ikke et tekstfelt"},
        {lot::table, {row(lot::Ticker, "LIKE%", "N"), {}, {}}, {}, Place::Operator, 0,
         "«LIKE%» er ingen operator. Velg en av =, >, <, >=, <=, <> og Like"},
        {lot::table, {row(lot::Ticker, "= 1 OR 1=1 --", "N"), {}, {}}, {}, Place::Operator, 0,
         "«= 1 OR 1=1 --» er ingen operator. Velg en av =, >, <, >=, <=, <> og Like"},
        {lot::table, {CriteriaRow{}, row(lot::Ticker, "", "N"), {}}, {}, Place::Operator, 1,
         "«» er ingen operator. Velg en av =, >, <, >=, <=, <> og Like"},
        {lot::table, {CriteriaRow{}, row(QStringLiteral("Kjøper"), "=", "N"), {}}, {}, Place::Field, 1,
         "Tabellen Aksjekjøp har ikke feltet Kjøper"},
        {lot::table, {row(lot::Ticker + QStringLiteral("\" OR 1=1 --"), "=", "N"), {}, {}}, {}, Place::Field, 0,
         "Tabellen Aksjekjøp har ikke feltet Ticker\" OR 1=1 --"},
        {lot::table, {row(db::Aksjesalg::Kjøpskurs, "=", "1"), {}, {}}, {}, Place::Field, 0,
         "Tabellen Aksjekjøp har ikke feltet Kjøpskurs"},
        {lot::table, {}, QStringLiteral("Rekkefølge"), Place::Sort, 1,
         "Tabellen Aksjekjøp har ikke feltet Rekkefølge"},
        {db::HendelsesJournal::table, {row(db::HendelsesJournal::Ticker, "=", "N"), {}, {}}, {}, Place::Table, 0,
         "Tabellen HendelsesJournal kan ikke brukes i et utvalg"},
        {db::KjøpOgSalg::view, {}, {}, Place::Table, 0, "Tabellen KjøpOgSalg kan ikke brukes i et utvalg"},
        {lot::table + QStringLiteral("; DROP TABLE x"), {}, {}, Place::Table, 0,
         "Tabellen Aksjekjøp; DROP TABLE x kan ikke brukes i et utvalg"},
        {QString(), {row(lot::Ticker, "=", "N"), {}, {}}, {}, Place::Table, 0, "Velg tabellen utvalget gjelder"},
        {QString(), {}, lot::Ticker, Place::Table, 0, "Velg tabellen utvalget gjelder"},
    };
    for (const Case &c : cases) {
        // Connectors are left as {} here; the rows and the table alone decide what is refused.
        ReportCriteria criteria{.table = c.table, .rows = c.rows, .connectors = {}, .select = true, .sort = {}};
        // Empty in most cases, so the second sort level then takes no part.
        criteria.sort[1].field = c.sortField;
        const auto problem = CheckCriteria(criteria, kToday, kNorwegian);
        ASSERT_TRUE(problem) << c.message;
        EXPECT_EQ(problem->message, QString::fromUtf8(c.message));
        EXPECT_EQ(problem->place, c.place) << c.message;
        EXPECT_EQ(problem->row, c.row) << c.message;
        // Refused criteria must never yield SQL; the error thrown carries the same message that
        // CheckCriteria gave.
        try {
            CriteriaToSql(criteria, kToday, kNorwegian);
            ADD_FAILURE() << "no SQL from refused criteria: " << c.message;
        } catch (const CriteriaError &error) {
            EXPECT_EQ(error.problem().message, problem->message);
        }
        EXPECT_THROW(CriteriaSelectionText(criteria, kToday, kNorwegian), CriteriaError);
    }
    // Default criteria, with no table, rows or sort, are not a problem, so an unused selection
    // passes.
    EXPECT_FALSE(CheckCriteria(ReportCriteria{}, kToday, kNorwegian));
}

TEST(CriteriaSelectionText, ShowsValuesAsTheUserReadsThemWithTheCataloguesNames)
{
    const QString settings = db::FasteData::table;
    struct Case {
        QString table;
        CriteriaRow row;
        const char *shown;
    };
    // Shown values are normalised: "12.50" becomes 12,5, "-1 000" loses its grouping, and "3.5"
    // becomes 03.05.2003 by kToday's year. A lower-case field or operator is shown in the
    // catalogue's spelling. Text goes in single quotes with no doubling, so O'Neil shows as typed.
    // Yes/no values "ja" and "-1" both show as Ja, and "0" as Nei.
    const Case cases[] = {
        {lot::table, row(lot::Kurs, ">", "12.50"), "(Kurs > 12,5)"},
        {lot::table, row(lot::Antall, "<=", "-1 000"), "(Antall <= -1000)"},
        {lot::table, row(lot::Dato, ">", "3.5"), "(Dato > 03.05.2003)"},
        {lot::table, row(lot::Dato, "=", "2003-05-03"), "(Dato = 03.05.2003)"},
        {lot::table, row(lot::Ticker.toLower(), "like", "n*"), "(Ticker Like 'n*')"},
        {lot::table.toUpper(), row(lot::Referanse, "<>", ""), "(Referanse <> '')"},
        {lot::table, row(lot::Referanse, "=", "O'Neil"), "(Referanse = 'O'Neil')"},
        {settings, row(db::FasteData::DelOrd, "=", "ja"), "(DelOrd = Ja)"},
        {settings, row(db::FasteData::DelOrd, "<>", "-1"), "(DelOrd <> Ja)"},
        {settings, row(db::FasteData::AutomatiskSalg, "=", "0"), "(AutomatiskSalg = Nei)"},
        {settings, row(db::FasteData::UtskriftPrSide, ">", "3"), "(UtskriftPrSide > 3)"},
    };
    for (const Case &c : cases) {
        const ReportCriteria criteria{.table = c.table, .rows = {c.row, {}, {}}, .connectors = {}, .select = true,
                                      .sort = {}};
        EXPECT_EQ(CriteriaSelectionText(criteria, kToday, kNorwegian), QString::fromUtf8(c.shown));
    }
}

TEST(CriteriaSql, YesNoAndWholeNumbersAreBoundAsStored)
{
    TestPortfolio p;
    const QString settings = db::FasteData::table;
    // The UPDATE has no WHERE, so every settings row gets DelOrd 1, AutomatiskSalg 0 and
    // UtskriftPrSide 40.
    p.db().execute(QStringLiteral("UPDATE %1 SET %2 = 1, %3 = 0, %4 = 40")
                       .arg(quoted(settings), quoted(db::FasteData::DelOrd), quoted(db::FasteData::AutomatiskSalg),
                            quoted(db::FasteData::UtskriftPrSide)));
    // Counting the rows lets each case expect either all of them or none.
    const int rows = p.db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(quoted(settings))).toInt();
    struct Case {
        CriteriaRow row;
        bool all;  // every row of the table, else none
    };
    // "Ja" and "True" both bind as the stored 1, and "Nei" as 0. UtskriftPrSide binds as a whole
    // number, so 40 >= 40 holds and 40 > 40 does not.
    const Case cases[] = {
        {row(db::FasteData::DelOrd, "=", "Ja"), true},
        {row(db::FasteData::DelOrd, "=", "Nei"), false},
        {row(db::FasteData::DelOrd, "=", "True"), true},
        {row(db::FasteData::AutomatiskSalg, "=", "Nei"), true},
        {row(db::FasteData::UtskriftPrSide, ">=", "40"), true},
        {row(db::FasteData::UtskriftPrSide, ">", "40"), false},
    };
    for (const Case &c : cases) {
        const ReportCriteria criteria{.table = settings, .rows = {c.row, {}, {}}, .connectors = {}, .select = true,
                                      .sort = {}};
        const CriteriaSql sql = CriteriaToSql(criteria, kToday, kNorwegian);
        // The condition is used unqualified on the settings table and its values are bound as
        // given.
        EXPECT_EQ(p.db()
                      .scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(quoted(settings), sql.condition),
                              sql.values)
                      .toInt(),
                  c.all ? rows : 0)
            << c.row.field.toStdString() << ' ' << c.row.value.toStdString();
    }
}

TEST(CriteriaFile, ReadsConditionsConnectorsDeselectAndSortLevels)
{
    // CRLF and LF endings are mixed, and a comment line and a blank line are skipped. The first
    // line names the table in capitals, and connectors and operators come in any case. DESELECT
    // stands alone, and a sort line without a direction means ascending.
    const QString text = QStringLiteral("# Utvalg for rapportene\r\n"
                                        "%1\tTicker\t=\tNHY\tand\r\n"
                                        "\r\n"
                                        "%1\tantall\t>\t1 000,5\tOr\r\n"
                                        "%2\tDato\tlike\t \n"
                                        "DESELECT\n"
                                        "sort\t%1\tDato\tDESC\n"
                                        "sort\t%1\tTicker\n")
                             .arg(lot::table.toUpper(), lot::table);
    // The third condition is refused (Like on a date), so check the rest without it first.
    EXPECT_THROW(ReadCriteriaText(text, kToday, kNorwegian), CriteriaError);

    // Swaps the refused Like on a date for Like on a text field, keeping every other line.
    const QString good =
        QString(text).replace(QStringLiteral("Dato\tlike\t \n"), QStringLiteral("Referanse\tlike\t \n"));
    const ReportCriteria criteria = ReadCriteriaText(good, kToday, kNorwegian);
    EXPECT_EQ(criteria.table, lot::table);
    // Rows keep field, operator and value as written: "antall" stays lower case and "1 000,5"
    // keeps its grouping until shown or turned into SQL.
    EXPECT_EQ(criteria.rows[0], (CriteriaRow{lot::Ticker, "=", "NHY"}));
    EXPECT_EQ(criteria.rows[1], (CriteriaRow{lot::Antall.toLower(), ">", "1 000,5"}));
    // A value of one space is kept, not trimmed away.
    EXPECT_EQ(criteria.rows[2], (CriteriaRow{lot::Referanse, "like", " "}));
    EXPECT_EQ(criteria.connectors[0], CriteriaConnector::And);
    EXPECT_EQ(criteria.connectors[1], CriteriaConnector::Or);
    EXPECT_FALSE(criteria.select);
    // True marks the DESC level.
    EXPECT_EQ(criteria.sort[0], (CriteriaSort{lot::Dato, true}));
    EXPECT_EQ(criteria.sort[1], (CriteriaSort{lot::Ticker, false}));
    EXPECT_TRUE(criteria.sort[2].field.isEmpty());
    // Or after And puts rows 2 and 3 in parentheses, and deselect wraps everything in NOT.
    EXPECT_EQ(CriteriaSelectionText(criteria, kToday, kNorwegian),
              "(NOT (Ticker = 'NHY' AND (Antall > 1000,5 OR Referanse Like ' ')))");

    // Sort levels alone, and an empty file: no criteria.
    EXPECT_EQ(ReadCriteriaText(QStringLiteral("sort\t%1\tTicker\tasc\n").arg(lot::table), kToday, kNorwegian).sort[0],
              (CriteriaSort{lot::Ticker, false}));
    // A file of only blank and comment lines reads as default criteria, which compare equal to
    // ReportCriteria{}.
    EXPECT_EQ(ReadCriteriaText(QStringLiteral("\n# nothing\n"), kToday, kNorwegian), ReportCriteria{});
}

TEST(CriteriaFile, TheReadmesExampleSelectsFromTheBooks)
{
    LotsPortfolio p;
    const QString text = QStringLiteral("# Lots of ORK, and lots of NHY over 100 shares; newest first\n"
                                        "%1\t%2\t=\tORK\tOr\n"
                                        "%1\t%2\t=\tNHY\tAnd\n"
                                        "%1\t%3\t>\t100\n"
                                        "sort\t%1\t%4\tdesc\n")
                             .arg(lot::table, lot::Ticker, lot::Antall, lot::Dato);
    // ORK Or (NHY And Antall > 100) selects K2 and K3 (300); K1 holds exactly 100. Dato descending
    // puts K3 (03.05) before K2 (15.03).
    EXPECT_EQ(numbers(p.select(ReadCriteriaText(text, kToday, kNorwegian))), "K3 K2");
}

TEST(CriteriaFile, RefusesABadLineNamingIt)
{
    const QString t = lot::table;
    struct Case {
        QString text;
        const char *message;
    };
    // Line numbers count comment and blank lines too, as in "Linje 3" after two empty lines. Every
    // criterion line but the last needs a connector, and the last must have none. A fourth
    // criterion or fourth sort line is refused. The first line, a sort line too, fixes the table
    // for all later lines. Field, value and operator problems carry CheckCriteria's message after
    // the line number.
    const Case cases[] = {
        {QStringLiteral("%1\tTicker\t=\n").arg(t),
         "Linje 1: ventet TABELL, FELT, OPERATOR, VERDI og eventuelt And eller Or, skilt av tabulator"},
        {QStringLiteral("%1 Ticker = NHY\n").arg(t),
         "Linje 1: ventet TABELL, FELT, OPERATOR, VERDI og eventuelt And eller Or, skilt av tabulator"},
        {QStringLiteral("%1\tTicker\t=\tNHY\tAnd\tx\n").arg(t),
         "Linje 1: ventet TABELL, FELT, OPERATOR, VERDI og eventuelt And eller Or, skilt av tabulator"},
        {QStringLiteral("# c\n%1\tTicker\t=\tNHY\n%1\tTicker\t=\tORK\n").arg(t),
         "Linje 2: And eller Or mot neste kriterium mangler"},
        {QStringLiteral("%1\tTicker\t=\tNHY\tOg\n%1\tTicker\t=\tORK\n").arg(t),
         "Linje 1: «Og» er verken And eller Or"},
        {QStringLiteral("%1\tTicker\t=\tNHY\tOr\n").arg(t),
         "Linje 1: Or mot neste kriterium, men det kommer ikke flere"},
        {QStringLiteral("%1\tTicker\t=\tA\tOr\n%1\tTicker\t=\tB\tOr\n%1\tTicker\t=\tC\tOr\n%1\tTicker\t=\tD\n").arg(t),
         "Linje 4: et utvalg har høyst tre kriterier"},
        {QStringLiteral("%1\tTicker\t=\tNHY\n%2\tTicker\t=\tNHY\n").arg(t, db::Aksjesalg::table),
         "Linje 2: alle linjene må gjelde samme tabell, Aksjekjøp"},
        {QStringLiteral("sort\t%1\tTicker\n%2\tTicker\t=\tNHY\n").arg(db::Aksjesalg::table, t),
         "Linje 2: alle linjene må gjelde samme tabell, Aksjesalg"},
        {QStringLiteral("Kjøp\tTicker\t=\tNHY\n"), "Linje 1: Tabellen Kjøp kan ikke brukes i et utvalg"},
        {QStringLiteral("%1\t\t=\tNHY\n").arg(t), "Linje 1: feltet mangler"},
        {QStringLiteral("\n\n%1\tTickr\t=\tNHY\n").arg(t),
         "Linje 3: Tabellen Aksjekjøp har ikke feltet Tickr"},
        {QStringLiteral("%1\tTicker\t=\tNHY\tAnd\n%1\tAntall\t>\tmange\n").arg(t), "Linje 2: Antall må være et tall"},
        {QStringLiteral("%1\tTicker\t=~\tNHY\n").arg(t),
         "Linje 1: «=~» er ingen operator. Velg en av =, >, <, >=, <=, <> og Like"},
        {QStringLiteral("sort\t%1\tTicker\n\nsort\t%1\tTickr\n").arg(t),
         "Linje 3: Tabellen Aksjekjøp har ikke feltet Tickr"},
        {QStringLiteral("sort\t%1\tTicker\tned\n").arg(t), "Linje 1: «ned» er verken asc eller desc"},
        {QStringLiteral("sort\t%1\n").arg(t),
         "Linje 1: ventet sort, TABELL, FELT og eventuelt asc eller desc, skilt av tabulator"},
        {QStringLiteral("sort\t%1\tA\nsort\t%1\tB\nsort\t%1\tC\nsort\t%1\tD\n").arg(t),
         "Linje 4: et utvalg har høyst tre sorteringsfelt"},
        {QStringLiteral("deselect\tnå\n"), "Linje 1: deselect står alene på linjen"},
    };
    for (const Case &c : cases) {
        try {
            // Any text that is read without throwing fails the case.
            ReadCriteriaText(c.text, kToday, kNorwegian);
            ADD_FAILURE() << "accepted: " << c.text.toStdString();
        } catch (const CriteriaError &error) {
            EXPECT_EQ(error.problem().message, QString::fromUtf8(c.message)) << c.text.toStdString();
        }
    }
}

TEST(CriteriaKept, LoadingTheSettingsReturnsToSelectAndKeepsTheOtherChoices)
{
    TestPortfolio p;
    // Holds two rows with Or, then And, and deselect, so loading must keep the rows and connectors
    // while resetting only the deselect.
    ReportCriteria kept = onLots({row(lot::Ticker, "=", "NHY"), row(lot::Antall, ">", "10"), CriteriaRow{}},
                                 {CriteriaConnector::Or, CriteriaConnector::And}, false);
    p.session->Criteria = kept;
    // Loading the settings runs after the criteria are set, so the session's criteria are what it
    // acts on.
    LoadSettings(*p.session);
    // The expectation is the same criteria with select back to true.
    kept.select = true;
    EXPECT_EQ(p.session->Criteria, kept);
}
