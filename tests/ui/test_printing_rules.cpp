/*
 * Checks the pure printing rules of PrintRules against fixed case tables. The rules cover the grid
 * font size taken from a tag, row heights, rows per page and how rows split into pages, which rows
 * print bold, and how cell text shrinks or wraps to fit. They also cover page orientation,
 * per-page file names and progress text, and the print directives read from a tag. Each
 * table-driven test streams its input into the failure message so a broken case names itself. Text
 * is measured by a fake width function instead of a real font, which makes the expected point
 * sizes and line breaks exact.
 */
#include "printing/PrintRules.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

// A stand-in for a font: every character is as wide as ten twips per point.
double tenTwipsPerPoint(const QString &text, double points)
{
    // Width is characters × points × 10. For example, "Kurs" at 8 points is 4 × 8 × 10 = 320
    // twips. FitCellText receives this as its measuring function.
    return double(text.size()) * points * 10;
}

} // namespace

// Lets gtest print a FittedText in a failed EXPECT_EQ as its point size and its lines joined by
// '|', such as "7 pt [Sum rest|kostpris]".
inline void PrintTo(const FittedText &fitted, std::ostream *os)
{
    *os << fitted.points << " pt [" << fitted.lines.join(QStringLiteral("|")).toStdString() << "]";
}

// The table shows the rule: tags from 6 to 20 are sizes, and a decimal comma is read ("8,5" gives
// 8.5). Empty, non-numeric or too small tags give 10, 21 gives 12, and anything after ';' is
// ignored.
TEST(PrintRules, GridFontSizeComesFromTheTag)
{
    const struct {
        const char *tag;
        double size;
    } cases[] = {
        {"8", 8}, {"6", 6}, {"20", 20}, {"8,5", 8.5}, {"", 10}, {"5", 10}, {"abc", 10}, {"21", 12}, {"8;PX=2", 8},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GridFontSize(QString::fromUtf8(c.tag)), c.size) << c.tag;
}

TEST(PrintRules, RowsAndPagesFollowTheRowHeight)
{
    // With true the height doubles (184 → 368). With false it is 1.2 × 184 = 220.8. A zero height
    // falls back to 300 whichever flag is given.
    EXPECT_DOUBLE_EQ(GridRowHeight(184, true), 368);
    EXPECT_DOUBLE_EQ(GridRowHeight(184, false), 220.8);
    EXPECT_DOUBLE_EQ(GridRowHeight(0, true), 300);

    // (14000 - 1000) / 368 - 1 = 34.3; (5000 - 1000) / 344 - 1 = 10.6: the nearest whole number.
    EXPECT_EQ(RowsPerPage(14000, 1000, 368), 34);
    EXPECT_EQ(RowsPerPage(5000, 1000, 344), 11);
    // (1000 - 900) / 368 - 1 is below zero, yet a page still holds at least one row.
    EXPECT_EQ(RowsPerPage(1000, 900, 368), 1);

    using Pages = QVector<std::pair<int, int>>;
    // Pages are [first, end) row index pairs, filled while the heights add up to no more than the
    // page height. Five rows of 10 into 20 give pages of two, two and one rows.
    EXPECT_EQ(PaginateRows({10, 10, 10, 10, 10}, 20), (Pages{{0, 2}, {2, 4}, {4, 5}}));
    // An exact fit ends without an empty trailing page.
    EXPECT_EQ(PaginateRows({10, 10, 10, 10}, 20), (Pages{{0, 2}, {2, 4}}));
    // A row broken into lines takes the room of several; one taller than a page still prints.
    EXPECT_EQ(PaginateRows({10, 25, 10, 10}, 30), (Pages{{0, 1}, {1, 2}, {2, 4}}));
    EXPECT_EQ(PaginateRows({50, 10}, 30), (Pages{{0, 1}, {1, 2}}));
    // No rows give no pages.
    EXPECT_EQ(PaginateRows({}, 30), Pages{});
}

// The title row is bold whatever its text. Labels containing " : " or "Grand Total" are bold
// whatever row follows. "Total:" and "Sum Total(t)" are bold only when the next row's first cell
// is empty, and bare "SUM", "Subtotal" and "Total" are not bold.
TEST(PrintRules, BoldRows)
{
    const struct {
        bool title;
        const char *first;
        const char *next;
        bool bold;
    } cases[] = {
        {true, "Ticker", "", true},
        {false, "Grand Total", "NHY", true},
        {false, "SUM", "", false},
        {false, "NHY", "", false},
        {false, "Investor : Ola Nordmann", "NHY", true},
        {false, "NHY : Norsk Hydro", "NHY", true},
        {false, "Total:", "", true},
        {false, "Total:", "NHY", false},
        {false, "Sum Total", "", true},
        {false, "Sum Totalt", "", true},
        {false, "Sum Totalt", "ORK", false},
        {false, "ALLE TOTAL :", "", true},
        {false, "Subtotal", "", false},
        {false, "Total", "", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsBoldRow(c.title, QString::fromUtf8(c.first), QString::fromUtf8(c.next)), c.bold)
            << c.first << " / next " << c.next;
}

// With a base of 8 points, text that fits is kept as it is. Otherwise it shrinks to the largest
// quarter point that fits, down to 7. Below that it wraps at 7 points, where each line holds room
// / 70 characters. Each case passes the same base size of 8.
TEST(PrintRules, TextShrinksIntoItsColumnAndBelowSevenPointsWraps)
{
    const struct {
        const char *text;
        double room;
        bool mayShrink;
        FittedText fitted;
    } cases[] = {
        {"Kurs", 1000, true, {8, {"Kurs"}}},
        // 880 twips into 800: 7.27 points, taken down to the quarter point that fits.
        {"Markedskurs", 800, true, {7.25, {"Markedskurs"}}},
        {"Markedskurs", 800, false, {8, {"Markedskurs"}}},
        // Too long even at 7 points: ten characters a line.
        {"Sum rest kostpris", 700, true, {7, {"Sum rest", "kostpris"}}},
        {"Netto-gevinst", 560, true, {7, {"Netto-", "gevinst"}}},
        {"Omr.kurs,Dato;Tid", 630, true, {7, {"Omr.kurs,", "Dato;Tid"}}},
        {"Kapitalforhøyelse", 700, true, {7, {"Kapitalforhøyelse"}}},
    };
    // For example, "Sum rest kostpris" needs 17 × 70 = 1190 twips at 7 points, more than 700, so
    // lines of 10 characters break at the space. "Netto-gevinst" breaks after the hyphen and
    // "Omr.kurs,Dato;Tid" after the comma. A word with no break point stays on one line.
    for (const auto &c : cases)
        EXPECT_EQ(FitCellText(QString::fromUtf8(c.text), c.room, 8, c.mayShrink, tenTwipsPerPoint), c.fitted)
            << c.text;
}

// Automatic turns landscape from nine columns up. ControlPanel yields no orientation at all, and
// the fixed rules ignore the column count.
TEST(PrintRules, OrientationOfTheRetningMenu)
{
    const struct {
        OrientationRule rule;
        int columns;
        std::optional<QPageLayout::Orientation> orientation;
    } cases[] = {
        {OrientationRule::Automatic, 8, QPageLayout::Portrait},
        {OrientationRule::Automatic, 9, QPageLayout::Landscape},
        {OrientationRule::Automatic, 12, QPageLayout::Landscape},
        {OrientationRule::ControlPanel, 12, std::nullopt},
        {OrientationRule::Portrait, 12, QPageLayout::Portrait},
        {OrientationRule::Landscape, 3, QPageLayout::Landscape},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PrintOrientation(c.rule, c.columns), c.orientation) << int(c.rule) << " " << c.columns;
}

TEST(PrintRules, PagesPrintedAsJobsOfTheirOwnGetNumberedFiles)
{
    // "-N" goes before the last suffix of the file name only. A dot in a directory name is not
    // taken as a suffix, and the suffix keeps its letter case.
    EXPECT_EQ(PerPageFileName(QStringLiteral("/tmp/rapport.pdf"), 1), QStringLiteral("/tmp/rapport-1.pdf"));
    EXPECT_EQ(PerPageFileName(QStringLiteral("/tmp/ut.år/rapport"), 2), QStringLiteral("/tmp/ut.år/rapport-2"));
    EXPECT_EQ(PerPageFileName(QStringLiteral("rapport.PDF"), 12), QStringLiteral("rapport-12.PDF"));
    EXPECT_EQ(PrintProgressText(3, 12), QStringLiteral("Print report, please wait...(Page 3 of 12)"));
}

TEST(PrintRules, PrintDirectivesOfATag)
{
    // The tag "IkkeUtskrift" alone marks the window to be skipped.
    EXPECT_TRUE(ReadPrintDirectives(QStringLiteral("IkkeUtskrift")).skip);
    const PrintDirectives all =
        ReadPrintDirectives(QStringLiteral("PX=2,5;PY=1.5;PFontName=Arial;PFontSize=12"));
    EXPECT_FALSE(all.skip);
    EXPECT_EQ(all.leftCm, 2.5);
    EXPECT_EQ(all.topCm, 1.5);
    EXPECT_EQ(all.fontName, QStringLiteral("Arial"));
    EXPECT_EQ(all.fontPoints, 12);
    // A window's own tags hold zoom sizes, which are no directives.
    const PrintDirectives zoom = ReadPrintDirectives(QStringLiteral("8"));
    // A bare number yields the defaults: not skipped, zero offsets and size, and an empty font
    // name.
    EXPECT_FALSE(zoom.skip || zoom.leftCm || zoom.topCm || zoom.fontPoints || !zoom.fontName.isEmpty());
}
