#pragma once

#include "data/Prompter.h"

#include <QStringList>
#include <deque>

// A prompter for tests: answers the questions a test expects, in the order it expects them,
// and records every text it is shown. A question that was not expected next fails the test
// and takes its default, so that the test goes on; expected questions that were never asked
// fail the test when the prompter goes (or at verifyAllUsed).
class ScriptedPrompter : public Prompter {
public:
    ~ScriptedPrompter() override;

    // The next question is `id`, answered with `answer`.
    void expect(const QString &id, Answer answer);
    // The next question is the input box `id`, answered with `text`; nullopt cancels it.
    void expectInput(const QString &id, std::optional<QString> text);
    // Fails the test for each expected question not yet asked, and forgets them.
    void verifyAllUsed();

    std::deque<FailureChoice> failureChoices;
    QStringList messages;  // every inform, ask, input prompt and failure text, in order
    QStringList statusTexts;
    bool breakAfterProgress = false;

    void inform(const QString &text, const QString &title = {}) override;
    Answer ask(const Question &question) override;
    std::optional<QString> input(const Question &question) override;
    FailureChoice failure(const QString &text) override;
    void status(const QString &text) override;
    void progress(qint64 done, qint64 total) override;
    void letEventsRun(bool &breakRequested) override;

private:
    struct Expected {
        QString id;
        bool isInput = false;
        Answer answer = Answer::Yes;
        std::optional<QString> text;
    };

    // The expectation `question` meets, taken from the front; nullopt after reporting it.
    std::optional<Expected> take(const Question &question);

    std::deque<Expected> m_expected;
    bool m_progressed = false;
};
