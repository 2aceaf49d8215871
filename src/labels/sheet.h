#pragma once
// Label sheets: 5 × 12 adhesive labels spread over the printable area, each
// with the article's description and its EAN-13 barcode with the digits.
// The label list (ETICHETTE) and the barcode dialog (BARRE) collect labels
// into sheet batches and print each full batch as one sheet.
//
// The geometry comes from the five settings CFG_HMARG, CFG_VMARG (where the
// first label begins), CFG_HSTEP, CFG_VSTEP (added to a fifth of the
// printable width and a twelfth of its height to give the steps between
// labels) and CFG_DESCR (width of the description in sixty-sixths of the
// printable width), all in the printer's own pixels, read from the settings
// visible to the running command.
#include "labels/barlib.h"

#include <cstddef>
#include <string>
#include <vector>

namespace velt::labels {

inline constexpr size_t kLabelsPerSheet = 60;
inline constexpr int kSheetColumns = 5, kSheetRows = 12;

// The labels of one sheet, in order: parallel lists of shop codes and
// descriptions, at most kLabelsPerSheet entries.
struct SheetBatch {
    std::vector<std::string> codes, descriptions;
    size_t size() const { return codes.size(); }
    bool empty() const { return codes.empty(); }
    void clear()
    {
        codes.clear();
        descriptions.clear();
    }
};

struct SheetGeometry {
    double hmarg = 0, vmarg = 0, hstep = 0, vstep = 0, descr = 0;
};
// The five settings as the running command sees them (missing or empty: 0).
SheetGeometry sheetGeometry();

// Draws the labels of a batch on one page: label i (from 0) in row i / 5,
// column i % 5; the description at the label's top-left corner, cut at its
// box (none when the box has no width); the barcode 12 % of the row step
// lower, modules of 0.03 cm, bars 0.6 cm with the digits, in Arial.
void drawSheet(BarCanvas& page, const SheetBatch& batch, const SheetGeometry& g);

// Prints one sheet as a print job of its own (not a preview) on the
// printer of the printer selection, document "Codici a barre".
void STAMPABARRE(const SheetBatch& batch);

// Adds `count` labels of one article to the batch; every time the batch
// reaches a full sheet it is printed (STAMPABARRE) and emptied, so what
// does not fit goes on the next sheet.
void addLabels(SheetBatch& batch, const std::string& code, const std::string& description, long count);

} // namespace velt::labels
