// The text import window: its controls, an import that closes it, and Esc that stops an import
// with the portfolio left as it was.
#include "ShellFixture.h"

#include "data/Codec1252.h"
#include "data/Schema.h"
#include "migration/TextImport.h"
#include "migration/frmImport.h"

#include <QCheckBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

class ImportWindowTest : public ShellTest {
protected:
    // Opens the window by its registered name and flushes events so that it exists before the
    // lookup; returns null if no such child was created.
    frmImport *open()
    {
        main.openWindow(QStringLiteral("frmImport"));
        QApplication::processEvents();
        return main.findChild<frmImport *>("frmImport");
    }

    // A file with one security and its lot, in the older program's layout.
    QString exportFile()
    {
        // Written in Windows-1252 with CRLF line ends; each section is headed by a bracketed name
        // and followed by a quoted header row and a quoted data row.
        const QString path = portfolio.path(QStringLiteral("EXPORT.TXT"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(toWindows1252(QStringLiteral("[Hushol,Verdipapir2]\r\n\"TICKER\",\"AKSJETYPE\"\r\n"
                                                "\"NHY\",\"Industriaksje\"\r\n[Hushol,Aksjekjøp]\r\n"
                                                "\"Transnummer\",\"Ticker\",\"Antall\"\r\n"
                                                "\"K1\",\"NHY\",\"100\"\r\n")));
        return path;
    }

    int securities()
    {
        // Counts only securities that have a ticker, so rows without one do not change the
        // expected counts.
        return portfolio.db()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 IS NOT NULL")
                        .arg(quoted(db::Verdipapir2::table), quoted(db::Verdipapir2::TICKER)))
            .toInt();
    }
};

TEST_F(ImportWindowTest, StartsWithTheExportFileOfTheFolderAndClosesOnceImported)
{
    frmImport *window = open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Import of text file to Fyrval database");
    // exportFile writes the file and returns its path, which must equal the name the window filled
    // in from the portfolio folder.
    EXPECT_EQ(child<QLineEdit>("FilNavn")->text(), exportFile());
    EXPECT_FALSE(child<QCheckBox>("ValgClearDatabase")->isChecked());
    EXPECT_TRUE(child<QPushButton>("knappImport")->isDefault());
    // The loop only looks each control up by name; the results are not used.
    for (const char *name : {"Label1", "knappFil", "knappCancel", "ModuleTxt", "ModuleBar", "FyrvalTxt", "FyrvalBar"})
        child(QString::fromLatin1(name));

    QTest::mouseClick(child<QPushButton>("knappImport"), Qt::LeftButton);
    EXPECT_EQ(prompter().messages.last(), "File Imported to database!\nKontantposter lagt til: 0. Fantes fra før: 0.");
    EXPECT_EQ(securities(), 1);
    // The window is deleted later, so deferred deletes are flushed before the lookup can see it
    // gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main.findChild<frmImport *>("frmImport"), nullptr);
}

TEST_F(ImportWindowTest, EscStopsTheImportAndWritesNothing)
{
    frmImport *window = open();
    ASSERT_NE(window, nullptr);
    child<QLineEdit>("FilNavn")->setText(exportFile());
    // The key waits in the queue until the import lets events run.
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    // Called directly rather than through a click; afterwards no security exists and the window
    // stays open.
    window->StartImport();
    EXPECT_EQ(prompter().messages.last(), kImportAbortedMessage);
    EXPECT_EQ(securities(), 0);
    EXPECT_NE(main.findChild<frmImport *>("frmImport"), nullptr);
}

TEST_F(ImportWindowTest, AMissingFileIsNamedAndTheWindowStays)
{
    open();
    child<QLineEdit>("FilNavn")->setText(portfolio.path(QStringLiteral("NONE.TXT")));
    QTest::mouseClick(child<QPushButton>("knappImport"), Qt::LeftButton);
    // Unlike a successful import, a missing file leaves the window open for another name.
    EXPECT_EQ(prompter().messages.last(), kImportFileMissingMessage);
    EXPECT_NE(main.findChild<frmImport *>("frmImport"), nullptr);
}

} // namespace
