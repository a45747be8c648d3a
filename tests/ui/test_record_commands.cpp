/*
 * Tests the main window's record commands, the toolbar buttons and Vedlikehold menu items, against
 * NameWindow. NameWindow is a small RecordFormBase over three names that logs which of its
 * overrides the shell calls. The fixture registers the window under a name, opens it through the
 * shell and clicks toolbar buttons by object name. The tests cover command enabling in each mode,
 * the save question and how its answers are honoured, edit toggling, browsing at both ends, and
 * commands with no record window. NameWindow's flags let a test refuse a save, refuse to end
 * editing, or make a save reread the set, to see how the shell reacts.
 */
#include "ShellFixture.h"

#include "shell/RecordFormBase.h"
#include "shell/RecordStatusBar.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Asked by the main window under "main.recordChanged". kWindowQuestion below is the window's own
// "record.changed" question, one word different.
const QString kMainQuestion = QStringLiteral("Posten er endret. \nVil du lagre endringene?");
const QString kWindowQuestion = QStringLiteral("Posten er endret. \nVil du lagre endringer?");

// A record window over three names, keeping a log of the operations the commands call.
class NameWindow : public RecordFormBase {
public:
    // Builds one Navn field as the first field and shows a set of three names with keys 1 to 3.
    // The window therefore opens viewing Anne at "1/3".
    explicit NameWindow(frmMain &main) : RecordFormBase(main)
    {
        field = new QLineEdit(body());
        field->setObjectName(QStringLiteral("Navn"));
        auto *layout = new QVBoxLayout(body());
        layout->addWidget(field);
        setFirstField(field);
        ShowRecordSet(ResultSet({QStringLiteral("Navn")}, {{1, {"Anne"}}, {2, {"Berit"}}, {3, {"Cato"}}}));
    }

    // Releasing the set empties the position labels, so position() gives "/".
    void NewRecord() override
    {
        log << "NewRecord";
        field->clear();
        ReleaseRecordSet();
    }
    void EditRecord() override { log << "EditRecord"; }
    // askUser is logged as 0 or 1. A refused save leaves shown unchanged, so RecordChanged stays
    // true. Otherwise the field's text becomes the unchanged state.
    void SaveRecord(bool askUser) override
    {
        log << QStringLiteral("SaveRecord(%1)").arg(askUser);
        if (refuseSave)
            return;
        shown = field->text();
        if (rereadOnSave)
            ShowRecordSet(ResultSet({QStringLiteral("Navn")}, {{1, {"Anne"}}, {2, {"Berit"}}, {3, {"Cato"}}}));
    }
    // The record counts as changed while the field differs from the last shown or saved text.
    bool RecordChanged() override { return field->text() != shown; }
    void LockRecords(bool lock) override { field->setReadOnly(lock); }
    // Called when the cursor moves. It reads Navn from the current row, makes that the unchanged
    // text and sets ViewMode.
    void UpdateCurrentRecord() override
    {
        shown = Records->value(QStringLiteral("Navn")).toString();
        field->setText(shown);
        p_MaintainValue = ViewMode;
    }
    // Whether edit mode may end. The shell consults this for windows registered as frmSalg.
    bool AvsluttetRecord() override
    {
        log << "AvsluttetRecord";
        return finishEditing;
    }

    QLineEdit *field = nullptr;
    QString shown;
    QStringList log;
    bool finishEditing = true;
    bool refuseSave = false;
    // The save reads the set again and shows its first record.
    bool rereadOnSave = false;
};

class RecordCommandTest : public ShellTest {
protected:
    // Registers the factory again on each call, so a test may open several windows under one name.
    NameWindow *open(const QString &name = QStringLiteral("frmNavn"))
    {
        main.registerWindow(name, [](frmMain &m) { return new NameWindow(m); });
        return static_cast<NameWindow *>(main.openWindow(name));
    }

    // Unlike the purchase fixture, this does not process events, so the checks see only what the
    // click did synchronously.
    void click(const QString &name)
    {
        QToolButton *tool = button(name);
        ASSERT_NE(tool, nullptr) << name.toStdString();
        tool->click();
    }

    QString position(NameWindow *window)
    {
        return window->recordStatus()->findChild<QLabel *>("RecordNumber")->text() + "/" +
               window->recordStatus()->findChild<QLabel *>("RecordCount")->text();
    }
};

} // namespace

TEST_F(RecordCommandTest, CommandStatesFollowTheMode)
{
    open();
    ASSERT_TRUE(recordToolbarShown());
    const QStringList browse = {"cmdFirstRecord", "cmdPrevRecord", "cmdNextRecord", "cmdLastRecord"};
    const QStringList browseItems = {"Første Post", "Forrige Post", "Neste Post", "Siste Post"};
    const QStringList always = {"cmdNewRecord", "cmdViewRecord", "cmdEditRecord", "cmdUndoEdit", "cmdSeekRecord",
                                "cmdPrint"};
    struct Case {
        int mode;
        bool browse;
        bool save;
        bool remove;
    };
    // Mode 0 allows saving but not browsing or deleting. Mode 1 allows browsing only. Mode 2
    // allows saving and deleting but not browsing. Toolbar buttons and menu items agree in each
    // mode.
    for (const Case &c : {Case{0, false, true, false}, Case{1, true, false, false}, Case{2, false, true, true}}) {
        main.ChangeStatus(c.mode);
        for (const QString &name : browse)
            EXPECT_EQ(button(name)->isEnabled(), c.browse) << name.toStdString() << " mode " << c.mode;
        for (const QString &caption : browseItems)
            EXPECT_EQ(item("&Vedlikehold", caption)->isEnabled(), c.browse) << caption.toStdString();
        EXPECT_EQ(button("cmdSaveRecord")->isEnabled(), c.save) << "mode " << c.mode;
        EXPECT_EQ(item("&Vedlikehold", "&Lagre Post")->isEnabled(), c.save) << "mode " << c.mode;
        EXPECT_EQ(button("cmdDeleteRecord")->isEnabled(), c.remove) << "mode " << c.mode;
        EXPECT_EQ(item("&Vedlikehold", "Slett post")->isEnabled(), c.remove) << "mode " << c.mode;
        for (const QString &name : always)
            EXPECT_TRUE(button(name)->isEnabled()) << name.toStdString() << " mode " << c.mode;
        EXPECT_TRUE(item("&Vedlikehold", "&Ny Post")->isEnabled());
        EXPECT_TRUE(item("&Vedlikehold", "&Endrer Post")->isEnabled());
    }
}

TEST_F(RecordCommandTest, ActiveRecordWindowClaimsTheCommandsAndReleasesThemOnClosing)
{
    NameWindow *window = open();
    EXPECT_EQ(main.CurrentRecordForm(), window);
    EXPECT_EQ(main.CurrentFormName, "frmNavn");
    EXPECT_TRUE(recordToolbarShown());
    EXPECT_TRUE(item("&Vedlikehold", "Søk Post...")->isEnabled());
    // Shown a stored record: mode 1, browsing enabled.
    EXPECT_TRUE(button("cmdNextRecord")->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), window->field);

    QStringList buttons;
    for (QToolButton *tool : child("maintain_ramme")->findChildren<QToolButton *>())
        buttons << tool->text();
    // The toolbar's buttons in their layout order.
    EXPECT_EQ(buttons, (QStringList{"Ny post", "Se poster", "Endre", "Angre", "Lagre", "Slette", "Første", "Forrige",
                                    "Neste", "Siste", "Søk post"}));

    // Closing the only record window releases the commands and hides the toolbar.
    item("&Fil", "&Lukk")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(main.CurrentRecordForm(), nullptr);
    EXPECT_FALSE(recordToolbarShown());
}

TEST_F(RecordCommandTest, NewRecordAsksAboutChangesAndHonoursTheAnswer)
{
    struct Case {
        Answer answer;
        QStringList log;
        QString fieldAfter;
        bool refuseSave = false;
    };
    // Yes saves without asking again, then starts a new record. No only starts one, and Cancel
    // does neither. A refused save stops before NewRecord and keeps the typed text.
    const QList<Case> cases = {
        {Answer::Yes, {"SaveRecord(0)", "NewRecord"}, ""},
        {Answer::No, {"NewRecord"}, ""},
        {Answer::Cancel, {}, "Anne endret"},
        {Answer::Yes, {"SaveRecord(0)"}, "Anne endret", true},
    };
    for (const Case &c : cases) {
        NameWindow *window = open();
        window->refuseSave = c.refuseSave;
        window->field->setText(QStringLiteral("Anne endret"));
        prompter().messages.clear();
        prompter().expect("main.recordChanged", c.answer);

        click("cmdNewRecord");
        EXPECT_EQ(prompter().messages, QStringList{kMainQuestion});
        EXPECT_EQ(window->log, c.log);
        // Whatever the answer, the commands afterwards show the new-record state: the field is
        // editable, saving is enabled and browsing is disabled.
        EXPECT_EQ(window->field->text(), c.fieldAfter);
        EXPECT_FALSE(window->field->isReadOnly());
        EXPECT_TRUE(button("cmdSaveRecord")->isEnabled());
        EXPECT_FALSE(button("cmdNextRecord")->isEnabled());
        main.mdiArea()->closeAllSubWindows();
        QApplication::processEvents();
    }
}

TEST_F(RecordCommandTest, NewRecordOnAnUnchangedRecordAsksNothing)
{
    NameWindow *window = open();
    click("cmdNewRecord");
    EXPECT_TRUE(prompter().messages.isEmpty());
    EXPECT_EQ(window->log, QStringList{"NewRecord"});
    EXPECT_EQ(window->field->text(), "");
    EXPECT_EQ(position(window), "/");
}

TEST_F(RecordCommandTest, PurchaseAndSaleWindowsAnswerForTheirOwnChanges)
{
    // Under the name frmSalg the window answers for its own changes, so the main window asks
    // nothing and calls NewRecord directly.
    NameWindow *window = open(QStringLiteral("frmSalg"));
    EXPECT_EQ(main.CurrentFormName, "frmSalg");
    window->field->setText(QStringLiteral("Anne endret"));
    click("cmdNewRecord");
    EXPECT_TRUE(prompter().messages.isEmpty());
    EXPECT_EQ(window->log, QStringList{"NewRecord"});

    // Edit mode ends through the window's own AvsluttetRecord; false keeps it editing.
    window->p_MaintainValue = RecordWindow::EditMode;
    window->finishEditing = false;
    click("cmdEditRecord");
    EXPECT_EQ(window->p_MaintainValue, RecordWindow::EditMode);
    window->finishEditing = true;
    click("cmdEditRecord");
    EXPECT_EQ(window->p_MaintainValue, RecordWindow::ViewMode);
    EXPECT_TRUE(prompter().messages.isEmpty());
}

TEST_F(RecordCommandTest, EditTogglesBetweenViewingAndEditing)
{
    NameWindow *window = open();
    click("cmdEditRecord");
    EXPECT_EQ(window->p_MaintainValue, RecordWindow::EditMode);
    EXPECT_FALSE(window->field->isReadOnly());
    EXPECT_TRUE(button("cmdDeleteRecord")->isEnabled());

    // A second press with changes asks; Cancel stays in edit mode, No leaves it.
    window->field->setText(QStringLiteral("Anne endret"));
    // Both answers are queued in order. The first click consumes Cancel and the second No.
    prompter().expect("main.recordChanged", Answer::Cancel);
    prompter().expect("main.recordChanged", Answer::No);
    click("cmdEditRecord");
    EXPECT_EQ(window->p_MaintainValue, RecordWindow::EditMode);
    click("cmdEditRecord");
    EXPECT_EQ(prompter().messages, (QStringList{kMainQuestion, kMainQuestion}));
    EXPECT_EQ(window->p_MaintainValue, RecordWindow::ViewMode);
    EXPECT_TRUE(window->field->isReadOnly());
    EXPECT_FALSE(button("cmdDeleteRecord")->isEnabled());
    EXPECT_EQ(window->log, (QStringList{"EditRecord", "EditRecord"}));
}

TEST_F(RecordCommandTest, BrowsingStopsAtBothEnds)
{
    NameWindow *window = open();
    EXPECT_EQ(position(window), "1/3");
    // Going back from the first record stays on it.
    click("cmdPrevRecord");
    EXPECT_EQ(window->field->text(), "Anne");
    click("cmdNextRecord");
    EXPECT_EQ(window->field->text(), "Berit");
    EXPECT_EQ(position(window), "2/3");
    click("cmdLastRecord");
    // Going forward from the last record stays on it.
    click("cmdNextRecord");
    EXPECT_EQ(window->field->text(), "Cato");
    EXPECT_EQ(position(window), "3/3");
    click("cmdFirstRecord");
    EXPECT_EQ(window->field->text(), "Anne");
    EXPECT_EQ(position(window), "1/3");
}

TEST_F(RecordCommandTest, BrowsingAwayFromAChangedRecordAsksTheWindowsQuestion)
{
    NameWindow *window = open();
    window->field->setText(QStringLiteral("Anne endret"));
    // Browsing asks the window's own question, not the main window's. Cancel keeps the changed
    // text.
    prompter().expect("record.changed", Answer::Cancel);
    click("cmdNextRecord");
    EXPECT_EQ(prompter().messages, QStringList{kWindowQuestion});
    EXPECT_EQ(window->field->text(), "Anne endret");

    // A save that is refused keeps the changed record where it is.
    window->refuseSave = true;
    prompter().expect("record.changed", Answer::Yes);
    click("cmdNextRecord");
    EXPECT_EQ(window->field->text(), "Anne endret");
    EXPECT_EQ(position(window), "1/3");

    window->refuseSave = false;
    window->log.clear();
    prompter().expect("record.changed", Answer::Yes);
    click("cmdNextRecord");
    EXPECT_EQ(window->log, QStringList{"SaveRecord(0)"});
    EXPECT_EQ(window->field->text(), "Berit");

    // The move starts from where the save left the window, not from where it stood before.
    window->rereadOnSave = true;
    struct Case {
        const char *command;
        const char *shown;
        const char *position;
    };
    for (const Case &c : {Case{"cmdNextRecord", "Berit", "2/3"}, Case{"cmdPrevRecord", "Anne", "1/3"}}) {
        click("cmdLastRecord");
        window->field->setText(QStringLiteral("Cato endret"));
        prompter().expect("record.changed", Answer::Yes);
        click(QString::fromUtf8(c.command));
        EXPECT_EQ(window->field->text(), QString::fromUtf8(c.shown)) << c.command;
        EXPECT_EQ(position(window), QString::fromUtf8(c.position)) << c.command;
    }
}

TEST_F(RecordCommandTest, CommandsWithoutARecordWindowDoNothing)
{
    // The factory returns a plain QWidget, not a record form, so every maintenance command finds
    // no record window. The triggers show nothing and the current form name stays frmMain.
    main.registerWindow(QStringLiteral("frmPlain"), [](frmMain &) { return new QWidget; });
    main.openWindow(QStringLiteral("frmPlain"));
    EXPECT_FALSE(recordToolbarShown());
    for (const char *caption : {"&Ny Post", "&Endrer Post", "&Lagre Post", "Slett post"})
        item("&Vedlikehold", QString::fromUtf8(caption))->trigger();
    EXPECT_TRUE(prompter().messages.isEmpty());
    EXPECT_EQ(main.CurrentFormName, "frmMain");
}
