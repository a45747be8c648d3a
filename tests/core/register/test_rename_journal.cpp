// A rename carries the symbol into the action journal: an action made before the rename is
// listed under the new symbol, and its undo gives back the books as they were before the action,
// under the new symbol.
#include "BooksBalance.h"
#include "DatabaseDump.h"
#include "PortfolioBuilder.h"
#include "TestFolder.h"
#include "lots/ActionExecution.h"
#include "register/Register.h"

namespace {

const QDate kEvent(2003, 6, 1);

ActionForm action(ActionKind kind, const QString &f1, const QString &f2, const QString &ny1 = {},
                  const QString &ny2 = {}, const QString &ticker2 = {})
{
    return ActionForm{kind, QStringLiteral("01.06.2003"), QStringLiteral("AAA"), ticker2, f1, f2, ny1, ny2};
}

// AAA and ORK bought, some AAA sold before the event.
struct RenamedPortfolio : TestPortfolio {
    RenamedPortfolio()
    {
        PortfolioBuilder(*session)
            .security("AAA", "Aksje A", "60")
            .security("ORK", "Orkla", "20")
            .buy("K1", "AAA", "01.01.2003", "100", "50", "30")
            .sell("S1", "AAA", "01.02.2003", "40", "60")
            .buy("K2", "ORK", "01.03.2003", "50", "30", "10");
    }

    void rename(const QString &from, const QString &to)
    {
        const RenameResult renamed = RenameSecurity(*session, from, to, false);
        ASSERT_EQ(renamed.step, RenameStep::Renamed) << renamed.message.toStdString();
    }

    QStringList events()
    {
        QStringList listed;
        for (const ActionEvent &event : Hendelser(db()))
            listed << HendelseTekst(event, session->notation);
        return listed;
    }
};

} // namespace

TEST(RenameJournal, AnActionMadeBeforeARenameIsListedAndUndoneUnderTheNewSymbol)
{
    struct Case {
        const char *name;
        ActionForm form;
        QString type;
        QString from;
        QString to;
        QString listedUnder;  // the event's symbol after the rename
    };
    const std::vector<Case> cases{
        {"split", action(ActionKind::Justering, "1", "2"), "Justering", "AAA", "AAX", "AAX"},
        {"bonus issue", action(ActionKind::Fondsemisjon, "10", "1"), "Emisjon", "AAA", "AAX", "AAX"},
        {"merger", action(ActionKind::Fusjon, "1", "2", "NYTT", {}, "ORK"), "Fusjon", "AAA", "AAX", "AAX"},
        {"merger's second symbol", action(ActionKind::Fusjon, "1", "2", "NYTT", {}, "ORK"), "Fusjon", "ORK", "ORX",
         "AAA"},
        // The securities an action added to the register follow a rename too, and go with the undo.
        {"merger's new symbol", action(ActionKind::Fusjon, "1", "2", "NYTT", {}, "ORK"), "Fusjon", "NYTT", "NYX",
         "AAA"},
        {"demerger's new symbol", action(ActionKind::Fisjon, "1", "3", "NYA", "NYB"), "Fisjon", "NYA", "NYX", "AAA"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The books as the undo must leave them: never acted on, renamed when the symbol was there.
        RenamedPortfolio expected;
        if (RegisterTable(expected.db()).exists(c.from))
            expected.rename(c.from, c.to);

        RenamedPortfolio p;
        p.prompter.expect(ActionQuestion(c.form).id, Answer::Yes);
        ASSERT_TRUE(UtførHendelse(*p.session, c.form).done());
        p.rename(c.from, c.to);
        const QString event = c.listedUnder + QStringLiteral(" 01.06.2003 ") + c.type;
        EXPECT_EQ(p.events(), QStringList{event});
        ExpectBooksBalance(p.db());

        const std::optional<ActionEvent> listed = FinnHendelse(p.db(), c.listedUnder, kEvent, c.type);
        ASSERT_TRUE(listed);
        p.prompter.expect(kAngreQuestion.id, Answer::Yes);
        const TradeResult undone = AngreHendelse(*p.session, *listed);
        EXPECT_TRUE(undone.done()) << undone.message.toStdString();
        EXPECT_EQ(DumpDatabase(p.db()), DumpDatabase(expected.db()));
        p.prompter.verifyAllUsed();
    }
}
