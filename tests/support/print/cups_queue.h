#pragma once
// The real CUPS queue the printing tests print on: a cups-pdf queue that
// scripts/cups.sh starts the scheduler for and adds, writing every job as a
// PDF file into one directory. Where no scheduler could be started the
// queue is missing and the tests skip, saying so.
//
//   CupsQueue q;                         // the program prints through CUPS
//   if (!q.available()) GTEST_SKIP() << q.whyMissing();
//   ... print on q.name ...
//   std::string pdf = q.waitForPdf("Codici_a_barre", [](auto& f) { ... });
#include "platform/qt/printers.h"
#include "support/print/pdf_tools.h"

#include <QPrinterInfo>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>

namespace velt::test {

class CupsQueue {
public:
    // Installs the system's printer service while the object lives and
    // notes the files already in the output directory.
    CupsQueue() : name(env("VELT_CUPS_QUEUE", "VELT_TEST_PDF")), out(outputDirectory())
    {
        previous_ = platform::setPrinters(std::make_unique<platform::QtPrinters>());
        platform::resetPrinterSelection();
        before_ = pdfsIn(out);
    }
    ~CupsQueue()
    {
        platform::setPrinters(std::move(previous_));
        platform::resetPrinterSelection();
    }
    CupsQueue(const CupsQueue&) = delete;
    CupsQueue& operator=(const CupsQueue&) = delete;

    bool available() const { return QPrinterInfo::availablePrinterNames().contains(QString::fromStdString(name)); }
    std::string whyMissing() const
    {
        return "no CUPS queue " + name + ": no cupsd could be started here (scripts/cups.sh starts it and adds the queue)";
    }

    // The PDF cups-pdf wrote for a job: a new file whose name starts with
    // `prefix` (the job's title, blanks as "_"), complete, and for which
    // `mine` holds (other test runs may print on the same queue at the same
    // time). Empty after a minute without one.
    std::string waitForPdf(const std::string& prefix, const std::function<bool(const std::string&)>& mine = {}) const
    {
        for (int i = 0; i < 600; ++i) {
            for (const auto& f : pdfsIn(out))
                if (!before_.count(f) && std::filesystem::path(f).filename().string().rfind(prefix, 0) == 0 &&
                    !pdfInfo(f, "Pages").empty() && (!mine || mine(f)))
                    return f;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return {};
    }

    const std::string name;
    const std::string out;

private:
    static std::string env(const char* name, const char* fallback)
    {
        const char* v = std::getenv(name);
        return v && *v ? v : fallback;
    }
    // The "Out" directory of cups-pdf's configuration when it names one
    // plainly, else the one scripts/cups.sh sets.
    static std::string outputDirectory()
    {
        std::ifstream conf("/etc/cups/cups-pdf.conf");
        std::string line;
        while (std::getline(conf, line))
            if (line.rfind("Out ", 0) == 0) {
                std::string dir = line.substr(4);
                while (!dir.empty() && (dir.back() == ' ' || dir.back() == '\r')) dir.pop_back();
                if (!dir.empty() && dir[0] == '/' && dir.find('$') == std::string::npos) return dir;
            }
        return env("VELT_CUPS_OUT", "/var/spool/cups-pdf/VELT");
    }
    static std::set<std::string> pdfsIn(const std::string& dir)
    {
        std::set<std::string> files;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(dir, ec))
            if (e.path().extension() == ".pdf") files.insert(e.path().string());
        return files;
    }

    std::unique_ptr<platform::Printers> previous_;
    std::set<std::string> before_;
};

} // namespace velt::test
