/*
 * Exercises the register of securities through its public functions: saving a form, renaming a
 * symbol across the dependent tables and the price history, deleting, seeking, browsing, and the
 * form's field rules. Each test builds a fresh TestPortfolio, usually through StoredSecurity or
 * RenameFixture, which insert rows directly so every case starts from the same known register. The
 * form path is ReadRegisterRecord or NewRegisterRecord, then edits on the RegisterRecord, then
 * SaveSecurity with the window's ResultSet, or nullptr for a new record. Questions go through the
 * test prompter, which is primed with expect before the call that asks and records every text it
 * was shown.
 */
#include "RegisterRows.h"
#include "TestFolder.h"
#include "data/Conversions.h"
#include "register/Register.h"
#include "transactions/Dividends.h"
#include "transactions/Sales.h"

#include <functional>

namespace {

using namespace db::Verdipapir2;

// A register holding NHY with a price, a nominal value, a company number and a price date.
struct StoredSecurity {
    // A new portfolio per instance, so no case sees rows left by another.
    TestPortfolio p;
    StoredSecurity()
    {
        // Written straight into the table, bypassing SaveSecurity, so the save tests compare
        // against values no save rule has touched. The price date is ISO text here;
        // ReadRegisterRecord shows it as 01.08.2003.
        insertRow(p.db(), table,
                  {{TICKER, "NHY"},
                   {BESKRIVELSE, "Norsk Hydro"},
                   {KURS, 100.0},
                   {PÅLYDENDE, 20.0},
                   {FORETAGSNUMMER, "914778271"},
                   {KURSDATO, "2003-08-01"},
                   {RiskHistorie, "01.01.2003 : 1,5;"}});
    }
    // The set the window would hold for the symbol; tests hand it to SaveSecurity and read it
    // afterwards to see that the save refreshed it.
    ResultSet records() { return FindSecurity(p.db(), "NHY"); }
    // Reads one column by SQL rather than through the set, so it shows what was written, not what
    // the window holds.
    QVariant stored(const QString &column)
    {
        return p.db().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 'NHY'").arg(quoted(column), quoted(table),
                                                                                      quoted(TICKER)));
    }
};

// A bare purchase row of 100 with just a number and a ticker is enough for the register to treat
// the symbol as having purchases, which locks the symbol and refuses deletion. RenameFixture
// passes distinct numbers for its lots.
void addPurchase(Database &db, const QString &ticker, const QString &number = "K1")
{
    insertRow(db, db::Aksjekjøp::table,
              {{db::Aksjekjøp::Transnummer, number},
               {db::Aksjekjøp::Ticker, ticker},
               {db::Aksjekjøp::Antall, 100.0}});
}

} // namespace

// For every refusal or failure the register table's dump is compared before and after, so no case
// may leave a partial write, and the result must carry the step and the message the window shows.
TEST(RegisterSave, RefusalsAndFailuresWriteNothingAndSayWhy)
{
    // stored picks the window's record over a blank one and passes the set to the save; purchase
    // adds a purchase of NHY first; answer, when present, primes the prompter and also sets
    // SaveSecurity's last argument; emptiesForm is what the result reports for the window.
    struct Case {
        const char *what;
        bool stored;
        std::function<void(RegisterRecord &)> edit;
        bool purchase;
        std::optional<Answer> answer;
        SaveStep step;
        const char *message;
        bool emptiesForm;
    };
    // A symbol typed in lower case counts as the stored upper-case one, so it is a duplicate.
    // "1,234.5" is no number, because the comma is read as the decimal sign. Only the duplicate
    // and the declined change empty the form.
    const Case cases[] = {
        {"empty symbol", false, [](RegisterRecord &f) { f.Beskrivelse = "Uten symbol"; }, false, {},
         SaveStep::EmptySymbol, "Du må legge inn verdi i feltet Symbol før du lagrer.", false},
        {"symbol of blanks only", false, [](RegisterRecord &f) { f.Ticker = "   "; }, false, {},
         SaveStep::EmptySymbol, "Du må legge inn verdi i feltet Symbol før du lagrer.", false},
        {"price written with a decimal point and grouping", true, [](RegisterRecord &f) { f.Kurs = "1,234.5"; }, false, {},
         SaveStep::NotANumber, "Kurs må være et tall", false},
        {"year-end price of the year before as a word", true, [](RegisterRecord &f) { f.Fjor = "hundre"; }, false,
         {}, SaveStep::NotANumber, "Årskurs forrige år må være et tall", false},
        {"nominal value of a new record as a word", false,
         [](RegisterRecord &f) {
             // A symbol is given so the empty-symbol check passes and the number check on the
             // nominal value is reached.
             f.Ticker = "NY";
             f.Pålydende = "tjue";
         },
         false, {}, SaveStep::NotANumber, "Pålydende må være et tall", false},
        {"new record with a symbol that exists (typed in lower case)", false,
         [](RegisterRecord &f) { f.Ticker = "nhy"; }, false, {}, SaveStep::Duplicate,
         "Den valgte ticker eksisterer allerede. Velg en ny ticker før du lagrer posten.", true},
        {"No to changing the stored record", true, [](RegisterRecord &f) { f.Kurs = "1"; }, false, Answer::No,
         SaveStep::Declined, "", true},
        {"changed symbol while purchases carry the stored one", true, [](RegisterRecord &f) { f.Ticker = "NHX"; },
         true, Answer::Yes, SaveStep::SymbolLocked,
         "Du kan ikke bytte symbol på denne posten, det er registrert kjøp med tickeren NHY.", false},
        {"name longer than its field", false,
         [](RegisterRecord &f) {
             // A new symbol, so the save is not stopped as a duplicate; 51 characters exceed the
             // name field, and the failure comes back as a message rather than an exception.
             f.Ticker = "LANG";
             f.Beskrivelse = QString(51, 'x');
         },
         false, {}, SaveStep::Failed, "Kan ikke lagre posten. Teksten er for lang for feltet BESKRIVELSE.", false},
        {"RISK history longer than 255 characters", true,
         [](RegisterRecord &f) { f.RiskHistorie = QString(24, 'x').repeated(11); }, false, Answer::Yes,
         SaveStep::Failed, "Kan ikke lagre posten. Teksten er for lang for feltet RiskHistorie.", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh fixture per case so that a case that wrongly writes cannot change the next one's
        // starting table.
        StoredSecurity s;
        if (c.purchase)
            addPurchase(s.p.db(), "NHY");
        ResultSet records = s.records();
        // Stored cases edit the record as the window shows it; the others start from a blank
        // record, so the first case has no symbol at all.
        RegisterRecord form = c.stored ? ReadRegisterRecord(records, *s.p.session) : NewRegisterRecord();
        c.edit(form);
        // Only cases that get as far as the question prime the prompter; the same flag goes to
        // SaveSecurity, so the cases without an answer are saved without asking.
        if (c.answer)
            s.p.prompter.expect("register.change", *c.answer);
        // Taken after the form is built, so only the save itself is compared.
        const QString before = tableDump(s.p.db(), table);

        // Existing records pass the window's set, new ones nullptr, which is how SaveSecurity
        // tells an edit from an addition.
        const SaveResult result = SaveSecurity(*s.p.session, form, c.stored ? &records : nullptr, c.answer.has_value());
        EXPECT_EQ(result.step, c.step);
        EXPECT_EQ(result.message, QString::fromUtf8(c.message));
        EXPECT_EQ(result.emptiesForm(), c.emptiesForm);
        // Holds for Declined as well: answering No writes nothing.
        EXPECT_EQ(tableDump(s.p.db(), table), before);
        // storedTicker names the symbol the purchases carry, so the window can put it back in the
        // field.
        if (c.step == SaveStep::SymbolLocked) {
            EXPECT_EQ(result.storedTicker, "NHY");
        }
        // The question was shown in the SymbolLocked and RiskHistorie cases too, so it is asked
        // before those checks refuse or fail the save.
        if (c.answer) {
            EXPECT_EQ(s.p.prompter.messages, QStringList{"Vil du endre denne posten?"});
        }
    }
}

TEST(RegisterSave, EachFieldIsWrittenByItsRule)
{
    // column refers to one of the namespace's column-name constants, which outlive the array.
    struct Case {
        const char *what;
        std::function<void(RegisterRecord &)> edit;
        const QString &column;
        QVariant expected;
    };
    // Worked cases: "12,5000" stores 12.5; an empty or 0 nominal value keeps 20; "1 000,00" reads
    // the blank as grouping and stores 1000; the company number loses outer blanks but keeps inner
    // ones; "010203" is read day, month, two-digit year as 2003-02-01; "31.02.2003" is no date and
    // keeps the stored one; a RISK amount of 0 leaves the column null, as the fixture left it.
    const Case cases[] = {
        {"cleared price keeps the stored price", [](RegisterRecord &f) { f.Kurs.clear(); }, KURS, 100.0},
        {"a typed price is stored", [](RegisterRecord &f) { f.Kurs = "12,5000"; }, KURS, 12.5},
        {"cleared nominal value keeps the stored one", [](RegisterRecord &f) { f.Pålydende.clear(); }, PÅLYDENDE,
         20.0},
        {"nominal value 0 keeps the stored one", [](RegisterRecord &f) { f.Pålydende = "0"; }, PÅLYDENDE, 20.0},
        {"grouped nominal value", [](RegisterRecord &f) { f.Pålydende = "1 000,00"; }, PÅLYDENDE, 1000.0},
        {"company number with blanks is stored trimmed, not dropped",
         [](RegisterRecord &f) { f.Foretagsnummer = " 914 778 271 "; }, FORETAGSNUMMER, "914 778 271"},
        {"company number with letters", [](RegisterRecord &f) { f.Foretagsnummer = "NO914778271MVA"; },
         FORETAGSNUMMER, "NO914778271MVA"},
        {"cleared company number keeps the stored one", [](RegisterRecord &f) { f.Foretagsnummer.clear(); },
         FORETAGSNUMMER, "914778271"},
        {"price date typed as digits", [](RegisterRecord &f) { f.KursDato = "010203"; }, KURSDATO, "2003-02-01"},
        {"a price date that is no date keeps the stored one", [](RegisterRecord &f) { f.KursDato = "31.02.2003"; },
         KURSDATO, "2003-08-01"},
        {"the RISK history is always written", [](RegisterRecord &f) { f.RiskHistorie.clear(); }, RiskHistorie,
         ""},
        {"RISK amount 0 leaves the column", [](RegisterRecord &f) { f.Riskbeløp = "0"; }, RISKBELØP, QVariant()},
        {"RISK date", [](RegisterRecord &f) { f.Riskdato = "1.1.2003"; }, RISKDATO, "2003-01-01"},
        {"name with a quote", [](RegisterRecord &f) { f.Beskrivelse = "O'Brien & Co  "; }, BESKRIVELSE,
         "O'Brien & Co"},
        {"share type and tax code", [](RegisterRecord &f) { f.SkattKode = *TaxCodeOf(f.Aksjetype = "Opsjoner"); },
         SkattKode, "J"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        StoredSecurity s;
        ResultSet records = s.records();
        // Read from a fresh set per case so each edit starts from the fixture's values.
        RegisterRecord form = ReadRegisterRecord(records, *s.p.session);
        c.edit(form);
        // The last argument is false, so no question is asked and the prompter needs no answer.
        const SaveResult result = SaveSecurity(*s.p.session, form, &records, false);
        // Stops the case on a refused save before the column is read, printing the refusal's
        // message.
        ASSERT_EQ(result.step, SaveStep::Saved) << result.message.toStdString();
        // Compared by SQL, so dates are ISO text and numbers doubles, as stored.
        EXPECT_EQ(s.stored(c.column), c.expected);
        // The window's set shows what was saved, so the form is unchanged against it.
        EXPECT_FALSE(RegisterRecordChanged(ReadRegisterRecord(records, *s.p.session), &records, *s.p.session));
    }
}

TEST(RegisterSave, NewSecurityWithAQuoteIsStoredAndFoundLikeAnyOther)
{
    TestPortfolio p;
    RegisterRecord form = NewRegisterRecord();
    // Lower case with an apostrophe: stored as O'BRIEN, and every lookup below must find it with
    // the quote in place.
    form.Ticker = "o'brien";
    form.Beskrivelse = "O'Brien's Fond";
    form.Kurs = "10";
    // A new record gets no question even with asking on, as the empty message list below confirms.
    const SaveResult saved = SaveSecurity(*p.session, form, nullptr, true);
    ASSERT_EQ(saved.step, SaveStep::Saved) << saved.message.toStdString();
    EXPECT_TRUE(p.prompter.messages.isEmpty());
    EXPECT_TRUE(SecurityExists(p.db(), "O'BRIEN"));
    EXPECT_EQ(SecurityName(p.db(), "O'BRIEN"), "O'Brien's Fond");
    EXPECT_EQ(TickerList(p.db()), QStringList{"O'BRIEN"});
    ResultSet found = FindSecurity(p.db(), "O'BRIEN");
    ASSERT_EQ(found.count(), 1);
    const RegisterRecord shown = ReadRegisterRecord(found, *p.session);
    // A new record gets the default share type but no tax code.
    EXPECT_EQ(shown.Aksjetype, kDefaultShareType);
    EXPECT_EQ(shown.SkattKode, "");  // set only when a type is chosen from the list
    // The seek text is part of the name but not of the symbol, so the match is by name.
    EXPECT_EQ(SeekRegister(p.db(), "'BRIEN'S").match, SeekMatch::Name);
    // Saving the same new form again finds the symbol it just stored.
    EXPECT_EQ(SaveSecurity(*p.session, form, nullptr, true).step, SaveStep::Duplicate);
}

namespace {

// NHY with two lots, a sale row, its cash entries and prices; OTHER beside it.
struct RenameFixture : StoredSecurity {
    // NHY gets two lots, a sale, cash entries for a lot and the sale, and two prices; OTHER gets a
    // lot and one price, so a rename must move NHY's rows and leave OTHER's alone.
    RenameFixture()
    {
        Database &db = p.db();
        insertSecurity(db, "OTHER", "Annet");
        addPurchase(db, "NHY", "K1");
        addPurchase(db, "NHY", "K2");
        addPurchase(db, "OTHER", "K3");
        insertRow(db, db::Aksjesalg::table, {{db::Aksjesalg::Transnummer, "S1"}, {db::Aksjesalg::Ticker, "NHY"}});
        insertRow(db, db::Transaksjon::table,
                  {{db::Transaksjon::Transnummer, "K1"}, {db::Transaksjon::Ticker, "NHY"}, {db::Transaksjon::Beløp, -1.0}});
        insertRow(db, db::Transaksjon::table,
                  {{db::Transaksjon::Transnummer, "S1"}, {db::Transaksjon::Ticker, "NHY"}, {db::Transaksjon::Beløp, 1.0}});
        // Prices live in the session's separate history database, not in the portfolio.
        Database &history = *p.session->HistoryDatabase;
        for (const char *date : {"2003-08-01", "2003-08-04"})
            insertRow(history, db::History::table,
                      {{db::History::Symbol, "NHY"}, {db::History::RateDate, date}, {db::History::Rate, 100.0}});
        insertRow(history, db::History::table,
                  {{db::History::Symbol, "OTHER"}, {db::History::RateDate, "2003-08-01"}, {db::History::Rate, 5.0}});
    }
    // The column in table order; each of these tables starts with a blank seed row, which appears
    // as a null QVariant in the expectations.
    QVariantList tickers(const QString &tableName, const QString &column)
    {
        return columnOf(p.db(), tableName, column);
    }
    // Prices have no seed row, so this list holds only the fixture's symbols in row order.
    QVariantList prices() { return columnOf(*p.session->HistoryDatabase, db::History::table, db::History::Symbol); }
};

} // namespace

TEST(RegisterRename, YesMovesLotsSalesCashEntriesAndPricesToTheNewSymbol)
{
    RenameFixture f;
    f.p.prompter.expect("register.rename", Answer::Yes);
    // The new symbol is typed in lower case; the question and every table show it upper-cased.
    const RenameResult result = RenameSecurity(*f.p.session, "NHY", "nhx", true);
    EXPECT_EQ(result.step, RenameStep::Renamed);
    EXPECT_EQ(f.p.prompter.messages, QStringList{"Vil du endre kode fra NHY til NHX?"});
    const QVariant blank;
    // Every table that names the symbol is rewritten: register, lots, sales and cash entries, and
    // in the history database the prices. The seed rows and OTHER's rows stay as they were.
    EXPECT_EQ(f.tickers(table, TICKER), (QVariantList{blank, "NHX", "OTHER"}));
    EXPECT_EQ(f.tickers(db::Aksjekjøp::table, db::Aksjekjøp::Ticker), (QVariantList{blank, "NHX", "NHX", "OTHER"}));
    EXPECT_EQ(f.tickers(db::Aksjesalg::table, db::Aksjesalg::Ticker), (QVariantList{blank, "NHX"}));
    EXPECT_EQ(f.tickers(db::Transaksjon::table, db::Transaksjon::Ticker), (QVariantList{blank, "NHX", "NHX"}));
    EXPECT_EQ(f.prices(), (QVariantList{"NHX", "NHX", "OTHER"}));
    // The window goes on with the whole register, on the renamed row.
    ASSERT_TRUE(result.records.has_value());
    // Two rows: the renamed one and OTHER; the seed row is not browsed.
    EXPECT_EQ(result.records->count(), 2);
    EXPECT_EQ(result.records->value(TICKER), "NHX");
    EXPECT_EQ(result.records->value(BESKRIVELSE), "Norsk Hydro");
}

TEST(RegisterRename, RefusedOrDeclinedRenamesNothing)
{
    struct Case {
        const char *newTicker;
        std::optional<Answer> answer;
        RenameStep step;
        const char *message;
    };
    // Existing symbols are refused after trimming and upper-casing; 16 characters exceed the 15
    // allowed; empty or blank-only text is refused; the old symbol with blanks is Unchanged. Only
    // NHX reaches the question, and No declines it.
    const Case cases[] = {
        {"other", {}, RenameStep::Refused, "Verdipapiret finnes. Du kan ikke endre Ticker til en kode som finnes."},
        {" other ", {}, RenameStep::Refused, "Verdipapiret finnes. Du kan ikke endre Ticker til en kode som finnes."},
        {"SEKSTEN_TEGN_ABC", {}, RenameStep::Refused, "Max 15 tegn i Ticker kode."},
        {"NHX", Answer::No, RenameStep::Declined, ""},
        {"", {}, RenameStep::Refused, "Du kan ikke endre Ticker til en tom kode."},
        {"   ", {}, RenameStep::Refused, "Du kan ikke endre Ticker til en tom kode."},
        {" nhy  ", {}, RenameStep::Unchanged, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.newTicker);
        RenameFixture f;
        // Only the case that reaches the question primes the prompter.
        if (c.answer)
            f.p.prompter.expect("register.rename", *c.answer);
        const QString lots = tableDump(f.p.db(), db::Aksjekjøp::table);
        const RenameResult result = RenameSecurity(*f.p.session, "NHY", c.newTicker, true);
        EXPECT_EQ(result.step, c.step);
        EXPECT_EQ(result.message, QString::fromUtf8(c.message));
        // renamed() is false for every step here, so the window keeps the old symbol.
        EXPECT_FALSE(result.renamed());
        EXPECT_TRUE(SecurityExists(f.p.db(), "NHY"));
        EXPECT_EQ(tableDump(f.p.db(), db::Aksjekjøp::table), lots);
        // The price history is untouched in every case too.
        EXPECT_EQ(f.prices(), (QVariantList{"NHY", "NHY", "OTHER"}));
    }
}

TEST(RegisterRename, APriceHistoryThatCannotFollowIsReportedWhileThePortfolioStaysConsistent)
{
    RenameFixture f;
    // Prices of the new symbol on a date the old one has too: the price key refuses the move.
    insertRow(*f.p.session->HistoryDatabase, db::History::table,
              {{db::History::Symbol, "NHX"}, {db::History::RateDate, "2003-08-04"}, {db::History::Rate, 1.0}});
    // Asking is off, so the rename goes straight on without the prompter.
    const RenameResult result = RenameSecurity(*f.p.session, "NHY", "NHX", false);
    EXPECT_EQ(result.step, RenameStep::HistoryFailed);
    // renamed() is true, because the register and its dependent rows carry the new symbol; only
    // the history stayed behind.
    EXPECT_TRUE(result.renamed());
    // Only the start of the message is fixed; more detail follows it.
    EXPECT_TRUE(result.message.startsWith(
        "Verdipapiret har fått koden NHX, men kurshistorikken kunne ikke flyttes fra NHY. "))
        << result.message.toStdString();
    EXPECT_TRUE(SecurityExists(f.p.db(), "NHX"));
    EXPECT_EQ(f.tickers(db::Aksjekjøp::table, db::Aksjekjøp::Ticker),
              (QVariantList{QVariant(), "NHX", "NHX", "OTHER"}));
    // The price history is left whole under the old symbol.
    EXPECT_EQ(f.prices(), (QVariantList{"NHY", "NHY", "OTHER", "NHX"}));
}

// After declining a rename the new text stays in the field: with purchases the save is refused,
// without them the other fields are saved while the symbol stays.
TEST(RegisterRename, NoThenSaveIsRefusedWithPurchasesAndKeepsTheStoredSymbolWithout)
{
    {
        RenameFixture f;
        f.p.prompter.expect("register.rename", Answer::No);
        ASSERT_EQ(RenameSecurity(*f.p.session, "NHY", "NHX", true).step, RenameStep::Declined);
        ResultSet records = f.records();
        RegisterRecord form = ReadRegisterRecord(records, *f.p.session);
        form.Ticker = "NHX";  // the new text stays in the field
        const SaveResult saved = SaveSecurity(*f.p.session, form, &records, false);
        EXPECT_EQ(saved.step, SaveStep::SymbolLocked);
        EXPECT_EQ(saved.message, "Du kan ikke bytte symbol på denne posten, det er registrert kjøp med tickeren NHY.");
        EXPECT_FALSE(SecurityExists(f.p.db(), "NHX"));
    }
    {
        RenameFixture f;
        // Only NHY's lots are removed, so the lock's condition changes while OTHER's lot stays.
        f.p.db().execute(QStringLiteral("DELETE FROM %1 WHERE %2 = 'NHY'")
                             .arg(quoted(db::Aksjekjøp::table), quoted(db::Aksjekjøp::Ticker)));
        f.p.prompter.expect("register.rename", Answer::No);
        ASSERT_EQ(RenameSecurity(*f.p.session, "NHY", "NHX", true).step, RenameStep::Declined);
        ResultSet records = f.records();
        RegisterRecord form = ReadRegisterRecord(records, *f.p.session);
        form.Ticker = "NHX";
        form.Beskrivelse = "Norsk Hydro ASA";
        const SaveResult saved = SaveSecurity(*f.p.session, form, &records, false);
        EXPECT_EQ(saved.step, SaveStep::Saved);
        EXPECT_EQ(saved.message, "");
        // The other fields are saved; the symbol stays, and the field gets it back.
        EXPECT_EQ(saved.storedTicker, "NHY");
        EXPECT_EQ(f.stored(BESKRIVELSE), "Norsk Hydro ASA");
        // The set passed in is refreshed with the stored symbol, not the typed one.
        EXPECT_EQ(TextOrEmpty(records.value(TICKER)), "NHY");
        // The sale rows, cash entries and prices still name a registered security.
        EXPECT_EQ(f.tickers(table, TICKER), (QVariantList{QVariant(), "NHY", "OTHER"}));
        EXPECT_EQ(f.tickers(db::Aksjesalg::table, db::Aksjesalg::Ticker), (QVariantList{QVariant(), "NHY"}));
        EXPECT_EQ(f.tickers(db::Transaksjon::table, db::Transaksjon::Ticker), (QVariantList{QVariant(), "NHY", "NHY"}));
        EXPECT_EQ(f.prices(), (QVariantList{"NHY", "NHY", "OTHER"}));
    }
}

TEST(RegisterRename, ALinkTextComposedFromTheSymbolIsComposedForTheNewOne)
{
    struct Case {
        const char *linkType;
        const char *linkString;
        const char *newTicker;
        std::optional<QString> composed;  // nullopt: the link text stays as it was
    };
    // For some link types the stored link text is built again around the new symbol, even from an
    // empty text; for others, and with no link type, the text is kept and result.linkString is
    // nullopt.
    const Case cases[] = {
        {"Falcon", "wintick|rt!NHY&OS.{Last,Bid,Ask}", "nhx", "wintick|rt!NHX&OS.{Last,Bid,Ask}"},
        {"Reuter", "REUTER|IDN!NHY.OL,{LAST,BID,ASK}", "ss.nhx", "REUTER|IDN!SS.NHX.ST,{LAST,BID,ASK}"},
        {"Night Rider", "KRMCDDE|INST!NHY.o.QE=AK", "NHX", "KRMCDDE|INST!NHX.o.QE=AK"},
        {"EcoVision", "", "NHX", "INDEX(bm|post!NOSHNHX;1;{4,5,6})"},
        {"User Defined", "http://kurser.example/NHY", "NHX", std::nullopt},
        {"Bloomberg", "NHY NO Equity", "NHX", std::nullopt},
        {"", "", "NHX", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.linkType);
        RenameFixture f;
        // Sets the link fields on NHY's row only, with bound values.
        f.p.db().execute(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ? WHERE %4 = 'NHY'")
                             .arg(quoted(table), quoted(LinkType), quoted(LinkString), quoted(TICKER)),
                         {c.linkType, c.linkString});
        const RenameResult result = RenameSecurity(*f.p.session, "NHY", c.newTicker, false);
        ASSERT_EQ(result.step, RenameStep::Renamed) << result.message.toStdString();
        EXPECT_EQ(result.linkString, c.composed);
        // The stored form of the typed symbol, trimmed and upper-cased, used to find the renamed
        // row.
        const QString symbol = SymbolFromField(c.newTicker);
        const QVariant stored = f.p.db().scalar(
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(quoted(LinkString), quoted(table), quoted(TICKER)),
            {symbol});
        // When nothing is composed the old text must be kept exactly.
        EXPECT_EQ(stored.toString(), c.composed.value_or(c.linkString));
        // The link type is never changed; the seed row and OTHER keep theirs null.
        EXPECT_EQ(f.tickers(table, LinkType), (QVariantList{QVariant(), c.linkType, QVariant()}));
    }
}

TEST(RegisterSymbols, BlanksAroundASymbolNameTheSameSecurity)
{
    RenameFixture f;
    Session &session = *f.p.session;
    // Trims and upper-cases, Norwegian letters included.
    EXPECT_EQ(SymbolFromField("  nhy.øl "), "NHY.ØL");
    // Length is checked after trimming: 15 letters with blanks around pass.
    EXPECT_EQ(CheckTickerField(" " + QString(15, 'A') + " "), "");

    // Added: a symbol that exists with blanks around it is that security.
    RegisterRecord form = NewRegisterRecord();
    form.Ticker = " nhy ";
    // Blanks around an existing symbol still make it a duplicate.
    EXPECT_EQ(SaveSecurity(session, form, nullptr, false).step, SaveStep::Duplicate);
    form.Ticker = "  abc ";
    ASSERT_EQ(SaveSecurity(session, form, nullptr, false).step, SaveStep::Saved);
    EXPECT_TRUE(SecurityExists(f.p.db(), "ABC"));
    // The list is alphabetical, so ABC comes first although it was added last.
    EXPECT_EQ(TickerList(f.p.db()), (QStringList{"ABC", "NHY", "OTHER"}));

    // Saved: blanks around the stored symbol are no other symbol, purchases or not.
    ResultSet records = f.records();
    form = ReadRegisterRecord(records, session);
    // The stored symbol with blanks around is no symbol change, so the save succeeds despite the
    // purchases and storedTicker stays empty.
    form.Ticker = " NHY ";
    form.Kurs = "101";
    const SaveResult saved = SaveSecurity(session, form, &records, false);
    EXPECT_EQ(saved.step, SaveStep::Saved) << saved.message.toStdString();
    EXPECT_EQ(saved.storedTicker, "");
    EXPECT_EQ(f.stored(KURS), 101.0);

    // Renamed: the new symbol is the one the blanks surround.
    const RenameResult renamed = RenameSecurity(session, "NHY", " nhx ", false);
    ASSERT_EQ(renamed.step, RenameStep::Renamed) << renamed.message.toStdString();
    EXPECT_EQ(f.tickers(table, TICKER), (QVariantList{QVariant(), "NHX", "OTHER", "ABC"}));
    EXPECT_EQ(f.tickers(db::Aksjekjøp::table, db::Aksjekjøp::Ticker),
              (QVariantList{QVariant(), "NHX", "NHX", "OTHER"}));
}

TEST(RegisterDelete, RefusedWhilePurchasesExistAndAskedFirst)
{
    StoredSecurity s;
    addPurchase(s.p.db(), "NHY");
    ResultSet records = s.records();
    // With purchases the deletion is refused with a message, and nothing is asked.
    DeleteResult result = DeleteSecurity(*s.p.session, records, false);
    EXPECT_FALSE(result.deleted);
    EXPECT_EQ(result.message, "Du kan ikke slette posten, det er registrert kjøp med tickeren NHY.");
    EXPECT_TRUE(SecurityExists(s.p.db(), "NHY"));

    // Removing the lots lifts the refusal; the same set is reused.
    s.p.db().execute(QStringLiteral("DELETE FROM %1 WHERE %2 = 'NHY'")
                         .arg(quoted(db::Aksjekjøp::table), quoted(db::Aksjekjøp::Ticker)));
    s.p.prompter.expect("register.delete", Answer::No);
    // Asking on and No: nothing deleted and no message, only the question.
    result = DeleteSecurity(*s.p.session, records, true);
    EXPECT_FALSE(result.deleted);
    EXPECT_EQ(result.message, "");
    EXPECT_EQ(s.p.prompter.messages, QStringList{"Vil du virkelig slette denne posten?"});
    EXPECT_TRUE(SecurityExists(s.p.db(), "NHY"));

    s.p.prompter.expect("register.delete", Answer::Yes);
    result = DeleteSecurity(*s.p.session, records, true);
    EXPECT_TRUE(result.deleted);
    EXPECT_FALSE(SecurityExists(s.p.db(), "NHY"));
    // A Yes deletes the row and drops it from the window's set, which held only NHY.
    EXPECT_EQ(records.count(), 0);
}

// The search stops at the first tier that matches, so a symbol match hides names and company
// numbers that also contain the text, and results come in symbol order.
TEST(RegisterSeek, SymbolThenNameThenCompanyNumberIgnoringCaseIncludingNorwegianLetters)
{
    TestPortfolio p;
    Database &db = p.db();
    insertSecurity(db, "NOR", "Nordic Mining", "111");
    insertSecurity(db, "SJØ", "sjømat og ål", "222");
    insertSecurity(db, "ÅLF", "Ålesund Fisk", "987 654 nor");
    insertSecurity(db, "AKER", "Aker Nor ASA", "333");
    insertSecurity(db, "ABC", "Ærlig Næring", "654");

    struct Case {
        const char *text;
        SeekMatch match;
        const char *message;
        QStringList tickers;
    };
    // A symbol must match whole: "ÅL" is not the symbol ÅLF and falls through to names. The text
    // is not trimmed: "nor " matches no symbol and finds "Nor ASA". "*" stands for any run of
    // characters, and company numbers are searched with their blanks.
    const Case cases[] = {
        {"nor", SeekMatch::Symbol, "Søkeord finnes som symbol, velg se poster for å oppheve søk", {"NOR"}},
        {"sjø", SeekMatch::Symbol, "Søkeord finnes som symbol, velg se poster for å oppheve søk", {"SJØ"}},
        {"ÅL", SeekMatch::Name, "Søkeord funnet i navn, velg se poster for å oppheve søk", {"SJØ", "ÅLF"}},
        {"ærlig næ", SeekMatch::Name, "Søkeord funnet i navn, velg se poster for å oppheve søk", {"ABC"}},
        {"nor ", SeekMatch::Name, "Søkeord funnet i navn, velg se poster for å oppheve søk", {"AKER"}},
        {"n*g", SeekMatch::Name, "Søkeord funnet i navn, velg se poster for å oppheve søk", {"ABC", "NOR"}},
        {"654", SeekMatch::CompanyNumber, "Søkeord funnet i foretagsnummer, velg se poster for å oppheve søk",
         {"ABC", "ÅLF"}},
        {"54 n", SeekMatch::CompanyNumber, "Søkeord funnet i foretagsnummer, velg se poster for å oppheve søk",
         {"ÅLF"}},
        {"zzz", SeekMatch::None, "Symbol doesn't exist.", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const SeekResult result = SeekRegister(db, QString::fromUtf8(c.text));
        EXPECT_EQ(result.match, c.match);
        EXPECT_EQ(result.message, QString::fromUtf8(c.message));
        QStringList tickers;
        // Reads each row's symbol by the field's index in the set.
        for (int i = 0; i < result.records.count(); ++i)
            tickers << result.records.row(i).values.at(result.records.fields().indexOf(TICKER)).toString();
        EXPECT_EQ(tickers, c.tickers);
        // The set is placed on its first row when anything is found, otherwise at -1.
        EXPECT_EQ(result.records.position(), c.tickers.isEmpty() ? -1 : 0);
    }
}

TEST(RegisterBrowse, TableOrderOrAlphabeticAndTheSymbolList)
{
    TestPortfolio p;
    for (const char *ticker : {"STB", "AKER", "NHY"})
        insertSecurity(p.db(), ticker);
    const auto order = [&](bool alphabetic) {
        QStringList tickers;
        ResultSet rows = LoadRegister(p.db(), alphabetic);
        // first() and next() return false past the end, so this walks every row once.
        for (bool more = rows.first(); more; more = rows.next())
            tickers << TextOrEmpty(rows.value(TICKER));
        return tickers;
    };
    // The blank row a new portfolio is seeded with is not browsed.
    EXPECT_EQ(order(false), (QStringList{"STB", "AKER", "NHY"}));
    EXPECT_EQ(order(true), (QStringList{"AKER", "NHY", "STB"}));
    EXPECT_EQ(TickerList(p.db()), (QStringList{"AKER", "NHY", "STB"}));
}

TEST(RegisterBrowse, SymbolsSortAlphabeticallyWithTheNorwegianLettersAfterZ)
{
    TestPortfolio p;
    Database &db = p.db();
    // "AAPL" is no "Å": it sorts among the A's.
    const QStringList alphabetical = {"AAPL", "ABC", "ZZ", "ÆØ", "ØL", "ÅLF"};
    for (const char *ticker : {"ÅLF", "ZZ", "ØL", "ABC", "ÆØ", "AAPL"}) {
        insertSecurity(db, QString::fromUtf8(ticker), "Selskap ASA");
        // Every security gets a purchase with a remaining quantity, so it belongs in both lot
        // lists.
        insertRow(db, db::Aksjekjøp::table,
                  {{db::Aksjekjøp::Transnummer, QString::fromUtf8(ticker)},
                   {db::Aksjekjøp::Ticker, QString::fromUtf8(ticker)},
                   {db::Aksjekjøp::Antall, 100.0},
                   {db::Aksjekjøp::Rest, 100.0}});
    }
    const auto tickers = [](ResultSet rows) {
        QStringList symbols;
        for (bool more = rows.first(); more; more = rows.next())
            symbols << TextOrEmpty(rows.value(TICKER));
        return symbols;
    };
    EXPECT_EQ(tickers(LoadRegister(db, true)), alphabetical);
    // Every name contains "Selskap ASA", so the seek returns all rows, in the same order.
    EXPECT_EQ(tickers(SeekRegister(db, "asa").records), alphabetical);
    // The symbol lists of the register, purchase, cash, sale and dividend windows.
    EXPECT_EQ(TickerList(db), alphabetical);
    EXPECT_EQ(TickersWithOpenLots(db), alphabetical);
    EXPECT_EQ(TickersWithLots(db), alphabetical);
}

TEST(RegisterForm, ChangedCompareAsTheWindowDoes)
{
    StoredSecurity s;
    ResultSet records = s.records();
    const Session &session = *s.p.session;
    const RegisterRecord shown = ReadRegisterRecord(records, session);
    // The stored price 100.0 is shown as "100", and the ISO date as dd.MM.yyyy.
    EXPECT_EQ(shown.Kurs, "100");
    EXPECT_EQ(shown.KursDato, "01.08.2003");
    EXPECT_FALSE(RegisterRecordChanged(shown, &records, session));

    struct Case {
        const char *what;
        std::function<void(RegisterRecord &)> edit;
        bool changed;
    };
    // Prices are compared by value, not by text. Share type and ISIN are not compared, and a date
    // field left empty counts as unchanged.
    const Case cases[] = {
        {"price shown formatted", [](RegisterRecord &f) { f.Kurs = "100,0000"; }, false},
        {"price changed", [](RegisterRecord &f) { f.Kurs = "100,0001"; }, true},
        {"share type is not compared", [](RegisterRecord &f) { f.Aksjetype = "Opsjoner"; }, false},
        {"ISIN is not compared", [](RegisterRecord &f) { f.ISIN = "NO0005052605"; }, false},
        {"history changed", [](RegisterRecord &f) { f.RiskHistorie.clear(); }, true},
        {"a date field without a date is not compared", [](RegisterRecord &f) { f.KursDato.clear(); }, false},
        {"another date", [](RegisterRecord &f) { f.KursDato = "2.8.2003"; }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RegisterRecord form = shown;
        c.edit(form);
        EXPECT_EQ(RegisterRecordChanged(form, &records, session), c.changed);
    }
    RegisterRecord typed = NewRegisterRecord();
    // A blank new record is unchanged; any typed field makes it changed.
    EXPECT_FALSE(RegisterRecordChanged(typed, nullptr, session));
    typed.Fjor = "1";
    EXPECT_TRUE(RegisterRecordChanged(typed, nullptr, session));
}

TEST(RegisterForm, FieldRules)
{
    TestPortfolio p;
    EXPECT_EQ(CheckTickerField(QString(15, 'A')), "");
    EXPECT_EQ(CheckTickerField(QString(16, 'A')), "Max 15 tegn i Ticker kode.");
    // Leaving Kurs dates the price when it changed or no date is there.
    EXPECT_FALSE(KursLeaveSetsKursDato("12,5", "12,5000", "01.08.2003", *p.session));
    EXPECT_TRUE(KursLeaveSetsKursDato("12,6", "12,5000", "01.08.2003", *p.session));
    EXPECT_TRUE(KursLeaveSetsKursDato("12,5", "12,5000", "", *p.session));
    // 19 share types, the first with tax code A1; an unknown type has no tax code.
    ASSERT_EQ(ShareTypes().size(), 19);
    EXPECT_EQ(ShareTypes().first().taxCode, "A1");
    EXPECT_EQ(TaxCodeOf(kDefaultShareType), "A10");
    EXPECT_EQ(TaxCodeOf("Andeler utenlandske aksjefond"), "H");
    EXPECT_EQ(TaxCodeOf("Noe annet"), std::nullopt);
}

TEST(RegisterForm, TaxValueIsAShareOfTheYearEndPrice)
{
    TestPortfolio p;
    const Session &session = *p.session;
    // 100 gives 65 and 3 gives 1,95, a share of 0.65 of the year-end price; a share of 1 keeps the
    // price; an empty price gives "0". Results use the decimal comma with no trailing zeros.
    EXPECT_EQ(TaxValueFromYearPrice("100", kReducedTaxValueShare, session), "65");
    EXPECT_EQ(TaxValueFromYearPrice("3", kReducedTaxValueShare, session), "1,95");
    EXPECT_EQ(TaxValueFromYearPrice("12,5", 1, session), "12,5");
    EXPECT_EQ(TaxValueFromYearPrice("", kReducedTaxValueShare, session), "0");
}
