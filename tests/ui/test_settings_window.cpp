/*
 * Tests the settings window opened from the "Innstillinger" menu against the session's stored
 * settings. Each test opens the window through the menu and drives its fields, combo boxes, check
 * boxes and buttons as a user would. It then checks what the window shows, what the prompter
 * recorded, and what ReadSettingsForm or the session hold afterwards. The fixture's helpers share
 * one pattern: storeSettings writes values before open, so the window reads them on opening, and
 * typeAndLeave moves the focus away so the left field's check runs.
 */
#include "ShellFixture.h"

#include "settings/Session.h"
#include "settings/Settings.h"
#include "shell/frmFasteData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QFileInfo>
#include <QPushButton>

namespace {

class SettingsWindowTest : public ShellTest {
protected:
    // Triggers the menu item and looks the window up by object name, so it returns null when no
    // window named frmFasteData was created.
    frmFasteData *open()
    {
        item("&Innstillinger", "&Bruker oppsett...")->trigger();
        return main.findChild<frmFasteData *>("frmFasteData");
    }

    QLineEdit *field(const QString &name) { return child<QLineEdit>(name); }
    QComboBox *combo(const QString &name) { return child<QComboBox>(name); }

    // Types into a field and moves on to the next one, as the user leaves it.
    void typeAndLeave(const QString &name, const QString &text, const QString &next = QStringLiteral("Firmanavn"))
    {
        // The old text is selected so the typed keys replace it rather than append to it.
        QLineEdit *edit = field(name);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        // Typing an empty string sends no keys and would leave the selected old text in place, so
        // the field is cleared explicitly.
        if (text.isEmpty())
            edit->clear();
        // Moving the focus to another field is what runs the left field's check; processEvents
        // lets the focus change and any message finish before the caller looks.
        field(next)->setFocus();
        QApplication::processEvents();
    }

    void storeSettings(const std::function<void(SettingsForm &)> &change)
    {
        // Reads the whole stored form and changes only what the lambda sets, so the other settings
        // keep their stored values; any non-empty text from SaveSettingsForm fails the test.
        SettingsForm form = ReadSettingsForm(session());
        change(form);
        ASSERT_EQ(SaveSettingsForm(session(), form), "");
    }
};

} // namespace

TEST_F(SettingsWindowTest, NullRecordOpensWithTheDefaults)
{
    frmFasteData *window = open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Faste data");
    EXPECT_EQ(combo("RatePrecisionCombo")->currentText(), "2");
    EXPECT_EQ(combo("AmountPrecisionCombo")->currentText(), "2");
    EXPECT_TRUE(child<QCheckBox>("ChkDelOrd")->isChecked());
    EXPECT_TRUE(child<QCheckBox>("ChkAutomatiskSalg")->isChecked());
    EXPECT_EQ(field("FirmaLogo")->text(), "*.bmp");
    for (const char *name : {"Firmanavn", "Min_Kurtasje", "VPS_Gebyr", "Kurtasje_Prosent", "Start_Dato",
                                "Slutt_Dato", "InntektProsent", "FormueProsent", "txtAkeliusKode", "UtskriftFont"})
        EXPECT_EQ(field(name)->text(), "") << name;

    // The settings window prints, but does not take the record toolbar.
    EXPECT_EQ(main.CurrentRecordForm(), window);
    EXPECT_FALSE(recordToolbarShown());
    // The window starts on Firmanavn, which is also where typeAndLeave moves the focus by default.
    EXPECT_EQ(QApplication::focusWidget(), field("Firmanavn"));
}

TEST_F(SettingsWindowTest, FieldsAreCheckedWhenLeft)
{
    const QString tax = QStringLiteral("Med den skatteprosenten, er det kanskje bedre å investere i noe annet enn aksjer!!!");
    struct Case {
        QString field;
        QString typed;
        QString shown;
        QString message;
    };
    // Empty input behaves per field: Min_Kurtasje and Kurtasje_Prosent show "0,00", while
    // InntektProsent stays empty; text that is no date is blanked in Slutt_Dato without a message.
    const QList<Case> cases = {
        {"Min_Kurtasje", "", "0,00", ""},
        {"Min_Kurtasje", "1234,5", "1 234,50", ""},
        {"Min_Kurtasje", "-5", "-5,00", "Minimum kurtasje kan ikke være negativ"},
        {"VPS_Gebyr", "-1", "-1,00", "VPS Gebyret kan ikke være negativ"},
        {"Kurtasje_Prosent", "", "0,00", ""},
        {"Kurtasje_Prosent", "0,5", "0,50", ""},
        // A refused value stays, shown as on entering when the focus comes back.
        {"Kurtasje_Prosent", "2,5", "2,50", "Kurtasje Prosent kan ikke være større enn 2 %"},
        {"Kurtasje_Prosent", "-1", "-1,00", "Kurtasje Prosent kan ikke være negativ"},
        {"InntektProsent", "28", "28,00", ""},
        {"InntektProsent", "", "", ""},
        {"InntektProsent", "-3", "-3,00", "Inntektsprosent kan ikke være negativ"},
        {"FormueProsent", "101", "101,00", tax},
        {"Start_Dato", "1.2.2003", "01.02.2003", ""},
        {"Slutt_Dato", "ikke en dato", "", ""},
    };
    open();
    // All cases share one open window, so they run in the order listed.
    for (const Case &c : cases) {
        prompter().messages.clear();
        typeAndLeave(c.field, c.typed);
        EXPECT_EQ(field(c.field)->text(), c.shown) << c.field.toStdString() << " " << c.typed.toStdString();
        // For example, "2,5" in Kurtasje_Prosent is shown as "2,50", gives the 2 % message and
        // keeps the focus on Kurtasje_Prosent.
        EXPECT_EQ(prompter().messages, c.message.isEmpty() ? QStringList() : QStringList{c.message})
            << c.field.toStdString() << " " << c.typed.toStdString();
        // A refused value takes the focus back to its field.
        EXPECT_EQ(QApplication::focusWidget(), field(c.message.isEmpty() ? QStringLiteral("Firmanavn") : c.field))
            << c.field.toStdString() << " " << c.typed.toStdString();
        // Until corrected, the field refuses to be left.
        field(c.field)->setText(QStringLiteral("0"));
    }
}

TEST_F(SettingsWindowTest, UpAndDownMoveBetweenTheFields)
{
    open();
    field("VPS_Gebyr")->setFocus();
    // Down from VPS_Gebyr reaches Kurtasje_Prosent, and two presses of Up from there reach
    // Min_Kurtasje; this fixes the order Min_Kurtasje, VPS_Gebyr, Kurtasje_Prosent.
    QTest::keyClick(field("VPS_Gebyr"), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), field("Kurtasje_Prosent"));
    QTest::keyClick(field("Kurtasje_Prosent"), Qt::Key_Up);
    QTest::keyClick(field("VPS_Gebyr"), Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), field("Min_Kurtasje"));
}

TEST_F(SettingsWindowTest, ClearingTheStartDateKeepsTheStoredDate)
{
    storeSettings([](SettingsForm &form) { form.Start_Dato = QStringLiteral("01.01.2003"); });
    open();
    EXPECT_EQ(field("Start_Dato")->text(), "01.01.2003");
    typeAndLeave(QStringLiteral("Start_Dato"), QString());
    EXPECT_EQ(field("Start_Dato")->text(), "");
    // Command1 is the OK button: it saves and closes the window, yet the cleared start date leaves
    // the stored "01.01.2003" in place.
    child<QPushButton>("Command1")->click();
    QApplication::processEvents();
    EXPECT_EQ(ReadSettingsForm(session()).Start_Dato, "01.01.2003");
    EXPECT_TRUE(main.mdiArea()->subWindowList().isEmpty());
}

TEST_F(SettingsWindowTest, NewPrecisionsTakeEffectAfterOk)
{
    open();
    combo("RatePrecisionCombo")->setEditText(QStringLiteral("3"));
    // Typed values outside the list are kept as well.
    combo("AmountPrecisionCombo")->setEditText(QStringLiteral("5"));
    child<QCheckBox>("ChkDelOrd")->setChecked(false);
    child<QPushButton>("Command1")->click();
    // The precision sets the number of decimals after the point: 3 gives "#,##0.000" and 5 gives
    // "#,##0.00000".
    EXPECT_EQ(session().RateFormat, "#,##0.000");
    EXPECT_EQ(session().AmountFormat, "#,##0.00000");
    EXPECT_FALSE(session().SplitWords);
}

TEST_F(SettingsWindowTest, CancelClosesWithoutSaving)
{
    open();
    field("Firmanavn")->setText(QStringLiteral("Hushol AS"));
    // Command2 closes the window without writing, so the stored Firmanavn stays empty.
    child<QPushButton>("Command2")->click();
    QApplication::processEvents();
    EXPECT_TRUE(main.mdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(ReadSettingsForm(session()).Firmanavn, "");
}

TEST_F(SettingsWindowTest, AFailedSaveIsShownAndTheWindowStays)
{
    open();
    // A precision that is no number makes the save fail with exactly one message, and the window
    // stays open.
    combo("RatePrecisionCombo")->setEditText(QStringLiteral("mange"));
    child<QPushButton>("Command1")->click();
    QApplication::processEvents();
    EXPECT_EQ(prompter().messages.size(), 1);
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), 1);
}

TEST_F(SettingsWindowTest, LogoIsShownFromAnyPictureFormatAndKeptWhenUnreadable)
{
    const QString picture = portfolio.path(QStringLiteral("logo.png"));
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    ASSERT_TRUE(image.save(picture));
    storeSettings([&](SettingsForm &form) { form.FirmaLogo = picture; });

    frmFasteData *window = open();
    const QLabel *logo = child<QLabel>("bmpFirmaLogo");
    EXPECT_FALSE(logo->pixmap().isNull());
    // The cache key identifies the pixmap shown, so an unchanged key after loading a missing file
    // means the earlier logo was kept.
    const qint64 shown = logo->pixmap().cacheKey();
    window->loadLogo(portfolio.path(QStringLiteral("mangler.bmp")));
    EXPECT_EQ(logo->pixmap().cacheKey(), shown);
}

TEST_F(SettingsWindowTest, PrintCommandPrintsTheWindowOrSaysItCannot)
{
    open();
    const QString pdf = portfolio.path(QStringLiteral("vindu.pdf"));
    // PDF output lets the print be checked through the file's size; the second path lies in a
    // folder that does not exist, so printing there fails.
    main.printer().setOutputFormat(QPrinter::PdfFormat);
    main.printer().setOutputFileName(pdf);
    button("cmdPrint")->click();
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    EXPECT_TRUE(prompter().messages.isEmpty());

    main.printer().setOutputFileName(portfolio.path(QStringLiteral("mangler/vindu.pdf")));
    button("cmdPrint")->click();
    EXPECT_EQ(prompter().messages, QStringList{"Klarer ikke å skrive ut vinduet."});
}

TEST_F(SettingsWindowTest, SwitchingWindowsKeepsWhatWasTypedAndAnUntouchedFormIsRead)
{
    // A plain widget serves as a second window to switch away to and back from.
    main.registerWindow(QStringLiteral("frmOther"), [](frmMain &) { return new QWidget; });
    open();
    QMdiSubWindow *settings = main.mdiArea()->activeSubWindow();
    field("Firmanavn")->setText(QStringLiteral("Hushol AS"));
    main.openWindow(QStringLiteral("frmOther"));
    main.mdiArea()->setActiveSubWindow(settings);
    QApplication::processEvents();
    EXPECT_EQ(field("Firmanavn")->text(), "Hushol AS");

    // Without unsaved edits, coming back shows what another command stored meanwhile.
    field("Firmanavn")->setText(QString());
    // With the field cleared back to its stored value, the form has no unsaved edits, so
    // reactivating the window rereads storage and shows "Lagret AS".
    storeSettings([](SettingsForm &form) { form.Firmanavn = QStringLiteral("Lagret AS"); });
    main.openWindow(QStringLiteral("frmOther"));
    main.mdiArea()->setActiveSubWindow(settings);
    QApplication::processEvents();
    EXPECT_EQ(field("Firmanavn")->text(), "Lagret AS");
}
