// SAVEPDF: the recorded pages written into a PDF file on the built-in PDF
// printer, then opened or mailed.
#include "reports/pdf.h"

#include "data/tables.h"
#include "platform/file.h"
#include "platform/filedialogs.h"
#include "platform/fs.h"
#include "platform/marker.h"
#include "platform/shellopen.h"
#include "reports/pagefile.h"
#include "reports/printer.h"
#include "reports/tmail.h"
#include "ui/popmsg.h"
#include "util/errors.h"
#include "util/strfmt.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>

namespace velt::reports {

namespace {

std::string upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

// A document name as a file name: no directory separators.
std::string fileSafe(std::string name)
{
    std::replace(name.begin(), name.end(), '/', '-');
    return name.empty() ? std::string("documento") : name;
}

// Waits until the file can be opened for reading with sharing denied,
// keeping the windows alive; false after kPdfWaitMs.
bool waitReadable(const std::string& file)
{
    QElapsedTimer t;
    t.start();
    for (;;) {
        try {
            platform::File f = platform::File::open(file, platform::Access::Read, platform::Share::Exclusive);
            f.close();
            return true;
        } catch (const VeltError&) {
        }
        if (t.elapsed() >= kPdfWaitMs) return false;
        if (QCoreApplication::instance()) QCoreApplication::processEvents();
        QThread::msleep(50);
    }
}

} // namespace

std::string withPdfExtension(const std::string& name)
{
    return upper(CFILEEXT(platform::fs::lastComponent(name))) == "PDF" ? name : name + ".pdf";
}

std::optional<std::string> askPdfFile(const std::string& document)
{
    platform::FileDialogRequest r;
    r.save = true;
    r.title = "Salva in";
    r.startDir = platform::fs::currentDirectory();
    r.proposedName = fileSafe(document) + ".pdf";
    r.filters = {{"File PDF (*.pdf)", {"*.pdf"}}};
    std::optional<std::string> chosen = platform::fileDialogs().choose(r);
    if (!chosen || chosen->empty()) return std::nullopt;
    // The extension first, so the question is asked about the file that
    // would really be replaced.
    std::string file = withPdfExtension(*chosen);
    if (platform::fs::exists(file) &&
        !POPMSG("Il file " + file + " già esiste. Lo sovrascrivo?", 2).logical())
        return std::nullopt;
    return file;
}

void TPRINTER::SAVEPDF(const std::optional<std::string>& fileArg, bool fromPreview, std::optional<bool> mail)
{
    if (!HDC) return;
    if (!fromPreview) {
        CLOSEWND();
        LPREVIEW = false;
    }
    // A page still being recorded belongs to the document.
    if (HDCOUT && !docStarted_) ENDPAGE();
    if (AMETA.empty()) return;
    const bool mailing = mail.value_or(false);
    std::string file;
    if (fileArg) {
        file = *fileArg;
    } else {
        const auto names = ADEVNAMES();
        if (std::find(names.begin(), names.end(), platform::kPdfPrinterName) == names.end()) {
            POPMSG(std::string("Stampante ") + platform::kPdfPrinterName + " non disponibile.", 1);
            return;
        }
        if (!mailing) {
            std::optional<std::string> chosen = askPdfFile(CDOCUMENT);
            if (!chosen) return;
            file = *chosen;
        } else {
            std::string dir = data::privateTempDir();
            if (dir.empty()) dir = platform::fs::currentDirectory() + "/";
            file = dir + fileSafe(CDOCUMENT) + ".pdf";
        }
    }

    POPMSG("Generazione PDF in corso...");
    bool written = false;
    {
        std::unique_ptr<platform::PrinterDevice> pdf =
            platform::printers().open(platform::kPdfPrinterName, platform::printerSelection());
        if (pdf)
            written = printPageFiles(*pdf, CDOCUMENT, file, AMETA, 1, HDC->metrics(), PagePlacement::OnSheet);
    }
    written = written && waitReadable(file);
    POPMSG();
    if (!written) {
        POPMSG("Impossibile creare il file " + file + ".", 1);
        return;
    }

    if (mailing) {
        // The file stays in the private temporary directory, which the exit
        // routine removes: a mail program may read the attachment only when
        // the message is sent.
        if (!platform::isSharedInstall()) {
            TMAIL m({.files = {{file, platform::fs::lastComponent(file)}}});
            m.ACTIVATE();
            m.END();
        } else {
            platform::shell().start({"thunderbird", "-compose", "attachment='" + file + "'"});
        }
    } else if (mail.has_value()) {
        platform::shell().open(file);
    }
}

} // namespace velt::reports
