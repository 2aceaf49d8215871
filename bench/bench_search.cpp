// Benchmark of the article search and the picker on the article table: the
// filtered views of a description and a brand search (what "Conferma" in
// RICERCA builds), a code search, and the picker RICERCA1 opening and
// jumping by first letter (KEYSEEK in its list), and the supplier lookup
// FORNITORE the summaries call once per movement.
//
//   bench_search [articles=100000] [runs=5] [workdir]
//
// Every figure is measured `runs` times and printed as median (min-max) of
// wall time and of processor time. A search's timed region is
// searchArticles (the view built and made active) and ORDKEYCOUNT of the
// view; the view is dropped outside it. The picker is opened once first and
// thrown away, so the toolkit's first-use costs fall on no figure.
#include "articles/articles.h"
#include "articles/ricerca.h"
#include "bench_timing.h"
#include "data/notify.h"
#include "data/tables.h"
#include "shop_articles.h"
#include "ui/dialog.h"
#include "ui/wbrowse.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace velt;
using namespace velt::bench;

namespace {

void openArticles()
{
    data::DBSELECTAREA(0);
    data::DBOPEN(false, "ARTICOLI", "ARTICOLI", true);
    data::ORDADD("DESCRIZ");
    data::ORDADD("CODNEG");
    data::ORDADD("CODFOR");
}

// The picker once: open and first paint, a first-letter jump (per letter,
// each a new one), the same letter again (per jump).
struct PickerRun {
    Times open, first, again;
};

PickerRun picker()
{
    PickerRun r;
    const char letters[] = "RPQZABCDEFGLMNST";
    const int nLetters = int(sizeof letters - 1);
    Stopwatch open;
    open.start();
    TDIALOG::setShownHook([&](TDIALOG& d) {
        auto* b = static_cast<TWBROWSE*>(ITEM(d, 101));
        b->HWND->repaint();
        open.stop();
        r.open = open.total();
        r.first = timed([&] {
            for (int i = 0; i < nLetters; ++i) {
                KEYSEEK(*b, letters[i]);
                b->HWND->repaint();
            }
        });
        r.first.wall /= nLetters;
        r.first.cpu /= nLetters;
        r.again = timed([&] {
            for (int i = 0; i < 100; ++i) {
                KEYSEEK(*b, 'P');
                b->HWND->repaint();
            }
        });
        r.again.wall /= 100;
        r.again.cpu /= 100;
        d.forceEnd();
    });
    articles::RICERCA1([] {});
    TDIALOG::setShownHook(nullptr);
    data::CLOSEALL();
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    const long n = argc > 1 ? std::atol(argv[1]) : 100000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    if (n < 1 || runs < 1) {
        std::fprintf(stderr, "bench_search [articles=100000] [runs=5] [workdir]\n");
        return 2;
    }
    std::string dir = bench::enterBenchDir(argc > 3 ? argv[3] : nullptr, "velt_bench_search");
    QApplication app(argc, argv);

    Times made = timed([&] { bench::makeBenchArticles(n); });
    std::printf("bench_search: %ld articles (made in %.0f ms), %d runs a figure\n", n, made.wall * 1000, runs);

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
    printMsHeader();
    for (const Named& x : {Named{"description \"ros\"", ros}, Named{"brand \"bic\"", brand},
                           Named{"description + brand + first date", both}}) {
        Runs t;
        uint64_t count = 0;
        for (int i = 0; i < runs; ++i) {
            data::DBCLEARVIEW();
            t.add(timed([&] {
                articles::searchArticles(x.s);
                count = data::ORDKEYCOUNT();
            }));
        }
        data::DBCLEARVIEW();
        const std::string label = std::string("search ") + x.what + " (" + std::to_string(count) + ")";
        printMsRow(label.c_str(), t);
    }
    {
        Runs t;
        for (int i = 0; i < runs; ++i)
            t.add(timed([&] {
                for (int k = 0; k < 100; ++k)
                    articles::searchArticles(code);
            }), 0.01);
        data::DBCLEARVIEW();
        printMsRow("search by shop code, per search", t);
    }
    data::CLOSEALL();
    {
        // The summaries ask FORNITORE once per movement.
        Runs t;
        size_t found = 0;
        for (int r = 0; r < runs; ++r) {
            found = 0;
            t.add(timed([&] {
                for (long i = 0; i < 1000; ++i)
                    found += articles::FORNITORE(bench::articleCode(i * 97 % n))[0] != ' ';
            }), 0.001);
        }
        const std::string label = "FORNITORE, per call (" + std::to_string(found) + "/1000 found)";
        printMsRow(label.c_str(), t);
    }

    (void)picker();
    Runs open, first, again;
    for (int r = 0; r < runs; ++r) {
        PickerRun p = picker();
        open.add(p.open);
        first.add(p.first);
        again.add(p.again);
    }
    printMsRow("picker: open + first paint", open);
    printMsRow("picker: jump to a new letter + paint", first);
    printMsRow("picker: same letter again + paint", again);

    data::CLOSEALL();
    std::filesystem::current_path("/");
    std::filesystem::remove_all(dir);
    return 0;
}
