// The walks of bench_tables alone, over tables made once: for looking at
// what a walk costs (profilers, an old build against a new one on the same
// files) without loading the tables and SQLite's side every time.
//
//   bench_walks make DIR [articles=100000] [sales=1000000]
//   bench_walks walk DIR [rounds=5] [lines=descriz,date,record]
//
// "make" writes ARTICOLI (indexes DESCRIZ, CODNEG) and SCARICO (index by
// date) into DIR as bench_tables does. "walk" opens them shared, as a
// command does, and per round times, each as bench_tables does: a raw read
// of the table in 64 KB blocks (pread), then the chosen walks over it:
// DBGOTOP, DBSKIP to the end reading the same fields. Prints each walk's
// wall and processor time and its ratio to the raw read of its round
// (median, min-max over the rounds). The files stay: remove DIR by hand.
#include "bench_tables_ours.h"
#include "platform/fs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using namespace velt::bench;
namespace vd = velt::data;

namespace {

void make(const std::string& dir, long nArt, long nSales)
{
    fs::create_directories(dir + "/PRIV");
    vd::setPrivateTempDir(dir + "/PRIV/");
    const std::string art = dir + "/ARTICOLI", sca = dir + "/SCARICO";
    vd::DBGEN(art, vd::findTable("ARTICOLI")->fields);
    vd::DBGEN(sca, vd::findTable("SCARICO")->fields);
    Times t = loadTables(art, sca, nArt, nArt, nSales);
    t += buildIndex(art, dir + "/DESCRIZ", "FIELD -> descrizio");
    t += buildIndex(art, dir + "/CODNEG", "FIELD -> codneg");
    t += buildIndex(sca, dir + "/SCARICO", "FIELD -> data");
    std::printf("made %ld articles, %ld sale rows in %s (%.1f s)\n", nArt, nSales, dir.c_str(), t.wall);
}

struct Line {
    const char* name;
    bool sales;        // walks SCARICO (else ARTICOLI)
    const char* order; // "" record order
    Runs times, ratios;
    Runs raw;
    long rows = 0;
};

void walk(const std::string& dir, int rounds, const std::string& lines)
{
    vd::setPrivateTempDir(dir + "/PRIV/");
    const std::string art = dir + "/ARTICOLI", sca = dir + "/SCARICO";
    Line all[] = {{"ARTICOLI in DESCRIZ order", false, "DESCRIZ", {}, {}, {}},
                  {"SCARICO in date order", true, "SCARICO", {}, {}, {}},
                  {"SCARICO in record order", true, "", {}, {}, {}}};
    const char* keys[] = {"descriz", "date", "record"};
    for (int round = 0; round < rounds; ++round) {
        for (int l = 0; l < 3; ++l) {
            if (lines.find(keys[l]) == std::string::npos)
                continue;
            Line& li = all[l];
            const std::string table = li.sales ? sca : art;
            const Times raw = rawRead(vd::tablePath(table));
            vd::DBOPEN(true, table, {}, true, false);
            if (li.sales) {
                vd::ORDADD(dir + "/SCARICO");
            } else {
                vd::ORDADD(dir + "/DESCRIZ");
            }
            vd::ORDSETFOCUS(li.order);
            Check c;
            Times t;
            if (li.sales) {
                const int pData = vd::FIELDPOS("DATA"), pCodice = vd::FIELDPOS("CODICE"), pTot = vd::FIELDPOS("TOTALE");
                t = timed([&] { oursWalk(pCodice, pTot, pData, c); });
            } else {
                const int pDesc = vd::FIELDPOS("DESCRIZIO"), pPrev = vd::FIELDPOS("PREVEN");
                t = timed([&] { oursWalk(pDesc, pPrev, -1, c); });
            }
            vd::CLOSEALL();
            li.times.add(t);
            li.raw.add(raw);
            li.ratios.add({t.wall / raw.wall, t.cpu / raw.wall});
            li.rows = c.rows;
        }
    }
    std::printf("%-28s %10s  %-24s %-24s %-24s %s\n", "walk", "rows", "wall s", "processor s", "raw read s",
                "wall / raw read");
    for (auto& li : all) {
        if (li.times.wall.empty())
            continue;
        std::printf("%-28s %10ld  %-24s %-24s %-24s %s\n", li.name, li.rows,
                    showSpread(li.times.wallSpread()).c_str(), showSpread(li.times.cpuSpread()).c_str(),
                    showSpread(li.raw.wallSpread(), 1, 4).c_str(), showSpread(li.ratios.wallSpread(), 1, 2).c_str());
    }
}

} // namespace

int main(int argc, char** argv)
{
    const bool isMake = argc >= 3 && std::strcmp(argv[1], "make") == 0;
    const bool isWalk = argc >= 3 && std::strcmp(argv[1], "walk") == 0;
    if (!isMake && !isWalk) {
        std::fprintf(stderr, "bench_walks make DIR [articles=100000] [sales=1000000]\n"
                             "bench_walks walk DIR [rounds=5] [lines=descriz,date,record]\n");
        return 2;
    }
    try {
        if (isMake)
            make(argv[2], argc > 3 ? std::atol(argv[3]) : 100000, argc > 4 ? std::atol(argv[4]) : 1000000);
        else
            walk(argv[2], argc > 3 ? std::max(1, std::atoi(argv[3])) : 5,
                 argc > 4 ? argv[4] : "descriz,date,record");
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_walks: %s\n", e.what());
        return 1;
    }
}
