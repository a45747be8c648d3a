/*
 * Drives the price browser window against a LocalHttpServer. The fixture serves a price page and a
 * text file, stores the page's address and a price file path in the portfolio's file-format table,
 * and opens the browser from the menu. The tests check loading and saving the cleaned page, the
 * navigation history, Stop and a failed save. Each load is awaited by polling isBusy while events
 * run, because the server answers from its own thread.
 */
#include "LocalHttpServer.h"
#include "ShellFixture.h"

#include "data/Database.h"
#include "data/Schema.h"
#include "prices/frmBrowser.h"
#include "settings/Session.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QToolBar>

namespace {

// The saving test expects only the two security lines back, so the heading line, the markup and
// the link are all dropped when the page is cleaned.
const QByteArray kDump = "<html><head><title>Kursoversikt</title></head><body><pre>\n"
                         "Kursoversikt\n"
                         "Norsk Hydro         NHY  123.50\n"
                         "Orkla               ORK  55.00\n"
                         "</pre><a href=\"/today.txt\">P4</a></body></html>\n";

class BrowserWindowTest : public ShellTest {
protected:
    BrowserWindowTest()
    {
        // The path includes the query exactly as it will be requested, since the server matches
        // path and query together.
        server.serve("/scripts/kurs?tabell=dump", LocalHttpServer::page(kDump, 200));
        server.serve("/today.txt", LocalHttpServer::page("NHY 124.00\n"));
        // The UPDATE has no WHERE, so every row of the table gets the address and the price file;
        // the first test expects the browser to show both.
        session().MainDatabase->execute(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?")
                                            .arg(quoted(db::FileFormat::table), quoted(db::FileFormat::WebAddress),
                                                 quoted(db::FileFormat::Ratefile)),
                                        {server.url("/scripts/kurs?tabell=dump"), priceFile});
    }

    frmBrowser *open()
    {
        // The captions must match exactly, with the & and the ellipsis; a caption that does not
        // match makes item return nullptr.
        item(QStringLiteral("&Kurser"), QStringLiteral("Hent kurser fra Internett..."))->trigger();
        auto *browser = main.findChild<frmBrowser *>(QStringLiteral("frmBrowser"));
        EXPECT_NE(browser, nullptr);
        if (browser) {
            // Waiting here means each test starts with the first page fully loaded.
            EXPECT_TRUE(loaded(browser));
        }
        return browser;
    }

    static bool loaded(frmBrowser *browser)
    {
        // Polls for up to 5 seconds, processing events in between so that replies can arrive;
        // gives false on timeout.
        return QTest::qWaitFor([browser] { return !browser->isBusy(); }, 5000);
    }

    QAction *toolbarAction(frmBrowser *browser, const QString &text)
    {
        for (QAction *action : browser->findChild<QToolBar *>(QStringLiteral("tbToolBar"))->actions())
            if (action->text() == text)
                return action;
        ADD_FAILURE() << "no toolbar button " << text.toStdString();
        return nullptr;
    }

    QString shown(frmBrowser *browser) { return browser->findChild<QTextBrowser *>()->toPlainText(); }
    QString address(frmBrowser *browser) { return browser->findChild<QComboBox *>("cboAddress")->currentText(); }

    LocalHttpServer server;
    QTemporaryDir dir;
    // Members are initialized in declaration order, so dir exists before its filePath is taken;
    // the constructor body that stores priceFile runs after both.
    QString priceFile = dir.filePath("kurser.txt");
};

} // namespace

TEST_F(BrowserWindowTest, OpensTheStoredAddressAndSavesTheCleanedPage)
{
    frmBrowser *browser = open();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->windowTitle(), "Kursoversikt");
    EXPECT_TRUE(shown(browser).contains("Norsk Hydro         NHY  123.50"));
    EXPECT_EQ(browser->findChild<QLineEdit *>("txtFileName")->text(), priceFile);

    QTest::mouseClick(browser->findChild<QPushButton *>("cmdSave"), Qt::LeftButton);
    QFile file(priceFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Only the two security lines remain, each ending in CRLF, and no prompt was shown.
    EXPECT_EQ(file.readAll(), "Norsk Hydro         NHY  123.50\r\nOrkla               ORK  55.00\r\n");
    EXPECT_TRUE(prompter().messages.isEmpty()) << prompter().messages.join('\n').toStdString();
}

TEST_F(BrowserWindowTest, LinksBackForwardAndHome)
{
    frmBrowser *browser = open();
    ASSERT_NE(browser, nullptr);
    QAction *back = toolbarAction(browser, "Back");
    QAction *forward = toolbarAction(browser, "Forward");
    EXPECT_FALSE(back->isEnabled());

    // A link of the page, relative to it.
    emit browser->findChild<QTextBrowser *>()->anchorClicked(QUrl("/today.txt"));
    ASSERT_TRUE(loaded(browser));
    EXPECT_EQ(address(browser), server.url("/today.txt"));
    EXPECT_EQ(shown(browser), "NHY 124.00\n");

    back->trigger();
    ASSERT_TRUE(loaded(browser));
    EXPECT_EQ(address(browser), server.url("/scripts/kurs?tabell=dump"));
    EXPECT_TRUE(forward->isEnabled());
    forward->trigger();
    ASSERT_TRUE(loaded(browser));
    EXPECT_EQ(address(browser), server.url("/today.txt"));

    // A typed address; then home.
    QLineEdit *typed = browser->findChild<QComboBox *>("cboAddress")->lineEdit();
    typed->setText(server.url("/borte"));
    QTest::keyClick(typed, Qt::Key_Return);
    ASSERT_TRUE(loaded(browser));
    // The server answers an unknown path with 404, and the browser shows that as text in place of
    // a page.
    EXPECT_EQ(shown(browser), "Nettstedet svarte med feil 404 (Status) for " + server.url("/borte") + ".");
    toolbarAction(browser, "Home")->trigger();
    ASSERT_TRUE(loaded(browser));
    EXPECT_EQ(address(browser), server.url("/scripts/kurs?tabell=dump"));
    // Home loads like any other navigation, so Back is enabled and the forward history is gone.
    EXPECT_TRUE(back->isEnabled());
    EXPECT_FALSE(forward->isEnabled());
}

TEST_F(BrowserWindowTest, StopEndsTheWaitAndSaveShowsItsFailure)
{
    // The request to this path is read and never answered, so the load stays busy until it is
    // stopped.
    server.serve("/treg", LocalHttpServer::never());
    frmBrowser *browser = open();
    ASSERT_NE(browser, nullptr);
    browser->navigate(server.url("/treg"));
    EXPECT_TRUE(browser->isBusy());
    EXPECT_EQ(browser->windowTitle(), "Working...");
    // Stop acts at once: without any waiting, the window is no longer busy and shows the previous
    // page's title again.
    toolbarAction(browser, "Stop")->trigger();
    EXPECT_FALSE(browser->isBusy());
    EXPECT_EQ(browser->windowTitle(), "Kursoversikt");

    browser->findChild<QComboBox *>("cboAddress")->setCurrentText(server.url("/borte"));
    // Save fetches the address in the box, so the 404 reaches the prompter and no price file is
    // written.
    QTest::mouseClick(browser->findChild<QPushButton *>("cmdSave"), Qt::LeftButton);
    EXPECT_EQ(prompter().messages,
              QStringList{"Nettstedet svarte med feil 404 (Status) for " + server.url("/borte") + "."});
    EXPECT_FALSE(QFile::exists(priceFile));
}
