/*
 * Checks the main window shell: the order of the menu bar, each menu's captions, shortcuts,
 * toolbar buttons and start-up state. It also covers opening registered windows into the MDI area,
 * reopening one that is already open, closing with Ctrl+F4, the Window menu's list of open windows
 * and tiling. The tests use the ShellTest fixture's main window, session and lookup helpers, and
 * register plain widgets under new names to exercise opening. A final test checks the about box
 * title and the form of its version line.
 */
#include "ShellFixture.h"

#include "settings/Session.h"
#include "shell/frmAbout.h"

#include <QLabel>
#include <QRegularExpression>

namespace {

// The captions of a menu; a separator reads "-".
QStringList captions(QMenu *menu)
{
    QStringList texts;
    // A null menu gives an empty list, so a missing menu fails the comparison instead of crashing.
    if (menu)
        for (QAction *action : menu->actions())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

} // namespace

TEST_F(ShellTest, MenusHoldTheirItemsInOrder)
{
    QStringList bar;
    for (QAction *action : main.menuBar()->actions())
        bar << action->text();
    // The whole list is compared, so an added, missing or moved menu fails the test.
    EXPECT_EQ(bar, (QStringList{"&Fil", "&Kurser", "&Rediger", "&Vedlikehold", "&Rapporter", "&Innstillinger",
                                "&Div.", "&Vindu", "&Hjelp"}));

    const QList<QPair<QString, QStringList>> menus = {
        {"&Fil",
         {"&Åpne vindu", "&Lukk", "Importer transasjoner fra fil...", "Skriver oppsett...", "&Skriv ut",
          "Oppdater/Reparer Database", "Sikkerhetskopi...", "A&vslutt Fyrval Hushol"}},
        {"&Kurser", {"Hent kurser fra Internett...", "Oppdater kurser..."}},
        {"&Rediger", {"Klipp ut", "Kopier", "Lim inn"}},
        {"&Vedlikehold",
         {"&Ny Post", "&Endrer Post", "Slett post", "&Lagre Post", "Første Post", "Neste Post", "Forrige Post",
          "Siste Post", "Søk Post..."}},
        {"&Rapporter",
         {"Verdipapirer", "Aksjeoversikt", "Urealisert Gevinst", "Realisert Gevinst", "Transaksjoner", "Utbytte",
          "Detaljert til Selvangivelse", "Latent Resultat", "Skatteoppsummering", "Kjøp/Salgs Liste", "-",
          "&Kriterier"}},
        {"&Innstillinger", {"&Bruker oppsett...", "Filformat..."}},
        {"&Div.", {"Oppgrader database fra v.1.6 til v.3.0", "Eksport til Akelius"}},
        {"&Vindu", {"&Side ved side vannrett", "Side &ved side loddrett", "&Overlappet"}},
        {"&Hjelp", {"&Innhold", "Demoportefølje...", "&Om Fyrval..."}},
    };
    // Each menu is compared as a whole list, separators included, and a failure names the menu
    // title.
    for (const auto &[title, items] : menus)
        EXPECT_EQ(captions(menu(title)), items) << title.toStdString();

    // This is the window submenu under the first Fil item; Grafikk... sits at index 6, which other
    // tests take by position.
    EXPECT_EQ(captions(item("&Fil", "&Åpne vindu")->menu()),
              (QStringList{"Aksjekjøp...", "Aksjesalg...", "Transaksjoner...", "Vedlikehold verdipapirer...",
                           "Utbytte...", "Splitt/fusjon/justering...", "Grafikk...", "Sett Kriterier..."}));
}

TEST_F(ShellTest, MenuItemsCarryTheirShortcuts)
{
    const QList<std::tuple<QString, QString, QKeySequence>> shortcuts = {
        {"&Fil", "&Lukk", QKeySequence("Ctrl+F4")},
        {"&Rediger", "Klipp ut", QKeySequence("Ctrl+X")},
        {"&Rediger", "Kopier", QKeySequence("Ctrl+C")},
        {"&Rediger", "Lim inn", QKeySequence("Ctrl+V")},
        {"&Vedlikehold", "&Lagre Post", QKeySequence("F12")},
        {"&Vedlikehold", "Første Post", QKeySequence("Ctrl+R")},
        {"&Vedlikehold", "Neste Post", QKeySequence("Ctrl+N")},
        {"&Vedlikehold", "Forrige Post", QKeySequence("Ctrl+F")},
        {"&Vedlikehold", "Siste Post", QKeySequence("Ctrl+S")},
        {"&Vedlikehold", "Søk Post...", QKeySequence("Ctrl+K")},
    };
    // Shortcuts are compared as QKeySequence values, so the parsed key names must match the item's
    // sequence exactly.
    for (const auto &[menuCaption, caption, keys] : shortcuts)
        EXPECT_EQ(item(menuCaption, caption)->shortcut(), keys) << caption.toStdString();
}

TEST_F(ShellTest, CaptionToolbarAndStatusBarAtStart)
{
    // The title ends with the session's program folder, after a single space.
    EXPECT_EQ(main.windowTitle(), "Fyrval Aksje Hushol " + session().ProgramFolder);
    EXPECT_EQ(main.CurrentFormName, "frmMain");
    const QList<std::tuple<QString, QString, QString>> buttons = {
        {"cmdKjoep", "Kjøp", "Kjøp av aksjer"},
        {"cmdSalg", "Salg", "Salg av aksjer"},
        {"cmdVerdipapir", "Verdipapir", "Verdipapir register"},
        {"cmdGraf", "Grafikk", "Grafikk"},
        {"cmdPrint", "Skriv ut", "Skriv ut"},
    };
    for (const auto &[name, caption, tip] : buttons) {
        QToolButton *tool = button(name);
        ASSERT_NE(tool, nullptr) << name.toStdString();
        EXPECT_EQ(tool->text(), caption);
        EXPECT_EQ(tool->toolTip(), tip);
    }
    // At start the record toolbar is hidden, and the search item and the help contents item are
    // disabled.
    EXPECT_FALSE(recordToolbarShown());
    EXPECT_FALSE(item("&Vedlikehold", "Søk Post...")->isEnabled());
    EXPECT_FALSE(item("&Hjelp", "&Innhold")->isEnabled());
    EXPECT_TRUE(child<QLabel>("MessagePanel")->isVisible());
}

// Every window the menus name is registered, so every entry is enabled; an entry opens
// whatever window is registered under its name.
TEST_F(ShellTest, WindowEntriesAreEnabledAndOpenTheWindowRegisteredUnderTheirName)
{
    QAction *graphs = item("&Fil", "&Åpne vindu")->menu()->actions().at(6);
    EXPECT_TRUE(graphs->isEnabled());
    EXPECT_TRUE(button("cmdGraf")->isEnabled());
    EXPECT_TRUE(item("&Kurser", "Hent kurser fra Internett...")->isEnabled());
    EXPECT_TRUE(item("&Innstillinger", "Filformat...")->isEnabled());
    EXPECT_TRUE(item("&Innstillinger", "&Bruker oppsett...")->isEnabled());

    // Registering a plain widget under frmBrowser replaces what that name opens, which shows that
    // the menu entry looks its window up by name when triggered.
    main.registerWindow(QStringLiteral("frmBrowser"), [](frmMain &) { return new QWidget; });
    item("&Kurser", "Hent kurser fra Internett...")->trigger();
    ASSERT_NE(main.mdiArea()->activeSubWindow(), nullptr);
    EXPECT_EQ(main.mdiArea()->activeSubWindow()->widget()->objectName(), "frmBrowser");
}

TEST_F(ShellTest, OpeningAnOpenWindowBringsItToTheFront)
{
    main.registerWindow(QStringLiteral("frmA"), [](frmMain &) { return new QWidget; });
    main.registerWindow(QStringLiteral("frmB"), [](frmMain &) { return new QWidget; });
    QWidget *first = main.openWindow(QStringLiteral("frmA"));
    main.openWindow(QStringLiteral("frmB"));
    // Minimizing the first window's subwindow frame checks that reopening also restores it and
    // does not just activate it.
    first->parentWidget()->showMinimized();

    // Opening frmA again returns the same widget and adds no third subwindow.
    EXPECT_EQ(main.openWindow(QStringLiteral("frmA")), first);
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), 2);
    EXPECT_EQ(main.mdiArea()->activeSubWindow()->widget(), first);
    EXPECT_FALSE(first->parentWidget()->isMinimized());
}

TEST_F(ShellTest, CloseItemClosesTheActiveWindowAndNothingWithoutOne)
{
    QAction *close = item("&Fil", "&Lukk");
    // With no subwindow open, Lukk does nothing and the main window stays visible.
    close->trigger();
    EXPECT_TRUE(main.isVisible());

    QWidget *window = main.openWindow(QStringLiteral("frmFasteData"));
    ASSERT_EQ(main.mdiArea()->subWindowList().size(), 1);
    // Ctrl+F4 sent to the focused child closes the active subwindow; pending events must run
    // before the list is empty.
    QTest::keyClick(window->focusWidget(), Qt::Key_F4, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(main.mdiArea()->subWindowList().isEmpty());
    // Closing also leaves no current record form behind.
    EXPECT_EQ(main.CurrentRecordForm(), nullptr);
}

TEST_F(ShellTest, WindowMenuListsTheOpenWindows)
{
    main.openWindow(QStringLiteral("frmFasteData"));
    QMenu *windows = menu("&Vindu");
    // The signal is emitted by hand before the captions are read; open windows follow a separator
    // and are numbered from &1.
    emit windows->aboutToShow();
    EXPECT_EQ(captions(windows), (QStringList{"&Side ved side vannrett", "Side &ved side loddrett", "&Overlappet",
                                              "-", "&1 Faste data"}));
}

TEST_F(ShellTest, TilingSideBySideGivesEachWindowTheFullHeight)
{
    main.registerWindow(QStringLiteral("frmA"), [](frmMain &) { return new QWidget; });
    main.registerWindow(QStringLiteral("frmB"), [](frmMain &) { return new QWidget; });
    main.openWindow(QStringLiteral("frmA"));
    main.openWindow(QStringLiteral("frmB"));
    // The viewport size is read after both windows are open, because the tiles divide it.
    const int height = main.mdiArea()->viewport()->height();
    const int width = main.mdiArea()->viewport()->width();

    item("&Vindu", "&Side ved side vannrett")->trigger();
    for (QMdiSubWindow *window : main.mdiArea()->subWindowList()) {
        EXPECT_EQ(window->height(), height);
        // The first tiling item gives each window the full height and half the width, within one
        // pixel when the width is odd.
        EXPECT_NEAR(window->width(), width / 2, 1);
    }
    item("&Vindu", "Side &ved side loddrett")->trigger();
    for (QMdiSubWindow *window : main.mdiArea()->subWindowList()) {
        // The second tiling item gives each window the full width and half the height.
        EXPECT_EQ(window->width(), width);
        EXPECT_NEAR(window->height(), height / 2, 1);
    }
}

TEST(AboutBox, ShowsTitleAndVersionWithTheProgramDate)
{
    // The about box is built from a folder path alone, without the shell fixture.
    frmAbout about(QStringLiteral("/tmp"));
    EXPECT_EQ(about.windowTitle(), "Om Fyrval");
    // Expects Version, three dot-separated numbers, two spaces, and then three two-digit groups
    // joined by dots.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Version \\d+\\.\\d+\\.\\d+  \\d\\d\\.\\d\\d\\.\\d\\d$"))
                    .match(frmAbout::versionLine())
                    .hasMatch())
        << frmAbout::versionLine().toStdString();
}
