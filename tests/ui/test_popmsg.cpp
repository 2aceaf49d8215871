// POPMSG: message-box kinds and results, the ";" and O2A text rules, the
// beep, the wait box (text rules, geometry, close refusal, the disabled
// window), the print box counter, and one real QMessageBox driven offscreen.
#include "platform/qt/qtmsgboxes.h"
#include "platform/scripted.h"
#include "platform/typeahead.h"
#include "support/ui/activation.h"
#include "ui/font.h"
#include "ui/popmsg.h"
#include "ui/waitbox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

using namespace velt;
using platform::MsgButton;

namespace {
// Creates one QApplication for the whole test program on first use and never deletes it; argc and
// argv are static because QApplication keeps referring to them for as long as it lives.
QApplication& app()
{
    static int argc = 1;
    static char name[] = "test_popmsg";
    static char* argv[] = {name, nullptr};
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

// Each test starts with the application up, and TearDown calls POPMSG() with no arguments, which
// closes any open wait box, so a box left by one test cannot change what the next one sees.
class PopMsg : public ::testing::Test {
protected:
    void SetUp() override { app(); }
    void TearDown() override { POPMSG(); }
    // Tests queue answers on s.boxes() before a message box appears, then read back the boxes
    // shown and, through s.tones(), the tones played.
    platform::ScriptedServices s;
};

// The font the geometry tests measure text with, Segoe UI at 15 pixels; their expected sizes come
// from these metrics, so they assume the wait box lays out its label in the same font.
QFont boxFont()
{
    QFont f("Segoe UI");
    f.setPixelSize(15);
    return f;
}

// Narrows a Qt string so EXPECT_EQ can compare it with a plain literal.
std::string str(const QString& s) { return s.toStdString(); }
} // namespace

TEST_F(PopMsg, KindsGiveTheirResults)
{
    // Press answers with the row's button, Enter with the box's initial button, Esc with its
    // escape button.
    enum How { Press, Enter, Esc };
    struct Row {
        int kind;
        How how;
        MsgButton b;
        Value result;
    };
    // Results by kind as the rows fix them: kind 1 gives nil; kinds 2 and 6 give true for OK and
    // false for Cancel or Esc; kind 3 gives 6 for Yes, 7 for No and 2 for Esc or a closed box;
    // kind 4 has Yes as its initial button and kind 5 has No, so Enter gives true and false
    // respectively.
    const Row rows[] = {
        {1, Press, MsgButton::Ok, Value()},
        {2, Press, MsgButton::Ok, true},     {2, Press, MsgButton::Cancel, false}, {2, Esc, {}, false},
        {3, Press, MsgButton::Yes, 6},       {3, Press, MsgButton::No, 7},         {3, Esc, {}, 2},
        {3, Press, MsgButton::Closed, 2},    {3, Enter, {}, 6},
        {4, Press, MsgButton::Yes, true},    {4, Enter, {}, true},                 {4, Press, MsgButton::No, false},
        {5, Enter, {}, false},               {5, Press, MsgButton::Yes, true},
        {6, Press, MsgButton::Ok, true},     {6, Esc, {}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "kind " << r.kind << " how " << r.how);
        // Exactly one answer is queued per row; pending() being zero afterwards proves POPMSG
        // showed one box and used that answer.
        if (r.how == Press) s.boxes().answer(r.b);
        else if (r.how == Enter) s.boxes().answerInitial();
        else s.boxes().answerEscape();
        EXPECT_EQ(POPMSG("domanda", r.kind), r.result);
        EXPECT_EQ(s.boxes().pending(), 0u);
    }
}

TEST_F(PopMsg, TextTitleAndBeep)
{
    s.boxes().answer(MsgButton::Ok);
    // Each ";" becomes a line break and, with no title given, the box is titled "Attenzione".
    POPMSG("A;B", 1);
    ASSERT_EQ(s.boxes().shown().size(), 1u);
    EXPECT_EQ(s.boxes().shown()[0].text, "A\nB");
    EXPECT_EQ(s.boxes().shown()[0].title, "Attenzione");
    EXPECT_TRUE(s.tones().calls().empty()); // kind 1: no beep

    s.boxes().answer(MsgButton::Ok);
    // A doubled ";" leaves an empty line, and the last byte is expected to come out as "è" after
    // the O2A conversion.
    POPMSG("La manutenzione potrebbe;richiedere del tempo.;;Confermi? \x8A", 2, "Manutenzione");
    EXPECT_EQ(s.boxes().shown()[1].text, "La manutenzione potrebbe\nrichiedere del tempo.\n\nConfermi? è");
    EXPECT_EQ(s.boxes().shown()[1].title, "Manutenzione");
    // Kind 2, unlike kind 1, plays exactly one tone, with the arguments 880 and 55.
    EXPECT_EQ(s.tones().calls(), (std::vector<platform::ToneCall>{{880, 55}}));
}

TEST_F(PopMsg, UnknownKindsShowNothingAndBeepAboveOne)
{
    // Kind 0 shows no box and returns nil without a sound; kind 9 also shows none and returns nil
    // but still beeps, as every kind above one does.
    EXPECT_TRUE(POPMSG("x", 0).isNil());
    EXPECT_TRUE(s.tones().calls().empty());
    EXPECT_TRUE(POPMSG("x", 9).isNil());
    EXPECT_EQ(s.tones().calls().size(), 1u);
    EXPECT_TRUE(s.boxes().shown().empty());
}

TEST_F(PopMsg, WaitBoxKeepsItsTextUnlessReplaced)
{
    // With no wait box open, CURMSG reads as false.
    EXPECT_FALSE(CURMSG());
    // Text with no kind opens the wait box, titled "Attendere" by default.
    POPMSG("Elaborazione in corso...");
    ASSERT_TRUE(waitBox());
    EXPECT_EQ(str(waitBox()->ODLG()->windowTitle()), "Attendere");
    // Without update, a new text leaves the open box's text as it was.
    POPMSG("Altro testo");
    EXPECT_EQ(CURMSG(), "Elaborazione in corso...");
    POPMSG(PopMsgArgs{.text = "Compressione;in corso...", .update = true});
    // CURMSG keeps the raw text with its ";" while the label shows it split into lines.
    EXPECT_EQ(CURMSG(), "Compressione;in corso...");
    EXPECT_EQ(str(waitBox()->label()->text()), "Compressione\nin corso...");
    // PopMsgArgs{} carries no text, no print and no page request, and that combination closes the
    // box.
    POPMSG(PopMsgArgs{}); // no text, no print, no page: closes
    EXPECT_FALSE(CURMSG());
    EXPECT_FALSE(waitBox());
}

TEST_F(PopMsg, QuestionClosesTheWaitBoxForGood)
{
    // An explicit title replaces the default "Attendere".
    POPMSG(PopMsgArgs{.text = "Spegnere tutti i terminali...", .title = "Attenzione"});
    EXPECT_EQ(str(waitBox()->ODLG()->windowTitle()), "Attenzione");
    s.boxes().answer(MsgButton::Ok);
    // Asking a question closes the wait box instead of showing the question over it; a later text
    // opens a fresh box.
    POPMSG("Confermi?", 2);
    EXPECT_FALSE(waitBox());
    POPMSG("Verifica archivi in corso...");
    EXPECT_EQ(CURMSG(), "Verifica archivi in corso...");
    // any kind closes it, even one that shows nothing
    POPMSG("x", 0);
    EXPECT_FALSE(waitBox());
}

// Worked sizes: the width is the widest line W plus 110, the height is the line count plus 5,
// times the font height h, and the label sits at (65, 25), W + 20 wide and h per line. With h =
// 18, the two-line box is 7 × 18 = 126 high.
TEST_F(PopMsg, PlainBoxGeometry)
{
    QFontMetrics fm(boxFont());
    const int h = fm.height();
    const int W = std::max(fm.horizontalAdvance("Uno"), fm.horizontalAdvance("Due righe"));

    POPMSG("Uno;Due righe");
    QDialog* d = waitBox()->ODLG();
    EXPECT_EQ(d->size(), QSize(W + 110, (2 + 5) * h));
    EXPECT_EQ(waitBox()->label()->geometry(), QRect(65, 25, W + 20, 2 * h));
    EXPECT_FALSE(waitBox()->bar());
    // The box shows the wait cursor while it is open.
    EXPECT_EQ(d->cursor().shape(), Qt::WaitCursor);
    POPMSG();

    // So this box is 105 + 110 wide and (2 + 5) × h high, the same height as two lines of text
    // without a bar.
    POPMSG(PopMsgArgs{.text = "", .min = 0, .max = 10}); // empty text: one line, 100 wide; bar adds a line and 5
    d = waitBox()->ODLG();
    EXPECT_EQ(d->size(), QSize(105 + 110, (2 + 5) * h));
    ASSERT_TRUE(waitBox()->bar());
    // The bar sits 15 from the left and 73 above the bottom edge, is 45 narrower than the box and
    // 20 high; its range comes from min and max.
    EXPECT_EQ(waitBox()->bar()->geometry(), QRect(15, d->height() - 73, d->width() - 45, 20));
    EXPECT_EQ(waitBox()->bar()->minimum(), 0);
    EXPECT_EQ(waitBox()->bar()->maximum(), 10);
    // pos moves the bar; without update the text is not taken, so CURMSG stays the empty text the
    // box opened with.
    POPMSG(PopMsgArgs{.text = "ignored", .pos = 7});
    EXPECT_EQ(waitBox()->bar()->value(), 7);
    EXPECT_EQ(CURMSG(), "");
}

TEST_F(PopMsg, ReplacedTextWidensTheBoxAndKeepsItsHeight)
{
    QFontMetrics fm(boxFont());
    POPMSG(PopMsgArgs{.text = "Breve", .min = 0, .max = 3});
    QDialog* d = waitBox()->ODLG();
    const int height = d->height();
    const std::string longer = "Un testo decisamente molto più lungo";
    POPMSG(PopMsgArgs{.text = longer, .update = true});
    const int W = fm.horizontalAdvance(QString::fromStdString(longer));
    // After a replace the width is the new line's width plus 108 and the label is W + 20, while
    // the height keeps its opening value and the bar is laid out again against the new width.
    EXPECT_EQ(d->width(), W + 108);
    EXPECT_EQ(d->height(), height);
    EXPECT_EQ(waitBox()->label()->width(), W + 20);
    EXPECT_EQ(waitBox()->bar()->geometry(), QRect(15, height - 73, W + 108 - 45, 20));
}

TEST_F(PopMsg, WaitBoxRefusesToCloseAndDisablesTheActiveWindow)
{
    QWidget main;
    main.resize(300, 200);
    main.show();
    QApplication::setActiveWindow(&main);
    // Activation goes through the window system, so events are processed up to 100 times until
    // main is really active.
    for (int i = 0; i < 100 && QApplication::activeWindow() != &main; ++i) QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &main);

    POPMSG("Aggiornamento archivi in corso...");
    // Opening the wait box disables the active window and remembers it, so nothing can be done
    // under the box.
    EXPECT_FALSE(main.isEnabled());
    EXPECT_EQ(waitBox()->disabledWindow(), &main);
    QDialog* d = waitBox()->ODLG();
    // Esc, Alt+F4 and close() are each tried in turn; the box must still be visible after all
    // three.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(d, &esc);
    QKeyEvent altF4(QEvent::KeyPress, Qt::Key_F4, Qt::AltModifier);
    QApplication::sendEvent(d, &altF4);
    d->close();
    QApplication::processEvents();
    EXPECT_TRUE(d->isVisible());

    POPMSG();
    // Closing the box re-enables the remembered window.
    EXPECT_TRUE(main.isEnabled());
    // active again, so the next message box is modal to it
    for (int i = 0; i < 100 && QApplication::activeWindow() != &main; ++i) QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &main);
}

// The caller works on without returning to the event loop: the box has
// drawn its icon and its text before POPMSG returns, and it was shown where
// it stays (placed first).
TEST_F(PopMsg, WaitBoxIsPaintedWhereItStaysBeforeTheWorkStarts)
{
    // Through an application-wide filter, watches the widgets of the window titled "Attendere":
    // when that window is shown and where, whether a label painted the expected text, and whether
    // a label painted a pixmap. It returns false so every event still reaches its widget.
    struct Watch : QObject {
        bool text = false, icon = false, shown = false;
        QPoint shownAt;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || w->window()->windowTitle() != "Attendere") return false;
            if (e->type() == QEvent::Show && w->isWindow()) {
                shown = true;
                shownAt = w->pos();
            }
            if (auto* l = qobject_cast<QLabel*>(o); l && e->type() == QEvent::Paint) {
                text |= l->text() == "Verifica archivi in corso...";
                icon |= !l->pixmap().isNull();
            }
            return false;
        }
    } watch;
    // Installed only around the call, so whatever it records happened before POPMSG returned,
    // without the test running an event loop.
    app().installEventFilter(&watch);
    POPMSG("Verifica archivi in corso...");
    app().removeEventFilter(&watch);
    ASSERT_TRUE(waitBox());
    EXPECT_TRUE(watch.text);
    EXPECT_TRUE(watch.icon);
    ASSERT_TRUE(watch.shown);
    // Where the box was when shown equals where it is now: it was placed before showing and did
    // not move afterwards.
    EXPECT_EQ(watch.shownAt, waitBox()->ODLG()->pos());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Centred horizontally on the primary screen's available area, within 2 pixels.
    EXPECT_NEAR(waitBox()->ODLG()->geometry().center().x(), screen.center().x(), 2);
}

TEST_F(PopMsg, PrintBoxCountsPagesFromOne)
{
    // The print box opens with an empty counter label.
    POPMSG(PopMsgArgs{.print = true});
    ASSERT_TRUE(waitBox());
    ASSERT_TRUE(waitBox()->isPrintBox());
    QDialog* d = waitBox()->ODLG();
    EXPECT_EQ(str(d->windowTitle()), "Attendere");
    EXPECT_EQ(waitBox()->label()->text(), "");
    // Each page request counts up from 1, and NPAG reports the same count.
    POPMSG(PopMsgArgs{.page = true});
    EXPECT_EQ(waitBox()->label()->text(), "1");
    POPMSG(PopMsgArgs{.page = true});
    EXPECT_EQ(waitBox()->label()->text(), "2");
    EXPECT_EQ(waitBox()->NPAG(), 2);

    bool sawCaption = false, cancelHidden = false;
    for (QLabel* l : d->findChildren<QLabel*>()) sawCaption |= l->text() == "Sto stampando la pagina n.:";
    for (QPushButton* b : d->findChildren<QPushButton*>()) cancelHidden |= b->text() == "&Annulla" && b->isHidden();
    EXPECT_TRUE(sawCaption);
    EXPECT_TRUE(cancelHidden);
    // The expected size is 180 by 65 dialog units of Arial at 11 points, less 33 pixels in height.
    DialogUnits du = dialogUnits(TFONT::fromPoints("Arial", 11).qfont());
    EXPECT_EQ(d->size(), QSize(du.x(180), du.y(65) - 33));

    // While a box is open, a text call neither replaces the print box nor opens a wait box.
    POPMSG("testo"); // a box is open: nothing changes
    EXPECT_TRUE(waitBox()->isPrintBox());
    POPMSG();
    // A page request with no box open is ignored instead of opening a print box.
    POPMSG(PopMsgArgs{.page = true}); // no box: nothing opens
    EXPECT_FALSE(waitBox());
}

// The real box: captions, icon, initial and escape buttons, and the answer
// Enter gives, with a timer playing the user.
TEST_F(PopMsg, RealMessageBoxButtonsAndInitialButton)
{
    // What a real box must offer for each kind: its captions, icon, initial and escape buttons,
    // and the answer Enter gives.
    struct Row {
        int kind;
        std::vector<std::string> captions;
        QMessageBox::Icon icon;
        std::string initial, escape;
        MsgButton enter;
    };
    const Row rows[] = {
        {1, {"OK"}, QMessageBox::Information, "OK", "OK", MsgButton::Ok},
        {2, {"OK", "Annulla"}, QMessageBox::Question, "OK", "Annulla", MsgButton::Ok},
        {3, {"Sì", "No", "Annulla"}, QMessageBox::Question, "Sì", "Annulla", MsgButton::Yes},
        {4, {"Sì", "No"}, QMessageBox::Question, "Sì", "No", MsgButton::Yes},
        {5, {"Sì", "No"}, QMessageBox::Question, "No", "No", MsgButton::No},
        {6, {"OK", "Annulla"}, QMessageBox::Critical, "OK", "Annulla", MsgButton::Ok},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        // Built but not shown, so captions and buttons can be inspected directly; the unique_ptr
        // deletes it.
        std::unique_ptr<QMessageBox> box(platform::buildMessageBox({r.kind, "Titolo", "riga 1\nriga 2"}));
        std::vector<std::string> captions;
        for (QAbstractButton* b : box->buttons()) captions.push_back(str(b->text()));
        // Both lists are sorted so the check does not depend on the order the box lays its buttons
        // out in.
        std::sort(captions.begin(), captions.end());
        std::vector<std::string> want = r.captions;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(captions, want);
        EXPECT_EQ(box->icon(), r.icon);
        ASSERT_TRUE(box->defaultButton());
        EXPECT_EQ(str(box->defaultButton()->text()), r.initial);
        ASSERT_TRUE(box->escapeButton());
        EXPECT_EQ(str(box->escapeButton()->text()), r.escape);
        EXPECT_EQ(str(box->text()), "riga 1\nriga 2");

        bool pressed = false;
        // show() runs the box modally and returns only once it is answered, so the timer fires
        // inside the box's loop and sends Return once a message box is the active modal widget.
        QTimer t;
        t.setInterval(10);
        QObject::connect(&t, &QTimer::timeout, [&] {
            if (auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QApplication::sendEvent(m, &enter);
                pressed = true;
            }
        });
        t.start();
        // Enter gives the initial button, so kind 5 answers No.
        EXPECT_EQ(platform::QtMessageBoxes().show({r.kind, "Titolo", "x"}), r.enter);
        EXPECT_TRUE(pressed);
    }
}

TEST_F(PopMsg, ARealBoxGivesTheActivationBackToTheWindowItStoodOver)
{
    QWidget main;
    main.resize(300, 200);
    main.show();
    QApplication::setActiveWindow(&main);
    for (int i = 0; i < 100 && QApplication::activeWindow() != &main; ++i) QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &main);

    QTimer t;
    t.setInterval(10);
    QObject::connect(&t, &QTimer::timeout, [&] {
        if (auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(m, &enter);
        }
    });
    t.start();
    EXPECT_EQ(platform::QtMessageBoxes().show({1, "", "Pagamento in contanti?"}), platform::MsgButton::Ok);
    t.stop();
    for (int i = 0; i < 100 && QApplication::activeWindow() != &main; ++i) QApplication::processEvents();
    // Once the box closes, the activation returns to the window it stood over.
    EXPECT_EQ(QApplication::activeWindow(), &main);
}

// A code scanned into a real question box (digits, then the scanner's
// Enter) does not answer it; the cashier's own Enter does. The code and its
// Enter are kept for the window that wants them.
TEST_F(PopMsg, DigitsAndTheirEnterDoNotAnswerARealBox)
{
    // With type-ahead wanted, keys the box does not use are kept and can be taken back with
    // takeTypedKey.
    platform::wantTypeAhead(true);
    int enters = 0;
    QTimer t;
    t.setInterval(10);
    QObject::connect(&t, &QTimer::timeout, [&] {
        auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!m) return;
        // Keys go to the focused widget when there is one, as real keystrokes would.
        QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : m;
        // On the first tick the digits and their Enter arrive together, like a scan; later ticks
        // send Enter alone.
        if (enters == 0)
            for (char c : std::string("800123")) {
                QKeyEvent k(QEvent::KeyPress, Qt::Key_0 + (c - '0'), Qt::NoModifier, QString(QChar(c)));
                QApplication::sendEvent(to, &k);
            }
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        QApplication::sendEvent(to, &enter);
        ++enters;
    });
    t.start();
    EXPECT_EQ(platform::QtMessageBoxes().show({3, "Attenzione", "Pagamento in contanti?"}), MsgButton::Yes);
    t.stop();
    // Two ticks were needed: the scanned Enter left the box open, and only the second, lone Enter
    // answered, with the initial Yes.
    EXPECT_EQ(enters, 2);
    std::string kept;
    while (auto k = platform::takeTypedKey()) kept += k->text;
    // The digits and the scanned Enter were kept, in order, for whoever reads type-ahead next.
    EXPECT_EQ(kept, "800123\r");
    platform::wantTypeAhead(false);
}

// A short message never gives a box narrower than its title.
TEST_F(PopMsg, ARealBoxIsNeverNarrowerThanItsTitle)
{
    // The title is measured in the application font made bold, and the box must be at least that
    // width plus 100.
    QFont caption = QApplication::font();
    caption.setBold(true);
    for (const char* title : {"Attenzione", "Un titolo piuttosto lungo per una finestra"}) {
        SCOPED_TRACE(title);
        std::unique_ptr<QMessageBox> box(platform::buildMessageBox({1, title, "Data non valida."}));
        box->show();
        QApplication::processEvents();
        EXPECT_GE(box->width(), QFontMetrics(caption).horizontalAdvance(title) + 100);
        box->hide();
    }
}

// Right after a dialog closes, under X11, no window may be active yet: a
// box opened then still belongs to the program's main window (kept over it,
// modal to it, and handing it the keyboard back when it closes).
TEST_F(PopMsg, ABoxOpenedWhileNoWindowIsActiveBelongsToTheMainWindow)
{
    QMainWindow main;
    main.resize(300, 200);
    main.show();
    // The test stops here if no state with every window inactive could be reached.
    ASSERT_TRUE(test::leaveNoWindowActive());
    std::unique_ptr<QMessageBox> box(platform::buildMessageBox({1, "Attenzione", "Codice negozio non trovato."}));
    // With nothing active, the box still takes the main window as its parent and is window-modal
    // to it.
    EXPECT_EQ(box->parentWidget(), &main);
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
}
