#include "TestFolder.h"

#include "data/Format.h"
#include "data/TextCheck.h"
#include "shell/FieldBehaviour.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

// A window with a text field, an amount shown "Standard", an editable list and a computed
// field, watched by FieldBehaviour. The rules record what they were called for and the text
// the field held then; a test may give them something more to do.
class FieldBehaviourTest : public ::testing::Test {
protected:
    FieldBehaviourTest()
    {
        text = new QLineEdit(&window);
        amount = new QLineEdit(&window);
        list = new QComboBox(&window);
        list->setEditable(true);
        list->addItems({QStringLiteral("A"), QStringLiteral("B")});
        computed = new QLineEdit(&window);
        computed->setReadOnly(true);
        note = new QLineEdit(&window);
        auto *layout = new QVBoxLayout(&window);
        for (QWidget *field : std::initializer_list<QWidget *>{text, amount, list, computed, note})
            layout->addWidget(field);
        fields = new FieldBehaviour(
            *portfolio.session, {text, amount, list},
            [this](QLineEdit *field) {
                calls << "enter " + field->text();
                if (onEntering)
                    onEntering(field);
            },
            [this](QLineEdit *field) {
                calls << "leave " + field->text();
                if (onLeaving)
                    onLeaving(field);
            },
            &window);
        fields->addNumberField(amount, kFormatStandard);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        text->setFocus();
        QApplication::processEvents();
        calls.clear();
    }

    void focus(QWidget *field)
    {
        field->setFocus();
        QApplication::processEvents();
    }

    TestPortfolio portfolio{QDate(2003, 8, 15), false};
    QWidget window;
    QLineEdit *text = nullptr;
    QLineEdit *amount = nullptr;
    QComboBox *list = nullptr;
    QLineEdit *computed = nullptr;
    // A text box of the window that has no rules of its own.
    QLineEdit *note = nullptr;
    FieldBehaviour *fields = nullptr;
    QStringList calls;
    std::function<void(QLineEdit *)> onEntering;
    std::function<void(QLineEdit *)> onLeaving;
};

} // namespace

TEST_F(FieldBehaviourTest, ANumberFieldIsTypedAsAPlainNumberAndShownInItsFormatOnceLeft)
{
    struct Case {
        QString shown;
        QString whileTyped;  // what entering the field shows
        QString typed;       // empty: nothing is typed
        QString left;
    };
    const QList<Case> cases = {
        {"1 234,50", "1234,5", "", "1 234,50"},
        {"1 234,50", "1234,5", "-2500", "-2 500,00"},
        {"", "", "12,345", "12,35"},
        // What is no number is kept as it is.
        {"mye", "mye", "", "mye"},
        {"12,00", "12", "ti", "ti"},
        // A decimal point is read as the comma it stands for.
        {"", "", "12.5", "12,50"},
        {"", "", "-0.255", "-0,26"},
        {"", "", "1e300", "1e300"},
    };
    for (const Case &c : cases) {
        amount->setText(c.shown);
        calls.clear();
        focus(amount);
        EXPECT_EQ(amount->text(), c.whileTyped) << c.shown.toStdString();
        if (!c.typed.isEmpty()) {
            amount->clear();
            QTest::keyClicks(amount, c.typed);
        }
        focus(text);
        EXPECT_EQ(amount->text(), c.left) << c.shown.toStdString() << " " << c.typed.toStdString();
        // The window's rules see the field as it is shown.
        EXPECT_EQ(calls, QStringList({"leave ", "enter " + c.shown, "leave " + c.left, "enter "}))
            << c.shown.toStdString() << " " << c.typed.toStdString();
    }
}

TEST_F(FieldBehaviourTest, TheWindowsOwnFocusMovesLeaveNoField)
{
    amount->setText(QStringLiteral("5"));
    focus(amount);
    calls.clear();
    fields->moveFocusTo(text);
    EXPECT_EQ(QApplication::focusWidget(), text);
    EXPECT_EQ(calls, QStringList{"enter "});
    // Not left, it keeps the plain number it was typed as.
    EXPECT_EQ(amount->text(), "5");

    // Back to a refused field once the move under way has ended.
    calls.clear();
    onLeaving = [this](QLineEdit *field) {
        if (field == text)
            fields->returnFocusTo(text);
    };
    focus(amount);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), text);
    EXPECT_EQ(calls, QStringList({"leave ", "enter 5", "enter "}));
    EXPECT_EQ(amount->text(), "5");

    // A closing window enters and leaves nothing.
    onLeaving = nullptr;
    calls.clear();
    fields->setQuiet(true);
    focus(amount);
    focus(text);
    EXPECT_EQ(calls, QStringList());
}

TEST_F(FieldBehaviourTest, AFieldTheEnteringRuleTurnsAwayFromKeepsItsFormat)
{
    amount->setText(QStringLiteral("1 234,50"));
    onEntering = [this](QLineEdit *field) {
        if (field == amount)
            fields->returnFocusTo(text);
    };
    focus(amount);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), text);
    EXPECT_EQ(amount->text(), "1 234,50");
    EXPECT_EQ(calls, QStringList({"leave ", "enter 1 234,50", "enter "}));
}

TEST_F(FieldBehaviourTest, ACommandLeavesTheFocusedFieldWithoutMovingTheCursor)
{
    focus(amount);
    QTest::keyClicks(amount, QStringLiteral("7,5"));
    calls.clear();
    fields->leaveFocusedField();
    EXPECT_EQ(amount->text(), "7,50");
    EXPECT_EQ(calls, QStringList{"leave 7,50"});
    EXPECT_EQ(QApplication::focusWidget(), amount);
}

TEST_F(FieldBehaviourTest, AFailingRuleIsShownAsAMessage)
{
    onLeaving = [](QLineEdit *) { throw std::runtime_error("disk full"); };
    focus(amount);
    EXPECT_EQ(portfolio.prompter.messages, QStringList{"disk full"});
    EXPECT_EQ(QApplication::focusWidget(), amount);
}

TEST_F(FieldBehaviourTest, AClickActionRunsInsteadOfPlacingTheCursor)
{
    int clicks = 0;
    fields->onClick(computed, [&] { ++clicks; });
    computed->setText(QStringLiteral("1234567890"));
    computed->setCursorPosition(0);
    QTest::mouseClick(computed, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(computed->cursorPosition(), 0);
    // Other fields place the cursor where they are clicked.
    text->setText(QStringLiteral("1234567890"));
    text->setCursorPosition(0);
    QTest::mouseClick(text, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_GT(text->cursorPosition(), 0);
}

TEST_F(FieldBehaviourTest, UpAndDownPassThroughAListUnlessAModifierIsHeld)
{
    focus(list);
    QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), list);
    list->lineEdit()->setText(QStringLiteral("ny"));
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), amount);
    calls.clear();
    QTest::keyClick(amount, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), list);
    // Entering the list selects what is typed in it, and its rules get its line edit.
    EXPECT_EQ(list->lineEdit()->selectedText(), "ny");
    EXPECT_EQ(calls, QStringList({"leave ", "enter ny"}));
}

TEST_F(FieldBehaviourTest, APastedControlCharacterIsUndoneWithAMessage)
{
    for (QLineEdit *box : {text, amount, list->lineEdit(), note}) {
        portfolio.prompter.messages.clear();
        box->setText(QStringLiteral("Norsk"));
        focus(box);
        box->end(false);
        for (const QString &pasted : {QStringLiteral(" Hydro\nASA"), QStringLiteral("\t1"),
                                      QStringLiteral("\x1b[2J"), QStringLiteral("\u0085")}) {
            QApplication::clipboard()->setText(pasted);
            box->paste();
            QApplication::processEvents();
            EXPECT_EQ(box->text(), QStringLiteral("Norsk")) << box->objectName().toStdString();
        }
        EXPECT_EQ(portfolio.prompter.messages, QStringList(4, kControlCharacterMessage));
        // Other text is pasted as usual.
        QApplication::clipboard()->setText(QStringLiteral(" Hydro"));
        box->paste();
        QApplication::processEvents();
        EXPECT_EQ(box->text(), QStringLiteral("Norsk Hydro"));
    }
}

TEST_F(FieldBehaviourTest, AFieldThatGainedAControlCharacterCannotBeLeft)
{
    text->setText(QStringLiteral("Norsk"));
    focus(text);
    text->end(false);
    QApplication::clipboard()->setText(QStringLiteral("\tHydro"));
    text->paste();
    // Saving from a key or the toolbar before the paste is undone: the failure goes to the command.
    EXPECT_THROW(fields->leaveFocusedField(), std::exception);
    calls.clear();
    amount->setFocus();
    // The window's leaving rule never sees the text, and the cursor comes back.
    EXPECT_EQ(calls, QStringList{"enter "});
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), text);
    EXPECT_EQ(text->text(), QStringLiteral("Norsk"));
    EXPECT_EQ(portfolio.prompter.messages, QStringList(2, kControlCharacterMessage));

    calls.clear();
    focus(amount);
    EXPECT_EQ(QApplication::focusWidget(), amount);
    EXPECT_EQ(calls, QStringList({"leave Norsk", "enter "}));
}

TEST_F(FieldBehaviourTest, AStoredTextWithALineBreakIsShownAndMayBeEdited)
{
    // Old files may hold line breaks: the window shows them and the user may leave them.
    text->setText(QStringLiteral("Norsk\nHydro"));
    focus(text);
    text->end(false);
    QTest::keyClicks(text, QStringLiteral(" ASA"));
    calls.clear();
    focus(amount);
    EXPECT_EQ(QApplication::focusWidget(), amount);
    EXPECT_EQ(calls, QStringList({"leave Norsk\nHydro ASA", "enter "}));
    EXPECT_EQ(portfolio.prompter.messages, QStringList());
}
