#pragma once
// Printers: the installed printers, the process-wide printer selection, the
// print-setup dialog and the printer devices every print job draws on.
//
// Three kinds of device stand behind one interface (PrinterDevice):
//   - the CUPS queues Qt lists (QPrinter, native format);
//   - the built-in PDF printer kPdfPrinterName, always installed, so a shop
//     without a printer still prints everything: it writes a PDF file, whose
//     name the caller must give at startDoc (the print job asks the user);
//   - virtual printers for tests (VirtualPrinter): a given resolution, paper
//     and printable area, recording every page as a QPicture.
//
// Coordinates: a device's painter (startPage) draws in device pixels with the
// origin at the top-left corner of the printable area, as the print jobs
// expect. Metrics are read from the device itself.
//
// The service (Printers) lists and opens printers and runs the setup dialog.
// The program installs QtPrinters at start-up (installRealServices); until
// then, and under tests, a ScriptedPrinters knows the built-in PDF printer
// and whatever virtual printers a test adds, and answers the setup dialog
// from a queue.
#include <QPageSize>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPainter;
class QPaintDevice;
class QPicture;
class QImage;

namespace velt::platform {

// The built-in PDF printer, listed among the installed printers.
inline constexpr const char* kPdfPrinterName = "VELT PDF";

// Device settings of the printer selection: every device the program opens
// takes them (also one opened by name, so an orientation chosen in the setup
// dialog applies to every printer, the PDF printer included).
struct PrinterSettings {
    std::string printer;             // device name; empty: none selected
    QPageSize paper = QPageSize(QPageSize::A4);
    int orientation = 1;             // 1 portrait, 2 landscape
};

struct DeviceMetrics {
    int horzRes = 0, vertRes = 0;    // printable area, pixels
    int horzSize = 0, vertSize = 0;  // printable area, millimetres
    int logPixelsX = 0, logPixelsY = 0;
    int offsetX = 0, offsetY = 0;    // sheet edge to printable area, pixels
    int paperWidth = 0, paperHeight = 0; // whole sheet, pixels
};

class PrinterDevice {
public:
    virtual ~PrinterDevice() = default;
    virtual std::string name() const = 0;
    virtual DeviceMetrics metrics() const = 0;
    // A paint device of the printer's resolution for measuring text.
    virtual QPaintDevice* measureDevice() = 0;
    // True for a printer that writes a file (the PDF printer): startDoc then
    // needs the output file.
    virtual bool writesFile() const { return false; }

    // Starts a document; false when the device refused (nothing printed).
    virtual bool startDoc(const std::string& title, const std::string& outputFile = {}) = 0;
    // Starts a page and returns the painter for it (valid until endPage).
    virtual QPainter* startPage() = 0;
    virtual void endPage() = 0;
    // Ends the document: the pages go to the printer (or the file is
    // complete and closed). False when the output failed.
    virtual bool endDoc() = 0;
};

class Printers {
public:
    virtual ~Printers() = default;
    // Every installed printer's name (the built-in PDF printer included), in
    // no particular order.
    virtual std::vector<std::string> installed() = 0;
    // The system's default printer; the built-in PDF printer when the system
    // has none.
    virtual std::string systemDefault() = 0;
    // A device for the printer with those settings (settings.printer is not
    // looked at); nullptr when no such printer is installed.
    virtual std::unique_ptr<PrinterDevice> open(const std::string& name, const PrinterSettings& settings) = 0;
    // The print-setup dialog on the selection (printer, paper, orientation);
    // true when confirmed, and then the selection holds the choice.
    virtual bool setup(PrinterSettings& selection) = 0;
};

Printers& printers();
std::unique_ptr<Printers> setPrinters(std::unique_ptr<Printers> p); // returns the previous one

// The process-wide printer selection: filled on first use with the system's
// default printer (nothing shown); changed only by the setup dialog and by
// setOrientation; lives until the program ends, never stored.
PrinterSettings& printerSelection();
// Empties the selection, so the next use fills it again (tests, and a
// change of the printer service).
void resetPrinterSelection();

// A device of the built-in PDF printer (QPrinter writing PDF, 600 dpi, a
// printable area 4 mm in from each edge of the sheet).
std::unique_ptr<PrinterDevice> openPdfPrinter(const PrinterSettings& settings);

// ---- the real printers (CUPS through Qt) --------------------------------
class QtPrinters : public Printers {
public:
    std::vector<std::string> installed() override;
    std::string systemDefault() override;
    std::unique_ptr<PrinterDevice> open(const std::string& name, const PrinterSettings& settings) override;
    bool setup(PrinterSettings& selection) override; // Qt's print dialog
};

// ---- virtual printers for tests -----------------------------------------
struct VirtualPrinter {
    std::string name = "Virtuale";
    int dpi = 100;
    QPageSize paper = QPageSize(QPageSize::A4); // portrait size; the settings' orientation turns it
    int marginPx = 20;                          // printable area this far in from each edge
};

// What a virtual printer received: one entry per document.
struct RecordedDocument {
    std::string printer;
    std::string title;
    std::string outputFile;
    DeviceMetrics metrics;
    std::vector<std::shared_ptr<QPicture>> pages;
    bool ended = false;
};

// Plays a recorded page at the painter's coordinates, one picture unit per
// unit. (QPainter by itself scales a picture by the ratio of the target's
// resolution to the picture's, which would apply the printer's resolution
// twice.)
void playPicture(QPainter& p, const QPicture& page);

// A page as it would come out: the picture played onto a white image of the
// printable area (metrics.horzRes x metrics.vertRes).
QImage renderPage(const QPicture& page, const DeviceMetrics& metrics);

// The texts drawn on a picture, in drawing order, with the top-left corner
// of each text's cell in the picture's coordinates.
struct DrawnText {
    double x = 0, y = 0;
    std::string text;
};
std::vector<DrawnText> drawnTexts(const QPicture& page);

class ScriptedPrinters : public Printers {
public:
    ScriptedPrinters();
    void add(const VirtualPrinter& vp);
    void remove(const std::string& name);
    std::string defaultPrinter;              // "" for none; first added by default

    // The next setup dialogs: each answer changes the selection (or leaves
    // it) and says whether the user confirmed. A setup dialog with no answer
    // queued throws ScriptError.
    void answerSetup(std::function<bool(PrinterSettings&)> answer) { setupQueue_.push_back(std::move(answer)); }
    int setupShown() const { return setupShown_; }

    // Documents printed on the virtual printers, in order of starting.
    const std::vector<std::shared_ptr<RecordedDocument>>& documents() const { return documents_; }

    std::vector<std::string> installed() override;
    std::string systemDefault() override;
    std::unique_ptr<PrinterDevice> open(const std::string& name, const PrinterSettings& settings) override;
    bool setup(PrinterSettings& selection) override;

private:
    std::vector<VirtualPrinter> printers_;
    std::vector<std::shared_ptr<RecordedDocument>> documents_;
    std::deque<std::function<bool(PrinterSettings&)>> setupQueue_;
    int setupShown_ = 0;
};

} // namespace velt::platform
