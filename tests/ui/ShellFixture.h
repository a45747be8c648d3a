#pragma once

#include "TestFolder.h"
#include "shell/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <ostream>

// Failures show texts as texts.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// A main window, shown and active, over a fresh portfolio with a scripted prompter.
class ShellTest : public ::testing::Test {
protected:
    ShellTest() : main(*portfolio.session)
    {
        main.show();
        main.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
    }

    ScriptedPrompter &prompter() { return portfolio.prompter; }
    Session &session() { return *portfolio.session; }

    // The top-level menu with this caption.
    QMenu *menu(const QString &caption)
    {
        for (QAction *action : main.menuBar()->actions())
            if (action->text() == caption)
                return action->menu();
        ADD_FAILURE() << "no menu " << caption.toStdString();
        return nullptr;
    }

    // The item with this caption in the menu with that caption.
    QAction *item(const QString &menuCaption, const QString &caption)
    {
        if (QMenu *m = menu(menuCaption))
            for (QAction *action : m->actions())
                if (action->text() == caption)
                    return action;
        ADD_FAILURE() << "no item " << caption.toStdString();
        return nullptr;
    }

    // Whether the record toolbar is on screen, once the toolbar has laid itself out.
    bool recordToolbarShown()
    {
        QApplication::processEvents();
        return child("maintain_ramme")->isVisible();
    }

    QToolButton *button(const QString &name) { return main.findChild<QToolButton *>(name); }

    template <typename T = QWidget>
    T *child(const QString &name)
    {
        T *widget = main.findChild<T *>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }

    TestPortfolio portfolio;
    frmMain main;
};
