// Print jobs on the virtual printer: the inert job, pages, drawing in device
// pixels, text alignment and clipping, page files, cancel, the printer
// selection and the setup dialog.
#include "print_fixture.h"

#include "reports/pagefile.h"
#include "reports/preview.h"
#include "reports/progress.h"
#include "reports/textgrid.h"
#include "shell/app/commands.h"
#include "support/shop/shop.h"
#include "support/ui/activation.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>

#include <algorithm>
#include <fstream>

using namespace velt;
using namespace velt::reports;
using velt::test::inked;
using velt::test::numberedPages;
using velt::test::PrintTest;

TEST_F(PrintTest, APrinterThatIsNotInstalledGivesAnInertJobAfterOneMessage)
{
    // The Ok answer is queued before the job is built, because the constructor is where the
    // missing printer is reported; the checks after the block expect exactly one message.
    ui.boxes().answer(platform::MsgButton::Ok);
    {
        // The arguments are the title, the preview flag, the no-print flag and the printer name.
        // "Nessuna" is not a printer the job can find, so the checks that follow show a job with
        // no device context, zero resolutions and no progress dialog.
        TPRINTER job("Prova", false, false, std::string("Nessuna"));
        EXPECT_EQ(job.HDC, nullptr);
        EXPECT_EQ(job.CMODEL, "Nessuna");
        EXPECT_EQ(job.NHORZRES(), 0);
        EXPECT_EQ(job.NLOGPIXELY(), 0);
        EXPECT_EQ(job.ODLG, nullptr);
        // Pages, drawing and ENDPRINT on the inert job must be harmless. They record no page file,
        // send no document and leave no temporary file, as the checks below confirm.
        numberedPages(job, 2);
        job.FILLRECT({0, 0, 10, 10}, {});
        job.ENDPRINT();
        EXPECT_TRUE(job.AMETA.empty());
    }
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "Impossibile trovare la stampante Nessuna.");
    EXPECT_TRUE(printers->documents().empty());
    EXPECT_TRUE(tempFiles().empty());
}

// A report asked for in a dialog starts as that dialog closes, before the
// window manager has handed the activation back (X11): the program's window
// is still the one kept disabled while the job runs.
TEST_F(PrintTest, AJobStartedWhileNoWindowIsActiveDisablesTheProgramsWindow)
{
    QMainWindow main;
    main.show();
    // This is asserted because the whole point is the moment with no active window. If a window
    // stayed active, the job would simply take that one as its owner.
    ASSERT_TRUE(test::leaveNoWindowActive());
    {
        TPRINTER job("Stampa riepilogo scarico");
        // With nothing active, the job still falls back to the main window. It keeps that window
        // disabled while it runs.
        EXPECT_EQ(job.HWND, &main);
        EXPECT_FALSE(main.isEnabled());
        numberedPages(job, 1);
        job.ENDPRINT();
    }
    // The check is made only after the job has gone out of scope.
    EXPECT_TRUE(main.isEnabled());
}

TEST_F(PrintTest, APrintingJobSendsItsPagesAsOneDocumentAndEnablesTheWindowAgain)
{
    QWidget owner;
    owner.show();
    QApplication::setActiveWindow(&owner);
    // The job takes the active window as its owner, so the enabled-state checks below are
    // meaningless unless activation really took effect.
    ASSERT_EQ(QApplication::activeWindow(), &owner);
    {
        TPRINTER job("Listino prezzi");
        // With no printer named, the job uses the current selection, which is the fixture's
        // virtual printer.
        EXPECT_EQ(job.CMODEL, "Virtuale");
        EXPECT_FALSE(owner.isEnabled());
        ASSERT_NE(job.ODLG, nullptr);
        EXPECT_EQ(job.ODLG->dialog->windowTitle(), "Listino prezzi");
        EXPECT_TRUE(job.ODLG->dialog->isVisible());
        // The printable area starts 20 pixels in from the sheet's edge, the same offset the
        // centimetre test subtracts.
        EXPECT_EQ(job.NXOFFSET, 20);
        // A negative size is a character height in points. A positive size asks for a cell height
        // instead (see the bound-font test).
        TFONT f = BINDFONT(job, "Arial", 0, -10);
        job.STARTPAGE();
        // The progress dialog's counter shows the number of the page just started.
        EXPECT_EQ(job.ODLG->counter->text(), "1");
        job.SAY(10, 10, std::string("Tot\x7F") + "ale", f); // the hard line end is not printed
        job.ENDPAGE();
        job.STARTPAGE();
        EXPECT_EQ(job.ODLG->counter->text(), "2");
        job.SAY(10, 10, "Seconda", f);
        job.ENDPAGE();
        // Two pages have ended, so NPAGE already names the page a third STARTPAGE would begin.
        EXPECT_EQ(job.NPAGE, 3);
        job.ENDPRINT();
        EXPECT_TRUE(owner.isEnabled());
        // ENDPRINT both closes the progress dialog, clearing ODLG, and gives the owner back its
        // input.
        EXPECT_EQ(job.ODLG, nullptr);
    }
    ASSERT_EQ(printers->documents().size(), 1u);
    EXPECT_EQ(document().title, "Listino prezzi");
    // ended is set once the document has been closed on the printer, as opposed to left open.
    EXPECT_TRUE(document().ended);
    ASSERT_EQ(document().pages.size(), 2u);
    EXPECT_EQ(texts(0, 0), std::vector<std::string>{"Totale"});
    EXPECT_EQ(texts(0, 1), std::vector<std::string>{"Seconda"});
    // No page file is left on disk once the printing job is over.
    EXPECT_TRUE(tempFiles().empty());
}

TEST_F(PrintTest, BoundFontsTakeTheirPixelHeightFromThePrinter)
{
    // "Fine" prints at 600 dpi against the default 100 dpi. The same point size must therefore
    // take six times the pixels.
    printers->add({.name = "Fine", .dpi = 600});
    TPRINTER coarse("x");
    TPRINTER fine("x", false, false, std::string("Fine"));
    // 10 x 100 / 72 is 13.89 and 10 x 600 / 72 is 83.33, so the pixel height is rounded to the
    // nearest pixel, not truncated.
    EXPECT_EQ(BINDFONT(coarse, "Arial", 0, -10).NHEIGHT, 14); // 10 x 100 / 72
    EXPECT_EQ(BINDFONT(fine, "Arial", 0, -10).NHEIGHT, 83);   // 10 x 600 / 72
    TFONT cell = BINDFONT(fine, "Arial", 0, 10);
    // LCELLHEIGHT records that a positive size was given.
    EXPECT_TRUE(cell.LCELLHEIGHT);
    // A cell height gives smaller characters than the same character height.
    EXPECT_LT(cell.qfont().pixelSize(), 83);
    // Text width scales with resolution by 600 / 100 = 6. The 12-pixel tolerance absorbs
    // glyph-metric rounding at each resolution.
    EXPECT_NEAR(fine.GETTEXTWIDTH("MMMM", BINDFONT(fine, "Arial", 0, -10)),
                6 * coarse.GETTEXTWIDTH("MMMM", BINDFONT(coarse, "Arial", 0, -10)), 12);
}

TEST_F(PrintTest, FillrectPaintsTopToBottomMinusOneAndLeftToRightMinusOne)
{
    {
        TPRINTER job("x");
        job.STARTPAGE();
        // Rectangles are given as top, left, bottom, right. Here that means rows 10 to 29 and
        // columns 20 to 39, because bottom and right are exclusive.
        job.FILLRECT({10, 20, 30, 40}, {});
        job.BOX(50.9, 60, 70, 80); // fractions are truncated
        job.ENDPAGE();
        job.ENDPRINT();
    }
    QImage img = page(0, 0);
    // inked takes the row first, then the column, as inkColumns below also uses it.
    EXPECT_TRUE(inked(img, 10, 20));
    EXPECT_TRUE(inked(img, 29, 39));
    EXPECT_FALSE(inked(img, 9, 20));
    EXPECT_FALSE(inked(img, 10, 19));
    // Column 30 and row 40 are the rectangle's right and bottom edges, and they stay blank.
    EXPECT_FALSE(inked(img, 30, 39));
    EXPECT_FALSE(inked(img, 29, 40));
    // The box: outline on rows 50 and 69, columns 60 and 79, inside untouched.
    EXPECT_TRUE(inked(img, 50, 70));
    EXPECT_TRUE(inked(img, 69, 70));
    EXPECT_TRUE(inked(img, 60, 60));
    EXPECT_TRUE(inked(img, 60, 79));
    EXPECT_FALSE(inked(img, 60, 70));
    EXPECT_FALSE(inked(img, 70, 70));
    EXPECT_FALSE(inked(img, 60, 80));
}

// Columns of the image holding ink between two rows.
static std::pair<int, int> inkColumns(const QImage& img, int top, int bottom)
{
    // Starting first past the last column and last at -1 means a band without ink returns {width,
    // -1}. That fails every GE/LE check on columns instead of passing by accident.
    int first = img.width(), last = -1;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < img.width(); ++x)
            if (inked(img, y, x)) first = std::min(first, x), last = std::max(last, x);
    return {first, last};
}

TEST_F(PrintTest, SayAlignsOnTheColumnOrInItsBoxAndClipsToTheBox)
{
    double width = 0;
    {
        TPRINTER job("x");
        TFONT f = BINDFONT(job, "Arial", 0, -12);
        // The width is measured with the job's own font, so the expected positions use the same
        // metrics as the drawing.
        width = job.GETTEXTWIDTH("123,45", f);
        job.STARTPAGE();
        job.SAY(100, 300, "123,45", f, {.width = 200, .align = 1});   // right end at 500
        job.SAY(200, 300, "123,45", f, {.align = 1});                 // right end at 300
        job.SAY(300, 300, "123,45", f, {.width = 200, .align = 2});   // centred on 400
        // This overlong text sits in a 60-pixel box. Left-aligned here and right-aligned on the
        // next line, both versions must stay within the box, as the ink checks on rows 400 and 500
        // show.
        job.SAY(400, 300, "TESTO MOLTO PIU LUNGO DELLA SUA CASELLA", f, {.width = 60});
        job.SAY(500, 300, "TESTO MOLTO PIU LUNGO DELLA SUA CASELLA", f, {.width = 60, .align = 1});
        job.ENDPAGE();
        job.ENDPRINT();
    }
    auto drawn = platform::drawnTexts(*document().pages[0]);
    // There is one drawn entry per SAY, clipped ones included, so clipping trims the ink and does
    // not drop the call.
    ASSERT_EQ(drawn.size(), 5u);
    EXPECT_NEAR(drawn[0].x, 500 - width, 1.0);
    // The drawn y is the row passed to SAY.
    EXPECT_NEAR(drawn[0].y, 100, 0.5);
    EXPECT_NEAR(drawn[1].x, 300 - width, 1.0);
    EXPECT_NEAR(drawn[2].x, 400 - width / 2, 1.0);

    QImage img = page(0, 0);
    auto right = inkColumns(img, 100, 130);
    // The ink of the right-aligned text ends at column 500, at most 5 pixels short, which allows
    // for the last glyph's side bearing.
    EXPECT_GE(right.second, 495);
    EXPECT_LE(right.second, 500);
    // Clipped: nothing left of column - 3 or right of column + width + 2.
    auto left = inkColumns(img, 400, 430);
    EXPECT_GE(left.first, 297);
    EXPECT_LE(left.second, 361);
    // Ink reaching past column 350 of a box ending at 360 shows the text was cut at the box and
    // not omitted.
    EXPECT_GT(left.second, 350); // the box is filled up to its edge
    auto cut = inkColumns(img, 500, 530);
    // The right-aligned overlong text is held to the same 297-361 band, so it is clipped rather
    // than shifted left out of its box.
    EXPECT_GE(cut.first, 297);
    EXPECT_LE(cut.second, 361);
}

TEST_F(PrintTest, CentimetresCountFromTheSheetsEdge)
{
    TPRINTER job("x");
    double row = 2.54, col = 5.08; // one and two inches
    // CMTR2PIX converts row and col in place, through the references, and also returns them.
    std::vector<double> got = job.CMTR2PIX(row, col);
    // 100 dpi, printable area 20 pixels in; sizes in whole millimetres.
    const double perMmV = double(job.NVERTRES()) / job.NVERTSIZE(), perMmH = double(job.NHORZRES()) / job.NHORZSIZE();
    EXPECT_NEAR(row, 25.4 * perMmV - 20, 1e-9);
    EXPECT_NEAR(col, 50.8 * perMmH - 20, 1e-9);
    EXPECT_EQ(got, (std::vector<double>{row, col}));
    EXPECT_NEAR(row, 80, 1.5);
    EXPECT_NEAR(col, 180, 1.5);
}

TEST_F(PrintTest, PageFilesStayOnDiskUntilThePreviewClosesAndNoneAfter)
{
    std::vector<std::string> during;
    std::string counter;
    // The hook runs once the preview window is shown. It samples the state and closes the preview,
    // so that ENDPRINT can return.
    TPREVIEW::setShownHook([&](TPREVIEW& pv) {
        during = tempFiles();
        counter = pv.counterText();
        pv.close();
    });
    std::vector<std::string> names;
    {
        TPRINTER job("Anteprima", true);
        numberedPages(job, 3);
        // The names are taken while the job is still open.
        names = job.AMETA;
        // One page file exists on disk for each page ended so far.
        EXPECT_EQ(tempFiles().size(), 3u);
        job.ENDPRINT();
        EXPECT_TRUE(job.ended());
    }
    // The hook is set on the class, not on one preview, so it is cleared to keep later tests from
    // running it.
    TPREVIEW::setShownHook(nullptr);
    EXPECT_EQ(names, (std::vector<std::string>{tmp + "\x7F" "1.WMF", tmp + "\x7F" "2.WMF", tmp + "\x7F" "3.WMF"}));
    EXPECT_EQ(during.size(), 3u);
    EXPECT_EQ(counter, "Pagina: 1 di 3");
    EXPECT_TRUE(tempFiles().empty());
    EXPECT_TRUE(printers->documents().empty()); // a preview prints nothing by itself
}

TEST_F(PrintTest, CancelInAPreviewJobShowsOnlyThePagesRecordedUntilThen)
{
    std::string counter;
    std::vector<std::string> firstPage;
    TPREVIEW::setShownHook([&](TPREVIEW& pv) {
        counter = pv.counterText();
        pv.close();
    });
    {
        TPRINTER job("Anteprima", true);
        TFONT f = BINDFONT(job, "Arial", 0, -10);
        for (int i = 1; i <= 5; ++i) {
            job.STARTPAGE();
            job.SAY(100, 100, "Pagina " + std::to_string(i), f);
            job.ENDPAGE();
            // The cancel comes after page 2 has ended. The loop still drives pages 3 to 5, but
            // none of them is recorded.
            if (i == 2) job.ODLG->cancel->click();
        }
        EXPECT_TRUE(job.LCANCEL);
        EXPECT_EQ(job.AMETA.size(), 2u);
        // The first page file is read back before ENDPRINT, because closing the preview removes
        // the files.
        for (const auto& t : platform::drawnTexts(loadPageFile(job.AMETA[0]))) firstPage.push_back(t.text);
        job.ENDPRINT();
    }
    TPREVIEW::setShownHook(nullptr);
    EXPECT_EQ(counter, "Pagina: 1 di 2");
    EXPECT_EQ(firstPage, std::vector<std::string>{"Pagina 1"});
}

TEST_F(PrintTest, CancelInAPrintingJobStillPrintsThePagesSentBefore)
{
    {
        TPRINTER job("x");
        numberedPages(job, 1);
        // The cancel comes after the first page. The two later pages are dropped, yet ENDPRINT
        // still closes the document with the page already sent.
        job.ODLG->cancel->click();
        numberedPages(job, 2);
        job.ENDPRINT();
    }
    ASSERT_EQ(printers->documents().size(), 1u);
    EXPECT_TRUE(document().ended);
    EXPECT_EQ(document().pages.size(), 1u);
}

TEST_F(PrintTest, APreviewJobWithoutPagesOpensNothing)
{
    bool shown = false;
    TPREVIEW::setShownHook([&](TPREVIEW& pv) {
        shown = true;
        pv.close();
    });
    {
        // No STARTPAGE is called, so ENDPRINT has no page to preview and the hook never runs.
        TPRINTER job("x", true);
        job.ENDPRINT();
    }
    TPREVIEW::setShownHook(nullptr);
    EXPECT_FALSE(shown);
}

TEST_F(PrintTest, LandscapeChosenInTheSetupDialogTurnsLaterJobs)
{
    {
        TPRINTER before("x");
        // The starting selection is portrait: fewer pixels across than down.
        EXPECT_LT(before.NHORZRES(), before.NVERTRES());
    }
    // answerSetup scripts the setup dialog. The callback edits the settings and returns whether
    // the user confirmed.
    printers->answerSetup([](platform::PrinterSettings& s) {
        s.orientation = 2;
        return true;
    });
    // PSETUP returns the dialog's result. A confirmed dialog changes the selection that later jobs
    // start from.
    EXPECT_TRUE(TPRINTER::PSETUP());
    TPRINTER after("x");
    EXPECT_GT(after.NHORZRES(), after.NVERTRES());
    // The PDF printer follows the selection too.
    TPRINTER pdf("x", true, false, std::string(platform::kPdfPrinterName));
    EXPECT_GT(pdf.NHORZRES(), pdf.NVERTRES());

    printers->answerSetup([](platform::PrinterSettings& s) {
        s.orientation = 1;
        return false; // cancelled: the selection stays as it is
    });
    EXPECT_FALSE(TPRINTER::PSETUP());
}

TEST_F(PrintTest, TheInstalledPrintersStartWithAnEmptyEntryAndAreSorted)
{
    // The name is installed with trailing spaces and listed trimmed. The PDF printer appears among
    // the others in sorted order.
    printers->add({.name = "Banco  "});
    EXPECT_EQ(TPRINTER::ADEVNAMES(), (std::vector<std::string>{"", "Banco", platform::kPdfPrinterName, "Virtuale"}));
}

TEST_F(PrintTest, ANewJobResetsTheLineAdvanceAndAPageEndTheTextRow)
{
    // The text grid is shared state that outlives jobs, so it is set away from its defaults first.
    textGrid().advance = 3;
    textGrid().row = 120;
    TPRINTER job("x");
    // Building the job resets the advance to 1 but leaves the row alone. Only ENDPAGE sets the row
    // back to 0.
    EXPECT_EQ(textGrid().advance, 1);
    job.STARTPAGE();
    EXPECT_EQ(textGrid().row, 120);
    job.ENDPAGE();
    EXPECT_EQ(textGrid().row, 0);
}

TEST_F(PrintTest, TheTextGridsAlignmentDrawsAtTheCurrentPositionAndMovesIt)
{
    {
        TPRINTER job("x");
        TFONT f = BINDFONT(job, "Arial", 0, -10);
        job.STARTPAGE();
        job.SETPOS(40, 100);
        // With UpdateCP, a SAY without row or column draws at the current position and moves the
        // column past the text it drew.
        job.SETTEXTALIGN(textalign::Left | textalign::UpdateCP);
        job.SAY(std::nullopt, std::nullopt, "uno", f);
        const double after = job.curCol();
        EXPECT_NEAR(after, 100 + job.GETTEXTWIDTH("uno", f), 1e-9);
        job.SAY(std::nullopt, std::nullopt, "due", f);
        // Right alignment with UpdateCP ends "tre" at column 400, so the text starts left of it.
        job.SETPOS(80, 400);
        job.SETTEXTALIGN(textalign::Right | textalign::UpdateCP);
        job.SAY(std::nullopt, std::nullopt, "tre", f);
        job.ENDPAGE();
        job.ENDPRINT();
    }
    auto drawn = platform::drawnTexts(*document().pages[0]);
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_NEAR(drawn[0].x, 100, 0.5);
    EXPECT_NEAR(drawn[0].y, 40, 0.5);
    // "due" is drawn where "uno" ended, which puts it to the right of "uno".
    EXPECT_GT(drawn[1].x, drawn[0].x + 10);
    EXPECT_LT(drawn[2].x, 400);
}

TEST_F(PrintTest, TheMenuItemOpensThePrintSetupOnTheSelection)
{
    // The dialog must open on the current selection. Returning false cancels it, so nothing
    // changes.
    printers->answerSetup([](platform::PrinterSettings& s) {
        EXPECT_EQ(s.printer, "Virtuale");
        return false;
    });
    shell::RUNCOMMAND("STAMPANTE");
    // setupShown counts the times the setup dialog was opened through the scripted printers.
    EXPECT_EQ(printers->setupShown(), 1);
}

TEST_F(PrintTest, APictureIsStretchedIntoItsRectangleWithTransparencyPrintedWhite)
{
    QImage img(4, 2, QImage::Format_ARGB32);
    img.fill(qRgba(0, 0, 255, 255));
    // Row 0 stays opaque blue and row 1 becomes transparent, so the two halves of the stretched
    // picture can be told apart.
    for (int x = 0; x < 4; ++x) img.setPixel(x, 1, qRgba(255, 0, 0, 0)); // fully transparent red
    const std::string file = dir.file("logo.png");
    ASSERT_TRUE(img.save(QString::fromStdString(file)));
    // This file exists but holds text, so it cannot be loaded as a picture.
    std::ofstream(dir.file("rotto.png")) << "not a picture";
    {
        TPRINTER job("x");
        job.STARTPAGE();
        job.FILLRECT({0, 0, 300, 300}, {.NCOLOR = 0x00FF00}); // green under the picture
        // The arguments are row, column, file, width and height. The 2-row picture is stretched
        // over 40 rows, 20 per source row. Rows 100 to 119 come out blue and rows 120 to 139 come
        // from the transparent row.
        job.SAYIMAGE(100, 100, file, 80, 40);
        job.SAYBITMAP(200, 100, dir.file("manca.png"), 80, 40);
        job.SAYIMAGE(200, 200, dir.file("rotto.png"), 80, 40);
        job.ENDPAGE();
        job.ENDPRINT();
    }
    QImage page0 = page(0, 0);
    // QImage::pixel takes the column first, unlike inked.
    EXPECT_EQ(page0.pixel(140, 105), qRgb(0, 0, 255));   // top half of the rectangle: blue
    EXPECT_EQ(page0.pixel(140, 135), qRgb(255, 255, 255)); // bottom half: white, not green
    EXPECT_EQ(page0.pixel(140, 145), qRgb(0, 255, 0));   // outside: untouched
    EXPECT_EQ(page0.pixel(140, 220), qRgb(0, 255, 0));   // missing and unreadable files: nothing
    EXPECT_EQ(page0.pixel(240, 220), qRgb(0, 255, 0));
    // Missing or unreadable pictures are skipped silently: no message box is raised.
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(PrintTest, PrintingStraightOnThePdfPrinterAsksForTheFile)
{
    const std::string file = dir.file("stampa.pdf");
    // The file dialog's answer lacks the extension. The job adds ".pdf", and the check below looks
    // for stampa.pdf.
    ui.services().files().answer(dir.file("stampa"));
    {
        TPRINTER job("Stampa diretta", false, false, std::string(platform::kPdfPrinterName));
        numberedPages(job, 2);
        job.ENDPRINT();
    }
    ASSERT_EQ(ui.services().files().shown().size(), 1u);
    // The name proposed in the dialog is the job's title plus ".pdf".
    EXPECT_EQ(ui.services().files().shown()[0].proposedName, "Stampa diretta.pdf");
    EXPECT_TRUE(platform::fs::isRegularFile(file));
    // The directory now holds the PDF alongside the fixture's tmp directory.
    EXPECT_GT(platform::fs::listDirectory(dir.path()).size(), 1u);

    // No file chosen: nothing is printed and nothing goes wrong.
    ui.services().files().answer(std::nullopt);
    {
        TPRINTER job("Niente", false, false, std::string(platform::kPdfPrinterName));
        // With no file chosen, the job starts out cancelled. Its pages are therefore dropped.
        EXPECT_TRUE(job.LCANCEL);
        numberedPages(job, 2);
        job.ENDPRINT();
    }
    // Only the first job's PDF and tmp remain, so the cancelled job wrote nothing.
    EXPECT_EQ(platform::fs::listDirectory(dir.path()), (std::vector<std::string>{"stampa.pdf", "tmp"}));
}

TEST_F(PrintTest, TheEndOfAJobGoesBackToTheRecordTheTableStoodOn)
{
    test::makeShopTables({"FORNITOR"});
    test::addNames("FORNITOR", {"Alfa", "Beta", "Gamma"});
    data::DBOPEN(true, "FORNITOR");
    data::DBGOTO(2);
    {
        TPRINTER job("x");
        // The job notes the record the current table stood on when it was built.
        EXPECT_EQ(job.NREC, 2u);
        data::DBGOTO(3); // the printing code walks the table
        job.ENDPRINT();
    }
    // Once the job is over, the table is back on the noted record, even though it was moved during
    // the job.
    EXPECT_EQ(data::RECNO(), 2u);
    data::DBCLOSE();
}
