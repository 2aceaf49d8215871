/*
 * Recorded pages are written as QPicture files, read back, and played onto a painter scaled from
 * the recording printer's metrics to a target device's. printPageFiles loads every file first,
 * then drives the device through startDoc, a startPage and endPage for each page of each copy, and
 * endDoc.
 */
#include "reports/pagefile.h"

#include "data/tables.h"
#include "platform/fs.h"
#include "util/errors.h"

#include <QFile>
#include <QPainter>

namespace velt::reports {

std::string pageFileName(int page)
{
    return data::privateTempDir() + '\x7F' + std::to_string(page) + ".WMF";
}

void savePageFile(const QPicture& page, const std::string& file)
{
    // QPicture::save is not const, so a copy is saved.
    QPicture copy(page);
    if (!copy.save(QString::fromStdString(file))) {
        // Tell a full disk from a missing or unwritable directory.
        std::string dir = platform::fs::parentDirectory(file);
        if (dir.empty()) dir = ".";
        // A full disk is assumed when the directory exists and has less free space than the page's
        // data plus 4096 bytes: a 20,000-byte page needs 24,096; otherwise an existing directory
        // means access denied and a missing one path not found.
        if (platform::fs::isDirectory(dir) && platform::fs::freeBytes(dir) < uint64_t(page.size()) + 4096)
            throw diskFull(file);
        throw fileError(platform::fs::isDirectory(dir) ? oscode::AccessDenied : oscode::PathNotFound, file,
                        "write");
    }
}

QPicture loadPageFile(const std::string& file)
{
    if (!platform::fs::isRegularFile(file)) throw fileError(oscode::FileNotFound, file, "open");
    QPicture page;
    if (!page.load(QString::fromStdString(file))) throw corruptFile(file, "page file");
    return page;
}

void playPage(QPainter& p, const QPicture& page, const platform::DeviceMetrics& rec,
              const platform::DeviceMetrics& tgt, PagePlacement how)
{
    // A recording with no resolution cannot be scaled, so the page is left unpainted.
    if (rec.horzRes <= 0 || rec.vertRes <= 0) return;
    p.save();
    if (how == PagePlacement::Stretched) {
        // Printable area onto printable area: 4800 recorded pixels across onto 2400 scale x by
        // 0.5.
        p.scale(double(tgt.horzRes) / rec.horzRes, double(tgt.vertRes) / rec.vertRes);
    } else {
        // The ratio of dots per inch keeps real sizes: 600 dpi recorded onto a 300 dpi target
        // gives 0.5.
        const double sx = double(tgt.logPixelsX) / rec.logPixelsX, sy = double(tgt.logPixelsY) / rec.logPixelsY;
        // From the target's printable area to the sheet's corner, then to
        // where the recording printer's printable area begins.
        p.translate(rec.offsetX * sx - tgt.offsetX, rec.offsetY * sy - tgt.offsetY);
        p.scale(sx, sy);
    }
    platform::playPicture(p, page);
    // Undoes the transform on the caller's painter.
    p.restore();
}

bool printPageFiles(platform::PrinterDevice& device, const std::string& title, const std::string& outputFile,
                    const std::vector<std::string>& files, int copies, const platform::DeviceMetrics& recorded,
                    PagePlacement how, const std::function<void()>& beforePage)
{
    // Read every page first: a damaged file stops before anything is printed.
    std::vector<QPicture> pages;
    for (const auto& f : files) pages.push_back(loadPageFile(f));
    // A refused document returns false before any page is started.
    if (!device.startDoc(title, outputFile)) return false;
    const platform::DeviceMetrics target = device.metrics();
    bool ok = true;
    for (int c = 0; c < copies && ok; ++c)
        for (const QPicture& page : pages) {
            if (beforePage) beforePage();
            QPainter* p = device.startPage();
            // A page that cannot start stops that copy and, through ok, every later copy.
            if (!p) {
                ok = false;
                break;
            }
            playPage(*p, page, recorded, target, how);
            device.endPage();
        }
    // endDoc is called even after a failed page, so a started document is always ended.
    return device.endDoc() && ok;
}

} // namespace velt::reports
