/*
 * Tests the unattended CliPrompter. ask settles each question from its kind, its default answer
 * and the answerYes flag, and writes only warnings to stderr. input returns the value stored in
 * inputValues under the question's id, or the question's default text when there is none.
 */
#include "Cli.h"

#include <gtest/gtest.h>

TEST(CliPrompter, AnswersEachKindOfQuestionWithoutAPerson)
{
    const QString text = QStringLiteral("Vil du fortsette?");
    struct Case {
        QuestionKind kind;
        Answer defaultAnswer;
        bool answerYes;
        Answer answer;
        bool printed;  // on stderr
    };
    const Case cases[] = {
        // Running the command is the confirmation.
        {QuestionKind::Confirmation, Answer::Yes, false, Answer::Yes, false},
        {QuestionKind::Confirmation, Answer::No, false, Answer::Yes, false},
        {QuestionKind::Confirmation, Answer::Yes, true, Answer::Yes, false},
        // A warning stops the command unless --yes was given; it is shown either way.
        {QuestionKind::Warning, Answer::Yes, false, Answer::No, true},
        {QuestionKind::Warning, Answer::Yes, true, Answer::Yes, true},
        // A choice takes its default, --yes or not.
        {QuestionKind::Choice, Answer::Yes, false, Answer::Yes, false},
        {QuestionKind::Choice, Answer::No, true, Answer::No, false},
        {QuestionKind::Choice, Answer::Cancel, true, Answer::Cancel, false},
    };
    for (const Case &c : cases) {
        // SCOPED_TRACE labels any failure with the case's kind, default and --yes, so a failure in
        // one of the eight cases can be told apart from the others.
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << ", default " << int(c.defaultAnswer)
                                        << (c.answerYes ? ", --yes" : ""));
        // A fresh prompter for each case, so an answerYes set by an earlier case cannot carry
        // over.
        CliPrompter prompter;
        prompter.answerYes = c.answerYes;
        // Every case offers Yes, No and Cancel, so the answer comes from the prompter's rules and
        // not from a missing button.
        const Question question{"test.question", c.kind, text, Buttons::YesNoCancel, {}, c.defaultAnswer};
        // Everything written to stderr between CaptureStderr and GetCapturedStderr is collected,
        // including what ask prints.
        testing::internal::CaptureStderr();
        const Answer answer = prompter.ask(question);
        const QString printed = QString::fromStdString(testing::internal::GetCapturedStderr());
        EXPECT_EQ(answer, c.answer);
        // A shown warning is exactly its text and one newline. For every other kind nothing at all
        // may be printed.
        EXPECT_EQ(printed, c.printed ? text + QLatin1Char('\n') : QString()) << printed.toStdString();
    }
}

TEST(CliPrompter, AnInputBoxTakesTheValueSuppliedForItsIdElseItsDefault)
{
    CliPrompter prompter;
    // The value keeps its decimal comma: input hands back the stored text as it is, without
    // reading it as a number.
    prompter.inputValues = {{QStringLiteral("test.price"), QStringLiteral("12,5")}};
    // Two boxes with one prompt: only the id tells them apart.
    const Question price{.id = "test.price", .kind = QuestionKind::Input, .text = "Verdi", .defaultText = "10"};
    const Question other{.id = "test.other", .kind = QuestionKind::Input, .text = "Verdi", .defaultText = "7"};
    EXPECT_EQ(prompter.input(price), "12,5");
    EXPECT_EQ(prompter.input(other), "7");
}
