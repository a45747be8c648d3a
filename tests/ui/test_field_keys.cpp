/*
 * Checks two field helpers working together: after lowercase text is typed into the symbol field
 * and Down is pressed, that field's text is upper-cased, including the non-ASCII letter, and focus
 * moves to the linked field with all of its text selected.
 */
#include "shell/FieldKeys.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

TEST(FieldKeysTest, SymbolsTurnToUpperCaseOnLeavingAndEnteringSelectsAll)
{
    QWidget window;
    auto *symbol = new QLineEdit(&window);
    auto *other = new QLineEdit(QStringLiteral("Norsk Hydro"), &window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(symbol);
    layout->addWidget(other);
    UpperCaseOnLeave(symbol);
    LinkFields({symbol, other});
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    symbol->setFocus();
    QTest::keyClicks(symbol, QStringLiteral("nhy.øl"));
    // Down alone moves the focus, and processEvents lets the focus change and its selection settle
    // before the checks.
    QTest::keyClick(symbol, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(symbol->text(), "NHY.ØL");
    EXPECT_EQ(QApplication::focusWidget(), other);
    EXPECT_EQ(other->selectedText(), "Norsk Hydro");
}
