// Label sheets (see sheet.h).
#include "labels/sheet.h"

#include "labels/jobcanvas.h"
#include "reports/printer.h"
#include "shell/config/saveto.h"

namespace velt::labels {

namespace {

double setting(const char* name) { return settingValue(name).number(); }

} // namespace

SheetGeometry sheetGeometry()
{
    return {setting("CFG_HMARG"), setting("CFG_VMARG"), setting("CFG_HSTEP"), setting("CFG_VSTEP"),
            setting("CFG_DESCR")};
}

void drawSheet(BarCanvas& page, const SheetBatch& batch, const SheetGeometry& g)
{
    const DeviceMetrics m = page.metrics();
    // Step example: horzRes 4800 and hstep 10 give 4800 / 5 + 10 = 970 pixels between columns.
    const double columnStep = m.horzRes / kSheetColumns + g.hstep;
    const double rowStep = m.vertRes / kSheetRows + g.vstep;
    // With descr 33 on a 4800-pixel width the description box is 2400 pixels wide.
    const double descrWidth = g.descr * m.horzRes / 66;
    const BarFont descrFont{"Arial", 0, 6, 0};
    const BarStyle barcode{.module = 0.03, .height = 0.6, .digits = true, .font = "Arial"};
    for (int r = 0; r < kSheetRows; ++r) {
        for (int c = 0; c < kSheetColumns; ++c) {
            const size_t i = size_t(kSheetColumns * r + c);
            // Cells fill row by row, so a partial batch stops here and leaves the later cells
            // blank.
            if (i >= batch.size()) return;
            const double column = c * columnStep + g.hmarg;
            // A box without width shows nothing: not even the sliver its
            // clipping margins would let through.
            if (descrWidth > 0)
                page.say(r * rowStep + g.vmarg, column, batch.descriptions[i], descrFont, 0, descrWidth);
            // The barcode sits 0.12 of a row step below the description's top.
            EAN13((r + 0.12) * rowStep + g.vmarg, column, batch.codes[i], page, true, barcode);
        }
    }
}

void STAMPABARRE(const SheetBatch& batch)
{
    reports::TPRINTER job("Codici a barre");
    JobCanvas page(job);
    // Each call prints exactly one page, whatever the batch size.
    job.STARTPAGE();
    drawSheet(page, batch, sheetGeometry());
    job.ENDPAGE();
    job.ENDPRINT();
}

void addLabels(SheetBatch& batch, const std::string& code, const std::string& description, long count)
{
    for (long n = 0; n < count; ++n) {
        batch.codes.push_back(code);
        batch.descriptions.push_back(description);
        // The size is checked after every push, so a batch never exceeds 60 labels. A count of 0
        // or less adds nothing.
        if (batch.size() == kLabelsPerSheet) {
            STAMPABARRE(batch);
            batch.clear();
        }
    }
}

} // namespace velt::labels
