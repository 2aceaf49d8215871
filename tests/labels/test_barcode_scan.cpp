// Every symbology read back by an independent decoder (zbarimg): symbols
// drawn by the library into an image at the pixels of a 600 dpi printer,
// one symbol a band, each band decoded on its own.
#include "labels/barlib.h"
#include "support/scan/zbar.h"
#include "support/tempdir.h"
#include "support/ui/dialog_script.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>

#include <functional>

using namespace velt;
using namespace velt::labels;
using velt::test::ScannedSymbol;

namespace {

// Each symbol is drawn 100 px below the top of its own band; its bars are 0.6 cm, 142 px at 600
// dpi, so the rest of the 420 px leaves room for the digits and a blank gap before the next band.
constexpr int kBand = 420; // pixels of image per symbol

// A canvas that paints into an image with the metrics of a 600 dpi
// printer, 8 inches wide.
class ImageCanvas : public BarCanvas {
public:
    // 4800 px is 8 inches at 600 dpi, the width metrics() reports. The image is only as tall as
    // the bands asked for.
    explicit ImageCanvas(int bands) : image_(4800, bands * kBand, QImage::Format_Grayscale8)
    {
        // Unpainted pixels must read as spaces, so the image starts white. The painter stays open
        // on it until image() is called.
        image_.fill(Qt::white);
        painter_.begin(&image_);
    }
    // These are the values RecordingCanvas(600) reports, so a 0.03 cm module is 7 px here, as in
    // the barlib tests.
    DeviceMetrics metrics() const override { return {4800, 6600, 203, 279, 600}; }
    void fillRect(double top, double left, double bottom, double right, int colour) override
    {
        // QRect takes inclusive corners, hence the -1: a bar with left 2000 and right 2007 fills
        // pixels 2000 to 2006, seven in all. The colour's low byte is taken as red, the next as
        // green and the third as blue.
        painter_.fillRect(QRect(QPoint(int(left), int(top)), QPoint(int(right) - 1, int(bottom) - 1)),
                          QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
    }
    void say(double row, double column, const std::string& text, const BarFont& font, int, std::optional<double>) override
    {
        // The font height is turned into pixels at 600 per 72, and the text is laid out top-left
        // in a 2000 × 400 px box starting at the given row and column.
        QFont f(QString::fromStdString(font.face));
        f.setPixelSize(int(font.height * 600 / 72));
        painter_.setFont(f);
        painter_.drawText(QRectF(column, row, 2000, 400), Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(text));
    }
    QImage& image()
    {
        // Ending the painter finishes the drawing before the image is handed out, so this is
        // called once, after every symbol has been drawn.
        painter_.end();
        return image_;
    }

private:
    QImage image_;
    QPainter painter_;
};

// A drawing callback, given the canvas and its band's top row, paired with the one symbol the
// decoder should report for that band.
struct Symbol {
    std::function<void(BarCanvas&, double row)> draw;
    ScannedSymbol expected;
};

std::vector<std::vector<ScannedSymbol>> drawAndScan(const std::vector<Symbol>& symbols)
{
    // The UI application is brought up before any QFont or QPainter text is used.
    velt::test::uiApp();
    velt::test::TempDataDir work(false);
    ImageCanvas canvas(int(symbols.size()));
    // Symbol i goes into band i, at row i × 420 + 100.
    for (size_t i = 0; i < symbols.size(); ++i) symbols[i].draw(canvas, double(i) * kBand + 100);
    const QImage& img = canvas.image();
    // The image is split into one cell per symbol, in a single column, and each cell is decoded on
    // its own. The result holds one list of reads per cell, in band order.
    return velt::test::scanCells(img, velt::test::gridCells(QRectF(img.rect()), int(symbols.size()), 1), work.path());
}

// 0.03 cm modules (7 px), 0.6 cm bars (142 px), with the digits printed under the symbol.
const BarStyle kLabel{.module = 0.03, .height = 0.6, .digits = true};

} // namespace

TEST(BarcodeScan, EanSymbolsReadAsTheirCompletedCodes)
{
    // Each closure copies its code, so it still holds that code when drawAndScan calls it later.
    auto ean13 = [](std::string code) {
        return [code](BarCanvas& c, double row) { EAN13(row, 300, code, c, true, kLabel); };
    };
    const std::vector<Symbol> symbols = {
        {ean13("4006381333931"), {"EAN-13", "4006381333931"}},
        {ean13("800150500570"), {"EAN-13", "8001505005707"}},   // completed
        {ean13("8076809513729"), {"EAN-13", "8076809513722"}},  // corrected
        {ean13("12345"), {"EAN-13", "1234500000003"}},          // padded
        {ean13("0000000000000"), {"EAN-13", "0000000000000"}},
        // Every first digit, so every parity row of the table is read.
        {ean13("1111111111116"), {"EAN-13", "1111111111116"}},
        {ean13("2222222222222"), {"EAN-13", "2222222222222"}},
        {ean13("3333333333338"), {"EAN-13", "3333333333338"}},
        {ean13("4444444444444"), {"EAN-13", "4444444444444"}},
        {ean13("5555555555550"), {"EAN-13", "5555555555550"}},
        {ean13("6666666666666"), {"EAN-13", "6666666666666"}},
        {ean13("7777777777772"), {"EAN-13", "7777777777772"}},
        {ean13("8888888888888"), {"EAN-13", "8888888888888"}},
        {ean13("9999999999994"), {"EAN-13", "9999999999994"}},
        {[](BarCanvas& c, double row) { EAN13(row, 300, "4006381333931", c, true); }, {"EAN-13", "4006381333931"}},
        {[](BarCanvas& c, double row) { EAN8(row, 300, "9638507", c, true, kLabel); }, {"EAN-8", "96385074"}},
        {[](BarCanvas& c, double row) { EAN8(row, 300, "4017072", c, true, kLabel); }, {"EAN-8", "40170725"}},
    };
    // Each band must yield exactly one read equal to what was expected. A band read twice, or not
    // at all, fails the comparison.
    const auto scanned = drawAndScan(symbols);
    ASSERT_EQ(scanned.size(), symbols.size());
    for (size_t i = 0; i < symbols.size(); ++i)
        EXPECT_EQ(scanned[i], std::vector<ScannedSymbol>{symbols[i].expected}) << "symbol " << i;
}

TEST(BarcodeScan, Code128AndInterleaved2of5ReadAsAsked)
{
    auto code128 = [](std::string text, std::optional<std::string> set = {}) {
        return [text, set](BarCanvas& c, double row) {
            // These styles set no digits, so only the bars are drawn.
            CODE128(row, 300, Value(text), c, set, true, {.module = 0.03, .height = 0.6});
        };
    };
    auto int25 = [](Value v, bool check) {
        return [v, check](BarCanvas& c, double row) { INT25(row, 300, v, c, check, true, {.module = 0.03, .height = 0.6}); };
    };
    const std::vector<Symbol> symbols = {
        {code128("12345"), {"CODE-128", "12345"}},            // set C with a set B tail
        {code128("4006381333931"), {"CODE-128", "4006381333931"}},
        {code128("VELT Gestione-Articoli 2026"), {"CODE-128", "VELT Gestione-Articoli 2026"}},
        {code128("ABC", "A"), {"CODE-128", "ABC"}},
        {code128("12ab", "C"), {"CODE-128", "12ab"}},          // set C cannot pair: Code B
        {code128("ab\tcd"), {"CODE-128", "ab\tcd"}},           // switch to A and back
        {int25(Value("12345"), false), {"I2/5", "123450"}},    // odd count: a 0 at the end
        {int25(Value("1234567890"), false), {"I2/5", "1234567890"}},
        {int25(Value(987654.0), false), {"I2/5", "987654"}},
        {int25(Value("1234567"), true), {"I2/5", "12345670"}}, // check digit 0
        {int25(Value("123456"), true), {"I2/5", "01234565"}},  // check digit 5, a 0 in front
    };
    const auto scanned = drawAndScan(symbols);
    ASSERT_EQ(scanned.size(), symbols.size());
    for (size_t i = 0; i < symbols.size(); ++i)
        EXPECT_EQ(scanned[i], std::vector<ScannedSymbol>{symbols[i].expected}) << "symbol " << i;
}
