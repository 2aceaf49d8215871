// What really comes out of the printer: a label sheet and a test page of
// Code 128 and Interleaved 2 of 5 symbols printed on the built-in PDF
// printer, and a label sheet printed on a real CUPS queue (cups-pdf); the
// PDF turned into 300 dpi images by pdftoppm, and every symbol read back by
// zbarimg, cell by cell, in order.
#include "labels/barcode.h"
#include "labels/jobcanvas.h"
#include "labels/sheet.h"
#include "platform/qt/printers.h"
#include "reports/printer.h"
#include "shell/config/saveto.h"
#include "support/print/cups_queue.h"
#include "support/scan/zbar.h"
#include "support/tempdir.h"
#include "support/ui/dialog_script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace velt;
using velt::test::ScannedSymbol;

namespace {

constexpr int kDpi = 300;

// A rectangle in device pixels of the printable area as pixels of the
// page's image.
QRect imageRect(const platform::DeviceMetrics& m, double left, double top, double width, double height)
{
    const double s = double(kDpi) / m.logPixelsX;
    return QRectF((m.offsetX + left) * s, (m.offsetY + top) * s, width * s, height * s).toAlignedRect();
}

// A full sheet, each description marked with `tag`: twelve-digit codes
// completed by their check digit, and short ones padded; the geometry moves
// every label 120 pixels right and 60 down. What each label should scan as.
struct TestSheet {
    labels::SheetBatch batch;
    std::vector<std::vector<ScannedSymbol>> want;
    CommandSettings own;

    explicit TestSheet(const std::string& tag)
    {
        for (int i = 0; i < 60; ++i) {
            const std::string code = i % 7 == 6 ? std::to_string(100 + i) : "80012345" + std::to_string(1000 + i * 37);
            batch.codes.push_back(code);
            batch.descriptions.push_back(tag + " " + std::to_string(i + 1));
            want.push_back({{"EAN-13", labels::ean13Digits(code)}});
        }
        setSetting("CFG_HMARG", Value(120.0));
        setSetting("CFG_VMARG", Value(60.0));
        setSetting("CFG_DESCR", Value(12.0));
    }
    // Every label's cell on the page's image, from the first digit (left of
    // the cell by its 8 modules) across the cell.
    static std::vector<QRect> cells(const platform::DeviceMetrics& m)
    {
        const double cs = m.horzRes / 5.0, rs = m.vertRes / 12.0;
        std::vector<QRect> out;
        for (int r = 0; r < 12; ++r)
            for (int c = 0; c < 5; ++c) out.push_back(imageRect(m, c * cs + 120 - 60, r * rs + 60, cs, rs));
        return out;
    }
};

struct PdfPrint : ::testing::Test {
    test::TempDataDir dir;
    test::UiScript ui;
    std::unique_ptr<platform::Printers> previous;
    platform::DeviceMetrics m;

    void SetUp() override
    {
        test::uiApp();
        previous = platform::setPrinters(std::make_unique<platform::ScriptedPrinters>());
        platform::resetPrinterSelection();
        platform::printerSelection().printer = platform::kPdfPrinterName;
        m = platform::openPdfPrinter(platform::printerSelection())->metrics();
    }
    void TearDown() override
    {
        platform::setPrinters(std::move(previous));
        platform::resetPrinterSelection();
    }
    QRect imageRect(double left, double top, double width, double height) const
    {
        return ::imageRect(m, left, top, width, height);
    }
};

} // namespace

TEST_F(PdfPrint, EveryLabelOfASheetScansAsItsCodeInOrder)
{
    TestSheet sheet("ARTICOLO DI PROVA");
    const std::string pdf = dir.file("etichette.pdf");
    ui.services().files().answer(pdf);
    labels::STAMPABARRE(sheet.batch);

    const auto pages = test::renderPdf(pdf, kDpi, dir.path());
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(test::scanCells(pages[0], TestSheet::cells(m), dir.path()), sheet.want);
}

TEST(CupsPrint, EveryLabelOfASheetPrintedOnACupsQueueScansAsItsCodeInOrder)
{
    test::uiApp();
    test::TempDataDir dir;
    test::CupsQueue cups;
    if (!cups.available()) GTEST_SKIP() << cups.whyMissing();
    platform::printerSelection().printer = cups.name;
    const platform::DeviceMetrics m = platform::printers().open(cups.name, platform::printerSelection())->metrics();

    // Other runs may print sheets on the same queue: this one's descriptions
    // carry the process id.
    const std::string tag = "PROVA " + std::to_string(::getpid());
    TestSheet sheet(tag);
    labels::STAMPABARRE(sheet.batch);
    const std::string pdf = cups.waitForPdf("Codici_a_barre", [&](const std::string& f) {
        return test::pdfText(f).find(tag + " 60") != std::string::npos;
    });
    ASSERT_FALSE(pdf.empty()) << "cups-pdf wrote no file into " << cups.out;

    const auto pages = test::renderPdf(pdf, kDpi, dir.path());
    std::filesystem::remove(pdf);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(test::scanCells(pages[0], TestSheet::cells(m), dir.path()), sheet.want);
}

TEST_F(PdfPrint, Code128AndInterleaved2of5OnATestPageScanAsAsked)
{
    const std::string pdf = dir.file("prova.pdf");
    ui.services().files().answer(pdf);
    const labels::BarStyle style{.module = 0.03, .height = 0.8};
    {
        reports::TPRINTER job("Prova codici");
        job.STARTPAGE();
        labels::CODE128(300, 300, Value("12345"), job, std::nullopt, true, style);
        labels::CODE128(900, 300, Value("Velt 2026-ab\tc"), job, std::nullopt, true, style);
        labels::INT25(1500, 300, Value("12345"), job, false, true, style);
        labels::INT25(2100, 300, Value("1234567"), job, true, true, style);
        labels::EAN8(2700, 300, "9638507", job, true, {.module = 0.03, .height = 0.8, .digits = true});
        job.ENDPAGE();
        job.ENDPRINT();
    }
    const auto pages = test::renderPdf(pdf, kDpi, dir.path());
    ASSERT_EQ(pages.size(), 1u);
    std::vector<QRect> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(imageRect(100, 200 + 600 * i, m.horzRes - 200, 500));
    const std::vector<std::vector<ScannedSymbol>> want = {{{"CODE-128", "12345"}},
                                                          {{"CODE-128", "Velt 2026-ab\tc"}},
                                                          {{"I2/5", "123450"}},
                                                          {{"I2/5", "12345670"}},
                                                          {{"EAN-8", "96385074"}}};
    EXPECT_EQ(test::scanCells(pages[0], cells, dir.path()), want);
}
