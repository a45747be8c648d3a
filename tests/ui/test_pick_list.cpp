/*
 * Drives the pick-list dialog frmValgBox against a real database file whose Valg table holds
 * padded, empty, null and plain names. Each test builds the dialog through box() and reads its
 * list through items(). It then checks what OK, the add button and an unreadable file produce,
 * with every question answered by the fixture's prompter in the order expected.
 */
#include "ShellFixture.h"

#include "data/Database.h"
#include "shell/frmValgBox.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

class PickListTest : public ShellTest {
protected:
    // Rows go in this order so that ORDER BY rowid in box() lists them so. The padded "  Anne "
    // checks trimming, and the empty string and the null QVariant check that neither reaches the
    // list.
    PickListTest()
    {
        file = portfolio.path(QStringLiteral("VALG.MDB"));
        db = Database::open(file);
        db->execute(QStringLiteral("CREATE TABLE Valg (Navn TEXT(20))"));
        for (const QVariant &name : {QVariant("  Anne "), QVariant(""), QVariant(), QVariant("Berit")})
            db->execute(QStringLiteral("INSERT INTO Valg (Navn) VALUES (?)"), {name});
    }

    // The dialog is shown at once so the tests' isVisible() checks mean something; allowAdd goes
    // straight to the dialog.
    std::unique_ptr<frmValgBox> box(bool allowAdd = true)
    {
        auto dialog = std::make_unique<frmValgBox>(main, QStringLiteral("Velg navn"),
                                                   QStringLiteral("SELECT * FROM Valg ORDER BY rowid"), file,
                                                   QStringLiteral("Valg"), QStringLiteral("Navn"), allowAdd);
        dialog->show();
        return dialog;
    }

    // Reads the texts of the list widget named Liste from top to bottom, so an empty list gives an
    // empty QStringList.
    QStringList items(frmValgBox &dialog)
    {
        QStringList texts;
        auto *list = dialog.findChild<QListWidget *>("Liste");
        for (int row = 0; row < list->count(); ++row)
            texts << list->item(row)->text();
        return texts;
    }

    QString file;
    std::unique_ptr<Database> db;
};

} // namespace

TEST_F(PickListTest, ListsTheTrimmedNonEmptyValuesAndReturnsTheChosenInListOrder)
{
    auto dialog = box();
    EXPECT_EQ(dialog->windowTitle(), "Select Item");
    EXPECT_EQ(main.CurrentFormName, "frmValgBox");
    // Of the four stored values only the two with text remain, trimmed, so "  Anne " becomes Anne.
    EXPECT_EQ(items(*dialog), (QStringList{"Anne", "Berit"}));
    auto *list = dialog->findChild<QListWidget *>("Liste");
    // Berit is selected before Anne, yet the result follows list order, and reading it twice gives
    // the same text.
    list->item(1)->setSelected(true);
    list->item(0)->setSelected(true);
    dialog->findChild<QPushButton *>("cmdOK")->click();
    EXPECT_EQ(dialog->result(), "Anne;Berit");
    EXPECT_EQ(dialog->result(), "Anne;Berit");
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(PickListTest, LeavingWithoutASelectionIsConfirmed)
{
    auto dialog = box();
    // The first answer, No, keeps the dialog open; the second, Yes, lets it close with an empty
    // result.
    prompter().expect("list.leaveWithoutSelection", Answer::No);
    prompter().expect("list.leaveWithoutSelection", Answer::Yes);
    dialog->findChild<QPushButton *>("cmdOK")->click();
    EXPECT_TRUE(dialog->isVisible());
    dialog->findChild<QPushButton *>("cmdOK")->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), "");
    EXPECT_EQ(prompter().messages, (QStringList{"Do you want to leave the list without any selection?",
                                                "Do you want to leave the list without any selection?"}));
}

TEST_F(PickListTest, NewItemsAreAddedOnceAndOnlyWhenAllowed)
{
    EXPECT_FALSE(box(false)->findChild<QLineEdit *>("NyVerdi")->isVisible());

    auto dialog = box();
    auto *value = dialog->findChild<QLineEdit *>("NyVerdi");
    auto *add = dialog->findChild<QPushButton *>("knappLeggTil");
    EXPECT_EQ(add->text(), "Add new Item to List");
    // Cato is new, Berit is already listed, the second Cato is a duplicate and the empty text
    // gives nothing to add. So only one row reaches the list and the table, and no message is
    // shown.
    for (const char *text : {"Cato", "Berit", "Cato", ""}) {
        value->setText(QString::fromUtf8(text));
        add->click();
    }
    EXPECT_EQ(items(*dialog), (QStringList{"Anne", "Berit", "Cato"}));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Valg WHERE Navn = 'Cato'")).toInt(), 1);
    EXPECT_TRUE(prompter().messages.isEmpty());
}

TEST_F(PickListTest, AFileThatCannotBeOpenedIsReportedWithAbortRetryIgnore)
{
    // A file holding plain text rather than a database; the dialog reports it once while being
    // built and leaves its list empty.
    QFile foreign(portfolio.path(QStringLiteral("FREMMED.MDB")));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write("Standard Jet DB, not ours");
    foreign.close();
    frmValgBox dialog(main, QStringLiteral("Velg"), QStringLiteral("SELECT * FROM Valg"), foreign.fileName(),
                      QStringLiteral("Valg"), QStringLiteral("Navn"), false);
    EXPECT_EQ(prompter().messages.size(), 1);
    EXPECT_TRUE(items(dialog).isEmpty());
}
