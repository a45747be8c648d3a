// The text import of a whole portfolio: EXPORT.TXT files as the old program wrote them (old share
// types, yes/no words, decimal commas, 0xF0 and 0xF1 for quotes and line breaks) read into a
// fresh portfolio, read again into one that holds them, and the questions that stop or narrow
// the import.
#include "TestFolder.h"
#include "data/Codec1252.h"
#include "data/DatabaseFiles.h"
#include "data/Schema.h"
#include "migration/TextImport.h"

#include <QFile>

namespace {

using Outcome = TextImportResult::Outcome;
namespace V = db::Verdipapir2;
namespace K = db::Aksjekjøp;
namespace S = db::Aksjesalg;
namespace C = db::Transaksjon;

// Built as QChar values so that toWindows1252 in write() encodes each of them back to the single
// byte the old file used inside a value.
const QString kQuoteByte = QString(QChar(0xF0));
const QString kBreakByte = QString(QChar(0xF1));

// One line of the file: every value in double quotes, separated by commas.
QString line(const QStringList &values)
{
    // A plain comma inside a value stays inside it, as with the decimal commas in OldBooks; only
    // the quote-comma-quote sequence separates values. An empty list gives just two quotes.
    return QLatin1Char('"') + values.join(QStringLiteral("\",\"")) + QLatin1Char('"');
}

QString header(const QString &table, const QString &module = QStringLiteral("Hushol"))
{
    // Gives texts such as [Hushol,Aksjekjøp]. Only Hushol sections reach the portfolio: the Kurser
    // section in OldBooks adds no fourth security.
    return QStringLiteral("[%1,%2]").arg(module, table);
}

// A file with securities of old and current share types, lots without a type, a sale, a share
// type row, two equal cash entries and one more, and the settings with yes/no words.
QStringList OldBooks()
{
    // The lot rows are consistent with the sale: the second lot bought 1000, the sale took 600, so
    // its Rest is 400. The all-empty security row must not become a stored row, and the two
    // identical cash rows are both counted as added.
    return {
        header(V::table),
        line({V::TICKER, V::BESKRIVELSE, V::KURS, V::AKSJETYPE, V::SkattKode, V::RISKDATO, V::RiskHistorie}),
        line({"BELSHIP", "Belships " + kQuoteByte + "A" + kQuoteByte, "12,5", "Skipsaksje", "", "01.01.2002", ""}),
        line({"NHY", "Norsk Hydro", "310", "Industriaksje", "", "", "01.01.2001 1,5" + kBreakByte + "01.01.2002 2"}),
        line({"ORK", "Orkla", "150,25", "Finans - Norske aksjer/grunnfondsbevis registrert i VPS", "A2",
              "15.03.2002 14:30:00", ""}),
        line({"", "", "", "", "", "", ""}),
        header(QStringLiteral("Aksjetyper")),
        line({db::AksjeTyper::Kode, db::AksjeTyper::Beskrivelse}),
        line({"A8", "Shipping"}),
        line({"A4", "Industri"}),
        header(K::table),
        line({K::Transnummer, K::Ticker, K::Antall, K::Kurs, K::Dato, K::Type, K::Rest}),
        line({"K1", "NHY", "100", "300,5", "05.03.2002", "", "100"}),
        line({"K2", "BELSHIP", "1000", "10", "06.03.2002", "Emisjon", "400"}),
        header(S::table),
        line({S::Transnummer, S::Transnummer_Kjøp, S::Ticker, S::Antall, S::Type}),
        line({"S1", "K2", "BELSHIP", "600", ""}),
        header(C::table),
        line({C::Transnummer, C::Ticker, C::Dato, C::Beløp, C::TransType}),
        line({"K1", "NHY", "05.03.2002", "-30050", "Kjøp"}),
        line({"U1", "NHY", "01.06.2002", "500", "Utbytte"}),
        line({"U1", "NHY", "01.06.2002", "500", "Utbytte"}),
        header(db::FasteData::table),
        line({db::FasteData::Firmanavn, db::FasteData::Min_Kurtasje, db::FasteData::DelOrd,
              db::FasteData::AutomatiskSalg}),
        line({"Ola Nordmann", "95", "True", "False"}),
        // Sections the import reads over: another module, and a table the portfolio lacks.
        header(V::table, QStringLiteral("Kurser")),
        line({V::TICKER}),
        line({"FOREIGN"}),
        header(QStringLiteral("Paradox")),
        line({"A"}),
        line({"x"}),
    };
}

// Each test gets a fresh TestPortfolio whose prompter answers questions from the answers a test
// queues with expect() and records every message shown.
struct TextImportTest : testing::Test {
    TestPortfolio portfolio;

    QString write(const QStringList &lines, const QString &name = QStringLiteral("EXPORT.TXT"))
    {
        // Every call overwrites the same EXPORT.TXT in the portfolio folder. EXPECT_TRUE is used
        // instead of ASSERT_TRUE because gtest's ASSERT macros need a void function.
        const QString path = portfolio.path(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // Lines are joined with CRLF and the file ends with one, as the old program wrote them.
        // Windows-1252 keeps ø and the two marker characters at one byte each.
        file.write(toWindows1252(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        return path;
    }

    TextImportResult import(const QStringList &lines, bool clear = false, bool overwriteAll = false)
    {
        // The request fields are path, clear and overwriteAll, in that order. The second import in
        // ReadingTheSameFileAgain passes overwriteAll so it can go on without any queued answer,
        // although its tables hold rows.
        return StartImport(*portfolio.session, {write(lines), clear, overwriteAll});
    }

    // The rows of a table that are not the seeded blank row, as texts, in table order.
    QVector<QStringList> rows(const QString &table, const QStringList &fields)
    {
        QStringList columns, nulls;
        for (const QString &field : fields) {
            // COALESCE turns a NULL into an empty text, so an unset value compares equal to "" in
            // the expected rows.
            columns << QStringLiteral("COALESCE(%1, '')").arg(quoted(field));
        }
        // The WHERE condition drops only a row in which every column of the table is NULL, the
        // blank row a portfolio is seeded with. A row with any value set is kept.
        for (const FieldInfo &field : portfolio.db().catalog().fields(table))
            nulls << quoted(field.name) + QStringLiteral(" IS NULL");
        // Ordering by rowid gives insertion order, so the expected vectors list rows in file
        // order. A row updated in place keeps its rowid and its position.
        const ResultSet set = portfolio.db().query(QStringLiteral("SELECT %1 FROM %2 WHERE NOT (%3) ORDER BY rowid")
                                                       .arg(columns.join(", "), quoted(table), nulls.join(" AND ")));
        QVector<QStringList> result;
        for (int i = 0; i < set.count(); ++i) {
            QStringList texts;
            // Stored numbers come back with a dot, so 12,5 in the file reads as "12.5" here, and
            // flags come back as 1 or 0.
            for (const QVariant &value : set.row(i).values)
                texts << value.toString();
            result << texts;
        }
        return result;
    }

    int rowCount(const QString &table)
    {
        // Unlike rows(), this counts the seeded blank row too. The tests use it only to compare
        // counts before and after, or to see that the blank row is present.
        return portfolio.db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(quoted(table))).toInt();
    }
};

TEST_F(TextImportTest, OldBooksComeOverWithTheirTypesWordsAndLineBreaks)
{
    const TextImportResult result = import(OldBooks());
    ASSERT_EQ(result.outcome, Outcome::Imported);
    // Three cash entries are added because the two identical entries in the same file are both
    // stored, not merged.
    EXPECT_EQ(result.cashAdded, 3);
    EXPECT_EQ(result.cashAlreadyThere, 0);
    EXPECT_EQ(result.message, "File Imported to database!\nKontantposter lagt til: 3. Fantes fra før: 0.");

    // Each row shows a conversion: an old type name is replaced and its tax code filled in, a
    // decimal comma becomes a dot, the day.month.year date is stored in ISO form, the break
    // character becomes CRLF and the quote character a double quote.
    EXPECT_EQ(rows(V::table, {V::TICKER, V::BESKRIVELSE, V::KURS, V::AKSJETYPE, V::SkattKode, V::RISKDATO,
                              V::RiskHistorie}),
              (QVector<QStringList>{
                  {"BELSHIP", "Belships \"A\"", "12.5", "Shipping - Norske aksjer/grunnfondsbevis registrert i VPS",
                   "A8", "2002-01-01", ""},
                  {"NHY", "Norsk Hydro", "310", "Industri - Norske aksjer/grunnfondsbevis registrert i VPS", "A4",
                   "", "01.01.2001 1,5\r\n01.01.2002 2"},
                  // A current share type keeps its tax code; the time behind a date is passed over.
                  {"ORK", "Orkla", "150.25", "Finans - Norske aksjer/grunnfondsbevis registrert i VPS", "A2",
                   "2002-03-15", ""},
              }));
    EXPECT_EQ(rows(db::AksjeTyper::table, {db::AksjeTyper::Kode, db::AksjeTyper::Beskrivelse}),
              (QVector<QStringList>{{"A8", "Shipping"}, {"A4", "Industri"}}));
    // An empty Type becomes the kind of the table; a type given stays.
    EXPECT_EQ(rows(K::table, {K::Transnummer, K::Kurs, K::Dato, K::Type, K::Rest}),
              (QVector<QStringList>{{"K1", "300.5", "2002-03-05", "Kjøp", "100"},
                                    {"K2", "10", "2002-03-06", "Emisjon", "400"}}));
    // The sale's empty Type becomes Salg, just as the empty lot Type became Kjøp.
    EXPECT_EQ(rows(S::table, {S::Transnummer, S::Transnummer_Kjøp, S::Type}),
              (QVector<QStringList>{{"S1", "K2", "Salg"}}));
    EXPECT_EQ(rows(C::table, {C::Transnummer, C::Beløp}).size(), 3);
    // The words True and False are stored as 1 and 0.
    EXPECT_EQ(rows(db::FasteData::table, {db::FasteData::Firmanavn, db::FasteData::Min_Kurtasje,
                                          db::FasteData::DelOrd, db::FasteData::AutomatiskSalg}),
              (QVector<QStringList>{{"Ola Nordmann", "95", "1", "0"}}));
}

TEST_F(TextImportTest, ReadingTheSameFileAgainUpdatesInPlaceAndAddsNoCashEntryTwice)
{
    ASSERT_EQ(import(OldBooks()).outcome, Outcome::Imported);
    QStringList changed = OldBooks();
    // The quotes around the value make the match exact, so only the description of the second
    // security changes.
    changed.replaceInStrings(QStringLiteral("\"Norsk Hydro\""), QStringLiteral("\"Hydro\""));
    // One more cash entry equal to the two already there: the file now holds three.
    changed.insert(changed.indexOf(header(db::FasteData::table)), line({"U1", "NHY", "01.06.2002", "500", "Utbytte"}));
    // The counts are taken after the first import, so the checks below show that the second pass
    // adds no rows to these tables.
    const int securities = rowCount(V::table), lots = rowCount(K::table), sales = rowCount(S::table),
              types = rowCount(db::AksjeTyper::table);

    const TextImportResult again = import(changed, false, true);
    ASSERT_EQ(again.outcome, Outcome::Imported);
    EXPECT_EQ(again.cashAdded, 1);
    // The file now has the purchase entry and three equal dividend entries. The purchase and two
    // of the dividends match rows already stored (3 already there), and the third dividend is new
    // (1 added), giving 3 + 1 = 4 rows.
    EXPECT_EQ(again.cashAlreadyThere, 3);
    EXPECT_EQ(rows(C::table, {C::Transnummer}).size(), 4);
    EXPECT_EQ(rowCount(V::table), securities);
    EXPECT_EQ(rowCount(K::table), lots);
    EXPECT_EQ(rowCount(S::table), sales);
    EXPECT_EQ(rowCount(db::AksjeTyper::table), types);
    // Index 1 is the second security, because its update kept its rowid.
    EXPECT_EQ(rows(V::table, {V::BESKRIVELSE, V::AKSJETYPE})[1],
              (QStringList{"Hydro", "Industri - Norske aksjer/grunnfondsbevis registrert i VPS"}));
}

TEST_F(TextImportTest, AskedOnlyAboutTablesOfMoreThanOneRowBeforeAnythingIsWritten)
{
    const QStringList lots = {header(K::table), line({K::Transnummer, K::Ticker}), line({"K1", "NHY"}),
                              line({"K2", "ORK"})};
    const QStringList types = {header(db::AksjeTyper::table), line({db::AksjeTyper::Kode}), line({"A8"})};
    // Into an empty portfolio no question is queued, and the import goes through.
    ASSERT_EQ(import(types + lots).outcome, Outcome::Imported);
    // Clearing the recorded messages makes messages.first() below refer to the question of the
    // next import only.
    portfolio.prompter.messages.clear();

    // The share types hold one row: not asked. The lots hold two: asked; No reads them over.
    const QStringList more = {header(db::AksjeTyper::table), line({db::AksjeTyper::Kode}), line({"D"}),
                              header(K::table), line({K::Transnummer, K::Ticker}), line({"K3", "STB"})};
    portfolio.prompter.expect(kImportOverwriteQuestion.id, Answer::No);
    ASSERT_EQ(import(more).outcome, Outcome::Imported);
    EXPECT_EQ(portfolio.prompter.messages.first(),
              "The table Aksjekjøp in the Hushol inneholder poster. Ønsker du å overskrive disse postene?");
    EXPECT_EQ(rows(db::AksjeTyper::table, {db::AksjeTyper::Kode}), (QVector<QStringList>{{"A8"}, {"D"}}));
    // On No the lot section is read over whole, so the third lot never arrives and the two lots
    // already stored remain.
    EXPECT_EQ(rows(K::table, {K::Transnummer}), (QVector<QStringList>{{"K1"}, {"K2"}}));

    // Yes to the table and to all tables: nothing more is asked. Cancel stops before any write.
    portfolio.prompter.expect(kImportOverwriteQuestion.id, Answer::Yes);
    portfolio.prompter.expect(kImportOverwriteAllQuestion.id, Answer::Yes);
    // The file names the lot table in two sections. Yes-to-all answers for the second section too,
    // so only two answers are queued.
    ASSERT_EQ(import(lots + lots).outcome, Outcome::Imported);
    portfolio.prompter.expect(kImportOverwriteQuestion.id, Answer::Cancel);
    const TextImportResult cancelled = import(more);
    // Cancel yields Stopped with the aborted message rather than Failed.
    EXPECT_EQ(cancelled.outcome, Outcome::Stopped);
    EXPECT_EQ(cancelled.message, kImportAbortedMessage);
    EXPECT_EQ(rows(db::AksjeTyper::table, {db::AksjeTyper::Kode}).size(), 2);
}

TEST_F(TextImportTest, AShortDataLineIsReadOverOnYesAndStopsEverythingOnNo)
{
    const QStringList file = {header(K::table), line({K::Transnummer, K::Ticker, K::Antall}),
                              line({"K1", "NHY", "100"}), line({"K2", "ORK"}), line({"K3", "STB", "5"})};
    portfolio.prompter.expect(kImportFieldCountQuestion.id, Answer::No);
    // The short line is the second data line. On No the first lot, read before it, is not stored
    // either, so the check below finds the table empty.
    EXPECT_EQ(import(file).outcome, Outcome::Stopped);
    EXPECT_EQ(portfolio.prompter.messages.first(),
              "The data line in the Hushol,Aksjekjøp section have not equal number of fields with the definition "
              "line!\nDo you want to continue import?");
    EXPECT_TRUE(rows(K::table, {K::Transnummer}).isEmpty());

    portfolio.prompter.expect(kImportFieldCountQuestion.id, Answer::Yes);
    EXPECT_EQ(import(file).outcome, Outcome::Imported);
    // On Yes only the short line is dropped; the lots before and after it are stored in file
    // order.
    EXPECT_EQ(rows(K::table, {K::Transnummer}), (QVector<QStringList>{{"K1"}, {"K3"}}));
}

TEST_F(TextImportTest, ClearingEmptiesOnlyTheTablesTheFileNames)
{
    ASSERT_EQ(import(OldBooks()).outcome, Outcome::Imported);
    const QStringList file = {header(K::table), line({K::Transnummer, K::Ticker}), line({"K9", "STB"}),
                              header(V::table), line({V::TICKER})};

    portfolio.prompter.expect(kImportClearQuestion.id, Answer::No);
    // No to the clear question stops the whole import, and the two lots from OldBooks stay.
    EXPECT_EQ(import(file, true).outcome, Outcome::Stopped);
    EXPECT_EQ(rows(K::table, {K::Transnummer}).size(), 2);

    portfolio.prompter.expect(kImportClearQuestion.id, Answer::Yes);
    ASSERT_EQ(import(file, true).outcome, Outcome::Imported);
    // Only the file's own lot remains: the table was emptied before the section was written.
    EXPECT_EQ(rows(K::table, {K::Transnummer}), (QVector<QStringList>{{"K9"}}));
    // The securities section has a field line but no data, so clearing leaves that table with no
    // real rows.
    EXPECT_TRUE(rows(V::table, {V::TICKER}).isEmpty());
    // The cash and sale tables are not named in the file, so they keep their 3 and 1 rows.
    EXPECT_EQ(rows(C::table, {C::Transnummer}).size(), 3);
    EXPECT_EQ(rows(S::table, {S::Transnummer}).size(), 1);
    // The emptied table without rows gets its blank row back, as a new portfolio has it.
    EXPECT_EQ(rowCount(V::table), 1);
}

TEST_F(TextImportTest, AnInterruptionOrAMissingFileLeavesThePortfolioAsItWas)
{
    // With this flag the prompter interrupts the run at a progress report. The empty tables below
    // show that no section written before the break stays in the portfolio.
    portfolio.prompter.breakAfterProgress = true;
    const TextImportResult interrupted = import(OldBooks());
    EXPECT_EQ(interrupted.outcome, Outcome::Stopped);
    EXPECT_EQ(interrupted.message, kImportAbortedMessage);
    EXPECT_TRUE(rows(V::table, {V::TICKER}).isEmpty());
    EXPECT_TRUE(rows(C::table, {C::Transnummer}).isEmpty());

    portfolio.prompter.breakAfterProgress = false;
    // Only the path is given; clear and overwriteAll keep their defaults. A missing file yields
    // Stopped with its own message, not Failed.
    const TextImportResult missing = StartImport(*portfolio.session, {portfolio.path("NONE.TXT")});
    EXPECT_EQ(missing.outcome, Outcome::Stopped);
    EXPECT_EQ(missing.message, kImportFileMissingMessage);
}

TEST_F(TextImportTest, AFailedWriteIsAbortedWholeOrIgnoredForItsRowOnly)
{
    // The portfolio refuses the sale row, as a damaged or locked file would refuse a write.
    portfolio.db().execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, "
                                          "'disk I/O error'); END")
                               .arg(quoted(S::table)));
    // The failure answers are used in order: Retry sends the write again, which fails again, and
    // Abort then ends the import. That gives the two messages counted below.
    portfolio.prompter.failureChoices = {FailureChoice::Retry, FailureChoice::Abort};
    EXPECT_EQ(import(OldBooks()).outcome, Outcome::Failed);
    EXPECT_EQ(portfolio.prompter.messages.count(QStringLiteral("disk I/O error")), 2);
    // The sections before the sale were rolled back with it.
    EXPECT_TRUE(rows(V::table, {V::TICKER}).isEmpty());
    EXPECT_TRUE(rows(K::table, {K::Transnummer}).isEmpty());

    portfolio.prompter.failureChoices = {FailureChoice::Ignore};
    const TextImportResult ignored = import(OldBooks());
    EXPECT_EQ(ignored.outcome, Outcome::Imported);
    EXPECT_EQ(ignored.cashAdded, 3);
    // Ignore drops only the refused sale row. Sections after the sale, such as the cash entries,
    // are still written, so three entries are added.
    EXPECT_TRUE(rows(S::table, {S::Transnummer}).isEmpty());
    EXPECT_EQ(rows(K::table, {K::Transnummer}).size(), 2);
}

TEST(ImportedFieldValue, ReadsTheOldProgramsTextsByFieldType)
{
    // The number after the semicolon is the text size: for the T field it cuts "  trimmed " after
    // trimming to "trimm", while the memo keeps its full text.
    const FieldInfo date = FieldFromEntry("D,DATE;10"), flag = FieldFromEntry("F,BOOLEAN;5"),
                    text = FieldFromEntry("T,TEXT;5"), memo = FieldFromEntry("M,MEMO;0"),
                    number = FieldFromEntry("N,DOUBLE;5"), whole = FieldFromEntry("W,INTEGER;5");
    struct Case {
        FieldInfo field;
        QString value;
        // A nullopt here is what ImportedFieldValue returns when it refuses a text, so the loop
        // compares has_value first.
        std::optional<QVariant> stored;  // nullopt: the field is left as it is
    };
    // A date drops any time behind it. A flag maps an empty text to 0 but refuses an unknown word.
    // A number takes a comma or a dot, and the whole-number field rounds 2,6 up to 3.
    const Case cases[] = {
        {date, "05.03.2002", QVariant("2002-03-05")},
        {date, "05.03.2002 14:30:00", QVariant("2002-03-05")},
        {date, "not a date", std::nullopt},
        {date, "", std::nullopt},
        {flag, "", QVariant(0)},
        {flag, "1", QVariant(1)},
        {flag, "True", QVariant(1)},
        {flag, "-1", QVariant(1)},
        {flag, "False", QVariant(0)},
        {flag, "Sann", QVariant(1)},
        {flag, "maybe", std::nullopt},
        {text, "  trimmed ", QVariant("trimm")},
        {text, "   ", std::nullopt},
        {memo, " a long memo text ", QVariant("a long memo text")},
        {number, "1234,5", QVariant(1234.5)},
        {number, "1234.5", QVariant(1234.5)},
        {number, "-0,25", QVariant(-0.25)},
        {number, "abc", std::nullopt},
        {number, "", std::nullopt},
        {whole, "2,6", QVariant(qint64(3))},
    };
    for (const Case &c : cases) {
        const auto stored = ImportedFieldValue(c.field, c.value);
        // ASSERT stops this test before *stored is dereferenced when the presence differs. The
        // streamed value names the failing case.
        ASSERT_EQ(stored.has_value(), c.stored.has_value()) << c.value.toStdString();
        if (stored) {
            EXPECT_EQ(*stored, *c.stored) << c.value.toStdString();
        }
    }
}

TEST(TranslatedShareType, TurnsOnlyOldTypeNamesIntoCurrentOnes)
{
    struct Case {
        QString type;
        std::optional<QString> newType;
        QString code;
    };
    // Old names map to a current type and tax code, and an empty name maps to A10. A current name
    // or any other text gives nullopt, and the code column of those cases is not checked.
    const Case cases[] = {
        {"Industriaksje", "Industri - Norske aksjer/grunnfondsbevis registrert i VPS", "A4"},
        {"Skipsaksje", "Shipping - Norske aksjer/grunnfondsbevis registrert i VPS", "A8"},
        {"Bankaksje", "Finans - Norske aksjer/grunnfondsbevis registrert i VPS", "A2"},
        {"Forsikringsaksje", "Finans - Norske aksjer/grunnfondsbevis registrert i VPS", "A2"},
        {"Andel aksje/obl. fon", "Andeler i aksjefond registrert i VPS", "D"},
        {"", "Annen virksomhet - Norske aksjer/grunnfondsbevis registrert i VPS", "A10"},
        {"Shipping - Norske aksjer/grunnfondsbevis registrert i VPS", std::nullopt, {}},
        {"Something typed", std::nullopt, {}},
    };
    for (const Case &c : cases) {
        const auto change = TranslatedShareType(c.type);
        ASSERT_EQ(change.has_value(), c.newType.has_value()) << c.type.toStdString();
        if (change) {
            EXPECT_EQ(change->shareType, *c.newType);
            EXPECT_EQ(change->taxCode, c.code);
        }
    }
}

} // namespace
