// Benchmark of the record browse over a small and a large table: open and
// first paint, page down x 100, go bottom, first-letter search, thumb to the
// middle. Only the visible rows are read, so the figures should not grow
// with the table.
//
//   bench_browse [large=1000000] [small=100] [runs=5] [workdir]
//
// Before anything is measured one browse is opened and worked through on a
// table of its own and thrown away, so the toolkit's first-use costs (fonts,
// styles, the offscreen platform) fall on no table. Each table is then
// measured `runs` times; each figure is printed as median (min-max) of wall
// time and of processor time.
#include "bench_timing.h"
#include "data/notify.h"
#include "data/tables.h"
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

// NOMIn.DBF with n names of random initials, indexed by name.
void makeTable(const std::string& name, long n)
{
    data::DBGEN(name, {{"NOME", 'C', 20, 0}});
    data::DBOPEN(true, name, {}, false, false);
    uint64_t s = 88172645463325252ull;
    char buf[32];
    for (long i = 0; i < n; ++i) {
        s ^= s << 13; s ^= s >> 7; s ^= s << 17;
        std::snprintf(buf, sizeof buf, "%c%c%c %09ld", 'A' + int(s % 26), 'A' + int((s >> 8) % 26),
                      'A' + int((s >> 16) % 26), i);
        data::DBAPP();
        data::FIELDPUT(1, Value(std::string(buf)));
    }
    data::DBCOMMIT();
    data::DBUNLOCK();
    data::ORDBUILD(name, "FIELD -> nome");
    data::DBCLOSE();
}

enum Figure { Count, Open, PageDown, Bottom, Seek, Thumb, FigureCount };

const char* const kFigures[FigureCount] = {
    "key count (ORDKEYCOUNT)",
    "open + first paint",
    "page down x100, each painted",
    "go bottom + paint",
    "key seek 'M' + paint",
    "thumb to the middle + paint",
};

// One run over the table: each figure's wall and processor time.
struct RunFigures {
    Times t[FigureCount];
    uint64_t lines = 0;
};

RunFigures measure(const std::string& name)
{
    RunFigures f;
    data::DBOPEN(true, name);
    data::ORDADD(name);
    data::ORDSETFOCUS(name);
    data::DBGOTOP();
    f.t[Count] = timed([] { (void)data::ORDKEYCOUNT(); });
    Stopwatch open;
    open.start();
    TDIALOG dlg({.width = 640, .height = 480});
    auto* b = TWBROWSE::REDEFINE(0, [](TWBROWSE&) { return std::vector<std::string>{data::FIELDGET(1).text()}; },
                                 dlg, {.headers = {"Nome"}});
    b->NTOP = 10; b->NLEFT = 10; b->NBOTTOM = 470; b->NRIGHT = 630;
    TDIALOG::setShownHook([&](TDIALOG& d) {
        b->HWND->repaint();
        open.stop();
        f.t[Open] = open.total();
        f.t[PageDown] = timed([&] {
            for (int i = 0; i < 100; ++i) {
                b->PAGEDOWN();
                b->HWND->repaint();
            }
        });
        b->GOTOP();
        f.t[Bottom] = timed([&] {
            b->GOBOTTOM();
            b->HWND->repaint();
        });
        b->GOTOP();
        f.t[Seek] = timed([&] {
            KEYSEEK(*b, 'M');
            b->HWND->repaint();
        });
        f.t[Thumb] = timed([&] {
            b->THUMBPOS(int(b->logicalLength() / 2));
            b->HWND->repaint();
        });
        f.lines = b->lineCalls();
        d.forceEnd();
    });
    dlg.ACTIVATE();
    TDIALOG::setShownHook(nullptr);
    data::CLOSEALL();
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const long large = argc > 1 ? std::atol(argv[1]) : 1000000;
    const long small = argc > 2 ? std::atol(argv[2]) : 100;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 5;
    std::string dir = argc > 4 ? argv[4] : (std::filesystem::temp_directory_path() / "velt_bench_browse").string();
    if (large < 1 || small < 1 || runs < 1) {
        std::fprintf(stderr, "bench_browse [large=1000000] [small=100] [runs=5] [workdir]\n");
        return 2;
    }
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    QApplication app(argc, argv);
    data::setNotifier(std::make_unique<data::RecordingNotifier>());

    makeTable("WARMUP", 1000);
    (void)measure("WARMUP");
    std::printf("bench_browse: a 640x480 browse of one text column, %d runs a table after a warm-up browse\n", runs);
    std::printf("timed: key count alone; open = from before the dialog is made until its browse's first repaint "
                "returned; the rest from the first row, each step followed by a repaint of the browse\n");

    for (long n : {small, large}) {
        std::string name = "NOMI" + std::to_string(n);
        Times made = timed([&] { makeTable(name, n); });
        Runs figures[FigureCount];
        uint64_t lines = 0;
        for (int r = 0; r < runs; ++r) {
            RunFigures f = measure(name);
            for (int i = 0; i < FigureCount; ++i)
                figures[i].add(f.t[i]);
            lines = f.lines;
        }
        std::printf("\n%ld records (made in %.0f ms), BLINE calls a run %llu\n", n, made.wall * 1000,
                    (unsigned long long)lines);
        printMsHeader();
        for (int i = 0; i < FigureCount; ++i)
            printMsRow(kFigures[i], figures[i]);
    }
    std::filesystem::current_path("/");
    std::filesystem::remove_all(dir);
    return 0;
}
