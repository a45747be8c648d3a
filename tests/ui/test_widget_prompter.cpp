/*
 * Tests WidgetPrompter's real dialogs: Norwegian button captions, the answers that buttons map to,
 * input boxes, and how the progress dialog behaves around cancellation and later messages.
 * answerWith answers a modal dialog from a timer that fires inside the dialog's own event loop.
 * The progress tests find the prompter's QProgressDialog among the top-level widgets and check it
 * never appears over a message that follows ended work.
 */
#include "shell/WidgetPrompter.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A Choice question with YesNoCancel offers three buttons, while the Confirmation question below
// is expected to offer only Yes and No.
const Question kSaveChanges{"test.saveChanges", QuestionKind::Choice, "Lagre?", Buttons::YesNoCancel};
const Question kDelete{"test.delete", QuestionKind::Confirmation, "Slette?"};
// Uses designated initializers and leaves the fields that follow text at their defaults.
const Question kSeek{.id = "test.seek", .kind = QuestionKind::Input, .text = "Søk etter:"};

// Runs `show` while a timer answers the dialog it opens with `caption`; returns the buttons seen.
template <typename Show>
QStringList answerWith(const QString &caption, Show show)
{
    QStringList buttons;
    // A zero timer runs once show() has entered the dialog's modal loop. Only visible buttons are
    // recorded and considered, because a dialog can hold hidden ones.
    QTimer::singleShot(0, [&buttons, caption] {
        QWidget *dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        QPushButton *target = nullptr;
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            if (!button->isVisible())
                continue;
            buttons << button->text();
            if (button->text() == caption)
                target = button;
        }
        ASSERT_NE(target, nullptr) << caption.toStdString();
        target->click();
    });
    // Blocks until the timer's click closes the dialog, so the captured list is complete when it
    // returns.
    show();
    // Sorting makes the check independent of the order the buttons are laid out in.
    buttons.sort();
    return buttons;
}

} // namespace

TEST(WidgetPrompterTest, QuestionsUseNorwegianButtons)
{
    WidgetPrompter prompter;
    Answer answer = Answer::Ok;
    EXPECT_EQ(answerWith("Nei", [&] { answer = prompter.ask(kSaveChanges); }),
              (QStringList{"Avbryt", "Ja", "Nei"}));
    EXPECT_EQ(answer, Answer::No);
    EXPECT_EQ(answerWith("Avbryt", [&] { answer = prompter.ask(kSaveChanges); }),
              (QStringList{"Avbryt", "Ja", "Nei"}));
    EXPECT_EQ(answer, Answer::Cancel);
    EXPECT_EQ(answerWith("Ja", [&] { answer = prompter.ask(kDelete); }),
              (QStringList{"Ja", "Nei"}));
    EXPECT_EQ(answer, Answer::Yes);
    EXPECT_EQ(answerWith("OK", [&] { prompter.inform("Lagret."); }), QStringList{"OK"});
}

TEST(WidgetPrompterTest, FailuresOfferAbortRetryAndIgnore)
{
    WidgetPrompter prompter;
    FailureChoice choice = FailureChoice::Abort;
    EXPECT_EQ(answerWith("Prøv igjen", [&] { choice = prompter.failure("Disken er full."); }),
              (QStringList{"Avbryt", "Ignorer", "Prøv igjen"}));
    EXPECT_EQ(choice, FailureChoice::Retry);
    // Only the mapped choice is checked here; the button set was checked on the call above.
    answerWith("Ignorer", [&] { choice = prompter.failure("Disken er full."); });
    EXPECT_EQ(choice, FailureChoice::Ignore);
}

TEST(WidgetPrompterTest, InputBoxesReturnTheTextOrNothing)
{
    WidgetPrompter prompter;
    std::optional<QString> text;
    // withDefaultText prefills the box, and OK returns that text unchanged.
    EXPECT_EQ(answerWith("OK", [&] { text = prompter.input(kSeek.withDefaultText("NHY")); }),
              (QStringList{"Avbryt", "OK"}));
    EXPECT_EQ(text, std::optional<QString>("NHY"));
    // Cancel yields an empty optional, not an empty string.
    answerWith("Avbryt", [&] { text = prompter.input(kSeek); });
    EXPECT_FALSE(text.has_value());
}

TEST(WidgetPrompterTest, CancelInTheProgressDialogSetsTheBreakFlagOnce)
{
    WidgetPrompter prompter;
    bool breakRequested = false;
    prompter.progress(1, 10);
    // No cancel has happened yet, so letting events run leaves the flag false.
    prompter.letEventsRun(breakRequested);
    EXPECT_FALSE(breakRequested);

    QProgressDialog *dialog = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *progress = qobject_cast<QProgressDialog *>(window))
            dialog = progress;
    ASSERT_NE(dialog, nullptr);
    // Emitting canceled directly stands in for the user pressing Cancel.
    emit dialog->canceled();
    prompter.letEventsRun(breakRequested);
    EXPECT_TRUE(breakRequested);

    // Work that stopped clears the flag; the same Cancel does not set it again.
    breakRequested = false;
    prompter.letEventsRun(breakRequested);
    EXPECT_FALSE(breakRequested);
    // Reporting done equal to total ends the work so the dialog is not left for later tests.
    prompter.progress(10, 10);
}

TEST(WidgetPrompterTest, FinishedProgressLeavesTheScreenBeforeTheMessageThatFollows)
{
    // Dialogs that earlier tests let go of are gone first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    WidgetPrompter prompter;
    prompter.progress(1, 10);
    QPointer<QProgressDialog> dialog;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *progress = qobject_cast<QProgressDialog *>(window))
            dialog = progress;
    ASSERT_NE(dialog, nullptr);
    // Shows the dialog now instead of waiting for its delay, so the test checks that ending the
    // work really hides it.
    dialog->show();
    // A total of zero marks the work as ended; the dialog must then be hidden or already deleted.
    prompter.progress(0, 0);
    EXPECT_TRUE(!dialog || !dialog->isVisible());
}

// The progress dialog of work that ended, or that tells or asks something, never comes up later
// over the message: its delayed show would otherwise fire inside the message's event loop.
TEST(WidgetPrompterTest, NoProgressDialogComesUpOverAMessageOnceTheWorkHasEnded)
{
    struct Case {
        const char *name;
        QList<QPair<int, int>> progress;                // (done, total) as the work reports them
        std::function<void(WidgetPrompter &)> message;  // what it shows next
    };
    const Case cases[] = {
        {"ended, then a message", {{0, 10}, {4, 10}, {0, 0}},
         [](WidgetPrompter &p) { p.inform("Operasjonen er ferdig!"); }},
        {"a message at 0 %", {{0, 10}}, [](WidgetPrompter &p) { p.inform("Ingen poster funnet for rapport"); }},
        {"a question mid-way", {{1, 10}, {3, 10}}, [](WidgetPrompter &p) { p.ask(kDelete); }},
    };
    for (const Case &c : cases) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WidgetPrompter prompter;
        QPointer<QProgressDialog> dialog;
        // Starts true, so a case that never reaches the check below fails instead of passing by
        // default.
        bool shownOverTheMessage = true;
        // The work runs in the program's event loop, as a command does, so that the message's
        // own loop does not run the deletions the work left to that outer loop.
        QEventLoop program;
        // Only a progress dialog that appears after this snapshot counts as the one this case
        // created.
        const QWidgetList before = QApplication::topLevelWidgets();
        QTimer::singleShot(0, [&] {
            for (const auto &[done, total] : c.progress) {
                prompter.progress(done, total);
                for (QWidget *window : QApplication::topLevelWidgets())
                    if (auto *progress = qobject_cast<QProgressDialog *>(window); progress && !before.contains(window))
                        dialog = progress;
            }
            // Without a dialog the visibility check means nothing, so the case fails and the loop
            // is ended.
            if (!dialog) {
                ADD_FAILURE() << c.name << ": no progress dialog";
                program.quit();
                return;
            }
            const int delay = dialog->minimumDuration();
            // Queued before the message opens, this timer fires inside the message's event loop.
            // It waits the dialog's minimum duration plus 500 ms, so a delayed show would have
            // fired by then, records whether the dialog is visible, and then clicks the visible
            // message box's first button to close it.
            QTimer::singleShot(0, [&, delay] {
                QTest::qWait(delay + 500);
                shownOverTheMessage = dialog && dialog->isVisible();
                for (QWidget *window : QApplication::topLevelWidgets())
                    if (auto *box = qobject_cast<QMessageBox *>(window); box && box->isVisible())
                        box->buttons().first()->click();
            });
            // Blocks in the message's own loop until the timer above closes it.
            c.message(prompter);
            program.quit();
        });
        program.exec();
        EXPECT_FALSE(shownOverTheMessage) << c.name;
        // The QPointer is null if the prompter already deleted the dialog, and deleting null does
        // nothing.
        delete dialog.data();
    }
}
