#pragma once

#include "data/Prompter.h"

#include <QStringList>
#include <deque>

// A prompter for tests: replays queued answers and records every text it is shown.
// A question with no queued answer takes its default; an input box with none is cancelled.
class ScriptedPrompter : public Prompter {
public:
    std::deque<Answer> answers;
    std::deque<FailureChoice> failureChoices;
    std::deque<std::optional<QString>> inputs;
    QStringList messages;  // every inform, ask, input prompt and failure text, in order
    QStringList statusTexts;
    bool breakAfterProgress = false;

    void inform(const QString &text, const QString &title = {}) override;
    Answer ask(const QString &text, Buttons buttons, const QString &title = {},
               Answer defaultAnswer = Answer::Yes) override;
    std::optional<QString> input(const QString &prompt, const QString &title = {},
                                 const QString &defaultText = {}) override;
    FailureChoice failure(const QString &text) override;
    void status(const QString &text) override;
    void progress(qint64 done, qint64 total) override;
    void letEventsRun(bool &breakRequested) override;

private:
    bool m_progressed = false;
};
