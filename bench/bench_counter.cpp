// Benchmark of the sales counter's code-to-row time on the 100,000-article
// table: a full 13-digit code typed into the code field and Enter, until the
// row is in the list and painted. Sales of 20 rows, abandoned between them,
// as a day at the till would go. The tones are recorded, not played (on a
// real till they sound after the row is painted).
//
//   bench_counter [articles=100000] [scans=1000] [workdir]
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
#include <QWidget>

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

    std::vector<double> times;
    bool allFound = true;
    bool measured = false;
    TDIALOG::setShownHook([&](TDIALOG& d) {
        if (measured) return;
        measured = true;
        for (int i = 0; i < 50 && QApplication::activeWindow() != d.HWND; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QWidget* code = ITEM(d, 101)->HWND;
        auto* list = static_cast<TWBROWSE*>(ITEM(d, 102));
        code->setFocus();
        QCoreApplication::processEvents();
        for (int i = 0; i < scans; ++i) {
            // Codes spread over the whole table, in no particular order.
            const std::string c = bench::articleCode((long(i) * 7919) % n);
            auto t0 = Clock::now();
            for (char ch : c) press(code, Qt::Key_0 + (ch - '0'), QString(QChar(ch)));
            press(code, Qt::Key_Return);
            QCoreApplication::processEvents();
            auto t1 = Clock::now();
            const auto& rows = list->rowTexts();
            bool shown = std::any_of(rows.begin(), rows.end(), [&](const auto& r) { return !r.empty() && r[0] == c; });
            allFound = allFound && shown;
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

    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (double t : times) sum += t;
    std::printf("%d scans on %ld articles: code-to-row median %.2f ms, 95th %.2f ms, worst %.2f ms, mean %.2f ms%s\n",
                scans, n, sorted[sorted.size() / 2], sorted[sorted.size() * 95 / 100], sorted.back(),
                sum / double(times.size()), allFound ? "" : "  (SOME ROWS MISSING)");
    data::CLOSEALL();
    std::filesystem::current_path("/");
    std::filesystem::remove_all(dir);
    return allFound ? 0 : 1;
}
