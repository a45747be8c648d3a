#pragma once

#include "data/Prompter.h"

#include <QPointer>
#include <QProgressDialog>
#include <functional>

// The prompter of the desktop program: message boxes and input boxes with Norwegian button
// texts (Qt ships no Bokmål translation of its own), the main window's message panel for
// status texts, and a progress dialog whose Cancel asks long work to stop.
class WidgetPrompter : public Prompter {
public:
    // The application title shown in the boxes' title bars when a caller gives none.
    static const QString kTitle;

    // Where status texts go; the main window sets it to its message panel.
    std::function<void(const QString &)> statusSink;

    void inform(const QString &text, const QString &title = {}) override;
    Answer ask(const Question &question) override;
    std::optional<QString> input(const Question &question) override;
    FailureChoice failure(const QString &text) override;
    void status(const QString &text) override;
    void progress(qint64 done, qint64 total) override;
    void letEventsRun(bool &breakRequested) override;

private:
    // Closes the progress dialog of work that ended, or that asks or tells something: the dialog
    // never comes up afterwards.
    void endProgress();

    QPointer<QProgressDialog> m_progress;
    bool m_cancelPressed = false;
};
