#pragma once

#include <QString>
#include <optional>

// How the core talks to the user without knowing whether a window, a terminal
// or a test is on the other side.
enum class Buttons { Ok, YesNo, YesNoCancel };
enum class Answer { Ok, Yes, No, Cancel };
enum class FailureChoice { Abort, Retry, Ignore };

class Prompter {
public:
    virtual ~Prompter() = default;

    // A message the user only acknowledges.
    virtual void inform(const QString &text, const QString &title = {}) = 0;
    // A question; the answer is one of the buttons offered.
    virtual Answer ask(const QString &text, Buttons buttons, const QString &title = {},
                       Answer defaultAnswer = Answer::Yes) = 0;
    // An input box; nullopt when the user cancels.
    virtual std::optional<QString> input(const QString &prompt, const QString &title = {},
                                         const QString &defaultText = {}) = 0;
    // A failed step with Abort, Retry and Ignore.
    virtual FailureChoice failure(const QString &text) = 0;
    // Progress text for the status bar; empty clears it.
    virtual void status(const QString &text) = 0;
    virtual void progress(qint64 done, qint64 total) = 0;
    // Lets pending interface events run during long work; an interruption the user asks for
    // meanwhile sets `breakRequested`, which is Session::BreakRequested, the one break flag.
    virtual void letEventsRun(bool &breakRequested) = 0;
};
