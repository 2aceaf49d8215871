// Virtual printers for tests, and reading back what a recorded page holds.
#include "platform/qt/printers.h"

#include "platform/msgboxes.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPicture>

#include <algorithm>
#include <climits>
#include <cmath>

namespace velt::platform {

namespace {

// UTF-8 bytes of a QString, with the length passed explicitly.
std::string u(const QString& s)
{
    QByteArray b = s.toUtf8();
    return std::string(b.constData(), size_t(b.size()));
}

// The sheet's size in pixels at the printer's dpi, transposed for landscape, less the margin on
// each side. For example, a sheet 827 px wide with marginPx 20 gives horzRes 787 and horzSize
// lround(787 * 25.4 / 100) = lround(199.9) = 200 mm.
DeviceMetrics virtualMetrics(const VirtualPrinter& vp, int orientation)
{
    QSize sheet = vp.paper.sizePixels(vp.dpi);
    if (orientation == 2) sheet.transpose();
    DeviceMetrics m;
    m.paperWidth = sheet.width();
    m.paperHeight = sheet.height();
    m.offsetX = m.offsetY = vp.marginPx;
    m.horzRes = sheet.width() - 2 * vp.marginPx;
    m.vertRes = sheet.height() - 2 * vp.marginPx;
    m.logPixelsX = m.logPixelsY = vp.dpi;
    m.horzSize = int(std::lround(m.horzRes * 25.4 / vp.dpi));
    m.vertSize = int(std::lround(m.vertRes * 25.4 / vp.dpi));
    return m;
}

class VirtualDevice : public PrinterDevice {
public:
    // measure_ is a 1x1 image whose dots per metre match the dpi, so text measured on it scales as
    // on the printer. At 100 dpi: lround(100 / 0.0254) = 3937.
    VirtualDevice(const VirtualPrinter& vp, int orientation,
                  std::vector<std::shared_ptr<RecordedDocument>>& log)
        : printer_(vp), metrics_(virtualMetrics(vp, orientation)), log_(log), measure_(1, 1, QImage::Format_RGB32)
    {
        const int dpm = int(std::lround(vp.dpi / 0.0254));
        measure_.setDotsPerMeterX(dpm);
        measure_.setDotsPerMeterY(dpm);
    }
    ~VirtualDevice() override
    {
        if (painter_.isActive()) painter_.end();
    }

    std::string name() const override { return printer_.name; }
    DeviceMetrics metrics() const override { return metrics_; }
    QPaintDevice* measureDevice() override { return &measure_; }

    // Each document is appended to the service's log as soon as it starts, so one that never ends
    // still appears, with ended false. The output file is only recorded, and the device never
    // refuses.
    bool startDoc(const std::string& title, const std::string& outputFile) override
    {
        doc_ = std::make_shared<RecordedDocument>();
        doc_->printer = printer_.name;
        doc_->title = title;
        doc_->outputFile = outputFile;
        doc_->metrics = metrics_;
        log_.push_back(doc_);
        return true;
    }

    // Without a started document there is no page. Each page records into a fresh QPicture.
    QPainter* startPage() override
    {
        if (!doc_) return nullptr;
        page_ = std::make_shared<QPicture>();
        painter_.begin(page_.get());
        return &painter_;
    }

    void endPage() override
    {
        // The picture joins the document only when its page ends; without an open page this does
        // nothing.
        if (!page_) return;
        painter_.end();
        doc_->pages.push_back(page_);
        page_.reset();
    }

    bool endDoc() override
    {
        // A page still open is closed and kept before the document is marked ended.
        if (page_) endPage();
        if (doc_) doc_->ended = true;
        doc_.reset();
        return true;
    }

private:
    VirtualPrinter printer_;
    DeviceMetrics metrics_;
    // Refers to the ScriptedPrinters' own list, so the device must not be used after that service
    // is destroyed.
    std::vector<std::shared_ptr<RecordedDocument>>& log_;
    QImage measure_;
    QPainter painter_;
    std::shared_ptr<RecordedDocument> doc_;
    std::shared_ptr<QPicture> page_;
};

// A paint device that draws nothing and notes the texts drawn on it.
class TextEngine : public QPaintEngine {
public:
    // Declaring every feature lets QPainter pass drawing calls straight to this engine rather than
    // emulating them.
    TextEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    std::vector<DrawnText> texts;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& state) override
    {
        // Only the transform is kept, since drawTextItem needs nothing else.
        if (state.state() & QPaintEngine::DirtyTransform) transform_ = state.transform();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF& p, const QTextItem& ti) override
    {
        // p is the baseline origin, so subtracting the ascent gives the top of the text's cell,
        // which is then mapped through the painter's transform. For example, baseline y 50 with
        // ascent 12 under the identity transform gives top 38.
        QPointF top = transform_.map(QPointF(p.x(), p.y() - ti.ascent()));
        texts.push_back({top.x(), top.y(), u(ti.text())});
    }
    Type type() const override { return QPaintEngine::User; }

private:
    QTransform transform_;
};

class TextDevice : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine; }
    mutable TextEngine engine;

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        // A 100000 px square at 96 dpi, so no text falls outside the device. The size in
        // millimetres matches: 100000 * 254 / 960 = 26458.
        case PdmWidth: case PdmHeight: return 100000;
        case PdmWidthMM: case PdmHeightMM: return 100000 * 254 / 960;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }
};

} // namespace

// Scaling by the picture's dpi over the device's cancels QPainter's own picture scaling. A picture
// at 96 dpi played on a 600 dpi device is scaled 0.16 here and 6.25 by drawPicture, giving 1
// overall.
void playPicture(QPainter& p, const QPicture& page)
{
    const QPaintDevice* d = p.device();
    p.save();
    if (d && d->logicalDpiX() > 0 && d->logicalDpiY() > 0)
        p.scale(double(page.logicalDpiX()) / d->logicalDpiX(), double(page.logicalDpiY()) / d->logicalDpiY());
    p.drawPicture(0, 0, page);
    p.restore();
}

QImage renderPage(const QPicture& page, const DeviceMetrics& metrics)
{
    // At least 1x1, so zero or negative metrics still give a valid image; the origin is the
    // printable area's top-left corner.
    QImage img(std::max(1, metrics.horzRes), std::max(1, metrics.vertRes), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    playPicture(p, page);
    p.end();
    return img;
}

std::vector<DrawnText> drawnTexts(const QPicture& page)
{
    // Played through playPicture, the reported positions come out in the picture's own units,
    // whatever the TextDevice's dpi.
    TextDevice dev;
    QPainter p(&dev);
    playPicture(p, page);
    p.end();
    return dev.engine.texts;
}

// ---- the scripted service --------------------------------------------------

ScriptedPrinters::ScriptedPrinters() = default;

void ScriptedPrinters::add(const VirtualPrinter& vp)
{
    // Removing first means re-adding a name replaces that printer and moves it to the end. Only
    // the first printer added, while no default is set, becomes the default.
    remove(vp.name);
    printers_.push_back(vp);
    if (defaultPrinter.empty()) defaultPrinter = vp.name;
}

void ScriptedPrinters::remove(const std::string& name)
{
    // defaultPrinter is left as it is, so it can name a removed printer, which open then answers
    // with nullptr.
    std::erase_if(printers_, [&](const VirtualPrinter& s) { return s.name == name; });
}

std::vector<std::string> ScriptedPrinters::installed()
{
    std::vector<std::string> out;
    for (const auto& s : printers_) out.push_back(s.name);
    // Virtual printers in the order added, then the PDF printer.
    out.push_back(kPdfPrinterName);
    return out;
}

std::string ScriptedPrinters::systemDefault() { return defaultPrinter.empty() ? kPdfPrinterName : defaultPrinter; }

std::unique_ptr<PrinterDevice> ScriptedPrinters::open(const std::string& name, const PrinterSettings& settings)
{
    // Even under tests, the PDF printer is the real one and writes a real file. A virtual device
    // takes only the orientation from the settings; its paper comes from the VirtualPrinter.
    if (name == kPdfPrinterName) return openPdfPrinter(settings);
    for (const auto& s : printers_)
        if (s.name == name) return std::make_unique<VirtualDevice>(s, settings.orientation, documents_);
    return nullptr;
}

bool ScriptedPrinters::setup(PrinterSettings& selection)
{
    // Counted before the queue is checked, so a dialog with no answer still counts as shown.
    // Answers are used first in, first out.
    ++setupShown_;
    if (setupQueue_.empty()) throw ScriptError("print setup dialog shown with no scripted answer");
    auto answer = std::move(setupQueue_.front());
    setupQueue_.pop_front();
    return answer(selection);
}

} // namespace velt::platform
