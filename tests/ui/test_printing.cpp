/*
 * Prints report-like windows to PDF files and reads the files back to check pages, text,
 * orientation and word positions. GridPrintingTest builds a plain window of labels over a
 * QTableWidget and calls PrintGridWindow or PrintWindowOnPage directly. ReportPrintingTest opens
 * real report windows from the Rapporter menu over a small portfolio and drives their orientation
 * menu, print command and retry prompt. pdfPrinter() prepares every QPrinter, and the files live
 * in a QTemporaryDir that is removed with its fixture.
 */
#include "PdfTools.h"
#include "PortfolioBuilder.h"
#include "ShellFixture.h"

#include "printing/GridPrinter.h"
#include "printing/LayoutPrinter.h"
#include "printing/PrintPage.h"
#include "reports/frmRapport.h"
#include "settings/Settings.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

const QString kPrintFont = QStringLiteral("Times New Roman");

// Sets the printer up for an A4 PDF at path in the given orientation and returns it, so a call can
// sit inside the print call's argument list.
QPrinter *pdfPrinter(QPrinter &printer, const QString &path,
                     QPageLayout::Orientation orientation = QPageLayout::Portrait)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(orientation);
    return &printer;
}

// "2 / 3"; text extraction may close up the spaces of a short text.
bool hasPageNumber(const QString &text, int page, int pages)
{
    // Word boundaries stop partial matches: for page 2 of 3, "2/3" and "2 / 3" match, but "12 / 3"
    // and "2 / 30" do not.
    return text.contains(QRegularExpression(QStringLiteral("\\b%1\\s*/\\s*%2\\b").arg(page).arg(pages)));
}

// A window as a report window is built: a header of labels above a grid.
class GridPrintingTest : public ::testing::Test {
protected:
    // The title is enlarged, and one label is hidden so the tests can check that hidden widgets
    // are left out. The narrow label gets far less width than its text needs, and the grid gets
    // the stretch so it takes the height left over.
    GridPrintingTest()
    {
        auto *layout = new QVBoxLayout(&window);
        auto *title = new QLabel(QStringLiteral("Kvartalsrapport"));
        QFont big = title->font();
        big.setPointSize(14);
        title->setFont(big);
        layout->addWidget(title);
        auto *hidden = new QLabel(QStringLiteral("Hemmelig utvalg"));
        layout->addWidget(hidden);
        hidden->hide();
        auto *line = new QHBoxLayout;
        narrow = new QLabel(QStringLiteral("Aksjer med et svært langt firmanavn"));
        narrow->setFixedWidth(60);
        narrow->setMinimumSize(60, 0);
        line->addWidget(narrow);
        line->addWidget(new QLabel(QStringLiteral("Nabotekst")));
        line->addStretch();
        layout->addLayout(line);
        grid = new QTableWidget(0, 3);
        grid->setHorizontalHeaderLabels({QStringLiteral("Ticker"), QStringLiteral("Firma"), QStringLiteral("Beløp")});
        grid->setProperty(kTagProperty, QStringLiteral("8"));
        layout->addWidget(grid, 1);
        window.resize(800, 600);
        window.show();
    }

    // Rows R001, R002, ... with an amount in the right-aligned last column.
    void fill(int rows)
    {
        grid->setRowCount(rows);
        for (int row = 0; row < rows; ++row) {
            // Zero-padded to three digits: row 0 gives R001 and row 99 gives R100, so every name
            // matches R\d{3} in the long-report test.
            grid->setItem(row, 0, new QTableWidgetItem(QStringLiteral("R%1").arg(row + 1, 3, 10, QLatin1Char('0'))));
            grid->setItem(row, 1, new QTableWidgetItem(QStringLiteral("Selskap")));
            auto *amount = new QTableWidgetItem(QStringLiteral("1 000,00"));
            amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->setItem(row, 2, amount);
        }
    }

    GridPrintOptions options(std::optional<QPageLayout::Orientation> orientation = std::nullopt) const
    {
        // With no orientation given, the printer's own orientation is used, as
        // TheJobsOrientationIsGivenBackToThePrinter checks.
        return {kPrintFont, false, true, orientation};
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    QWidget window;
    QLabel *narrow = nullptr;
    QTableWidget *grid = nullptr;
};

TEST_F(GridPrintingTest, AReportOfOnePageCarriesItsHeaderButNoPageNumber)
{
    fill(5);
    QPrinter printer(QPrinter::HighResolution);
    PrintGridWindow(window, *pdfPrinter(printer, path("en.pdf")), options());
    // Five rows fit on one page, and a single page gets no "1 / 1"; the hidden label's text must
    // not appear.
    EXPECT_EQ(ReadPdfPages(path("en.pdf")).pages, 1);
    const QString text = PdfText(path("en.pdf"));
    for (const char *shown : {"Kvartalsrapport", "Nabotekst", "Ticker", "Beløp", "R001", "R005", "1 000,00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown;
    EXPECT_FALSE(text.contains(QStringLiteral("Hemmelig")));
    EXPECT_FALSE(hasPageNumber(text, 1, 1));
}

TEST_F(GridPrintingTest, ALongReportIsNumberedAndEveryRowPrintsOnce)
{
    fill(100);
    QPrinter printer(QPrinter::HighResolution);
    PrintGridWindow(window, *pdfPrinter(printer, path("lang.pdf")), options());
    // A hundred rows take three pages here. Collecting every R-number across the pages and
    // counting both all and distinct ones shows that no row is lost or repeated at a page break.
    ASSERT_EQ(ReadPdfPages(path("lang.pdf")).pages, 3);
    QStringList rows;
    for (int page = 1; page <= 3; ++page) {
        const QString text = PdfText(path("lang.pdf"), page);
        EXPECT_TRUE(text.contains(QStringLiteral("Kvartalsrapport"))) << page;
        EXPECT_TRUE(text.contains(QStringLiteral("Ticker"))) << page;
        EXPECT_TRUE(hasPageNumber(text, page, 3)) << page;
        for (auto it = QRegularExpression(QStringLiteral("R\\d{3}")).globalMatch(text); it.hasNext();)
            rows << it.next().captured();
    }
    EXPECT_EQ(rows.size(), 100);
    EXPECT_EQ(QSet<QString>(rows.begin(), rows.end()).size(), 100);
}

TEST_F(GridPrintingTest, EveryPageAJobOfItsOwnWritesOneFilePerPage)
{
    fill(100);
    GridPrintOptions perPage = options();
    // Each page goes to its own file, named after the printer's file with -N added (side-1.pdf to
    // side-3.pdf). The plain name is never written, and the printer still names side.pdf
    // afterwards.
    perPage.jobPerPage = true;
    QPrinter printer(QPrinter::HighResolution);
    PrintGridWindow(window, *pdfPrinter(printer, path("side.pdf")), perPage);
    EXPECT_EQ(printer.outputFileName(), path("side.pdf"));
    EXPECT_FALSE(QFile::exists(path("side.pdf")));
    EXPECT_FALSE(QFile::exists(path("side-4.pdf")));
    for (int page = 1; page <= 3; ++page) {
        const QString file = path(QStringLiteral("side-%1.pdf").arg(page));
        ASSERT_TRUE(QFile::exists(file)) << page;
        EXPECT_EQ(ReadPdfPages(file).pages, 1);
        const QString text = PdfText(file);
        EXPECT_TRUE(text.contains(QStringLiteral("Kvartalsrapport"))) << page;
        EXPECT_TRUE(text.contains(QStringLiteral("Ticker"))) << page;
        EXPECT_TRUE(hasPageNumber(text, page, 3)) << page;
    }
}

TEST_F(GridPrintingTest, TheJobsOrientationIsGivenBackToThePrinter)
{
    fill(5);
    QPrinter printer(QPrinter::HighResolution);
    // The job asks for portrait on a landscape printer, so the PDF is portrait while the printer
    // stays landscape. The second print asks for nothing and follows the printer.
    PrintGridWindow(window, *pdfPrinter(printer, path("stående.pdf"), QPageLayout::Landscape),
                    options(QPageLayout::Portrait));
    EXPECT_FALSE(ReadPdfPages(path("stående.pdf")).landscape());
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);

    PrintGridWindow(window, *pdfPrinter(printer, path("egen.pdf"), QPageLayout::Landscape), options());
    EXPECT_TRUE(ReadPdfPages(path("egen.pdf")).landscape());
}

TEST_F(GridPrintingTest, ACaptionWiderThanItsBoxPrintsSmallerWithinIt)
{
    fill(1);
    QPrinter printer(QPrinter::HighResolution);
    PrintGridWindow(window, *pdfPrinter(printer, path("smal.pdf")), options());
    const QVector<PdfWord> words = PdfWords(path("smal.pdf"));
    // Returns the first word with exactly this text; a missing word records a failure and gives a
    // default PdfWord so the test goes on.
    const auto find = [&words](const QString &text) {
        for (const PdfWord &word : words)
            if (word.text == text)
                return word;
        ADD_FAILURE() << text.toStdString();
        return PdfWord{};
    };
    const PdfWord neighbour = find(QStringLiteral("Nabotekst"));
    // Each word of the squeezed caption must end left of the neighbouring label and be shorter in
    // height, showing the text was drawn smaller to fit its 60-pixel box.
    for (const char *part : {"Aksjer", "svært", "langt"}) {
        const PdfWord word = find(QString::fromUtf8(part));
        EXPECT_LT(word.xMax, neighbour.xMin) << part;
        EXPECT_LT(word.yMax - word.yMin, neighbour.yMax - neighbour.yMin) << part;
    }
}

TEST_F(GridPrintingTest, AWholeWindowPrintsOnOnePortraitPage)
{
    fill(3);
    QPrinter printer(QPrinter::HighResolution);
    // The whole window goes on one portrait page although the printer is set to landscape, and the
    // printer's orientation is left as it was. The grid's rows are not printed.
    PrintWindowOnPage(window, *pdfPrinter(printer, path("vindu.pdf"), QPageLayout::Landscape), kPrintFont);
    const PdfPages pages = ReadPdfPages(path("vindu.pdf"));
    EXPECT_EQ(pages.pages, 1);
    EXPECT_FALSE(pages.landscape());
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    const QString text = PdfText(path("vindu.pdf"));
    EXPECT_TRUE(text.contains(QStringLiteral("Kvartalsrapport")));
    EXPECT_FALSE(text.contains(QStringLiteral("Hemmelig")));
    // A grid is printed by the grid printing only.
    EXPECT_FALSE(text.contains(QStringLiteral("R001")));
}

class ReportPrintingTest : public ShellTest {
protected:
    ReportPrintingTest()
    {
        // One holding of NHY, bought and partly sold in 2003, and a settings period covering that
        // year give the reports opened below a row to show. An empty string from SaveSettingsForm
        // is taken as success.
        PortfolioBuilder(session())
            .security("NHY", "Norsk Hydro", "300")
            .buy("K1", "NHY", "10.01.2003", "100", "250", "100")
            .sell("S1", "NHY", "20.04.2003", "60", "310", "200");
        SettingsForm form = ReadSettingsForm(session());
        form.Start_Dato = QStringLiteral("01.01.2003");
        form.Slutt_Dato = QStringLiteral("31.12.2003");
        EXPECT_EQ(SaveSettingsForm(session(), form), QString());
    }

    frmRapport *open(const QString &name)
    {
        // The report is opened through its menu item under &Rapporter; processing events lets the
        // window be created before it is looked up.
        item(QStringLiteral("&Rapporter"), name)->trigger();
        QApplication::processEvents();
        return main.findChild<frmRapport *>(QStringLiteral("frmRapport"));
    }

    QAction *action(frmRapport &window, const QString &name)
    {
        auto *found = window.findChild<QAction *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    QTemporaryDir dir;
};

TEST_F(ReportPrintingTest, RetningHoldsOneCheckedRuleAndSetsThePrinterForFixedOnes)
{
    frmRapport *window = open(report::RealisertGevinst);
    ASSERT_NE(window, nullptr);
    const QStringList names{QStringLiteral("menyAutomatisk"), QStringLiteral("menyKontrollpanel"),
                            QStringLiteral("menyStående"), QStringLiteral("menyLiggende")};
    const auto checked = [&] {
        QStringList on;
        for (const QString &name : names)
            if (action(*window, name)->isChecked())
                on << name;
        return on;
    };
    // Kontrollpanel is the rule checked at start, and each rule chosen leaves only itself checked.
    // Liggende and Stående set the shared printer's orientation, while Automatisk leaves it as it
    // was.
    EXPECT_EQ(checked(), QStringList{QStringLiteral("menyKontrollpanel")});
    main.printer().setPageOrientation(QPageLayout::Portrait);
    action(*window, QStringLiteral("menyLiggende"))->trigger();
    EXPECT_EQ(checked(), QStringList{QStringLiteral("menyLiggende")});
    EXPECT_EQ(main.printer().pageLayout().orientation(), QPageLayout::Landscape);
    action(*window, QStringLiteral("menyStående"))->trigger();
    EXPECT_EQ(main.printer().pageLayout().orientation(), QPageLayout::Portrait);
    action(*window, QStringLiteral("menyAutomatisk"))->trigger();
    EXPECT_EQ(checked(), QStringList{QStringLiteral("menyAutomatisk")});
    EXPECT_EQ(main.printer().pageLayout().orientation(), QPageLayout::Portrait);
    for (const char *item : {"utskriftmeny", "Utskriftsformat"})
        EXPECT_NE(window->findChild<QAction *>(QString::fromUtf8(item)), nullptr) << item;
}

TEST_F(ReportPrintingTest, AutomaticPrintsEightColumnsUprightAndTwelveAcross)
{
    // The report names are held by reference to the constants in report; the file name comes from
    // the column count, giving 8.pdf and 12.pdf.
    const struct {
        const QString &report;
        int columns;
        bool landscape;
    } cases[] = {
        {report::KjøpSalgsListe, 8, false},
        {report::RealisertGevinst, 12, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.report.toStdString());
        frmRapport *window = open(c.report);
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window->findChild<QTableWidget *>(QStringLiteral("Tabell"))->columnCount(), c.columns);
        action(*window, QStringLiteral("menyAutomatisk"))->trigger();
        const QString file = dir.filePath(QStringLiteral("%1.pdf").arg(c.columns));
        QPrinter printer(QPrinter::HighResolution);
        // The printer starts portrait. With Automatisk chosen, the eight-column list prints
        // upright and the twelve-column gain report prints across, each on one page.
        window->printReport(*pdfPrinter(printer, file, QPageLayout::Portrait), window->chosenOrientation());
        const PdfPages pages = ReadPdfPages(file);
        EXPECT_EQ(pages.pages, 1);
        EXPECT_EQ(pages.landscape(), c.landscape);
        const QString text = PdfText(file);
        EXPECT_TRUE(text.contains(c.report));
        EXPECT_TRUE(text.contains(QStringLiteral("Norsk Hydro")) || text.contains(QStringLiteral("NHY")));
    }
}

TEST_F(ReportPrintingTest, ThePrintCommandKeepsThePrintersOrientationAndLeavesTheSumBoxOut)
{
    frmRapport *window = open(report::RealisertGevinst);
    ASSERT_NE(window, nullptr);
    auto *summen = window->findChild<QLabel *>(QStringLiteral("Summen"));
    // A recognisable sum is written into Summen so that its absence from the PDF shows the sum box
    // is left out. Afterwards Summen and knappSum are still visible, so printing does not change
    // the window.
    summen->setText(QStringLiteral("4 242,42"));
    const QString file = dir.filePath(QStringLiteral("kommando.pdf"));
    pdfPrinter(main.printer(), file, QPageLayout::Portrait);
    button(QStringLiteral("cmdPrint"))->click();
    const PdfPages pages = ReadPdfPages(file);
    EXPECT_FALSE(pages.landscape());
    const QString text = PdfText(file);
    EXPECT_TRUE(text.contains(report::RealisertGevinst));
    EXPECT_FALSE(text.contains(QStringLiteral("4 242,42")));
    EXPECT_TRUE(summen->isVisibleTo(window));
    EXPECT_TRUE(window->findChild<QPushButton *>(QStringLiteral("knappSum"))->isVisibleTo(window));
    const auto *progress = window->findChild<QLabel *>(QStringLiteral("Hjelp"));
    EXPECT_TRUE(!progress || progress->isHidden());
}

TEST_F(ReportPrintingTest, APrintFailureAsksWhetherToTryAgain)
{
    frmRapport *window = open(report::RealisertGevinst);
    ASSERT_NE(window, nullptr);
    // The folder finnes-ikke is never created, so the PDF cannot be written and printing fails.
    // The messages are cleared first so only the retry questions are compared.
    const QString file = dir.filePath(QStringLiteral("finnes-ikke/rapport.pdf"));
    pdfPrinter(main.printer(), file);
    prompter().messages.clear();
    prompter().expect(QStringLiteral("report.printRetry"), Answer::Yes);
    // Yes tries once more and fails again, and No then stops, so the same question is shown twice.
    prompter().expect(QStringLiteral("report.printRetry"), Answer::No);
    window->PrintWindow();
    prompter().verifyAllUsed();
    const QString question =
        QStringLiteral("There was a printing problem with your printer (Kan ikke skrive PDF-filen «") + file +
        QStringLiteral("».).\nRetry ?");
    EXPECT_EQ(prompter().messages, (QStringList{question, question}));
}

} // namespace
