// Barcodes drawn in device pixels: unit conversions, bars as filled
// rectangles, the taller guards and the digits of the EAN symbols, both
// orientations, on a recording canvas with the metrics of a 600 dpi printer
// (23.6 pixels a millimetre).
#include "labels/barcode.h"
#include "labels/barlib.h"
#include "labels/recording_canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace velt;
using namespace velt::labels;
using velt::test::RecordingCanvas;

namespace {

// The distinct bottoms (horizontal symbols) of the bars drawn.
std::set<double> bottoms(const RecordingCanvas& c)
{
    std::set<double> s;
    for (const auto& r : c.rects) s.insert(r.bottom);
    return s;
}

// The pattern read back from a horizontal symbol's rectangles.
std::string modulesOf(const RecordingCanvas& c, double column, int module, size_t count, double bottom)
{
    std::string p(count, '0');
    for (const auto& r : c.rects) {
        if (r.bottom != bottom) continue;
        for (double x = r.left; x < r.right; x += module) p.at(size_t((x - column) / module)) = '1';
    }
    return p;
}

} // namespace

TEST(Barlib, CentimetresBecomeWholeDevicePixels)
{
    RecordingCanvas c(600);
    const DeviceMetrics m = c.metrics();
    EXPECT_EQ(modulePixels(m, 0.03, true), 7);     // 0.3 mm × 23.6
    EXPECT_EQ(modulePixels(m, 0.025, true), 6);    // 5.9
    EXPECT_EQ(heightPixels(m, 0.6, true), 142);    // 141.9
    EXPECT_EQ(heightPixels(m, 0.54, true), 128);   // 127.7
    // A vertical symbol measures its module down the page and its bars
    // across it.
    const DeviceMetrics tall{6600, 4800, 279, 100, 600};
    EXPECT_EQ(modulePixels(tall, 0.03, false), 14);
    EXPECT_EQ(heightPixels(tall, 0.03, false), 7);
    // Halves away from zero: 0.05 cm at 1 px a millimetre is 0.5 px.
    EXPECT_EQ(modulePixels({100, 100, 100, 100, 25}, 0.05, true), 1);
    EXPECT_EQ(modulePixels({100, 100, 100, 100, 25}, 0.04, true), 0);
    // A device that could not be opened has no size: nothing, not a crash.
    EXPECT_EQ(modulePixels({}, 0.03, true), 0);
}

TEST(Barlib, Ean13OfSevenPixelModulesSpans665PixelsWithGuardsTenPercentTaller)
{
    RecordingCanvas c(600);
    EAN13(1000, 2000, "400638133393", c, true, {.colour = 0x123456, .module = 0.03, .height = 0.6, .digits = true});
    EXPECT_EQ(c.span(), std::make_pair(2000.0, 2665.0));
    for (const auto& r : c.rects) {
        EXPECT_EQ(r.top, 1000);
        EXPECT_EQ(r.colour, 0x123456);
        EXPECT_EQ(std::fmod(r.left - 2000, 7), 0);
    }
    // Data bars 0.54 cm, guards the full 0.6 cm: 14 px (10 %) further down.
    EXPECT_EQ(bottoms(c), (std::set<double>{1128, 1142}));
    EXPECT_EQ(modulesOf(c, 2000, 7, 95, 1128), _EAN13("4006381333931"));
    EXPECT_EQ(modulesOf(c, 2000, 7, 95, 1142), _EAN13BL());

    // The digits: the first 8 modules left of the start guard, then the two
    // groups of six, all from the bottom of the data bars.
    ASSERT_EQ(c.texts.size(), 3u);
    const double top = 1000 + 0.9 * 142;
    EXPECT_EQ(c.texts[0].text, "4");
    EXPECT_EQ(c.texts[0].column, 2000 - 8 * 7);
    EXPECT_EQ(c.texts[1].text, "006381");
    EXPECT_EQ(c.texts[1].column, 2000 + 3 * 7);
    EXPECT_EQ(c.texts[2].text, "333931");
    EXPECT_EQ(c.texts[2].column, 2000 + 50 * 7);
    for (const auto& t : c.texts) {
        EXPECT_EQ(t.row, top);
        EXPECT_EQ(t.colour, 0x123456);
        EXPECT_EQ(t.font, (BarFont{"Arial", 7 * 5.6, 142 * 0.08, 0}));
    }
}

TEST(Barlib, WithoutDigitsOnlyTheShorterBarsAreDrawn)
{
    RecordingCanvas c(600);
    EAN13(0, 0, "4006381333931", c, true); // library defaults: 0.025 cm, 1.5 cm
    EXPECT_EQ(c.span(), std::make_pair(0.0, 95.0 * 6));
    EXPECT_EQ(bottoms(c), (std::set<double>{319})); // 0.9 × 1.5 cm
    EXPECT_TRUE(c.texts.empty());
}

TEST(Barlib, VerticalEan13RunsDownWithItsGuardsReachingLeft)
{
    RecordingCanvas c(600);
    EAN13(500, 300, "4006381333931", c, false, {.module = 0.03, .height = 0.6, .digits = true});
    // Bars across the page, 0.54 cm long, shifted right by a tenth of the
    // full length (14.2 px) where the guards begin.
    std::set<std::pair<double, double>> extents;
    double first = 1e9, last = 0;
    for (const auto& r : c.rects) {
        extents.insert({r.left, r.right});
        first = std::min(first, r.top);
        last = std::max(last, r.bottom);
    }
    EXPECT_EQ(extents, (std::set<std::pair<double, double>>{{300 + 14.2, 300 + 14.2 + 128}, {300, 300 + 142}}));
    EXPECT_EQ(first, 500);
    EXPECT_EQ(last, 500 + 95 * 7);
    ASSERT_EQ(c.texts.size(), 3u);
    EXPECT_EQ(c.texts[0].row, 500 - 8 * 7);
    EXPECT_EQ(c.texts[1].row, 500 + 3 * 7);
    EXPECT_EQ(c.texts[2].row, 500 + 50 * 7);
    for (const auto& t : c.texts) {
        EXPECT_EQ(t.column, 300 + 14.2);
        EXPECT_EQ(t.font.escapement, 13500);
    }
}

TEST(Barlib, Ean8HasItsDigitsInsideTheSymbol)
{
    RecordingCanvas c(600);
    EAN8(100, 1000, "9638507", c, true, {.module = 0.03, .height = 0.6, .digits = true});
    EXPECT_EQ(c.span(), std::make_pair(1000.0, 1000.0 + 67 * 7));
    EXPECT_EQ(bottoms(c), (std::set<double>{228, 242}));
    EXPECT_EQ(modulesOf(c, 1000, 7, 67, 228), _UPC("9638507"));
    ASSERT_EQ(c.texts.size(), 2u);
    EXPECT_EQ(c.texts[0].text, "9638");
    EXPECT_EQ(c.texts[0].column, 1000 + 3 * 7);
    EXPECT_EQ(c.texts[1].text, "5074");
    EXPECT_EQ(c.texts[1].column, 1000 + 36 * 7);
    EXPECT_EQ(c.texts[0].font.height, 142 * 0.04);
}

TEST(Barlib, EveryBarIsOneRectangleAndSpacesOnlyMove)
{
    RecordingCanvas c(600);
    GO_CODE("0110111x1", 10, 20, c, true, 0, 0.03, 0.6);
    ASSERT_EQ(c.rects.size(), 3u);
    EXPECT_EQ(c.rects[0].left, 20 + 7);
    EXPECT_EQ(c.rects[0].right, 20 + 21);
    EXPECT_EQ(c.rects[1].left, 20 + 28);
    EXPECT_EQ(c.rects[1].right, 20 + 49);
    EXPECT_EQ(c.rects[2].left, 20 + 56);
    EXPECT_EQ(c.rects[2].bottom, 10 + 142);

    RecordingCanvas v(600);
    GO_CODE("101", 10, 20, v, false, 0, 0.03, 0.6);
    ASSERT_EQ(v.rects.size(), 2u);
    EXPECT_EQ(v.rects[1].top, 10 + 14);
    EXPECT_EQ(v.rects[1].bottom, 10 + 21);
    EXPECT_EQ(v.rects[1].right, 20 + 142);

    // Code 128 and Interleaved 2 of 5 are bars only, at the full height.
    RecordingCanvas k(600);
    CODE128(0, 0, Value("123"), k, std::nullopt, true, {.module = 0.03, .height = 0.6});
    INT25(200, 0, Value("123"), k, false, true, {.module = 0.03, .height = 0.6});
    EXPECT_TRUE(k.texts.empty());
    EXPECT_EQ(bottoms(k), (std::set<double>{142, 342}));
    RecordingCanvas none(600);
    CODE128(0, 0, Value(1.0), none);
    EXPECT_TRUE(none.rects.empty());
}
