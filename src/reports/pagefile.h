#pragma once
// Page files: one recorded page each, written by a preview job and played
// back by the preview, the preview's printing and the PDF export.
//
// Format: Qt's recorded picture (QPicture) saved as it is. It records every
// QPainter call the job makes (text with its font, lines, rectangles, fills,
// images, clipping, save/restore) in the recording printer's pixels, and
// QPainter plays it back onto any device under any scale: the screen, a CUPS
// printer, the PDF writer (where text stays text). The file is private to
// this run, so the format's tie to the Qt version does not matter.
#include "platform/qt/printers.h"

#include <QPicture>

#include <functional>
#include <string>
#include <vector>

class QPainter;

namespace velt::reports {

// ACS_TEMP + chr(127) + n + ".WMF" (the current directory while there is no
// private temporary directory).
std::string pageFileName(int page);

// Writes a page file; a failure throws the VeltError naming the file.
void savePageFile(const QPicture& page, const std::string& file);
// Reads a page file back; a missing or unreadable one throws, naming it.
QPicture loadPageFile(const std::string& file);

// How a recorded page lands on another device.
enum class PagePlacement {
    // The recording printable area stretched onto the target's printable
    // area (printing from the preview on any printer).
    Stretched,
    // At its real size and place on the sheet (the PDF export).
    OnSheet,
};
void playPage(QPainter& p, const QPicture& page, const platform::DeviceMetrics& recorded,
              const platform::DeviceMetrics& target, PagePlacement how);

// Prints the page files on a device as one document: for each copy, for each
// page in order (so copies are collated). beforePage runs before each page.
// False when the device refused the document or failed to print it.
bool printPageFiles(platform::PrinterDevice& device, const std::string& title, const std::string& outputFile,
                    const std::vector<std::string>& files, int copies, const platform::DeviceMetrics& recorded,
                    PagePlacement how, const std::function<void()>& beforePage = {});

} // namespace velt::reports
