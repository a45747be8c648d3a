// The rows a corporate action wrote belong to the action: its closing rows are neither deleted
// nor executed again as sales, its lots are not deleted, and a sale dated before the action never
// takes shares from the lots it made. Only the action's undo takes them away.
#include "TradePortfolio.h"

#include "lots/ActionExecution.h"
#include "transactions/Dividends.h"

namespace {

const QString kEventText = QStringLiteral("01.06.2003");

ActionForm action(ActionKind kind, const QString &f1, const QString &f2, const QString &ny1 = {},
                  const QString &ny2 = {}, const QString &ticker2 = {})
{
    return ActionForm{kind, kEventText, QStringLiteral("NHY"), ticker2, f1, f2, ny1, ny2};
}

// The four kinds of action on NHY, with the closing row each writes for the lot K1 and the
// lots it makes from it.
struct ActionCase {
    const char *name;
    ActionForm form;
    QString type;
    QString closingRow;
    QStringList newLots;
};

const std::vector<ActionCase> &actionCases()
{
    static const std::vector<ActionCase> cases{
        {"adjustment", action(ActionKind::Justering, "1", "2"), "Justering", "K1S", {"K1B"}},
        {"merger", action(ActionKind::Fusjon, "1", "2", "NYTT", {}, "ORK"), "Fusjon", "K1S", {"K1B"}},
        {"demerger", action(ActionKind::Fisjon, "1", "3", "NYA", "NYB"), "Fisjon", "K1S", {"K1B", "K1C"}},
        {"bonus issue", action(ActionKind::Fondsemisjon, "10", "1"), "Emisjon", "K1B", {"K1E", "K1B"}},
    };
    return cases;
}

// K1: 100 NHY bought in January, 40 of them sold in February; then the action on 1 June.
struct ActedPortfolio : TradePortfolio {
    explicit ActedPortfolio(const ActionForm &form)
    {
        buy("K1", "NHY", "01.01.2003", "100", "50", "30");
        sell("S1", "NHY", "01.02.2003", "40", "60");
        prompter.expect(ActionQuestion(form).id, Answer::Yes);
        const ActionResult acted = UtførHendelse(*session, form);
        EXPECT_TRUE(acted.done()) << acted.message.toStdString();
    }

    // Every lot and sale row with its rowid.
    QString books()
    {
        QString text;
        for (const QString &table : {db::Aksjekjøp::table, db::Aksjesalg::table, db::Transaksjon::table}) {
            const ResultSet rows =
                db().query(QStringLiteral("SELECT rowid, * FROM %1 ORDER BY rowid").arg(quoted(table)));
            for (int i = 0; i < rows.count(); ++i) {
                QStringList values;
                for (const QVariant &value : rows.row(i).values)
                    values << value.toString();
                text += values.join(QLatin1Char('|')) + QLatin1Char('\n');
            }
        }
        return text;
    }

    QStringList listed(const LotList &list)
    {
        QStringList numbers;
        for (const LotListRow &row : list)
            numbers << row.Transnummer;
        return numbers;
    }
};

} // namespace

TEST(ActionRowGuards, AClosingRowIsNeitherDeletedNorChangedAsASale)
{
    for (const ActionCase &c : actionCases()) {
        SCOPED_TRACE(c.name);
        ActedPortfolio p(c.form);
        const QString books = p.books();
        const QString words = QStringLiteral("Salgsposten er en del av en aksjehendelse (") + c.type
                              + QStringLiteral(") og kan ikke %1. Angre hendelsen med «Angre Splitt / Fusjon».");

        const TradeResult deleted = DeleteSale(*p.session, c.closingRow);
        EXPECT_EQ(deleted.outcome, TradeOutcome::Refused);
        EXPECT_EQ(deleted.message, words.arg("slettes"));

        const OpenedSale opened = OpenSaleForChange(*p.session, ShownSaleRow(p.saleRows(c.closingRow), *p.session));
        EXPECT_EQ(opened.outcome, TradeOutcome::Refused);
        EXPECT_EQ(opened.message, words.arg("endres"));
        // Executed again in its place, as a window that opened it before the action would.
        SaleOrder order{c.closingRow, "NHY", QDate(2003, 6, 1), 60, 50, 0};
        const SaleResult replaced =
            SaveSale(*p.session, order, VisKjøpsliste(p.db(), "NHY", 60, c.closingRow), c.closingRow);
        EXPECT_EQ(replaced.outcome, TradeOutcome::Refused);
        EXPECT_EQ(replaced.message, words.arg("endres"));

        EXPECT_EQ(p.books(), books);
    }
}

TEST(ActionRowGuards, NoLotAnActionMadeIsDeletedWhateverItsNumber)
{
    for (const ActionCase &c : actionCases()) {
        SCOPED_TRACE(c.name);
        ActedPortfolio p(c.form);
        const QString books = p.books();
        for (const QString &number : c.newLots) {
            ResultSet lot = p.lot(number);
            const TradeResult deleted = DeleteLot(*p.session, lot, false);
            EXPECT_EQ(deleted.outcome, TradeOutcome::Refused) << number.toStdString();
            // A split's or merger's lot names the lot it came from, which its closing row keeps.
            EXPECT_EQ(deleted.message, c.type == "Emisjon" ? kActionLotMessage.arg(c.type) : kDerivedLotMessage);
        }
        EXPECT_EQ(p.books(), books);
    }

    // A lot given another number no longer names its parent: it is still the action's.
    ActedPortfolio p(actionCases().front().form);
    ResultSet split = p.lot("K1B");
    LotForm renumbered = ShownLot(split, *p.session);
    renumbered.Transnummer = "X7";
    ASSERT_TRUE(SaveLot(*p.session, renumbered, &split, false).done());
    ResultSet lot = p.lot("X7");
    EXPECT_EQ(DeleteLot(*p.session, lot, false).message, kActionLotMessage.arg("Justering"));
    EXPECT_EQ(BeholdningFørDato(*p.session, "NHY", QDate(2003, 7, 1)), 120);

    // A dividend paid in shares draws on no lot: its lot may go.
    p.dividend("U1", "NHY", "01.07.2003", "120", "0,5", DividendPaid::InShares);
    ResultSet dividend = p.lot("U1");
    EXPECT_TRUE(DeleteLot(*p.session, dividend, false).done());
}

TEST(ActionRowGuards, ASaleBeforeAnActionNeverTakesTheActionsShares)
{
    ActedPortfolio p(actionCases().front().form);
    // An ordinary purchase after the sale date is still offered, with the date warning.
    p.buy("K2", "NHY", "01.09.2003", "10", "30");
    const QDate march(2003, 3, 1);

    EXPECT_EQ(p.listed(VisKjøpsliste(p.db(), "NHY", 10, {}, march)), QStringList{"K2"});
    EXPECT_EQ(p.listed(VisKjøpsliste(p.db(), "NHY", 10, {}, QDate(2003, 6, 1))), QStringList({"K1B", "K2"}));
    // The February sale opened for change takes only what it can take from K1.
    const LotList change = VisKjøpsliste(p.db(), "NHY", 50, "S1", QDate(2003, 2, 1));
    EXPECT_EQ(p.listed(change), QStringList({"K1", "K2"}));
    EXPECT_EQ(change.front().Solgt, 40);

    // A list built before the date was typed: the sale stops when it is executed.
    const QString books = p.books();
    const SaleResult sold =
        ExecuteSale(*p.session, {"S2", "NHY", march, 10, 70, 0}, VisKjøpsliste(p.db(), "NHY", 10), true, {});
    EXPECT_EQ(sold.outcome, TradeOutcome::Stopped);
    EXPECT_EQ(sold.message, kLaterActionLotMessage + "\n" + kSaleStoppedLine);
    EXPECT_TRUE(sold.rebuildList);
    EXPECT_EQ(p.books(), books);
    p.prompter.verifyAllUsed();
}
