/*
 * Drives the graph window through the toolbar button and its criteria dialog, with rates seeded
 * through the session's history database and lots through a portfolio builder. The first test
 * draws a price history chart, copies it as an image, redraws it as a per-security result bar
 * chart and then walks every chart type in the type box. The second test draws fourteen line
 * series, checks their colours and the decimal comma, and checks the empty chart left when a graph
 * name has no drawing.
 */
#include "PortfolioBuilder.h"
#include "ShellFixture.h"

#include "graphs/frmGraph.h"
#include "graphs/frmGraphCrit.h"
#include "prices/PriceTable.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLegendMarker>
#include <QLineSeries>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>
#include <QValueAxis>

namespace {

// Keeps the marker labels in marker order, so a comparison also checks the order of the series.
QStringList legendNames(QChart *chart)
{
    QStringList names;
    for (QLegendMarker *marker : chart->legend()->markers())
        names << marker->label();
    return names;
}

} // namespace

TEST_F(ShellTest, TheGraphButtonOpensAChartThatGetsItsSeriesLegendsAndTitle)
{
    PriceTable prices(*session().HistoryDatabase);
    prices.setRate("NHY", QDate(2003, 1, 2), 250);
    prices.setRate("ORK", QDate(2003, 1, 2), 100);
    PortfolioBuilder(session())
        .security("NHY")
        .security("ORK")
        .buy("K1", "NHY", "10.01.2003", "10", "200")
        .buy("K2", "ORK", "10.01.2003", "10", "90");

    // The seventh entry of the window submenu is taken by position, not by caption.
    QAction *graphs = item("&Fil", "&Åpne vindu")->menu()->actions().at(6);
    EXPECT_TRUE(graphs->isEnabled());
    ASSERT_TRUE(button("cmdGraf")->isEnabled());
    button("cmdGraf")->click();
    ASSERT_NE(main.mdiArea()->activeSubWindow(), nullptr);
    EXPECT_EQ(main.mdiArea()->activeSubWindow()->widget()->objectName(), "frmGraph");
    auto *graph = child<frmGraph>("frmGraph");
    ASSERT_NE(graph, nullptr);
    // The same criteria dialog is reused for every draw in this test.
    frmGraphCrit *criteria = graph->openCriteria();
    EXPECT_EQ(criteria->windowTitle(), "Velg kriterier for graf");
    criteria->tick({"NHY", "ORK"});
    criteria->findChild<QLineEdit *>("txtStartDate")->setText("01.01.2003");
    criteria->findChild<QSpinBox *>("txtAntallPkt")->setValue(5);
    criteria->draw();

    QChart *chart = graph->chartView()->chart();
    EXPECT_EQ(chart->title(), "Kurs Historikk");
    EXPECT_EQ(chart->series().size(), 2);
    EXPECT_EQ(legendNames(chart), (QStringList{"NHY", "ORK"}));

    // The main window's Copy with the chart in focus puts the chart's picture on the clipboard.
    QApplication::clipboard()->setText("før");
    // Text was put on the clipboard first, so the empty text below shows that the copy replaced it
    // rather than adding an image beside it.
    graph->chartView()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), graph->chartView());
    item("&Rediger", "Kopier")->trigger();
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());
    EXPECT_EQ(QApplication::clipboard()->text(), "");

    // Only "Urealisert" ticked: one bar series, under its own legend.
    criteria->setGraphName(graph::ResultatPrVerdipapir);
    EXPECT_EQ(graph->graphName(), graph::ResultatPrVerdipapir);
    criteria->tick({"NHY", "ORK"});
    criteria->findChild<QCheckBox *>("ChkRealisert")->setChecked(false);
    criteria->findChild<QCheckBox *>("chkTotal")->setChecked(false);
    criteria->draw();
    EXPECT_EQ(chart->title(), "Resultat pr. Verdipapir i kroner.");
    ASSERT_EQ(chart->series().size(), 1);
    auto *bars = qobject_cast<QBarSeries *>(chart->series().first());
    ASSERT_NE(bars, nullptr);
    ASSERT_EQ(bars->count(), 1);
    EXPECT_EQ(bars->barSets().first()->label(), "Urealisert");
    // For NHY, 10 shares at the rate 250 less a cost of 10 at 200 gives 2500 - 2000 = 500.
    EXPECT_DOUBLE_EQ(bars->barSets().first()->at(0), 10 * 250.0 - 10 * 200);
    // The point count was set to 5 earlier but reads 2 after this draw, matching the two ticked
    // securities.
    EXPECT_EQ(criteria->findChild<QSpinBox *>("txtAntallPkt")->value(), 2);
    // The bars of 500 and 100 stand on 0.
    ASSERT_EQ(chart->axes(Qt::Vertical).size(), 1);
    auto *valueAxis = qobject_cast<QValueAxis *>(chart->axes(Qt::Vertical).first());
    ASSERT_NE(valueAxis, nullptr);
    EXPECT_EQ(valueAxis->min(), 0);
    EXPECT_EQ(valueAxis->max(), 600);

    // Each kind of "Graf type" draws the chart at once; the three-dimensional ones flat, with
    // the hint about rotating in the status bar.
    const struct {
        const char *kind;
        QAbstractSeries::SeriesType drawn;
    } kinds[] = {
        {"3dBar", QAbstractSeries::SeriesTypeBar},     {"2dLine", QAbstractSeries::SeriesTypeLine},
        {"3dArea", QAbstractSeries::SeriesTypeArea},   {"2dStep", QAbstractSeries::SeriesTypeLine},
        {"2dCombination", QAbstractSeries::SeriesTypeBar}, {"2dPie", QAbstractSeries::SeriesTypePie},
        {"2dXY", QAbstractSeries::SeriesTypeScatter},
    };
    // Only the combo box text is set and no draw call follows, so each check reads the chart
    // rebuilt by the change of selection.
    for (const auto &k : kinds) {
        graph->findChild<QComboBox *>("cmbType")->setCurrentText(k.kind);
        ASSERT_FALSE(chart->series().isEmpty()) << k.kind;
        // Several kinds have no series type of their own: 3dBar draws bars, 3dArea draws areas,
        // 2dStep draws a line series and 2dCombination puts bars first.
        EXPECT_EQ(chart->series().first()->type(), k.drawn) << k.kind;
        EXPECT_EQ(chart->title(), "Resultat pr. Verdipapir i kroner.") << k.kind;
        // Kinds are told apart by their 3d prefix; only those show the rotate hint, and every
        // other kind must clear it.
        const bool threeD = QString(k.kind).startsWith("3d");
        EXPECT_EQ(child<QLabel>("MessagePanel")->text(),
                  threeD ? "Hold down the Ctrl key and mouse down to rotate the chart." : "")
            << k.kind;
    }
}

TEST_F(ShellTest, AChartTellsItsSeriesApartWritesDecimalCommasAndEmptiesForAGraphNotOffered)
{
    PriceTable prices(*session().HistoryDatabase);
    QStringList symbols;
    // Fourteen symbols from AAA to NNN, each given one rate on the same day, running from 10 for
    // AAA up to 23 for NNN.
    for (char letter = 'A'; letter < 'A' + 14; ++letter) {
        symbols << QString(3, QChar(letter));
        prices.setRate(symbols.last(), QDate(2003, 1, 2), 10 + letter - 'A');
    }

    button("cmdGraf")->click();
    auto *graph = child<frmGraph>("frmGraph");
    ASSERT_NE(graph, nullptr);
    frmGraphCrit *criteria = graph->openCriteria();
    criteria->findChild<QRadioButton *>("optHistory")->click();
    criteria->tick(symbols);
    criteria->findChild<QLineEdit *>("txtStartDate")->setText("01.01.2003");
    criteria->draw();

    QChart *chart = graph->chartView()->chart();
    ASSERT_EQ(chart->series().size(), 14);
    // Colours go into a set as RGB values, so fourteen entries means that no two series share a
    // colour.
    QSet<QRgb> colours;
    for (QAbstractSeries *series : chart->series()) {
        auto *line = qobject_cast<QLineSeries *>(series);
        ASSERT_NE(line, nullptr);
        colours.insert(line->color().rgb());
    }
    EXPECT_EQ(colours.size(), 14);
    EXPECT_TRUE(chart->localizeNumbers());
    // The chart locale writes 2.5 with a decimal comma.
    EXPECT_EQ(chart->locale().toString(2.5, 'f', 1), "2,5");

    // No chart of its own: it says so, and the old chart does not stay under the new name.
    prompter().messages.clear();
    criteria->setGraphName(graph::PA);
    criteria->draw();
    // Messages were cleared before switching to PA, so the list must hold exactly this one notice.
    EXPECT_EQ(prompter().messages, QStringList{"Grafen «PA» er ikke tilgjengelig i denne versjonen."});
    // Series, axes and title are all emptied rather than kept from the fourteen-line chart drawn
    // before.
    EXPECT_TRUE(chart->series().isEmpty());
    EXPECT_TRUE(chart->axes().isEmpty());
    EXPECT_EQ(chart->title(), "");
}
