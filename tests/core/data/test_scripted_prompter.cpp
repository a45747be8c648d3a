/*
 * These tests drive ScriptedPrompter, which holds a queue of expected question ids, each with an
 * answer or with typed text, and answers asks and input boxes from the front of it. The text of
 * every question asked is appended to messages in the order asked. A question or input box that
 * does not match the front of the queue raises a nonfatal test failure and gets the question's own
 * default, and the expected entry stays queued for its turn. Entries never asked are reported by
 * verifyAllUsed, and also when the prompter leaves scope.
 */
#include "ScriptedPrompter.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

const Question kSave{"test.save", QuestionKind::Confirmation, "Lagre posten?"};
// Offers Yes, No and Cancel, with No as the default that an unexpected ask of it takes.
const Question kChanged{"test.changed", QuestionKind::Choice, "Posten er endret.", Buttons::YesNoCancel, {},
                        Answer::No};
// The default text "10" is what an input box of this id returns when it is not expected.
const Question kPrice{.id = "test.price", .kind = QuestionKind::Input, .text = "Kurs:", .defaultText = "10"};

} // namespace

TEST(ScriptedPrompter, AnswersTheExpectedQuestionsInTurnAndRecordsTheirTexts)
{
    ScriptedPrompter prompter;
    prompter.expect("test.changed", Answer::Cancel);
    prompter.expectInput("test.price", "12,5");
    prompter.expect("test.save", Answer::No);
    prompter.expectInput("test.price", std::nullopt);
    EXPECT_EQ(prompter.ask(kChanged), Answer::Cancel);
    EXPECT_EQ(prompter.input(kPrice), "12,5");
    EXPECT_EQ(prompter.ask(kSave), Answer::No);
    EXPECT_EQ(prompter.input(kPrice), std::nullopt);
    // Input boxes record their text too, so the list mixes questions and boxes in asking order.
    EXPECT_EQ(prompter.messages, QStringList({"Posten er endret.", "Kurs:", "Lagre posten?", "Kurs:"}));
}

TEST(ScriptedPrompter, AQuestionNotExpectedNextFailsTheTestAndTakesItsDefault)
{
    ScriptedPrompter prompter;
    Answer answer = Answer::Ok;
    EXPECT_NONFATAL_FAILURE(answer = prompter.ask(kChanged), "unexpected question test.changed: Posten er endret.");
    EXPECT_EQ(answer, Answer::No);
    std::optional<QString> typed;
    EXPECT_NONFATAL_FAILURE(typed = prompter.input(kPrice), "unexpected input box test.price: Kurs:");
    EXPECT_EQ(typed, "10");

    // Asked out of order: the question asked is reported, the one expected stays for its turn.
    prompter.expect("test.save", Answer::No);
    prompter.expect("test.changed", Answer::Yes);
    // The queue front is test.save, so asking test.changed fails and returns test.changed's
    // default No. test.save is still answered next, and test.changed after it.
    EXPECT_NONFATAL_FAILURE(answer = prompter.ask(kChanged), "expected next: test.save");
    EXPECT_EQ(answer, Answer::No);
    EXPECT_EQ(prompter.ask(kSave), Answer::No);
    EXPECT_EQ(prompter.ask(kChanged), Answer::Yes);

    // An input box answered as a question, and an answer its buttons do not offer.
    prompter.expect("test.price", Answer::Yes);
    EXPECT_NONFATAL_FAILURE(typed = prompter.input(kPrice), "unexpected input box test.price");
    EXPECT_NONFATAL_FAILURE(prompter.verifyAllUsed(), "expected question test.price was not asked");
    prompter.expect("test.save", Answer::Cancel);
    // Cancel is not among the buttons of a confirmation, so the prompter reports it and gives the
    // question's default Yes.
    EXPECT_NONFATAL_FAILURE(answer = prompter.ask(kSave), "question test.save offers no such answer");
    EXPECT_EQ(answer, Answer::Yes);
}

TEST(ScriptedPrompter, AnExpectedQuestionNeverAskedFailsTheTest)
{
    // Nothing calls verifyAllUsed here, so the failure for the unasked input box must come from
    // the prompter going out of scope at the end of the block.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPrompter prompter;
            prompter.expect("test.save", Answer::Yes);
            prompter.expectInput("test.price", "12");
            EXPECT_EQ(prompter.ask(kSave), Answer::Yes);
        },
        "expected question test.price was not asked");
}
