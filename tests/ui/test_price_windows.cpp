#include "ShellFixture.h"

#include "data/Schema.h"
#include "prices/FileFormatStore.h"
#include "prices/PriceFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace {

class PriceWindowTest : public ShellTest {
protected:
    template <typename T = QWidget>
    T *open(const QString &name)
    {
        main.openWindow(name);
        QApplication::processEvents();
        return main.findChild<T *>(name);
    }

    void type(QLineEdit *box, const QString &typed)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, typed);
    }
};

TEST_F(PriceWindowTest, FileFormatShowsTheRecordAndSavesWhatIsChosen)
{
    namespace F = db::FileFormat;
    QVector<FileFormatValue> stored;
    for (const auto &[field, text] : {std::pair{"CommaSeparated", "-1"}, {"Space1", "33"}, {"Comma0", "3"},
                                      {"Topic", "TWINDDE|QFRecord"}, {"RatesFromVikingen", "ja"}})
        stored.append(*FileFormatValueFromText(field, text, nullptr));
    ASSERT_TRUE(StoreFileFormatValues(*session().MainDatabase, stored));

    QPointer<QWidget> window = open(QStringLiteral("frmFilformat"));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(child<QRadioButton>(F::CommaSeparated)->isChecked());
    EXPECT_EQ(child<QLineEdit>("Comma0")->text(), "3");
    EXPECT_EQ(child<QLineEdit>("SpacePos1")->text(), "33");
    EXPECT_EQ(child<QLineEdit>(F::Topic)->text(), "TWINDDE|QFRecord");
    // A field stored empty keeps the window's first text.
    EXPECT_EQ(child<QLineEdit>("txtLinkTimeout")->text(), "250");
    EXPECT_TRUE(child<QCheckBox>("chkRatesFromVikingen")->isChecked());

    // Choosing a live link program sets its topic and item.
    QComboBox *programs = child<QComboBox>("DDECombo");
    programs->setCurrentText("Excel Stocks");
    emit programs->activated(programs->currentIndex());
    EXPECT_EQ(child<QLineEdit>(F::Topic)->text(), "Excel|Stocks.Xls");
    EXPECT_EQ(child<QLineEdit>(F::Item)->text(), "Symbol");

    // Choosing a web source sets its address and the columns of its lines.
    QComboBox *web = child<QComboBox>("cmbInternett");
    web->setCurrentText("Netfonds");
    emit web->activated(web->currentIndex());
    EXPECT_TRUE(child<QLineEdit>("txtWebAddress")->text().endsWith("/scripts/kurs?tabell=dump"));
    const QStringList netfonds{"21", "26", "58", "66"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(child<QLineEdit>(QStringLiteral("SpacePos%1").arg(i))->text(), netfonds.at(i));
    // Unticked, the columns stay; ticking fills them for the chosen source.
    QCheckBox *insertSpace = child<QCheckBox>("chkInsertSpace");
    insertSpace->click();
    web->setCurrentText("P4");
    emit web->activated(web->currentIndex());
    EXPECT_TRUE(child<QLineEdit>("txtWebAddress")->text().endsWith("/today.txt"));
    EXPECT_EQ(child<QLineEdit>("SpacePos0")->text(), "21");
    insertSpace->click();
    EXPECT_EQ(child<QLineEdit>("SpacePos0")->text(), "1");

    // A position takes whole numbers only; an emptied one keeps its stored value.
    type(child<QLineEdit>("TABPos1"), "x4y");
    EXPECT_EQ(child<QLineEdit>("TABPos1")->text(), "4");
    child<QLineEdit>("SpacePos1")->clear();
    child<QRadioButton>(F::SpaceSeparated)->click();
    child<QPushButton>("knappOK")->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }));

    const FileFormat f = ReadFileFormat(*session().MainDatabase);
    EXPECT_EQ(LayoutOf(f), PriceFileLayout::Vikingen);
    EXPECT_EQ((std::array{f.SpaceSeparated, f.CommaSeparated}), (std::array{-1, 0}));
    EXPECT_EQ((std::array{f.Space0, f.Space1, f.Space2, f.Space3}), (std::array{1, 33, 7, 17}));
    EXPECT_EQ(f.TAB1, 4);
    EXPECT_EQ(f.Topic, "Excel|Stocks.Xls");
    EXPECT_EQ(f.WebServer, "P4");
    EXPECT_EQ(f.LinkTimeout, 250);
}

} // namespace
