// fyrval-cli run while the program waits for the user: a question box left open in the
// program holds no lock, so the command goes through.
#include "CliRunner.h"
#include "ScriptedPrompter.h"

#include "lots/SaleExecution.h"
#include "settings/Portfolio.h"
#include "settings/Session.h"

namespace {

// Runs a fyrval-cli command each time it is asked a question, then answers it.
struct CommandWhileAsking : ScriptedPrompter {
    const CliRunner *cli = nullptr;
    QStringList command;
    std::vector<CliResult> results;

    Answer ask(const Question &question) override
    {
        results.push_back(cli->run(command));
        return ScriptedPrompter::ask(question);
    }
};

} // namespace

TEST(CliBesideTheProgram, ACommandSucceedsWhileTheProgramShowsTheSalesDateWarning)
{
    CliRunner cli;
    ASSERT_EQ(cli.run({"security", "add", "NHY"}).exitCode, 0);
    ASSERT_EQ(cli.run({"buy", "--trans", "K1", "--ticker", "NHY", "--date", "1.1.2003", "--qty", "10", "--price", "100"})
                  .exitCode,
              0);
    ASSERT_EQ(cli.run({"buy", "--trans", "K2", "--ticker", "NHY", "--date", "1.6.2003", "--qty", "10", "--price", "100"})
                  .exitCode,
              0);

    CommandWhileAsking prompter;
    prompter.cli = &cli;
    prompter.command = {"cash", "add", "--trans", "I1", "--date", "1.3.2003", "--amount", "1000"};
    prompter.expect(kLaterLot.id, Answer::Yes);
    Session session(cli.folder, prompter);
    session.setToday(QDate(2003, 8, 15));
    StartSession(session);

    // Selling 15 on 1 March draws on the lot bought in June: the program asks first.
    SaleForm form;
    form.Transnummer = "S1";
    form.Ticker = "NHY";
    form.Dato = "01.03.2003";
    form.Antall = "15";
    form.Kurs = "120";
    form.Kurtasje = "0";
    const SaleResult sale =
        LagreSalg(session, form, VisKjøpsliste(*session.MainDatabase, "NHY", 15), nullptr, true, {}, false);
    EXPECT_TRUE(sale.done()) << sale.message.toStdString();
    EXPECT_EQ(prompter.messages, QStringList{kLaterLotQuestion});
    ASSERT_EQ(prompter.results.size(), 1u);
    EXPECT_EQ(prompter.results[0].exitCode, 0) << prompter.results[0].err.toStdString();
    EXPECT_TRUE(cli.run({"cash", "list"}).out.contains("I1\t"));
}
