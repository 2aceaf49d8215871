// Benchmark of the sales counter's code-to-row time on the article table: a
// full 13-digit code typed into the code field and Enter, until the row is
// in the list and painted. Sales of 20 rows, abandoned between them, as a
// day at the till would go. The tones are recorded, not played (on a real
// till they sound after the row is painted).
//
//   bench_counter [articles=100000] [scans=1000] [workdir]
//
// The timed region of a scan: the 13 key presses and Enter sent to the code
// field, and the events they post processed: the article sought in the
// CODNEG index of ARTICOLI, the row appended to the sale table and
// committed, the grand total, and the list painted. A scan counts as shown
// only when the list's own paint events inside the region covered the
// selected row, which holds the new code: a repaint merely asked for would
// not do. Abandoning a sale every 20 scans is outside it.
// Printed: wall time and processor time per scan, median, minimum, 95th
// percentile, worst and mean over the scans.
#include "shop_articles.h"
#include "data/notify.h"
#include "data/tables.h"
#include "movements/movements.h"
#include "platform/fs.h"
#include "platform/msgboxes.h"
#include "ui/dialog.h"
#include "ui/wbrowse.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QWidget>

#include "bench_timing.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace velt;
using Clock = std::chrono::steady_clock;

namespace {

double ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

void press(QWidget* w, int key, const QString& text = {})
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &up);
}

// The region the list has painted since it was last cleared.
class PaintedRegion : public QObject {
public:
    QRegion region;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(e)->region();
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    long n = argc > 1 ? std::atol(argv[1]) : 100000;
    int scans = argc > 2 ? std::atoi(argv[2]) : 1000;
    std::string dir = bench::enterBenchDir(argc > 3 ? argv[3] : nullptr, "velt_bench_counter");
    QApplication app(argc, argv);
    auto boxes = std::make_unique<platform::ScriptedMessageBoxes>();
    platform::ScriptedMessageBoxes* answers = boxes.get();
    platform::setMessageBoxes(std::move(boxes));

    auto c0 = Clock::now();
    bench::makeBenchArticles(n);
    std::printf("%ld articles made in %.0f ms\n", n, ms(c0, Clock::now()));
    std::printf("timed per scan: 13 digit key presses and Enter into the code field, the article sought in the\n"
                "CODNEG index, the sale row appended and committed, the total, the list painted (checked)\n");

    std::vector<double> times, cpuTimes;
    bool allFound = true, allPainted = true;
    PaintedRegion painted;
    bool measured = false;
    TDIALOG::setShownHook([&](TDIALOG& d) {
        if (measured) return;
        measured = true;
        for (int i = 0; i < 50 && QApplication::activeWindow() != d.HWND; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QWidget* code = ITEM(d, 101)->HWND;
        auto* list = static_cast<TWBROWSE*>(ITEM(d, 102));
        list->HWND->installEventFilter(&painted);
        code->setFocus();
        QCoreApplication::processEvents();
        for (int i = 0; i < scans; ++i) {
            // Codes spread over the whole table, in no particular order.
            const std::string c = bench::articleCode((long(i) * 7919) % n);
            const double cpu0 = bench::clockSeconds(CLOCK_PROCESS_CPUTIME_ID);
            painted.region = QRegion();
            auto t0 = Clock::now();
            for (char ch : c) press(code, Qt::Key_0 + (ch - '0'), QString(QChar(ch)));
            press(code, Qt::Key_Return);
            QCoreApplication::processEvents();
            auto t1 = Clock::now();
            cpuTimes.push_back(1000 * (bench::clockSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0));
            const auto& rows = list->rowTexts();
            bool shown = std::any_of(rows.begin(), rows.end(), [&](const auto& r) { return !r.empty() && r[0] == c; });
            allFound = allFound && shown;
            const QRect selected(0, list->rowTop(list->NROWPOS) + 2, list->HWND->width(), list->cellHeight());
            const bool onScreen = size_t(list->NROWPOS) <= rows.size() && rows[size_t(list->NROWPOS) - 1][0] == c;
            allPainted = allPainted && onScreen && painted.region.contains(selected);
            times.push_back(ms(t0, t1));
            if ((i + 1) % 20 == 0) {
                answers->answer(platform::MsgButton::Ok);
                ITEM(d, 204)->CLICK();
                QCoreApplication::processEvents();
            }
        }
        d.forceEnd();
    });
    movements::SCARICO();
    TDIALOG::setShownHook(nullptr);
    if (times.empty()) {
        std::fprintf(stderr, "the counter never opened\n");
        return 1;
    }

    std::printf("%d scans on %ld articles, code-to-row time%s%s\n", scans, n, allFound ? "" : "  (SOME ROWS MISSING)",
                allPainted ? "" : "  (SOME ROWS NOT PAINTED)");
    for (auto [what, v] : {std::pair{"wall", times}, std::pair{"processor", cpuTimes}}) {
        std::sort(v.begin(), v.end());
        double sum = 0;
        for (double t : v) sum += t;
        std::printf("  %-9s median %.3f ms, min %.3f ms, 95th %.3f ms, worst %.3f ms, mean %.3f ms\n", what,
                    bench::spread(v).median, v.front(), v[v.size() * 95 / 100], v.back(), sum / double(v.size()));
    }
    data::CLOSEALL();
    std::filesystem::current_path("/");
    std::filesystem::remove_all(dir);
    return allFound && allPainted ? 0 : 1;
}
