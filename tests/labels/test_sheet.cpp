// The label sheet drawn on a recording canvas of a 600 dpi printer: 5 × 12
// labels filled across then down, each with its description box and its
// EAN-13 symbol, and the five geometry settings moving them.
#include "labels/barcode.h"
#include "labels/recording_canvas.h"
#include "labels/sheet.h"

#include <gtest/gtest.h>


using namespace velt;
using namespace velt::labels;
using velt::test::RecordingCanvas;

namespace {

SheetBatch batchOf(size_t n)
{
    SheetBatch b;
    for (size_t i = 0; i < n; ++i) {
        b.codes.push_back("80012345" + std::to_string(10000 + i).substr(1));
        b.descriptions.push_back("ARTICOLO " + std::to_string(i + 1));
    }
    return b;
}

// Where each label's symbol begins: the top-left of its start guard. The
// guards are the bars of full height (0.6 cm, 142 pixels), six a symbol.
std::vector<std::pair<double, double>> symbolOrigins(const RecordingCanvas& c)
{
    std::vector<std::pair<double, double>> out;
    int guards = 0;
    for (const auto& r : c.rects)
        if (r.bottom - r.top == 142 && guards++ % 6 == 0) out.push_back({r.top, r.left});
    return out;
}

// The digit texts (the 13-digit codes) in drawing order.
std::vector<std::string> codesDrawn(const RecordingCanvas& c)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < c.texts.size(); ++i)
        if (c.texts[i].text.size() == 1 && i + 2 < c.texts.size())
            out.push_back(c.texts[i].text + c.texts[i + 1].text + c.texts[i + 2].text);
    return out;
}

} // namespace

TEST(Sheet, LabelsFillAcrossThenDownOverThePrintableArea)
{
    RecordingCanvas c(600); // 4800 × 6600 pixels: steps 960 and 550
    const SheetBatch b = batchOf(7);
    drawSheet(c, b, {.descr = 12});
    const auto origins = symbolOrigins(c);
    ASSERT_EQ(origins.size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        const double r = double(i / 5), col = double(i % 5);
        EXPECT_EQ(origins[i], std::make_pair((r + 0.12) * 550, col * 960));
    }
    std::vector<std::string> want;
    for (const auto& code : b.codes) want.push_back(ean13Digits(code));
    EXPECT_EQ(codesDrawn(c), want);

    // The descriptions at the labels' corners, in Arial 6 points, cut at
    // 12/66 of the printable width.
    std::vector<RecordingCanvas::Text> descr;
    for (const auto& t : c.texts)
        if (t.width) descr.push_back(t);
    ASSERT_EQ(descr.size(), 7u);
    EXPECT_EQ(descr[6].text, "ARTICOLO 7");
    EXPECT_EQ(descr[6].row, 550);
    EXPECT_EQ(descr[6].column, 960);
    EXPECT_EQ(*descr[6].width, 12 * 4800 / 66.0);
    EXPECT_EQ(descr[6].font, (BarFont{"Arial", 0, 6, 0}));
}

TEST(Sheet, AFullSheetUsesEveryCellAndAtZeroGeometryShowsNoDescription)
{
    RecordingCanvas c(600);
    drawSheet(c, batchOf(60), {});
    const auto origins = symbolOrigins(c);
    ASSERT_EQ(origins.size(), 60u);
    EXPECT_EQ(origins.back(), std::make_pair((11 + 0.12) * 550, 4 * 960.0));
    for (const auto& t : c.texts) EXPECT_FALSE(t.width) << t.text; // no description box
    // The first digit of the first column stands 8 modules left of the
    // printable area.
    EXPECT_EQ(c.texts.at(0).column, -56);
}

TEST(Sheet, GeometrySettingsMoveEveryLabelByTheSameOffset)
{
    RecordingCanvas plain(600), moved(600), stepped(600);
    const SheetBatch b = batchOf(13);
    drawSheet(plain, b, {.descr = 10});
    drawSheet(moved, b, {.hmarg = 30, .vmarg = 45, .descr = 10});
    drawSheet(stepped, b, {.hstep = -20, .vstep = 15, .descr = 10});
    ASSERT_EQ(moved.rects.size(), plain.rects.size());
    ASSERT_EQ(moved.texts.size(), plain.texts.size());
    for (size_t i = 0; i < plain.rects.size(); ++i) {
        EXPECT_EQ(moved.rects[i].top, plain.rects[i].top + 45) << i;
        EXPECT_EQ(moved.rects[i].left, plain.rects[i].left + 30) << i;
        EXPECT_EQ(moved.rects[i].bottom - moved.rects[i].top, plain.rects[i].bottom - plain.rects[i].top);
    }
    for (size_t i = 0; i < plain.texts.size(); ++i) {
        EXPECT_EQ(moved.texts[i].row, plain.texts[i].row + 45) << i;
        EXPECT_EQ(moved.texts[i].column, plain.texts[i].column + 30) << i;
    }
    // The steps add up per column and per row: label 13 is in row 2,
    // column 2.
    const auto p = symbolOrigins(plain), s = symbolOrigins(stepped);
    ASSERT_EQ(s.size(), 13u);
    EXPECT_EQ(s[12].first, p[12].first + (2 + 0.12) * 15);
    EXPECT_EQ(s[12].second, p[12].second + 2 * -20);
}
