// A three-page document printed from VELT on a real CUPS queue (cups-pdf,
// set up by scripts/cups.sh) and read back from the PDF the queue wrote.
#include "pdf_tools.h"
#include "print_fixture.h"

#include <QPrinterInfo>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>
#include <unistd.h>

using namespace velt;
using namespace velt::reports;
using velt::test::PrintTest;

namespace {

std::string env(const char* name, const char* fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

// Where cups-pdf writes: the "Out" directory of its configuration when it
// names one plainly, else the one scripts/cups.sh sets.
std::string cupsPdfOut()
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

std::set<std::string> pdfsIn(const std::string& dir)
{
    std::set<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.path().extension() == ".pdf") out.insert(e.path().string());
    return out;
}

} // namespace

TEST_F(PrintTest, AThreePageDocumentPrintedOnACupsQueueComesOutAsThreeA4PagesInOrder)
{
    const std::string queue = env("VELT_CUPS_QUEUE", "VELT_TEST_PDF");
    const std::string out = cupsPdfOut();
    auto previous = platform::setPrinters(std::make_unique<platform::QtPrinters>());
    struct Restore {
        std::unique_ptr<platform::Printers>& p;
        ~Restore() { platform::setPrinters(std::move(p)); }
    } restore{previous};
    if (!QPrinterInfo::availablePrinterNames().contains(QString::fromStdString(queue)))
        GTEST_SKIP() << "no CUPS queue " << queue
                     << ": no cupsd could be started here (scripts/cups.sh starts it and adds the queue)";

    const std::set<std::string> before = pdfsIn(out);
    const std::string title = "Prova VELT " + std::to_string(::getpid());
    {
        TPRINTER job(title, false, false, queue);
        ASSERT_NE(job.HDC, nullptr);
        EXPECT_LT(job.NHORZRES(), job.NVERTRES());
        TFONT f = BINDFONT(job, "Arial", 0, -14);
        for (const char* text : {"Prima pagina", "Seconda pagina", "Terza pagina"}) {
            job.STARTPAGE();
            job.SAY(job.NVERTRES() / 10.0, job.NHORZRES() / 10.0, text, f);
            job.FILLRECT({job.NVERTRES() / 5.0, job.NHORZRES() / 10.0, job.NVERTRES() / 4.0, job.NHORZRES() / 2.0}, {});
            job.ENDPAGE();
        }
        job.ENDPRINT();
    }

    // cups-pdf writes the file a moment after the job was queued, named
    // after the job's title (blanks become "_"); other test runs may print
    // on the same queue at the same time.
    const std::string mine = "Prova_VELT_" + std::to_string(::getpid()) + "_";
    std::string pdf;
    for (int i = 0; i < 600 && pdf.empty(); ++i) {
        for (const auto& f : pdfsIn(out))
            if (!before.count(f) && std::filesystem::path(f).filename().string().rfind(mine, 0) == 0 &&
                !test::pdfInfo(f, "Pages").empty())
                pdf = f;
        if (pdf.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_FALSE(pdf.empty()) << "cups-pdf wrote no file into " << out;
    EXPECT_EQ(test::pdfInfo(pdf, "Pages"), "3");
    const std::string size = test::pdfInfo(pdf, "Page size");
    EXPECT_NE(size.find("595"), std::string::npos) << size;
    EXPECT_TRUE(size.find("841") != std::string::npos || size.find("842") != std::string::npos) << size;
    EXPECT_TRUE(test::inOrder(test::pdfText(pdf), {"Prima pagina", "Seconda pagina", "Terza pagina"}))
        << test::pdfText(pdf);
    std::filesystem::remove(pdf);
}
