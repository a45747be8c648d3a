/*
 * Checks that a second SingleInstance started on the same folder is refused and makes the first
 * one emit activationRequested, while a different folder is unaffected. It also checks that this
 * signal, wired to the main window, brings a minimized window back to the front.
 */
#include "ShellFixture.h"

#include "shell/SingleInstance.h"

#include <QSignalSpy>
#include <QTemporaryDir>

TEST(SingleInstanceTest, ASecondStartAsksTheFirstToComeForward)
{
    QTemporaryDir folder;
    SingleInstance first(folder.path());
    ASSERT_TRUE(first.start());
    QSignalSpy asked(&first, &SingleInstance::activationRequested);

    SingleInstance second(folder.path());
    EXPECT_FALSE(second.start());
    // The request reaches the first instance asynchronously, so the spy waits up to two seconds
    // rather than checking at once.
    EXPECT_TRUE(asked.wait(2000));

    // The lock is per folder: an instance on a separate temporary folder starts even while the
    // first still runs.
    QTemporaryDir otherFolder;
    SingleInstance elsewhere(otherFolder.path());
    EXPECT_TRUE(elsewhere.start());
}

TEST_F(ShellTest, AMinimizedMainWindowComesToTheFrontWhenAsked)
{
    SingleInstance first(session().ProgramFolder);
    ASSERT_TRUE(first.start());
    QObject::connect(&first, &SingleInstance::activationRequested, &main, &frmMain::bringToFront);
    main.showMinimized();
    // Lets the minimize take effect before the second start, so the later check sees a real change
    // of state.
    QApplication::processEvents();

    SingleInstance second(session().ProgramFolder);
    EXPECT_FALSE(second.start());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !main.isMinimized(); }, 2000));
    EXPECT_TRUE(main.isVisible());
}
