// Corporate actions executed and undone on a portfolio: each is one transaction, and an undo
// gives back the database exactly as it was, also when the process is killed in the middle.
#include "ActionPortfolio.h"

#include "DatabaseDump.h"
#include "KillTest.h"

namespace {

namespace Kjøp = db::Aksjekjøp;
namespace Salg = db::Aksjesalg;

// Joins the display text of each listed event with ';' in the order Hendelser gives them, so a
// test compares the whole listing as one string; with no events the result is the empty string.
QString listed(ActionPortfolio &p)
{
    QStringList items;
    for (const ActionEvent &event : Hendelser(p.db()))
        items << HendelseTekst(event, p.session->notation);
    return items.join(QLatin1Char(';'));
}

} // namespace

TEST(ActionExecution, AnAdjustmentClosesTheLotsBoughtBeforeTheDate)
{
    ActionPortfolio p;
    // K1 is 100 shares at 50 with brokerage 30; after S1 sells 40, the split acts on the 60 left.
    p.buy("K1", "NHY", "01.01.2003", "100", "50", "30");
    p.sell("S1", "NHY", "01.02.2003", "40", "60");
    // Bought on the event date: not touched.
    p.buy("K2", "NHY", kEventText, "10", "50", "5");

    // act queues the Yes itself, and verifyAllUsed below fails if that answer was never asked for.
    const ActionResult result = p.act(form(ActionKind::Justering, "NHY", "1", "2"));
    ASSERT_TRUE(result.done()) << result.message.toStdString();
    EXPECT_EQ(result.message, "Operasjonen er ferdig!");
    EXPECT_TRUE(result.notices.isEmpty());
    p.prompter.verifyAllUsed();

    // The 60 remaining shares leave K1 through one closing row K1S at the purchase price 50 with
    // no brokerage, so closing realises no gain.
    EXPECT_EQ(p.rest("K1"), 0);
    const ResultSet closing = p.saleRows("K1S");
    ASSERT_EQ(closing.count(), 1);
    EXPECT_EQ(number(closing, 0, Salg::Antall), 60);
    EXPECT_EQ(number(closing, 0, Salg::Kurs), 50);
    EXPECT_EQ(number(closing, 0, Salg::Kurtasje), 0);
    EXPECT_EQ(text(closing, 0, Salg::Transnummer_Kjøp), "K1");
    EXPECT_EQ(text(closing, 0, Salg::Type), "Justering");
    // 1 : 2 of 60 shares gives 120 shares at 50 / 2 = 25. They carry 60 / 100 of the brokerage 30,
    // that is 18, and the amount is 120 × 25 + 18 = 3018, dated at the event rather than at the
    // purchase.
    const ResultSet lot = p.lot("K1B");
    ASSERT_EQ(lot.count(), 1);
    EXPECT_EQ(number(lot, 0, Kjøp::Antall), 120);
    EXPECT_EQ(number(lot, 0, Kjøp::Rest), 120);
    EXPECT_EQ(number(lot, 0, Kjøp::Kurs), 25);
    EXPECT_EQ(number(lot, 0, Kjøp::Kurtasje), 18);
    EXPECT_EQ(number(lot, 0, Kjøp::Beløp), 3018);
    EXPECT_EQ(text(lot, 0, Kjøp::Dato), "2003-06-01");
    // K2 is dated on the event itself, so it keeps its 10 shares and gets no K2B: only lots bought
    // before the date are closed.
    EXPECT_EQ(p.rest("K2"), 10);
    EXPECT_FALSE(p.hasLot("K2B"));
    // The journal keeps the lot each new lot was made from.
    EXPECT_EQ(ActionJournalTable(p.db()).predecessor("K1B"), "K1");
    // No cash entry for the event's lots or rows.
    EXPECT_TRUE(p.cash("K1B").isEmpty());
    EXPECT_TRUE(p.cash("K1S").isEmpty());
}

TEST(ActionExecution, UndoingEachKindGivesBackTheDatabaseExactly)
{
    struct Case {
        const char *name;
        ActionForm action;
        QString type;
        QStringList newLots;
        QStringList newSecurities;
    };
    // The merger closes the ORK lot K2 as well, hence K2B beside K1B.
    const std::vector<Case> cases{
        {"adjustment", form(ActionKind::Justering, "NHY", "1", "2"), "Justering", {"K1B"}, {}},
        {"merger", form(ActionKind::Fusjon, "NHY", "1", "2", "NYTT", {}, "ORK"), "Fusjon", {"K1B", "K2B"}, {"NYTT"}},
        {"demerger", form(ActionKind::Fisjon, "NHY", "1", "3", "NYA", "NYB"), "Fisjon", {"K1B", "K1C"}, {"NYA", "NYB"}},
        {"bonus issue", form(ActionKind::Fondsemisjon, "NHY", "10", "1"), "Emisjon", {"K1E", "K1B"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh portfolio per case, so each undo is compared with its own dump.
        ActionPortfolio p;
        RegisterTable securities(p.db());
        Security nhy = *securities.find("NHY");
        nhy.BESKRIVELSE = "Norsk Hydro";
        nhy.KURS = 60;
        securities.update(nhy);
        p.buy("K1", "NHY", "01.01.2003", "100", "110", "20");
        p.sell("S1", "NHY", "01.02.2003", "40", "120");
        p.buy("K2", "ORK", "01.03.2003", "50", "30", "10");
        const QString before = DumpDatabase(p.db());

        const ActionResult result = p.act(c.action);
        ASSERT_TRUE(result.done()) << result.message.toStdString();
        for (const QString &number : c.newLots)
            EXPECT_TRUE(p.hasLot(number)) << number.toStdString();
        for (const QString &ticker : c.newSecurities)
            EXPECT_TRUE(p.registered(ticker)) << ticker.toStdString();
        // Expected notices are one for the merger and otherwise one per added security: none for
        // the split and the bonus issue, two for the demerger.
        EXPECT_EQ(result.notices.size(), c.action.kind == ActionKind::Fusjon ? 1 : c.newSecurities.size());
        ExpectBooksBalance(p.db());

        // Every kind is found under NHY, the merger included; the dump must match exactly, so the
        // securities the action added are gone again.
        const TradeResult undone = p.undo("NHY", kEvent, c.type);
        ASSERT_TRUE(undone.done()) << undone.message.toStdString();
        EXPECT_EQ(undone.message, "Angring er fullført!");
        EXPECT_EQ(DumpDatabase(p.db()), before);
        p.prompter.verifyAllUsed();
    }
}

TEST(ActionExecution, TheUndoQuestionCountsTheEventsLotsAndRows)
{
    ActionPortfolio p;
    // K1 and K2 both predate the event, so the demerger makes two new lots from each and closes
    // each with one row.
    p.buy("K1", "NHY", "01.01.2003", "100", "20", "40");
    p.buy("K2", "NHY", "01.02.2003", "10", "20");
    ASSERT_TRUE(p.act(form(ActionKind::Fisjon, "NHY", "1", "3", "NYA", "NYB")).done());
    const std::optional<ActionEvent> event = FinnHendelse(p.db(), "NHY", kEvent, "Fisjon");
    ASSERT_TRUE(event);
    // No: nothing changes.
    const QString after = DumpDatabase(p.db());
    // Answering No gives Declined and leaves the dump as it was.
    p.prompter.expect(kAngreQuestion.id, Answer::No);
    EXPECT_EQ(AngreHendelse(*p.session, *event).outcome, TradeOutcome::Declined);
    EXPECT_EQ(DumpDatabase(p.db()), after);
    // The 4 purchases are K1B, K1C, K2B and K2C; the 2 sales are the closing rows of K1 and K2.
    EXPECT_EQ(p.prompter.messages.last(), "Det finnes 4 Kjøp (utføres automatisk) og 2 salg (utføres automatisk) av "
                                          "valgte hendelse for sletting. Vil du fortsette?");
}

TEST(ActionExecution, SalesAfterTheDateRefuseEveryActionAndNothingIsWritten)
{
    // The message quotes the form's date text and lists the sale numbers.
    const QString message = QStringLiteral("Du har solgt følgende post(er) etter 01.06.2003 : S2, slett disse salgene "
                                           "før du utfører splitt/justering.");
    for (const ActionForm &action :
         {form(ActionKind::Justering, "NHY", "1", "2"), form(ActionKind::Fusjon, "NHY", "1", "2", "NYTT", {}, "ORK"),
          form(ActionKind::Fisjon, "NHY", "1", "3", "NYA", "NYB"), form(ActionKind::Fondsemisjon, "NHY", "10", "1")}) {
        ActionPortfolio p;
        p.buy("K1", "NHY", "01.01.2003", "100", "50", "30");
        // S2 is dated on the event day itself, which already counts as after it.
        p.sell("S2", "NHY", kEventText, "10", "60");
        const QString before = DumpDatabase(p.db());
        // The adjustment stops before its question, as the window's does.
        if (action.kind != ActionKind::Justering)
            p.prompter.expect(ActionQuestion(action).id, Answer::Yes);
        const ActionResult result = UtførHendelse(*p.session, action);
        // Whether or not it asked first, each kind is refused with the same message and writes
        // nothing; verifyAllUsed checks that the Yes queued for the other kinds was asked for.
        EXPECT_EQ(result.outcome, TradeOutcome::Refused);
        EXPECT_EQ(result.message, message) << ActionType(action.kind).toStdString();
        EXPECT_EQ(DumpDatabase(p.db()), before);
        p.prompter.verifyAllUsed();
    }
    ActionPortfolio p;
    p.buy("K1", "NHY", "01.01.2003", "100", "50", "30");
    p.sell("S2", "NHY", kEventText, "10", "60");
    // Called directly, the check reports the sale and shows the message through the prompter.
    EXPECT_TRUE(SolgtEtterSplittDato(*p.session, "NHY", kEvent, kEventText));
    EXPECT_EQ(p.prompter.messages.last(), message);
    // A day later, the sale of 01.06.2003 falls before the date, so the check passes.
    EXPECT_FALSE(SolgtEtterSplittDato(*p.session, "NHY", kEvent.addDays(1), kEventText));
}

TEST(ActionExecution, RefusalsBeforeAnythingIsWritten)
{
    ActionPortfolio p;
    p.buy("K1", "NHY", "01.01.2003", "100", "50", "30");
    // An ORK lot takes the number K1B, which the adjustment would derive for NHY's K1; the last
    // case below relies on it.
    p.buy("K1B", "ORK", "01.01.2003", "10", "50");
    const QString before = DumpDatabase(p.db());
    struct Case {
        ActionForm action;
        bool asked;
        QString message;
    };
    // Only the empty date is refused before the question; every other case is refused after a Yes,
    // and none may write.
    const std::vector<Case> cases{
        {ActionForm{ActionKind::Justering, "", "NHY", "", "1", "2", "", ""}, false, "Du må fylle ut dato først"},
        {form(ActionKind::Fisjon, "NHY", "1", "3", "NYA", "NYA"), true, "De nye tickernavnene må være forskjellig"},
        {form(ActionKind::Justering, "NHY", "0", "2"), true, kFaktorIkkeTallMessage},
        {form(ActionKind::Justering, "XXX", "1", "2"), true, "Ticker er ikke registrert som verdipapir"},
        {form(ActionKind::Fondsemisjon, "NHY", "10", "1", "XXX"), true, "Ticker er ikke registrert som verdipapir"},
        // A derived number a stored lot carries already.
        {form(ActionKind::Justering, "NHY", "1", "2"), true,
         "Hendelsen kan ikke utføres: transnummeret K1B for kjøpet K1 er allerede i bruk."},
    };
    for (const Case &c : cases) {
        if (c.asked)
            p.prompter.expect(ActionQuestion(c.action).id, Answer::Yes);
        const ActionResult result = UtførHendelse(*p.session, c.action);
        EXPECT_EQ(result.outcome, TradeOutcome::Refused) << c.message.toStdString();
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(DumpDatabase(p.db()), before) << c.message.toStdString();
        // Fails if a queued Yes went unasked, so each case's asked flag is checked too.
        p.prompter.verifyAllUsed();
    }
    // No to the question writes nothing.
    p.prompter.expect(kFisjonQuestion.id, Answer::No);
    // No to the question gives Declined, not Refused.
    EXPECT_EQ(UtførHendelse(*p.session, form(ActionKind::Fisjon, "NHY", "1", "3", "NYA", "NYB")).outcome,
              TradeOutcome::Declined);
    EXPECT_EQ(DumpDatabase(p.db()), before);
}

TEST(ActionExecution, ANewSymbolAlreadyRegisteredIsNotAddedAgain)
{
    ActionPortfolio p;
    // NYTT is registered beforehand with its own description, so the merger must neither add a
    // second row nor replace it, and it gives no notice.
    p.security("NYTT", "Nytt selskap", "15");
    p.buy("K1", "NHY", "01.01.2003", "100", "50");
    p.buy("K2", "ORK", "01.01.2003", "100", "20");
    const ActionResult result = p.act(form(ActionKind::Fusjon, "NHY", "1", "2", "NYTT", {}, "ORK"));
    ASSERT_TRUE(result.done());
    EXPECT_TRUE(result.notices.isEmpty());
    EXPECT_EQ(RegisterTable(p.db()).withTicker("NYTT").size(), 1);
    EXPECT_EQ(RegisterTable(p.db()).find("NYTT")->BESKRIVELSE, "Nytt selskap");
    // The event is listed once, under its first symbol.
    EXPECT_EQ(listed(p), "NHY 01.06.2003 Fusjon");
    // The event did not add NYTT, so undo leaves it registered.
    ASSERT_TRUE(p.undo("NHY", kEvent, "Fusjon").done());
    EXPECT_TRUE(p.registered("NYTT"));
}

TEST(ActionExecution, AFailureAnsweredAbortLeavesTheDatabaseAsItWas)
{
    ActionPortfolio p;
    p.buy("K1", "NHY", "01.01.2003", "100", "50", "30");
    const QString before = DumpDatabase(p.db());
    // A new symbol longer than the lot's field: the new lot cannot be written after the old lot
    // was closed and its closing row written.
    p.prompter.failureChoices = {FailureChoice::Abort};
    const ActionResult result = p.act(form(ActionKind::Fisjon, "NHY", "1", "3", "ABCDEFGHIJKLMNOP", "NYB"));
    EXPECT_EQ(result.outcome, TradeOutcome::Aborted);
    EXPECT_EQ(DumpDatabase(p.db()), before);
}

TEST(ActionExecution, AFailedStepAnsweredIgnoreLeavesThatSymbolsLotsAsTheyWere)
{
    ActionPortfolio p;
    p.buy("K1", "NHY", "01.01.2003", "100", "50", "30");
    p.buy("K2", "ORK", "01.02.2003", "10", "40", "5");
    // The merger's new symbol is too long for a lot: each symbol's step fails on its new lot,
    // after its old lot was closed and its closing row written.
    p.prompter.failureChoices = {FailureChoice::Ignore, FailureChoice::Ignore};
    const QString before = DumpDatabase(p.db());
    const ActionResult result = p.act(form(ActionKind::Fusjon, "NHY", "1", "1", "ABCDEFGHIJKLMNOP", {}, "ORK"));
    EXPECT_TRUE(result.done()) << result.message.toStdString();
    EXPECT_EQ(result.notices, QStringList({kSymbolLeftOutMessage.arg("NHY"), kSymbolLeftOutMessage.arg("ORK")}));
    // With both symbols left out, the dump equals the one taken before the action.
    EXPECT_EQ(DumpDatabase(p.db()), before);
    EXPECT_EQ(p.rest("K1"), 100);
    EXPECT_EQ(p.rest("K2"), 10);
    EXPECT_TRUE(p.saleRows("K1S").isEmpty());
    EXPECT_FALSE(p.registered("ABCDEFGHIJKLMNOP"));
}

TEST(ActionExecution, UndoIsRefusedOnceTheEventsLotsAreSoldFromOrItsRowsChanged)
{
    ActionPortfolio p;
    p.buy("K1", "NHY", "01.01.2003", "100", "50", "30");
    const QString before = DumpDatabase(p.db());
    ASSERT_TRUE(p.act(form(ActionKind::Justering, "NHY", "1", "2")).done());
    const QString adjusted = DumpDatabase(p.db());

    // S2 sells from K1B, the split's new lot, after the event.
    p.sell("S2", "NHY", "01.07.2003", "10", "30");
    EXPECT_EQ(p.undo("NHY", kEvent, "Justering").message,
              "Hendelsen kan ikke angres: det er solgt fra kjøpet K1B (salg S2) etter hendelsen. Slett salget først.");
    // Deleting the sale clears that refusal.
    ASSERT_TRUE(DeleteSale(*p.session, "S2").done());

    // A later event on the new lot is undone first.
    ActionForm later = form(ActionKind::Justering, "NHY", "1", "2");
    // A second split on 01.08.2003 closes K1B in turn; undoing it restores the dump taken just
    // after the first split.
    later.Dato = "01.08.2003";
    ASSERT_TRUE(p.act(later).done());
    EXPECT_EQ(p.undo("NHY", kEvent, "Justering").message,
              "Hendelsen kan ikke angres: kjøpet K1B er endret av en senere hendelse. Angre den først.");
    ASSERT_TRUE(p.undo("NHY", QDate(2003, 8, 1), "Justering").done());
    EXPECT_EQ(DumpDatabase(p.db()), adjusted);

    // A row of the event changed or deleted by hand.
    p.db().execute(QStringLiteral("UPDATE %1 SET %2 = 51 WHERE %3 = 'K1'")
                       .arg(quoted(Kjøp::table), quoted(Kjøp::Kurs), quoted(Kjøp::Transnummer)));
    // K1's price changed by hand from 50 to 51 blocks undo; setting it back to 50 lifts that
    // refusal.
    EXPECT_EQ(p.undo("NHY", kEvent, "Justering").message,
              "Hendelsen kan ikke angres: kjøpet K1 er endret etter hendelsen.");
    p.db().execute(QStringLiteral("UPDATE %1 SET %2 = 50 WHERE %3 = 'K1'")
                       .arg(quoted(Kjøp::table), quoted(Kjøp::Kurs), quoted(Kjøp::Transnummer)));
    const QString closingRow = DumpDatabase(p.db());
    // The closing row K1S deleted by hand is refused in turn.
    p.db().execute(QStringLiteral("DELETE FROM %1 WHERE %2 = 'K1S'").arg(quoted(Salg::table), quoted(Salg::Transnummer)));
    EXPECT_EQ(p.undo("NHY", kEvent, "Justering").message,
              "Hendelsen kan ikke angres: salgsposten K1S er slettet etter hendelsen.");
    // The deletion leaves the books unbalanced, which this call declares; the dumps show the
    // refused undo put back neither K1S nor the state before the split.
    p.booksUnbalancedOnPurpose();
    EXPECT_NE(DumpDatabase(p.db()), closingRow);
    EXPECT_NE(DumpDatabase(p.db()), before);
}

TEST(ActionExecution, ASecurityTheActionAddedStaysWhenChangedSince)
{
    ActionPortfolio p;
    p.buy("K1", "NHY", "01.01.2003", "100", "20", "40");
    ASSERT_TRUE(p.act(form(ActionKind::Fisjon, "NHY", "1", "3", "NYA", "NYB")).done());
    RegisterTable securities(p.db());
    Security nya = *securities.find("NYA");
    // NYA, edited after the demerger, stays through the undo, while the untouched NYB is removed
    // and K1 gets its 100 shares back.
    nya.BESKRIVELSE = "Ny A";
    securities.update(nya);
    ASSERT_TRUE(p.undo("NHY", kEvent, "Fisjon").done());
    EXPECT_TRUE(p.registered("NYA"));
    EXPECT_FALSE(p.registered("NYB"));
    EXPECT_EQ(p.rest("K1"), 100);
}

TEST(ActionExecution, ADividendPaidInSharesIsListedAndUndoneWhole)
{
    ActionPortfolio p;
    p.buy("K1", "NHY", "01.01.2003", "100", "50");
    const QString before = DumpDatabase(p.db());
    // U1 is dated 01.03.2003, before the bonus issue, which then closes it along with K1.
    p.dividend("U1", "NHY", "01.03.2003", "100", "2", DividendPaid::InShares);
    ASSERT_TRUE(p.act(form(ActionKind::Fondsemisjon, "NHY", "10", "1")).done());
    // One item per event: the bonus issue's copy lot forms none of its own.
    EXPECT_EQ(listed(p), "NHY 01.03.2003 Utbytte;NHY 01.06.2003 Emisjon");

    // The dividend lot was closed by the bonus issue: undo that first.
    EXPECT_EQ(p.undo("NHY", QDate(2003, 3, 1), "Utbytte").message,
              "Hendelsen kan ikke angres: kjøpet U1 er endret av en senere hendelse. Angre den først.");
    // Undone newest first, after which the dump and the listing are as they were before the
    // dividend.
    ASSERT_TRUE(p.undo("NHY", kEvent, "Emisjon").done());
    ASSERT_TRUE(p.undo("NHY", QDate(2003, 3, 1), "Utbytte").done());
    EXPECT_EQ(DumpDatabase(p.db()), before);
    EXPECT_EQ(listed(p), "");
}

TEST(ActionExecution, AnActionKilledAnywhereIsThereWholeOrNotAtAll)
{
    ActionPortfolio p;
    p.buy("K1", "NHY", "01.01.2003", "100", "50", "30");
    p.sell("S1", "NHY", "01.02.2003", "40", "60");
    const QString before = DumpDatabase(p.db());
    // A fixed seed keeps the random choices the same on every run.
    QRandomGenerator random(11);
    for (int round = 0; round < 40; ++round) {
        // The child loops an adjustment and its undo without end; only KillDuring stops it, at a
        // random moment.
        KillDuring(
            [&] {
                ScriptedPrompter prompter;
                Session child(p.dir.path(), prompter);
                child.setToday(QDate(2003, 8, 15));
                StartSession(child);
                for (;;) {
                    prompter.expect(kJusteringQuestion.id, Answer::Yes);
                    UtførHendelse(child, form(ActionKind::Justering, "NHY", "1", "2"));
                    prompter.expect(kAngreQuestion.id, Answer::Yes);
                    AngreHendelse(child, *FinnHendelse(*child.MainDatabase, "NHY", kEvent, "Justering"));
                }
            },
            random, 100000);
        // SQLite's integrity check must pass whatever the moment of the kill.
        EXPECT_EQ(p.db().scalar(QStringLiteral("PRAGMA integrity_check")).toString(), "ok") << "round " << round;
        ExpectBooksBalance(p.db());
        // K1B tells which side of the last commit the kill fell on, and every other figure must
        // agree with it: rest 0 or 60, one closing row or none, one listed event or none, and
        // without the split, the dump as before.
        const bool adjusted = p.hasLot("K1B");
        EXPECT_EQ(p.rest("K1"), adjusted ? 0 : 60) << "round " << round;
        EXPECT_EQ(p.saleRows("K1S").count(), adjusted ? 1 : 0) << "round " << round;
        EXPECT_EQ(Hendelser(p.db()).size(), adjusted ? 1u : 0u) << "round " << round;
        if (!adjusted) {
            EXPECT_EQ(DumpDatabase(p.db()), before) << "round " << round;
        }
    }
}
