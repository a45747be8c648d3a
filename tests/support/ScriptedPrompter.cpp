/*
 * Implements the test prompter. expect and expectInput queue answers in order; each ask or input
 * takes the front entry through take. A mismatch adds a gtest failure but returns the question's
 * default, so the code under test keeps running. Every text shown is appended to messages, failure
 * draws from failureChoices, and progress together with letEventsRun lets a test request a break.
 */
#include "ScriptedPrompter.h"

#include <gtest/gtest.h>

namespace {

bool offers(Buttons buttons, Answer answer)
{
    // Which answers a set of buttons allows: Ok only Ok, YesNo only Yes or No, and YesNoCancel
    // anything but Ok.
    switch (buttons) {
    case Buttons::Ok:
        return answer == Answer::Ok;
    case Buttons::YesNo:
        return answer == Answer::Yes || answer == Answer::No;
    case Buttons::YesNoCancel:
        return answer != Answer::Ok;
    }
    // Reached only for a Buttons value outside the cases, which then offers no answer.
    return false;
}

} // namespace

ScriptedPrompter::~ScriptedPrompter()
{
    // Leftover expectations are reported when the prompter is destroyed, even if the test never
    // called verifyAllUsed.
    verifyAllUsed();
}

void ScriptedPrompter::expect(const QString &id, Answer answer)
{
    m_expected.push_back({id, false, answer, std::nullopt});
}

void ScriptedPrompter::expectInput(const QString &id, std::optional<QString> text)
{
    // Answer::Ok only fills the field; input() uses the text alone.
    m_expected.push_back({id, true, Answer::Ok, std::move(text)});
}

void ScriptedPrompter::verifyAllUsed()
{
    for (const Expected &expected : m_expected)
        ADD_FAILURE() << "expected question " << expected.id.toStdString() << " was not asked";
    m_expected.clear();
}

std::optional<ScriptedPrompter::Expected> ScriptedPrompter::take(const Question &question)
{
    const bool isInput = question.kind == QuestionKind::Input;
    // A match needs the same id and the same kind at the front. The queue is never searched
    // further, so order matters, and on a mismatch the front entry stays queued for the next
    // question.
    if (m_expected.empty() || m_expected.front().id != question.id || m_expected.front().isInput != isInput) {
        ADD_FAILURE() << "unexpected " << (isInput ? "input box " : "question ") << question.id.toStdString()
                      << ": " << question.text.toStdString() << " (expected next: "
                      << (m_expected.empty() ? std::string("none") : m_expected.front().id.toStdString()) << ')';
        return std::nullopt;
    }
    // The entry is copied before pop_front destroys it.
    Expected expected = m_expected.front();
    m_expected.pop_front();
    return expected;
}

void ScriptedPrompter::inform(const QString &text, const QString &)
{
    messages << text;
}

Answer ScriptedPrompter::ask(const Question &question)
{
    // The text is recorded before matching, so it shows in messages even for an unexpected
    // question.
    messages << question.text;
    const std::optional<Expected> expected = take(question);
    if (!expected)
        return question.defaultAnswer;
    // An expected answer the buttons cannot give, such as Ok to a YesNo question, fails and falls
    // back to the default.
    if (!offers(question.buttons, expected->answer)) {
        ADD_FAILURE() << "question " << question.id.toStdString() << " offers no such answer";
        return question.defaultAnswer;
    }
    return expected->answer;
}

std::optional<QString> ScriptedPrompter::input(const Question &question)
{
    messages << question.text;
    const std::optional<Expected> expected = take(question);
    // A matched text is returned even when it is nullopt, which cancels; only an unmatched
    // question gets defaultText.
    return expected ? expected->text : question.defaultText;
}

FailureChoice ScriptedPrompter::failure(const QString &text)
{
    messages << text;
    // With no scripted choices left, every failure returns Abort.
    if (failureChoices.empty())
        return FailureChoice::Abort;
    const FailureChoice choice = failureChoices.front();
    failureChoices.pop_front();
    return choice;
}

void ScriptedPrompter::status(const QString &text)
{
    statusTexts << text;
}

void ScriptedPrompter::progress(qint64, qint64)
{
    // Once set, nothing clears it for the rest of the prompter's life.
    m_progressed = true;
}

void ScriptedPrompter::letEventsRun(bool &breakRequested)
{
    // A break is requested only when the test asked for one and some progress was reported;
    // otherwise breakRequested keeps the caller's value.
    if (breakAfterProgress && m_progressed)
        breakRequested = true;
}
