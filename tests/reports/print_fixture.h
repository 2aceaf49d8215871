#pragma once
// Print jobs under test: a data directory as the working directory with a
// private temporary directory inside it, the scripted dialogs and services,
// and a scripted printer service with the virtual printer "Virtuale"
// (100 dpi, A4, printable area 20 pixels in from each edge) as the default.
#include "data/tables.h"
#include "platform/fs.h"
#include "platform/qt/printers.h"
#include "reports/printer.h"
#include "support/tempdir.h"
#include "support/ui/dialog_script.h"

#include <QImage>
#include <QPicture>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace velt::test {

class PrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        uiApp();
        auto p = std::make_unique<platform::ScriptedPrinters>();
        printers = p.get();
        printers->add({});
        previous_ = platform::setPrinters(std::move(p));
        tmp = dir.path() + "/tmp/";
        platform::fs::makeDirectory(tmp);
        data::setPrivateTempDir(tmp);
    }
    void TearDown() override
    {
        data::setPrivateTempDir("");
        platform::setPrinters(std::move(previous_));
    }

    // Files now in the private temporary directory.
    std::vector<std::string> tempFiles() const { return platform::fs::listDirectory(tmp); }

    const platform::RecordedDocument& document(size_t i = 0) const { return *printers->documents().at(i); }
    QImage page(size_t doc, size_t n) const
    {
        const auto& d = document(doc);
        return platform::renderPage(*d.pages.at(n), d.metrics);
    }
    std::vector<std::string> texts(size_t doc, size_t n) const
    {
        std::vector<std::string> out;
        for (const auto& t : platform::drawnTexts(*document(doc).pages.at(n))) out.push_back(t.text);
        return out;
    }

    TempDataDir dir;
    UiScript ui;
    platform::ScriptedPrinters* printers = nullptr;
    std::string tmp;

private:
    std::unique_ptr<platform::Printers> previous_;
};

// True when the pixel is not white.
inline bool inked(const QImage& img, int row, int col) { return img.pixel(col, row) != qRgb(255, 255, 255); }

// Prints pages with "Pagina 1", "Pagina 2" ... on them.
inline void numberedPages(reports::TPRINTER& job, int pages)
{
    TFONT f = reports::BINDFONT(job, "Arial", 0, -10);
    for (int i = 1; i <= pages; ++i) {
        job.STARTPAGE();
        job.SAY(100, 100, "Pagina " + std::to_string(i), f);
        job.ENDPAGE();
    }
}

} // namespace velt::test
