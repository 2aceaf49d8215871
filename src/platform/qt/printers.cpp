// The printer service, the printer selection, the CUPS printers through Qt
// and the built-in PDF printer.
#include "platform/qt/printers.h"

#include "platform/qt/ownerwindow.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cmath>

namespace velt::platform {

namespace {

// The printer service in force, created as a ScriptedPrinters on first call; setPrinters swaps
// another service into this same slot.
std::unique_ptr<Printers>& current()
{
    static std::unique_ptr<Printers> p = std::make_unique<ScriptedPrinters>();
    return p;
}

// Empty until printerSelection fills it; resetPrinterSelection empties it again.
std::optional<PrinterSettings>& selection()
{
    static std::optional<PrinterSettings> s;
    return s;
}

// Both conversions pass the byte length explicitly, so the whole string is converted, embedded NUL
// bytes included.
QString q(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
std::string u(const QString& s)
{
    QByteArray b = s.toUtf8();
    return std::string(b.constData(), size_t(b.size()));
}

// A device over a QPrinter: a CUPS queue or the built-in PDF printer.
class QPrinterDevice : public PrinterDevice {
public:
    // Owns the QPrinter; pdf marks the built-in PDF printer, which needs an output file at
    // startDoc.
    QPrinterDevice(std::string name, std::unique_ptr<QPrinter> printer, bool pdf)
        : name_(std::move(name)), printer_(std::move(printer)), pdf_(pdf)
    {
    }
    // A document abandoned before endDoc still has an active painter, which is ended here before
    // the QPrinter it paints on is destroyed.
    ~QPrinterDevice() override
    {
        if (painter_.isActive()) painter_.end();
    }

    std::string name() const override { return name_; }
    bool writesFile() const override { return pdf_; }
    QPaintDevice* measureDevice() override { return printer_.get(); }

    // Everything is read from the QPrinter's page layout at its resolution. For example, a
    // printable width of 4772 px at 600 dpi gives lround(4772 * 25.4 / 600) = lround(202.02) = 202
    // mm, and the offsets are the pixel distance from the sheet's edge to the printable area.
    DeviceMetrics metrics() const override
    {
        const int res = printer_->resolution();
        const QPageLayout layout = printer_->pageLayout();
        const QRect paint = layout.paintRectPixels(res);
        const QRect full = layout.fullRectPixels(res);
        DeviceMetrics m;
        m.horzRes = paint.width();
        m.vertRes = paint.height();
        m.horzSize = int(std::lround(paint.width() * 25.4 / res));
        m.vertSize = int(std::lround(paint.height() * 25.4 / res));
        m.logPixelsX = m.logPixelsY = res;
        m.offsetX = paint.left() - full.left();
        m.offsetY = paint.top() - full.top();
        m.paperWidth = full.width();
        m.paperHeight = full.height();
        return m;
    }

    // A PDF device with no file name refuses before touching the printer. Otherwise the counters
    // are reset, so the same device can run another document after endDoc.
    bool startDoc(const std::string& title, const std::string& outputFile) override
    {
        if (pdf_ && outputFile.empty()) return false;
        if (pdf_) printer_->setOutputFileName(q(outputFile));
        printer_->setDocName(q(title));
        printer_->setCreator(QStringLiteral("VELT"));
        pages_ = 0;
        failed_ = false;
        return true;
    }

    // The first page begins the painter on the printer, which opens the output; each later page
    // calls newPage instead. Any failure sets failed_, so every later startPage returns nullptr
    // and endDoc reports false.
    QPainter* startPage() override
    {
        if (failed_) return nullptr;
        if (pages_ == 0) {
            if (!painter_.begin(printer_.get())) {
                failed_ = true;
                return nullptr;
            }
        } else if (!printer_->newPage()) {
            failed_ = true;
            return nullptr;
        }
        ++pages_;
        // Every page starts from the device's defaults, as a fresh page does.
        painter_.resetTransform();
        painter_.setPen(QPen(Qt::black, 1));
        painter_.setBrush(Qt::NoBrush);
        painter_.setClipping(false);
        return &painter_;
    }

    // Nothing to do here: the page is closed by the next newPage or by ending the painter in
    // endDoc.
    void endPage() override {}

    bool endDoc() override
    {
        bool ok = !failed_;
        // painter_.end() is called even after an earlier failure, so the output is always closed;
        // ok stays false if either step failed.
        if (painter_.isActive()) ok = painter_.end() && ok;
        pages_ = 0;
        return ok;
    }

private:
    std::string name_;
    std::unique_ptr<QPrinter> printer_;
    bool pdf_;
    QPainter painter_;
    int pages_ = 0;
    bool failed_ = false;
};

// Only orientation 2 gives landscape; any other value gives portrait.
void applySettings(QPrinter& p, const PrinterSettings& s)
{
    p.setPageSize(s.paper);
    p.setPageOrientation(s.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
}

} // namespace

Printers& printers() { return *current(); }
std::unique_ptr<Printers> setPrinters(std::unique_ptr<Printers> p)
{
    // After the swap, p holds the previous service and is returned. The selection is emptied
    // because its printer came from the old service's systemDefault.
    std::swap(current(), p);
    resetPrinterSelection();
    return p;
}

PrinterSettings& printerSelection()
{
    // On first use, the printer comes from the service in force at that moment. Paper and
    // orientation keep the struct's defaults, A4 portrait.
    if (!selection()) {
        PrinterSettings s;
        s.printer = printers().systemDefault();
        selection() = s;
    }
    return *selection();
}

void resetPrinterSelection() { selection().reset(); }

std::unique_ptr<PrinterDevice> openPdfPrinter(const PrinterSettings& settings)
{
    auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    p->setOutputFormat(QPrinter::PdfFormat);
    p->setResolution(600);
    applySettings(*p, settings);
    // Margins of 4 mm on each side make the printable area that metrics() reports, for example
    // offsetX at 600 dpi of about 4 / 25.4 * 600 ≈ 94 px.
    p->setPageMargins(QMarginsF(4, 4, 4, 4), QPageLayout::Millimeter);
    return std::make_unique<QPrinterDevice>(kPdfPrinterName, std::move(p), true);
}

// ---- CUPS through Qt ------------------------------------------------------

std::vector<std::string> QtPrinters::installed()
{
    std::vector<std::string> out;
    for (const QString& n : QPrinterInfo::availablePrinterNames()) out.push_back(u(n));
    // The PDF printer is appended after Qt's queues, so the list is never empty.
    out.push_back(kPdfPrinterName);
    return out;
}

std::string QtPrinters::systemDefault()
{
    QString d = QPrinterInfo::defaultPrinterName();
    // With no system default, the built-in PDF printer is returned.
    return d.isEmpty() ? std::string(kPdfPrinterName) : u(d);
}

std::unique_ptr<PrinterDevice> QtPrinters::open(const std::string& name, const PrinterSettings& settings)
{
    // The PDF name is checked first, so a CUPS queue with that same name would never be opened
    // here. An empty or unlisted name gives nullptr.
    if (name == kPdfPrinterName) return openPdfPrinter(settings);
    if (name.empty() || !QPrinterInfo::availablePrinterNames().contains(q(name))) return nullptr;
    auto p = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(q(name)), QPrinter::HighResolution);
    if (!p->isValid()) return nullptr;
    applySettings(*p, settings);
    return std::make_unique<QPrinterDevice>(name, std::move(p), false);
}

bool QtPrinters::setup(PrinterSettings& selection)
{
    // A scratch QPrinter carries the current selection into the dialog. For the PDF printer, or
    // when no printer is set, Qt's own default queue is left in place.
    QPrinter printer(QPrinter::HighResolution);
    if (selection.printer != kPdfPrinterName && !selection.printer.empty()) printer.setPrinterName(q(selection.printer));
    applySettings(printer, selection);
    QPrintDialog dlg(&printer, ownerWindow());
    dlg.setWindowTitle(QStringLiteral("Imposta stampante"));
    // It chooses the printer for later jobs: nothing is printed now.
    for (QDialogButtonBox* box : dlg.findChildren<QDialogButtonBox*>())
        if (QPushButton* ok = box->button(QDialogButtonBox::Ok)) ok->setText(QStringLiteral("&Conferma"));
    // Print-to-file is kept on so the PDF printer can be chosen. Ranges, selection, current page
    // and collation are turned off, because only printer, paper and orientation are read back.
    dlg.setOption(QAbstractPrintDialog::PrintToFile, true);
    dlg.setOption(QAbstractPrintDialog::PrintSelection, false);
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dlg.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dlg.setOption(QAbstractPrintDialog::PrintCollateCopies, false);
    // A cancelled dialog returns without touching the selection.
    if (dlg.exec() != QDialog::Accepted) return false;
    // Qt's "print to file" is the program's own PDF printer.
    selection.printer = printer.outputFormat() == QPrinter::PdfFormat ? std::string(kPdfPrinterName)
                                                                     : u(printer.printerName());
    selection.paper = printer.pageLayout().pageSize();
    // Maps back to the selection's codes: landscape 2, everything else 1.
    selection.orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
    return true;
}

} // namespace velt::platform
