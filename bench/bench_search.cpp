// Benchmark of the article search and the picker on the 100,000-article
// table: the filtered views of a description and a brand search (what
// "Conferma" in RICERCA builds), a code search, and the picker RICERCA1
// opening and jumping by first letter (KEYSEEK in its list), and the
// supplier lookup FORNITORE the summaries call once per movement.
//
//   bench_search [articles=100000] [workdir]
#include "articles/articles.h"
#include "articles/ricerca.h"
#include "data/notify.h"
#include "data/tables.h"
#include "shop_articles.h"
#include "ui/dialog.h"
#include "ui/wbrowse.h"

#include <QApplication>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace velt;
using Clock = std::chrono::steady_clock;

namespace {

double ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

void openArticles()
{
    data::DBSELECTAREA(0);
    data::DBOPEN(false, "ARTICOLI", "ARTICOLI", true);
    data::ORDADD("DESCRIZ");
    data::ORDADD("CODNEG");
    data::ORDADD("CODFOR");
}

// Best of `runs` searches: milliseconds, and the articles in the view.
std::pair<double, uint64_t> timeSearch(const articles::ArticleSearch& s, int runs = 5)
{
    double best = 1e30;
    uint64_t n = 0;
    for (int i = 0; i < runs; ++i) {
        data::DBCLEARVIEW();
        auto t = Clock::now();
        articles::searchArticles(s);
        n = data::ORDKEYCOUNT();
        best = std::min(best, ms(t, Clock::now()));
    }
    return {best, n};
}

} // namespace

int main(int argc, char** argv)
{
    long n = argc > 1 ? std::atol(argv[1]) : 100000;
    std::string dir = bench::enterBenchDir(argc > 2 ? argv[2] : nullptr, "velt_bench_search");
    QApplication app(argc, argv);

    auto c0 = Clock::now();
    bench::makeBenchArticles(n);
    std::printf("%ld articles made in %.0f ms\n", n, ms(c0, Clock::now()));

    openArticles();
    struct Named {
        const char* what;
        articles::ArticleSearch s;
    };
    articles::ArticleSearch ros, brand, both, code;
    ros.descr = "ros";
    brand.marca = "bic";
    both.descr = "quaderno";
    both.marca = "fila";
    both.dal = Date::fromYMD(2022, 1, 1);
    code.codneg = bench::articleCode(n / 2);
    for (const Named& x : {Named{"description \"ros\"", ros}, Named{"brand \"bic\"", brand},
                           Named{"description + brand + first date", both}}) {
        auto [t, count] = timeSearch(x.s);
        std::printf("search %-34s %8.2f ms  (%llu articles in the view)\n", x.what, t, (unsigned long long)count);
    }
    {
        auto t = Clock::now();
        for (int i = 0; i < 100; ++i) articles::searchArticles(code);
        std::printf("search by shop code (x100)                %8.2f ms\n", ms(t, Clock::now()));
    }
    data::CLOSEALL();
    {
        // The summaries ask FORNITORE once per movement.
        auto t = Clock::now();
        size_t found = 0;
        for (long i = 0; i < 1000; ++i) found += articles::FORNITORE(bench::articleCode(i * 97 % n))[0] != ' ';
        std::printf("FORNITORE x1000 (%zu found)                %8.2f ms\n", found, ms(t, Clock::now()));
    }

    // The picker: open and first paint, then first-letter jumps.
    double open = 0, first = 0, again = 0;
    const char letters[] = "RPQZABCDEFGLMNST";
    auto t0 = Clock::now();
    TDIALOG::setShownHook([&](TDIALOG& d) {
        auto* b = static_cast<TWBROWSE*>(ITEM(d, 101));
        b->HWND->repaint();
        open = ms(t0, Clock::now());
        auto t1 = Clock::now();
        for (const char* p = letters; *p; ++p) {
            KEYSEEK(*b, *p);
            b->HWND->repaint();
        }
        first = ms(t1, Clock::now()) / double(sizeof letters - 1);
        auto t2 = Clock::now();
        for (int i = 0; i < 100; ++i) {
            KEYSEEK(*b, 'P');
            b->HWND->repaint();
        }
        again = ms(t2, Clock::now()) / 100.0;
        d.forceEnd();
    });
    articles::RICERCA1([] {});
    TDIALOG::setShownHook(nullptr);
    std::printf("picker: open + first paint %.2f ms, first-letter jump %.3f ms (new letter), %.3f ms (same letter "
                "again)\n",
                open, first, again);

    data::CLOSEALL();
    std::filesystem::current_path("/");
    std::filesystem::remove_all(dir);
    return 0;
}
