// PDF export on the built-in PDF printer, read back with poppler's tools, the
// file name rules and the overwrite question, and mail.
#include "support/print/pdf_tools.h"
#include "print_fixture.h"

#include "platform/marker.h"
#include "reports/pdf.h"
#include "reports/preview.h"
#include "shell/app/tempdir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace velt;
using namespace velt::reports;
using velt::test::numberedPages;
using velt::test::PrintTest;

namespace {

// Reads the whole file in binary mode, so the test can compare bytes with what it wrote.
std::string contents(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class PdfTest : public PrintTest {
protected:
    // A preview of `pages` numbered pages whose bar button `button` is
    // pressed before the preview closes.
    void fromPreview(int pages, const std::string& button)
    {
        // The hook runs when ENDPRINT shows the preview. It holds `button` by reference, which is
        // fine only while this call is running.
        TPREVIEW::setShownHook([&](TPREVIEW& pv) {
            EXPECT_TRUE(pv.clickButton(button));
            pv.close();
        });
        // The guard clears the hook on every way out of this function, so no later preview runs a
        // hook that points at a dead `button`.
        struct Unhook {
            ~Unhook() { TPREVIEW::setShownHook(nullptr); }
        } unhook;
        // Preview mode. The title "Prova" is what later turns into the proposed name and the
        // mailed file "Prova.pdf".
        TPRINTER job("Prova", true);
        numberedPages(job, pages);
        job.ENDPRINT();
    }
};

} // namespace

TEST_F(PdfTest, AMultiPageDocumentGivesAPdfWithTheSamePagesInOrder)
{
    // SAVEPDF is called before ENDPRINT. It writes the pages printed so far and switches preview
    // off.
    const std::string file = dir.file("listino.pdf");
    {
        TPRINTER job("Listino", true);
        numberedPages(job, 4);
        job.SAVEPDF(file);
        EXPECT_FALSE(job.LPREVIEW); // ENDPRINT now ends the job
        job.ENDPRINT();
        EXPECT_TRUE(job.ended());
    }
    EXPECT_EQ(test::pdfInfo(file, "Pages"), "4");
    EXPECT_NE(test::pdfInfo(file, "Page size").find("(A4)"), std::string::npos) << test::pdfInfo(file, "Page size");
    EXPECT_TRUE(test::inOrder(test::pdfText(file), {"Pagina 1", "Pagina 2", "Pagina 3", "Pagina 4"}))
        << test::pdfText(file);
    // Nothing is left in the private temporary directory.
    EXPECT_TRUE(tempFiles().empty());
    EXPECT_TRUE(ui.services().shell().opened().empty()); // no mail flag given: not opened
}

TEST_F(PdfTest, SavingFromThePreviewAsksForTheFileAddsTheExtensionAndOpensIt)
{
    // The path is given without an extension, so ".pdf" has to be added before saving and opening.
    ui.services().files().answer(dir.file("conto"));
    fromPreview(2, "SAVEPDF");
    ASSERT_EQ(ui.services().files().shown().size(), 1u);
    const auto& r = ui.services().files().shown()[0];
    EXPECT_TRUE(r.save);
    EXPECT_EQ(r.title, "Salva in");
    EXPECT_EQ(r.proposedName, "Prova.pdf");
    ASSERT_EQ(r.filters.size(), 1u);
    EXPECT_EQ(r.filters[0].name, "File PDF (*.pdf)");
    EXPECT_EQ(r.filters[0].patterns, std::vector<std::string>{"*.pdf"});
    EXPECT_EQ(test::pdfInfo(dir.file("conto.pdf"), "Pages"), "2");
    EXPECT_EQ(ui.services().shell().opened(), std::vector<std::string>{dir.file("conto.pdf")});
    EXPECT_TRUE(ui.messages().empty());
}

TEST(PdfName, PdfIsAddedUnlessTheExtensionIsPdfInAnyCase)
{
    // The extension is compared without regard to case, and only the last name in the path counts:
    // ".pdf" in a directory name does not.
    const std::pair<const char*, const char*> cases[] = {
        {"conto", "conto.pdf"},
        {"conto.pdf", "conto.pdf"},
        {"conto.PdF", "conto.PdF"},
        {"conto.txt", "conto.txt.pdf"},
        {"/srv/a.pdf/conto", "/srv/a.pdf/conto.pdf"},
    };
    for (const auto& [typed, saved] : cases) EXPECT_EQ(withPdfExtension(typed), saved) << typed;
}

TEST_F(PdfTest, RefusingTheOverwriteLeavesTheFileUntouched)
{
    const std::string old = dir.file("vecchio.pdf");
    // A file that is not a PDF, so any overwrite would show in its contents.
    std::ofstream(old) << "contenuto";
    // Typed without extension: the question is about the file that would be
    // replaced, the one with ".pdf".
    ui.services().files().answer(dir.file("vecchio"));
    // Cancel on the overwrite question: the file keeps its old contents and nothing is opened.
    ui.boxes().answer(platform::MsgButton::Cancel);
    fromPreview(1, "SAVEPDF");
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "Il file " + old + " già esiste. Lo sovrascrivo?");
    EXPECT_EQ(contents(old), "contenuto");
    EXPECT_TRUE(ui.services().shell().opened().empty());

    // Now the name is typed with its extension and the answer is Ok, so the old file is replaced
    // by a 3-page PDF.
    ui.services().files().answer(old);
    ui.boxes().answer(platform::MsgButton::Ok);
    fromPreview(3, "SAVEPDF");
    EXPECT_EQ(test::pdfInfo(old, "Pages"), "3");
}

TEST_F(PdfTest, ACancelledSaveDialogWritesNothing)
{
    ui.services().files().answer(std::nullopt);
    fromPreview(1, "SAVEPDF");
    // Only the fixture's own "tmp" directory is left.
    EXPECT_TRUE(platform::fs::listDirectory(dir.path()) == std::vector<std::string>{"tmp"});
}

TEST_F(PdfTest, MailingHandsThePdfOverAndLeavesNoneBehindAfterExit)
{
    test::TempDataDir temp(false);
    ::setenv("TEMP", temp.path().c_str(), 1);
    // The marker file is never created, so this is not a shared installation and the mail goes
    // through the shell's mail service.
    platform::setSharedInstallMarker(dir.file("NO_MARKER"));
    shell::USER();
    const std::string pdf = shell::ACS_TEMP() + "Prova.pdf";

    fromPreview(2, "SENDMAIL");
    ASSERT_EQ(ui.services().shell().mails().size(), 1u);
    const auto& m = ui.services().shell().mails()[0];
    EXPECT_EQ(m.attachments, std::vector<std::string>{pdf});
    EXPECT_TRUE(m.recipients.empty());
    EXPECT_TRUE(m.subject.empty());
    // Kept for a mail program that reads the attachment only when sending.
    EXPECT_EQ(test::pdfInfo(pdf, "Pages"), "2");
    EXPECT_TRUE(ui.services().files().shown().empty());

    // A shared installation composes with Thunderbird.
    platform::setSharedInstallMarker(dir.file("VELT.CFG"));
    std::ofstream(dir.file("VELT.CFG")) << "";
    fromPreview(1, "SENDMAIL");
    ASSERT_EQ(ui.services().shell().started().size(), 1u);
    EXPECT_EQ(ui.services().shell().started()[0],
              (std::vector<std::string>{"thunderbird", "-compose", "attachment='" + pdf + "'"}));
    EXPECT_EQ(ui.services().shell().mails().size(), 1u);
    platform::setSharedInstallMarker(dir.file("NO_MARKER"));

    // Removing the private directory deletes the kept attachment and leaves TEMP empty.
    shell::removePrivateDirectory();
    EXPECT_FALSE(platform::fs::exists(pdf));
    EXPECT_TRUE(platform::fs::listDirectory(temp.path()).empty());
    ::unsetenv("TEMP");
    platform::setSharedInstallMarker("");
}

TEST_F(PdfTest, APdfThatCannotBeWrittenSaysSoNamingTheFile)
{
    // The directory "manca" is never created, so the file cannot be written.
    const std::string file = dir.file("manca/conto.pdf");
    // Answers the error box.
    ui.boxes().answer(platform::MsgButton::Ok);
    {
        TPRINTER job("Prova", true);
        numberedPages(job, 1);
        job.SAVEPDF(file, false, false);
        job.ENDPRINT();
    }
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "Impossibile creare il file " + file + ".");
    EXPECT_TRUE(ui.services().shell().opened().empty());
    // The failed write leaves no temporary file behind either.
    EXPECT_TRUE(tempFiles().empty());
}
