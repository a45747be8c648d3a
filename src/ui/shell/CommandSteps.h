#pragma once

#include <QString>
#include <exception>
#include <functional>

class Prompter;

// The hourglass for the lifetime of the object.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// The text of a failure as the user sees it.
QString ErrorText(const std::exception &error);

// Runs one step of a command. A failure shows `failureText` (the error's own text when empty)
// with Abort, Retry and Ignore: Retry runs the step again, Ignore goes on. Returns false after
// Abort, so that the caller leaves the command.
bool RunStep(Prompter &prompter, const std::function<void()> &step, const QString &failureText = {});
