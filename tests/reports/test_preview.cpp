// The print preview: its bar, paging, zoom and scrolling, hiding the
// windows under it, and printing from it through the dialog "Stampa".
#include "print_fixture.h"

#include "reports/preview.h"
#include "ui/bar.h"
#include "ui/btnbmp.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QDialog>
#include <QScrollBar>
#include <QWidget>

using namespace velt;
using namespace velt::reports;
using velt::test::numberedPages;
using velt::test::PrintTest;

namespace {

// The text on the page the preview shows.
std::string shownText(TPREVIEW& pv)
{
    auto t = platform::drawnTexts(pv.OMETA->HMETA);
    return t.empty() ? std::string() : t[0].text;
}

class PreviewTest : public PrintTest {
protected:
    // Records `pages` numbered pages in a preview job and runs `steps` in the
    // open preview, which is then closed.
    void preview(int pages, const std::function<void(TPREVIEW&)>& steps, bool noPrint = false,
                 const std::optional<std::string>& printer = std::nullopt)
    {
        TPREVIEW::setShownHook([&](TPREVIEW& pv) {
            steps(pv);
            pv.close();
        });
        struct Unhook {
            ~Unhook() { TPREVIEW::setShownHook(nullptr); }
        } unhook;
        TPRINTER job("Prova", true, noPrint, printer);
        numberedPages(job, pages);
        job.ENDPRINT();
    }
};

std::vector<std::string> barButtons(TPREVIEW& pv)
{
    std::vector<std::string> out;
    for (TBTNBMP* b : pv.bar()->buttons()) out.push_back(b->CRESNAME);
    return out;
}

} // namespace

TEST_F(PreviewTest, AOnePageDocumentDoesNotPageAndTheBarOffersPrintUnlessForbidden)
{
    QWidget owner;
    owner.show();
    QApplication::setActiveWindow(&owner);
    bool ownerVisible = true;
    preview(1, [&](TPREVIEW& pv) {
        ownerVisible = owner.isVisible();
        EXPECT_EQ(pv.counterText(), "Pagina: 1 di 1");
        for (int key : {vk::PageUp, vk::PageDown, vk::Home, vk::End, vk::Up, vk::Down}) pv.CHECKKEY(key, true);
        EXPECT_EQ(pv.NPAGE, 1);
        EXPECT_EQ(shownText(pv), "Pagina 1");
        EXPECT_EQ(barButtons(pv), (std::vector<std::string>{"TOP", "PREVIOUS", "NEXT", "BOTTOM", "ZOOM", "PRINT",
                                                            "SAVEPDF", "SENDMAIL", "EXIT"}));
        EXPECT_EQ(pv.window().CTITLE(), "Prova");
    });
    EXPECT_FALSE(ownerVisible);
    EXPECT_TRUE(owner.isVisible());

    preview(1, [&](TPREVIEW& pv) {
        EXPECT_EQ(barButtons(pv), (std::vector<std::string>{"TOP", "PREVIOUS", "NEXT", "BOTTOM", "ZOOM", "SAVEPDF",
                                                            "SENDMAIL", "EXIT"}));
    }, true);
}

TEST_F(PreviewTest, KeysButtonsWheelAndScrollBarPageThroughTheDocument)
{
    preview(12, [&](TPREVIEW& pv) {
        pv.CHECKKEY(vk::PageDown, true);
        EXPECT_EQ(shownText(pv), "Pagina 2");
        EXPECT_EQ(pv.counterText(), "Pagina: 2 di 12");
        EXPECT_EQ(pv.OVSCROLL->value(), 2);
        pv.clickButton("BOTTOM");
        EXPECT_EQ(shownText(pv), "Pagina 12");
        pv.CHKWHEEL(120); // away from the user: back
        EXPECT_EQ(pv.NPAGE, 11);
        pv.clickButton("TOP");
        EXPECT_EQ(pv.NPAGE, 1);
        pv.CHKSCROLL(QAbstractSlider::SliderPageStepAdd, true);
        EXPECT_EQ(pv.NPAGE, 11);
        pv.CHKSCROLL(QAbstractSlider::SliderPageStepAdd, true); // stops at the last page
        EXPECT_EQ(pv.NPAGE, 12);
        EXPECT_EQ(shownText(pv), "Pagina 12");
        pv.CHKSCROLL(QAbstractSlider::SliderSingleStepSub, true);
        EXPECT_EQ(pv.NPAGE, 11);
        pv.OVSCROLL->triggerAction(QAbstractSlider::SliderPageStepSub); // the bar itself
        EXPECT_EQ(pv.NPAGE, 1);
        EXPECT_EQ(pv.OVSCROLL->value(), 1);
    });
}

TEST_F(PreviewTest, AClickZoomsOnTheSpotAndArrowsMoveByAHundredPixelsWithinThePage)
{
    preview(2, [&](TPREVIEW& pv) {
        TMETAFILE& m = *pv.OMETA;
        const int horz = pv.ODEVICE->NHORZRES(), vert = pv.ODEVICE->NVERTRES();
        ASSERT_EQ(m.NWIDTH, horz);
        // A click near the top-left corner: as centred as the page allows.
        pv.ZOOM(5, 5);
        ASSERT_TRUE(pv.LZOOM);
        EXPECT_EQ(m.NXORIG, 0);
        EXPECT_EQ(m.NYORIG, 0);
        // One screen pixel shows NHORZRES / NMAXWIDTH printer pixels.
        EXPECT_NEAR(double(m.NWIDTH) / m.NPIXELWIDTH, double(horz) / pv.NMAXWIDTH, 0.01);
        EXPECT_TRUE(pv.OHSCROLL->isVisible());
        pv.ZOOM();
        EXPECT_FALSE(pv.LZOOM);
        EXPECT_EQ(m.NWIDTH, horz);

        // A click on the middle of the page centres its middle.
        pv.ZOOM(m.NPIXELHEIGHT / 2, m.NPIXELWIDTH / 2);
        const int maxY = vert - m.NHEIGHT, maxX = horz - m.NWIDTH;
        EXPECT_NEAR(m.NYORIG + m.NHEIGHT / 2.0, vert / 2.0, 3);
        if (maxX > 0) {
            EXPECT_NEAR(m.NXORIG + m.NWIDTH / 2.0, horz / 2.0, 3);
        }
        const int y = m.NYORIG;
        pv.CHECKKEY(vk::Down, true);
        EXPECT_EQ(m.NYORIG, std::min(y + 100, maxY));
        pv.CHECKKEY(vk::End, true); // from the page control: the bottom of the page
        EXPECT_EQ(m.NYORIG, maxY);
        pv.CHECKKEY(vk::Down, true);
        EXPECT_EQ(m.NYORIG, maxY);
        pv.CHECKKEY(vk::Home, true);
        EXPECT_EQ(m.NYORIG, 0);
        EXPECT_EQ(pv.NPAGE, 1);
        pv.CHECKKEY(vk::Down, true);
        pv.CHECKKEY(vk::PageDown, true); // the next page, at its top
        EXPECT_EQ(pv.NPAGE, 2);
        EXPECT_EQ(m.NYORIG, 0);
        EXPECT_EQ(shownText(pv), "Pagina 2");
        pv.CHECKKEY(vk::Left, true);
        EXPECT_GE(m.NXORIG, 0);
        // The view paints the part of the page in view: the page's text is at
        // its top-left, so a view scrolled to the bottom shows white only.
        pv.CHECKKEY(vk::End, true);
        QImage bottom = m.grab();
        EXPECT_EQ(bottom.pixel(bottom.width() / 2, bottom.height() / 2), qRgb(255, 255, 255));
    });
}

TEST_F(PreviewTest, ALandscapePageIsZoomedOnePointFourTimesMore)
{
    for (int orientation : {1, 2}) {
        platform::printerSelection().orientation = orientation;
        preview(1, [&](TPREVIEW& pv) {
            pv.ZOOM();
            const double shown = double(pv.OMETA->NWIDTH) / pv.OMETA->NPIXELWIDTH;
            const double portraitScale = double(pv.ODEVICE->NHORZRES()) / pv.NMAXWIDTH;
            EXPECT_NEAR(shown, orientation == 2 ? portraitScale / 1.4 : portraitScale, 0.01) << orientation;
        });
    }
}

TEST_F(PreviewTest, TwoCopiesOfPagesOneToThreeAreSentCollatedAndStretchedToTheOtherPrinter)
{
    printers->add({.name = "Secondo", .dpi = 200, .marginPx = 10});
    ui.next().click(104).type(105, "1").type(106, "3").type(107, "2").type(101, "S").snapshot().click(201);
    preview(4, [&](TPREVIEW& pv) { EXPECT_TRUE(pv.clickButton("PRINT")); });
    ASSERT_EQ(ui.snapshots().size(), 1u);
    EXPECT_EQ(ui.snapshots()[0].title, "Stampa");
    ASSERT_EQ(printers->documents().size(), 1u);
    const auto& doc = document();
    EXPECT_EQ(doc.printer, "Secondo");
    EXPECT_EQ(doc.title, "Prova");
    ASSERT_EQ(doc.pages.size(), 6u);
    std::vector<std::string> order;
    for (size_t i = 0; i < 6; ++i) order.push_back(texts(0, i).at(0));
    EXPECT_EQ(order, (std::vector<std::string>{"Pagina 1", "Pagina 2", "Pagina 3", "Pagina 1", "Pagina 2",
                                               "Pagina 3"}));
    // Recorded at (100, 100) on the printable area of "Virtuale", printed
    // stretched onto that of "Secondo".
    const QSize recorded = QPageSize(QPageSize::A4).sizePixels(100) - QSize(40, 40);
    auto drawn = platform::drawnTexts(*doc.pages[0]);
    EXPECT_NEAR(drawn[0].x, 100.0 * doc.metrics.horzRes / recorded.width(), 2);
    EXPECT_NEAR(drawn[0].y, 100.0 * doc.metrics.vertRes / recorded.height(), 2);
    EXPECT_GT(doc.metrics.horzRes, 2 * recorded.width());
}

TEST_F(PreviewTest, ARangeBeyondTheLastPageIsRefusedAndCancellingPrintsNothing)
{
    ui.next().click(104).type(105, "3").type(106, "5").click(201).click(202);
    ui.boxes().answer(platform::MsgButton::Ok);
    preview(4, [&](TPREVIEW& pv) { pv.clickButton("PRINT"); });
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "Campo non valido.");
    EXPECT_TRUE(printers->documents().empty());
}

TEST_F(PreviewTest, ADialogUnderThePreviewIsMovedOutOfSightAndItsOwnerHiddenUntilItCloses)
{
    QWidget main;
    main.show();
    QDialog dlg(&main);
    dlg.show();
    const QPoint at = dlg.pos();
    QApplication::setActiveWindow(&dlg);
    bool mainHidden = false, dlgAway = false, dlgVisible = false;
    preview(1, [&](TPREVIEW&) {
        mainHidden = !main.isVisible();
        dlgAway = dlg.pos().x() < -10000;
        dlgVisible = dlg.isVisible(); // a dialog hidden would leave its own event loop
    });
    EXPECT_TRUE(mainHidden);
    EXPECT_TRUE(dlgAway);
    EXPECT_TRUE(dlgVisible);
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(dlg.pos(), at);
}
