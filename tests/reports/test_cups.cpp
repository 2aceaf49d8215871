// A three-page document printed from VELT on a real CUPS queue (cups-pdf,
// set up by scripts/cups.sh) and read back from the PDF the queue wrote.
#include "print_fixture.h"
#include "support/print/cups_queue.h"

#include <filesystem>
#include <unistd.h>

using namespace velt;
using namespace velt::reports;
using velt::test::PrintTest;

TEST_F(PrintTest, AThreePageDocumentPrintedOnACupsQueueComesOutAsThreeA4PagesInOrder)
{
    test::CupsQueue cups;
    if (!cups.available()) GTEST_SKIP() << cups.whyMissing();
    const std::string& queue = cups.name;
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
    // after the job's title.
    const std::string pdf = cups.waitForPdf("Prova_VELT_" + std::to_string(::getpid()) + "_");
    ASSERT_FALSE(pdf.empty()) << "cups-pdf wrote no file into " << cups.out;
    EXPECT_EQ(test::pdfInfo(pdf, "Pages"), "3");
    const std::string size = test::pdfInfo(pdf, "Page size");
    EXPECT_NE(size.find("595"), std::string::npos) << size;
    EXPECT_TRUE(size.find("841") != std::string::npos || size.find("842") != std::string::npos) << size;
    EXPECT_TRUE(test::inOrder(test::pdfText(pdf), {"Prima pagina", "Seconda pagina", "Terza pagina"}))
        << test::pdfText(pdf);
    std::filesystem::remove(pdf);
}
