// Printing from the preview: the dialog "Stampa" (printer, pages, copies)
// and the pages stretched onto the chosen printer's printable area.
#include "reports/pagefile.h"
#include "reports/pdf.h"
#include "reports/preview.h"
#include "reports/printer.h"
#include "ui/button.h"
#include "ui/combobox.h"
#include "ui/dialog.h"
#include "ui/popmsg.h"
#include "ui/radio.h"
#include "ui/tget.h"
#include "ui/window.h"

#include <QWidget>

#include <cmath>

namespace velt::reports {

namespace {

// Text values lose their trailing spaces. Any other value gives an empty string, which the printer
// combo's valid check rejects.
std::string trimmed(const Value& v)
{
    std::string s = v.isText() ? v.text() : std::string();
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Numbers are rounded to the nearest integer; any other value counts as 0.
int whole(const Value& v) { return v.isNumber() ? int(std::lround(v.number())) : 0; }

} // namespace

void TPREVIEW::PRINT()
{
    const int pages = pageCount();
    // The defaults are the job's own printer, option 1, the range 1 to the last page, and one
    // copy.
    Value cPrn = ODEVICE->CMODEL, nOpt = 1.0, nSta = 1.0, nEnd = double(pages), nCop = 1.0;
    TDIALOG dlg({.resName = "PRINT"});
    // The start and end fields can be edited only when the third radio option is chosen.
    auto range = [&] { return whole(nOpt) == 3; };
    TCOMBOBOX::REDEFINE(101, bindVar(cPrn), dlg,
                        {.items = TPRINTER::ADEVNAMES(),
                         .valid = [&](TCONTROL&) { return !trimmed(cPrn).empty(); },
                         .varname = "cPrn"});
    TRADMENU::REDEFINE(bindVar(nOpt), dlg, {102, 103, 104}, {.varname = "nOpt"});
    TGET::REDEFINE(105, bindVar(nSta), dlg,
                   {.picture = "@9",
                    .valid = [&](TCONTROL&) { return whole(nSta) >= 1 && whole(nSta) <= pages; },
                    .when = range,
                    .varname = "nSta"});
    TGET::REDEFINE(106, bindVar(nEnd), dlg,
                   {.picture = "@9",
                    .valid = [&](TCONTROL&) {
                        // The end must be at least the start and lie within 1..pages.
                        return whole(nEnd) >= whole(nSta) && whole(nEnd) >= 1 && whole(nEnd) <= pages;
                    },
                    .when = range,
                    .varname = "nEnd"});
    TGET::REDEFINE(107, bindVar(nCop), dlg, {.picture = "@9", .varname = "nCop"});
    CONFIRMBUTTON(201, dlg);
    CANCELBUTTON(202, dlg);
    QWidget* over = window().HWND;
    dlg.ACTIVATE({.valid = [&](TWINDOW&) { return __VALID(dlg, true); },
                  .init = [&](TWINDOW&) {
                      if (over && dlg.HWND) dlg.HWND->move(over->geometry().topLeft() + QPoint(50, 50));
                  }});
    // Only the confirm button sets NRESULT to 1; closing the dialog any other way prints nothing.
    if (dlg.NRESULT != 1) return;

    std::vector<std::string> files;
    const int opt = whole(nOpt);
    // Option 1 prints all pages, option 2 the page on view, option 3 the range. Example: option 3
    // from 2 to 4 takes AMETA entries 1, 2 and 3.
    const int first = opt == 1 ? 1 : opt == 2 ? NPAGE : whole(nSta);
    const int last = opt == 1 ? pages : opt == 2 ? NPAGE : whole(nEnd);
    for (int p = first; p <= last; ++p) files.push_back(ODEVICE->AMETA.at(size_t(p - 1)));

    const std::string printer = trimmed(cPrn);
    std::unique_ptr<platform::PrinterDevice> own;
    platform::PrinterDevice* device = ODEVICE->HDC.get();
    // The job's own device is reused for the same printer name. Any other printer is opened here,
    // owned by own and released when the method returns.
    if (printer != ODEVICE->CMODEL) {
        own = platform::printers().open(printer, platform::printerSelection());
        if (!own) {
            POPMSG("Impossibile trovare la stampante " + printer + ".", 1);
            return;
        }
        device = own.get();
    }
    std::string output;
    // A device that writes a file first asks for the PDF file; cancelling abandons the print.
    if (device->writesFile()) {
        std::optional<std::string> chosen = askPdfFile(ODEVICE->CDOCUMENT);
        if (!chosen) return;
        output = *chosen;
    }
    POPMSG(PopMsgArgs{.print = true});
    bool ok = false;
    try {
        ok = printPageFiles(*device, ODEVICE->CDOCUMENT, output, files, whole(nCop), ODEVICE->metrics(),
                            PagePlacement::Stretched, [] { POPMSG(PopMsgArgs{.page = true}); });
    } catch (...) {
        POPMSG();
        throw;
    }
    POPMSG();
    // A failed print is reported with the printer's name.
    if (!ok) POPMSG("Stampa non riuscita sulla stampante " + printer + ".", 1);
}

} // namespace velt::reports
