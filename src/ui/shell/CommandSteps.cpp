/*
 * Provides command helpers: an override cursor tied to an object's lifetime, the user-facing text
 * of an error, and a loop that repeats a failing step at the user's choice.
 */
#include "shell/CommandSteps.h"

#include "data/Database.h"
#include "data/Prompter.h"

#include <QApplication>

WaitCursor::WaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    QApplication::restoreOverrideCursor();
}

QString ErrorText(const std::exception &error)
{
    // Database errors carry their own message; other exceptions fall back to what(), read as
    // UTF-8.
    if (const auto *dbError = dynamic_cast<const DbError *>(&error))
        return dbError->message();
    return QString::fromUtf8(error.what());
}

bool RunStep(Prompter &prompter, const std::function<void()> &step, const QString &failureText)
{
    // Retry loops for as long as the user keeps choosing it.
    for (;;) {
        try {
            step();
            return true;
        } catch (const std::exception &error) {
            switch (prompter.failure(failureText.isEmpty() ? ErrorText(error) : failureText)) {
            case FailureChoice::Retry:
                continue;
            case FailureChoice::Ignore:
                return true;
            case FailureChoice::Abort:
                return false;
            }
        }
    }
}
