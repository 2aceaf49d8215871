// TPRINTER: starting and ending a job, pages, page files, metrics and the
// printer selection. Drawing is in printer_draw.cpp, PDF in pdf.cpp.
#include "reports/printer.h"

#include "data/tables.h"
#include "platform/fs.h"
#include "reports/pagefile.h"
#include "reports/pdf.h"
#include "reports/preview.h"
#include "reports/progress.h"
#include "reports/textgrid.h"
#include "ui/popmsg.h"
#include "ui/waitbox.h"
#include "util/errors.h"

#include <QApplication>
#include <QPainter>
#include <QPicture>

#include <algorithm>
#include <cmath>

namespace velt::reports {

TextGridState& textGrid()
{
    static TextGridState s;
    return s;
}

TFONT BINDFONT(const TPRINTER& job, const std::string& face, int width, double height, bool bold, bool italic,
               int escapement)
{
    TFONT f(face, std::max(1, int(std::lround(std::fabs(height) * job.NLOGPIXELY() / 72.0))), bold, italic);
    f.LCELLHEIGHT = height > 0;
    f.NWIDTH = width;
    f.NESCAPEMENT = escapement;
    return f;
}

TPRINTER::TPRINTER(const std::string& document, bool preview, bool noPrint, const std::optional<std::string>& printer)
    : CDOCUMENT(document), LPREVIEW(preview), LNOPRINT(noPrint)
{
    platform::PrinterSettings& sel = platform::printerSelection();
    if (!printer) {
        CMODEL = sel.printer;
        if (!CMODEL.empty()) HDC = platform::printers().open(CMODEL, sel);
    } else {
        CMODEL = *printer;
        HDC = platform::printers().open(CMODEL, sel);
    }
    if (!HDC) {
        ended_ = true;
        POPMSG("Impossibile trovare la stampante " + CMODEL + ".", 1);
        return;
    }
    const platform::DeviceMetrics m = HDC->metrics();
    NXOFFSET = m.offsetX;
    NYOFFSET = m.offsetY;
    textGrid().advance = 1;

    if (!LPREVIEW) {
        std::string output;
        // The PDF printer writes a file: the user names it first, as the
        // system's PDF printer asks. No name, no document.
        if (HDC->writesFile()) {
            std::optional<std::string> chosen = askPdfFile(CDOCUMENT);
            if (chosen) output = *chosen;
        }
        docStarted_ = (!HDC->writesFile() || !output.empty()) && HDC->startDoc(CDOCUMENT, output);
        if (!docStarted_) LCANCEL = true;
    }

    // The window the user works in, also while the activation is still on
    // its way back from a dialog just closed (the one that asked for this).
    HWND = workingWindow();
    ODLG = std::make_unique<PrintProgress>(CDOCUMENT, HWND, [this] { LCANCEL = true; });
    if (HWND) HWND->setEnabled(false);
    if (data::USED()) NREC = data::RECNO();
}

TPRINTER::~TPRINTER()
{
    try {
        END();
    } catch (...) {
        // Ending while an error unwinds: the first error is the one to report.
    }
}

platform::DeviceMetrics TPRINTER::metrics() const { return HDC ? HDC->metrics() : platform::DeviceMetrics{}; }

int TPRINTER::NHORZRES() const { return metrics().horzRes; }
int TPRINTER::NVERTRES() const { return metrics().vertRes; }
int TPRINTER::NHORZSIZE() const { return metrics().horzSize; }
int TPRINTER::NVERTSIZE() const { return metrics().vertSize; }
int TPRINTER::NLOGPIXELX() const { return metrics().logPixelsX; }
int TPRINTER::NLOGPIXELY() const { return metrics().logPixelsY; }

std::vector<double> TPRINTER::CMTR2PIX(double& row, double& col) const
{
    const platform::DeviceMetrics m = metrics();
    if (m.vertSize > 0) row = row * 10 * m.vertRes / m.vertSize - NYOFFSET;
    if (m.horzSize > 0) col = col * 10 * m.horzRes / m.horzSize - NXOFFSET;
    return {row, col};
}

void TPRINTER::STARTPAGE()
{
    if (!HDC || LCANCEL || ended_) return;
    if (ODLG) ODLG->showPage(NPAGE);
    // Here a click on "&Annulla" is noticed.
    QCoreApplication::processEvents();
    if (LCANCEL) return;
    if (!LPREVIEW) {
        HDCOUT = HDC->startPage();
        if (!HDCOUT) LCANCEL = true; // the printer failed: nothing more to send
        return;
    }
    if (HDCOUT) ENDPAGE(); // a page left open is closed first
    AMETA.push_back(pageFileName(NPAGE));
    page_ = std::make_unique<QPicture>();
    auto* painter = new QPainter(page_.get());
    painter->setPen(QPen(Qt::black, 1));
    HDCOUT = painter;
}

void TPRINTER::ENDPAGE()
{
    if (!HDC || ended_) return;
    if (!LPREVIEW) {
        if (!LCANCEL && HDCOUT) HDC->endPage();
        HDCOUT = nullptr;
    } else if (HDCOUT) {
        QPainter* painter = HDCOUT;
        HDCOUT = nullptr;
        painter->end();
        delete painter;
        std::unique_ptr<QPicture> page = std::move(page_);
        savePageFile(*page, AMETA.back());
    }
    ++NPAGE;
    textGrid().row = 0;
}

void TPRINTER::CLOSEWND()
{
    if (HWND) HWND->setEnabled(true);
    ODLG.reset();
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
    // The window under the progress dialog takes the keyboard again.
    if (HWND && HWND->isVisible() && QApplication::activeWindow() != HWND) HWND->activateWindow();
}

void TPRINTER::END()
{
    if (!HDC || ended_) return;
    ended_ = true;
    CLOSEWND();
    if (HDCOUT && LPREVIEW) {
        // A page left open is dropped with the others.
        HDCOUT->end();
        delete HDCOUT;
        page_.reset();
    }
    HDCOUT = nullptr;
    std::exception_ptr failure;
    if (docStarted_) {
        // Also when cancelled: the pages already sent are printed.
        if (!HDC->endDoc())
            failure = std::make_exception_ptr(reportError("print failed", CMODEL, "ENDDOC"));
    }
    HDC.reset();
    for (const std::string& f : AMETA) {
        try {
            platform::fs::removeFile(f);
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    if (NREC && data::USED()) data::DBGOTO(*NREC);
    if (failure) std::rethrow_exception(failure);
}

void TPRINTER::PREVIEW()
{
    if (!HDC || ended_ || !LPREVIEW) return;
    CLOSEWND();
    if (HDCOUT) ENDPAGE();
    if (AMETA.empty()) return;
    TPREVIEW::NEW(*this, LNOPRINT);
}

void TPRINTER::ENDPRINT()
{
    if (LPREVIEW) PREVIEW();
    else END();
}

bool TPRINTER::PSETUP()
{
    return platform::printers().setup(platform::printerSelection());
}

std::vector<std::string> TPRINTER::ADEVNAMES()
{
    std::vector<std::string> names = platform::printers().installed();
    for (auto& n : names)
        while (!n.empty() && n.back() == ' ') n.pop_back();
    names.push_back("");
    std::sort(names.begin(), names.end());
    return names;
}

double TPRINTER::GETTEXTWIDTH(const std::string& text, const TFONT& font) const
{
    if (!HDC) return 0;
    QFontMetricsF fm(font.qfont(), HDC->measureDevice());
    return fm.horizontalAdvance(QString::fromUtf8(text.data(), qsizetype(text.size())));
}

} // namespace velt::reports
