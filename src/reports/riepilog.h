#pragma once
// The load and sales summaries (menu "Riepilogo carico..." and "Riepilogo
// scarico...", the bar's summary buttons): the movements of CARICO or
// SCARICO day by day over a period, optionally only for one supplier's
// articles, laid out on the text grid in Courier New 10 points and shown in
// the print preview. Each command asks its dialog, opens the movement table
// in a free slot and closes it when it ends (also when abandoned); errors go
// to the caller's error handler.
#include "util/date.h"

#include <string>

namespace velt::reports {

void RIEPCARICO();
void RIEPSCARICO();

// The purchase price PREACQ of the article with this shop code now, 0 when
// no article has it. Opens ARTICOLI in a free slot and closes it again.
double PREACQ(const std::string& code);

// What the dialogs ask: empty dates leave that end of the period open, an
// empty supplier lists every article.
struct SummaryRequest {
    Date from, to;
    std::string supplier;
};

// The summaries without their dialog.
void printLoadSummary(const SummaryRequest& rq);
void printSalesSummary(const SummaryRequest& rq);

} // namespace velt::reports
