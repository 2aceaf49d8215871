// Benchmark of the catalogue window over the 100,000-article table: the
// time from calling ARTICOLI until its browse has painted the first rows
// (settings loaded, table and its three indexes opened, title counted,
// dialog built and shown), and the time to close it again. Runs headless.
//
//   bench_articles [articles=100000] [rounds=5] [workdir]
#include "articles/articles.h"
#include "data/notify.h"
#include "data/tables.h"
#include "shop_articles.h"
#include "ui/dialog.h"
#include "ui/wbrowse.h"

#include <QApplication>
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

struct Round {
    double open = 0, total = 0;
    size_t rows = 0;
};

Round openList()
{
    Round r;
    Clock::time_point painted;
    auto t0 = Clock::now();
    TDIALOG::setShownHook([&](TDIALOG& d) {
        auto* b = static_cast<TWBROWSE*>(ITEM(d, 101));
        b->HWND->repaint();
        painted = Clock::now();
        r.rows = b->rowTexts().size();
        d.forceEnd();
    });
    articles::ARTICOLI();
    auto t1 = Clock::now();
    TDIALOG::setShownHook(nullptr);
    r.open = ms(t0, painted);
    r.total = ms(t0, t1);
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    long n = argc > 1 ? std::atol(argv[1]) : 100000;
    int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    std::string dir = bench::enterBenchDir(argc > 3 ? argv[3] : nullptr, "velt_bench_articles");
    QApplication app(argc, argv);

    auto c0 = Clock::now();
    bench::makeBenchArticles(n);
    double create = ms(c0, Clock::now());

    std::vector<double> opens, totals;
    size_t rows = 0;
    for (int i = 0; i < rounds; ++i) {
        Round r = openList();
        opens.push_back(r.open);
        totals.push_back(r.total);
        rows = r.rows;
    }
    std::sort(opens.begin(), opens.end());
    std::sort(totals.begin(), totals.end());
    std::printf("%ld articles (made in %.0f ms), %d rounds: ARTICOLI open until the browse painted %zu rows: "
                "min %.2f ms, median %.2f ms, max %.2f ms; with closing: median %.2f ms\n",
                n, create, rounds, rows, opens.front(), opens[opens.size() / 2], opens.back(),
                totals[totals.size() / 2]);
    std::filesystem::current_path("/");
    std::filesystem::remove_all(dir);
    return 0;
}
