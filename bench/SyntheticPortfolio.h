#pragma once

#include "data/Prompter.h"

#include <QHash>
#include <QString>

class Session;

// Answers every question with its default and shows nothing: benchmarks run unattended. An
// input box gets the answer inputValues holds for its question's id, else is cancelled.
class SilentPrompter : public Prompter {
public:
    void inform(const QString &, const QString &) override {}
    Answer ask(const Question &question) override { return question.defaultAnswer; }
    std::optional<QString> input(const Question &question) override
    {
        const auto answer = inputValues.constFind(question.id);
        return answer == inputValues.constEnd() ? std::nullopt : std::optional<QString>(*answer);
    }
    FailureChoice failure(const QString &) override { return FailureChoice::Abort; }
    void status(const QString &) override {}
    void progress(qint64, qint64) override {}
    void letEventsRun(bool &) override {}

    QHash<QString, QString> inputValues;
};

// Sizes of a made-up portfolio.
struct PortfolioSize {
    int securities = 200;
    int lotsPerSecurity = 10;
    int salesPerSecurity = 5;
    int cashEntriesPerSecurity = 20;
    int pricesPerSecurity = 1000;
    // Whether each sale row draws on its lot; without, the sales are left unmatched (one row
    // naming no lot, the lot's Rest untouched), as an import leaves them for relinking.
    bool salesMatched = true;
};

// Fills an open session's databases with rows that look like years of trading: securities,
// lots with their remainders, sale rows drawing on them, cash entries and daily prices.
// Every row goes through its table's gateway, in one transaction per file, so that any size is
// quick.
void GenerateSyntheticPortfolio(Session &session, const PortfolioSize &size, unsigned seed = 1);

// A portfolio of the given number of trades over 200 securities: 60 % purchases (lots) and 40 %
// sales, each sale drawing on a lot of its own; 100,000 trades give 300 lots and 200 sales each.
PortfolioSize TradesPortfolio(int trades, int cashEntriesPerSecurity = 0);

// The number of trades a benchmark runs on: the program's argument at the position, or 100,000.
int TradesArgument(int argc, char **argv, int position);
