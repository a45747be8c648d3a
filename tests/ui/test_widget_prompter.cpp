#include "shell/WidgetPrompter.h"

#include <QApplication>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const Question kSaveChanges{"test.saveChanges", QuestionKind::Choice, "Lagre?", Buttons::YesNoCancel};
const Question kDelete{"test.delete", QuestionKind::Confirmation, "Slette?"};
const Question kSeek{.id = "test.seek", .kind = QuestionKind::Input, .text = "Søk etter:"};

// Runs `show` while a timer answers the dialog it opens with `caption`; returns the buttons seen.
template <typename Show>
QStringList answerWith(const QString &caption, Show show)
{
    QStringList buttons;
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
    show();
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
    answerWith("Ignorer", [&] { choice = prompter.failure("Disken er full."); });
    EXPECT_EQ(choice, FailureChoice::Ignore);
}

TEST(WidgetPrompterTest, InputBoxesReturnTheTextOrNothing)
{
    WidgetPrompter prompter;
    std::optional<QString> text;
    EXPECT_EQ(answerWith("OK", [&] { text = prompter.input(kSeek.withDefaultText("NHY")); }),
              (QStringList{"Avbryt", "OK"}));
    EXPECT_EQ(text, std::optional<QString>("NHY"));
    answerWith("Avbryt", [&] { text = prompter.input(kSeek); });
    EXPECT_FALSE(text.has_value());
}

TEST(WidgetPrompterTest, CancelInTheProgressDialogSetsTheBreakFlagOnce)
{
    WidgetPrompter prompter;
    bool breakRequested = false;
    prompter.progress(1, 10);
    prompter.letEventsRun(breakRequested);
    EXPECT_FALSE(breakRequested);

    QProgressDialog *dialog = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *progress = qobject_cast<QProgressDialog *>(window))
            dialog = progress;
    ASSERT_NE(dialog, nullptr);
    emit dialog->canceled();
    prompter.letEventsRun(breakRequested);
    EXPECT_TRUE(breakRequested);

    // Work that stopped clears the flag; the same Cancel does not set it again.
    breakRequested = false;
    prompter.letEventsRun(breakRequested);
    EXPECT_FALSE(breakRequested);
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
    dialog->show();
    prompter.progress(0, 0);
    EXPECT_TRUE(!dialog || !dialog->isVisible());
}
