#pragma once

#include <QString>
#include <optional>

// How the core talks to the user without knowing whether a window, a terminal
// or a test is on the other side.
enum class Buttons { Ok, YesNo, YesNoCancel };
enum class Answer { Ok, Yes, No, Cancel };
enum class FailureChoice { Abort, Retry, Ignore };

// What a question is for, so that a front end without a person knows how to answer it.
enum class QuestionKind {
    Confirmation,  // only confirms the command being run
    Warning,       // warns about a problem before going on
    Choice,        // picks one way to go on, such as saving unsaved changes or not
    Input,         // an input box
};

// One question the program asks, defined once next to its text. The id is a short stable
// dotted name ("lot.save") by which the command line supplies input values and tests
// script their answers. The members after `text` carry initializers, so that a question
// names only what it needs.
struct Question {
    QString id;
    QuestionKind kind;
    QString text;  // the question, or an input box's prompt
    Buttons buttons = Buttons::YesNo;
    QString title{};
    Answer defaultAnswer = Answer::Yes;
    QString defaultText{};  // the text an input box starts with

    // The same input box starting with `startText`.
    Question withDefaultText(const QString &startText) const
    {
        Question question = *this;
        question.defaultText = startText;
        return question;
    }
};

class Prompter {
public:
    virtual ~Prompter() = default;

    // A message the user only acknowledges.
    virtual void inform(const QString &text, const QString &title = {}) = 0;
    // A question; the answer is one of its buttons.
    virtual Answer ask(const Question &question) = 0;
    // An input box (a question of kind Input); nullopt when the user cancels.
    virtual std::optional<QString> input(const Question &question) = 0;
    // A failed step with Abort, Retry and Ignore.
    virtual FailureChoice failure(const QString &text) = 0;
    // Progress text for the status bar; empty clears it.
    virtual void status(const QString &text) = 0;
    virtual void progress(qint64 done, qint64 total) = 0;
    // Lets pending interface events run during long work; an interruption the user asks for
    // meanwhile sets `breakRequested`, which is Session::BreakRequested, the one break flag.
    virtual void letEventsRun(bool &breakRequested) = 0;
};
