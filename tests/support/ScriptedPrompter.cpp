#include "ScriptedPrompter.h"

void ScriptedPrompter::inform(const QString &text, const QString &)
{
    messages << text;
}

Answer ScriptedPrompter::ask(const QString &text, Buttons, const QString &, Answer defaultAnswer)
{
    messages << text;
    if (answers.empty())
        return defaultAnswer;
    const Answer answer = answers.front();
    answers.pop_front();
    return answer;
}

std::optional<QString> ScriptedPrompter::input(const QString &prompt, const QString &, const QString &)
{
    messages << prompt;
    if (inputs.empty())
        return std::nullopt;
    auto value = inputs.front();
    inputs.pop_front();
    return value;
}

FailureChoice ScriptedPrompter::failure(const QString &text)
{
    messages << text;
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
    m_progressed = true;
}

void ScriptedPrompter::letEventsRun(bool &breakRequested)
{
    if (breakAfterProgress && m_progressed)
        breakRequested = true;
}
