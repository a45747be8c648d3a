/*
 * Checks that the Edit menu's cut, copy and paste commands act on whichever widget has focus in an
 * open child window. Line edits are edited in place, read-only fields stay unchanged, and a grid
 * is handed to its window's CopyGrid and PasteGrid. Before each test the fixture registers a stub
 * window under "frmGrid" and opens it through the main window. The stub counts copies and pastes,
 * and it can throw from CopyGrid a set number of times. The last test combines that with scripted
 * prompter answers to cover retry and abort.
 */
#include "ShellFixture.h"

#include "shell/ChildWindow.h"

#include <QClipboard>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

// A window with a text field, a read-only field and a grid whose copy fails a given number of times.
class GridWindowStub : public QWidget, public ChildWindow {
public:
    GridWindowStub()
    {
        text = new QLineEdit(QStringLiteral("abcdef"), this);
        readOnly = new QLineEdit(QStringLiteral("fast"), this);
        readOnly->setReadOnly(true);
        grid = new QTableWidget(2, 2, this);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(text);
        layout->addWidget(readOnly);
        layout->addWidget(grid);
    }

    void CopyGrid() override
    {
        ++copies;
        // Post-decrement: with failures = 2, the first call sees 2 and throws, the second sees 1
        // and throws, and the third sees 0 and writes "grid".
        if (failures-- > 0)
            throw std::runtime_error("disk full");
        QApplication::clipboard()->setText(QStringLiteral("grid"));
    }
    void PasteGrid() override { ++pastes; }

    QLineEdit *text = nullptr;
    QLineEdit *readOnly = nullptr;
    QTableWidget *grid = nullptr;
    int copies = 0;
    int pastes = 0;
    int failures = 0;
};

class ClipboardTest : public ShellTest {
protected:
    ClipboardTest()
    {
        main.registerWindow(QStringLiteral("frmGrid"), [](frmMain &) { return new GridWindowStub; });
        // The cast relies on openWindow returning the widget that the factory registered above
        // built.
        window = static_cast<GridWindowStub *>(main.openWindow(QStringLiteral("frmGrid")));
    }

    void focus(QWidget *widget)
    {
        widget->setFocus();
        // Pumps events so the focus change has arrived before a menu command looks for the focused
        // widget.
        QApplication::processEvents();
    }

    GridWindowStub *window = nullptr;
};

} // namespace

TEST_F(ClipboardTest, CutCopyAndPasteActOnTheFocusedField)
{
    focus(window->text);
    window->text->setSelection(0, 3);
    // Cutting the selection 0..3 of "abcdef" moves "abc" to the clipboard and leaves "def".
    item("&Rediger", "Klipp ut")->trigger();
    EXPECT_EQ(window->text->text(), "def");
    EXPECT_EQ(QApplication::clipboard()->text(), "abc");

    window->text->selectAll();
    item("&Rediger", "Kopier")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "def");

    window->text->setCursorPosition(0);
    // With the cursor at 0, the copied "def" goes in front of the existing "def".
    item("&Rediger", "Lim inn")->trigger();
    EXPECT_EQ(window->text->text(), "defdef");
}

TEST_F(ClipboardTest, ReadOnlyFieldsAreLeftAsTheyAre)
{
    focus(window->readOnly);
    window->readOnly->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("ny"));
    item("&Rediger", "Lim inn")->trigger();
    EXPECT_EQ(window->readOnly->text(), "fast");
    // On a read-only field, cut is expected to copy the text and leave the field unchanged, so the
    // clipboard changes from "ny" to "fast".
    item("&Rediger", "Klipp ut")->trigger();
    EXPECT_EQ(window->readOnly->text(), "fast");
    EXPECT_EQ(QApplication::clipboard()->text(), "fast");
}

TEST_F(ClipboardTest, GridsCopyAndPasteThroughTheirWindow)
{
    focus(window->grid);
    item("&Rediger", "Kopier")->trigger();
    item("&Rediger", "Lim inn")->trigger();
    EXPECT_EQ(window->copies, 1);
    EXPECT_EQ(window->pastes, 1);
    // "grid" comes only from CopyGrid, and the stubbed paste does not touch the clipboard.
    EXPECT_EQ(QApplication::clipboard()->text(), "grid");
}

TEST_F(ClipboardTest, AFailedCopyOffersAbortRetryAndIgnore)
{
    focus(window->grid);
    window->failures = 2;
    prompter().failureChoices = {FailureChoice::Retry, FailureChoice::Abort};
    // Copy 1 throws and Retry is chosen; copy 2 throws and Abort is chosen. That gives two calls
    // and one message per failure.
    item("&Rediger", "Kopier")->trigger();
    EXPECT_EQ(window->copies, 2);
    EXPECT_EQ(prompter().messages,
              (QStringList{"Unable to copy selected text.", "Unable to copy selected text."}));
}
