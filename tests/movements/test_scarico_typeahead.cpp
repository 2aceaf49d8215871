// What a scanner types while the counter cannot take it is not lost: a
// code scanned into the cash question, and codes scanned while another till
// keeps the counter waiting, are rung up in order once the counter takes
// input again.
#include "test_counter_shop.h"

#include "movements/movements.h"
#include "shell/app/popnotifier.h"
#include "support/child.h"
#include "ui/popmsg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

using namespace velt;
using velt::platform::MsgButton;
using velt::test::UiScript;
namespace t = velt::test;

namespace {

using Rows = std::vector<std::vector<std::string>>;
using CounterTypeAhead = t::CounterShop;

// Lets the counter's event loop run until its list shows `n` rows (or 5 s).
Rows rowsOnceThere(TDIALOG& d, size_t n)
{
    QElapsedTimer waited;
    waited.start();
    while (t::saleList(d).size() < n && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return t::saleList(d);
}

// A scanner's code as key presses arriving at a widget.
void postScan(QWidget* w, const std::string& code)
{
    for (char c : code)
        QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, Qt::Key_0 + (c - '0'), Qt::NoModifier,
                                                     QString(QChar(c))));
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r"));
}

std::string code(const t::Record& r) { return std::string(ALLTRIM(r.at("CODICE").text())); }

} // namespace

// The next customer's first article is scanned while "Pagamento in
// contanti?" is open: its Enter does not answer, the cashier's Yes does, and
// the code becomes the first row of the next sale.
TEST_F(CounterTypeAhead, ACodeScannedIntoTheCashQuestionStartsTheNextSale)
{
    UiScript ui;
    Rows next;
    auto& main = ui.next();
    t::scan(main, t::kQuaderno);
    main.click(203);
    ui.boxes().typeThenAnswer(std::string(t::kGomma) + "\r", MsgButton::No);
    main.then([&](TDIALOG& d) { next = rowsOnceThere(d, 1); });
    main.key("Esc");
    ui.boxes().answer(MsgButton::Ok); // "Confermi l'uscita?": the new sale has a row
    movements::SCARICO();

    auto sales = t::readTable("SCARICO");
    ASSERT_EQ(sales.size(), 1u);
    EXPECT_EQ(code(sales[0]), t::kQuaderno);
    EXPECT_FALSE(sales[0].at("CONTANTI").logical()); // the cashier's No, not the scanner's Enter
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].at(0), t::kGomma);
    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_EQ(ui.messages()[1].text, "Confermi l'uscita?");
}

// Another till holds the receipts table: the confirmation waits with "Il
// sistema è momentaneamente occupato...", the counter disabled. Two codes
// scanned meanwhile are kept and rung up, in order, after the confirmation.
TEST_F(CounterTypeAhead, CodesScannedDuringTheBusyWaitAreRungUpAfterIt)
{
    const std::string locked = dir.file("locked"), release = dir.file("release");
    auto other = t::Child::run([=] {
        data::DBSELECTAREA(0);
        data::DBOPEN(false, "SCARICO", "SCARICO", true);
        data::DBLOCK(false);
        t::touchFile(locked);
        if (!t::waitForFile(release, 30000)) return 2;
        data::DBUNLOCK();
        data::CLOSEALL();
        return 0;
    });
    ASSERT_TRUE(t::waitForFile(locked, 10000));
    auto before = data::setNotifier(std::make_unique<shell::PopMsgNotifier>());

    UiScript ui; // the application first: the timer below needs it
    bool scanned = false, disabled = false;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        TDIALOG* d = TDIALOG::innermost();
        if (scanned || !d || CURMSG() != std::optional<std::string>("Il sistema è momentaneamente occupato..."))
            return;
        scanned = true;
        disabled = !d->HWND->isEnabled();
        postScan(t::widgetOf(*d, 101), t::kGomma);
        postScan(t::widgetOf(*d, 101), t::kMatita);
        t::touchFile(release);
    });
    watch.start();

    Rows next;
    auto& main = ui.next();
    t::scan(main, t::kQuaderno);
    main.click(203);
    ui.boxes().answer(MsgButton::Yes);
    main.then([&](TDIALOG& d) { next = rowsOnceThere(d, 2); });
    main.key("Esc");
    ui.boxes().answer(MsgButton::Ok);
    movements::SCARICO();
    watch.stop();
    data::setNotifier(std::move(before));

    EXPECT_EQ(other.wait(), 0);
    EXPECT_TRUE(scanned);
    EXPECT_TRUE(disabled);
    auto sales = t::readTable("SCARICO");
    ASSERT_EQ(sales.size(), 1u);
    EXPECT_EQ(code(sales[0]), t::kQuaderno);
    ASSERT_EQ(next.size(), 2u);
    EXPECT_EQ(next[0].at(0), t::kGomma);
    EXPECT_EQ(next[1].at(0), t::kMatita);
}
