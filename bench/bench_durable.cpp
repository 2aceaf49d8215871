// The cost of a durable commit: what a till waits for when a record must be
// on the disk before the form says done. Ours: a shared SCARICO with its
// index in a data directory, one sale row appended and committed per
// operation (record, header count and index pages synced with fdatasync),
// then one stock change of an ARTICOLI record under its record lock. SQLite:
// the same rows in WAL mode with synchronous=FULL, one transaction per row.
//
//   bench_durable [operations=300] [rounds=5] [workdir]
//
// Each line gives the median over the rounds of the time per operation,
// wall clock (what the cashier waits) and processor time (user + system),
// for both sides. The timed region is the loop of operations only: opening
// the tables and preparing the statements are outside it.
#include "bench_timing.h"
#include "data/dictionary.h"
#include "data/tables.h"
#include "platform/fs.h"

#include "sqlite_calls.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace vd = velt::data;
using velt::Date;
using velt::Value;

namespace {

using velt::bench::Times;
using velt::bench::timed;

double median(const std::vector<double>& v) { return velt::bench::spread(v).median; }

class Lite {
public:
    explicit Lite(const std::string& file)
    {
        fs::remove(file);
        fs::remove(file + "-wal");
        fs::remove(file + "-shm");
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) throw std::runtime_error("sqlite open");
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=FULL");
        exec("CREATE TABLE scarico(scarico INTEGER, data TEXT, codice TEXT, descrizio TEXT, quantita INTEGER, "
             "sconto INTEGER, prezzo REAL, totale REAL, contanti INTEGER, acconto TEXT)");
        exec("CREATE INDEX scarico_data ON scarico(data)");
        exec("CREATE TABLE articoli(codneg TEXT PRIMARY KEY, giacenza INTEGER)");
        exec("INSERT INTO articoli VALUES('8001234567897', 500)");
    }
    ~Lite() { sqlite3_close(db_); }
    void exec(const char* sql) { velt::bench::liteExec(db_, sql); }
    sqlite3_stmt* prepare(const char* sql) { return velt::bench::litePrepare(db_, sql); }

private:
    sqlite3* db_ = nullptr;
};

void step(sqlite3_stmt* s)
{
    if (sqlite3_step(s) != SQLITE_DONE) throw std::runtime_error("sqlite step");
    sqlite3_reset(s);
}

// One round of ours: `n` appends, then `n` stock changes.
std::pair<Times, Times> ours(const std::string& dir, int n)
{
    const std::string sca = dir + "/SCARICO", art = dir + "/ARTICOLI";
    for (const char* t : {"SCARICO", "ARTICOLI"}) {
        vd::DBGEN(dir + "/" + t, vd::findTable(t)->fields);
        vd::DBOPEN(true, dir + "/" + t, {}, false, false);
        for (const auto& ix : vd::findTable(t)->indexes) vd::ORDBUILD(dir + "/" + ix.file, ix.keyText);
        if (std::string(t) == "ARTICOLI") {
            vd::DBAPP();
            vd::FIELDPUT("CODNEG", Value(std::string("8001234567897")));
            vd::FIELDPUT("GIACENZA", Value(500.0));
        }
        vd::CLOSEALL();
    }
    vd::DBOPEN(true, sca, {}, true, false);
    vd::ORDADD(dir + "/SCARICO");
    const Date today = Date::fromYMD(2026, 12, 12);
    Times append = timed([&] {
        for (int i = 0; i < n; ++i) {
            vd::DBAPP();
            vd::FIELDPUT("SCARICO", Value(double(i + 1)));
            vd::FIELDPUT("DATA", Value(today));
            vd::FIELDPUT("CODICE", Value(std::string("8001234567897")));
            vd::FIELDPUT("DESCRIZIO", Value(std::string("Quaderno a righe")));
            vd::FIELDPUT("QUANTITA", Value(1.0));
            vd::FIELDPUT("PREZZO", Value(2.5));
            vd::FIELDPUT("TOTALE", Value(2.5));
            vd::FIELDPUT("CONTANTI", Value(true));
            vd::DBCOMMIT();
            vd::DBUNLOCK();
        }
    });
    vd::CLOSEALL();
    vd::DBOPEN(true, art, {}, true, false);
    for (const auto& ix : vd::findTable("ARTICOLI")->indexes) vd::ORDADD(dir + "/" + ix.file);
    vd::ORDSETFOCUS("CODNEG");
    vd::DBSEEK(Value(std::string("8001234567897")));
    Times update = timed([&] {
        for (int i = 0; i < n; ++i) {
            vd::DBLOCK(true);
            vd::FIELDPUT("GIACENZA", Value(vd::FIELDGET("GIACENZA").number() - 1));
            vd::DBCOMMIT();
            vd::DBUNLOCK();
        }
    });
    vd::CLOSEALL();
    return {append, update};
}

std::pair<Times, Times> theirs(const std::string& dir, int n)
{
    Lite lite(dir + "/shop.sqlite");
    sqlite3_stmt* ins = lite.prepare("INSERT INTO scarico VALUES(?,?,?,?,?,?,?,?,?,?)");
    sqlite3_stmt* upd = lite.prepare("UPDATE articoli SET giacenza = giacenza - 1 WHERE codneg = '8001234567897'");
    Times append = timed([&] {
        for (int i = 0; i < n; ++i) {
            sqlite3_bind_int(ins, 1, i + 1);
            sqlite3_bind_text(ins, 2, "20261212", -1, SQLITE_STATIC);
            sqlite3_bind_text(ins, 3, "8001234567897", -1, SQLITE_STATIC);
            sqlite3_bind_text(ins, 4, "Quaderno a righe", -1, SQLITE_STATIC);
            sqlite3_bind_int(ins, 5, 1);
            sqlite3_bind_int(ins, 6, 0);
            sqlite3_bind_double(ins, 7, 2.5);
            sqlite3_bind_double(ins, 8, 2.5);
            sqlite3_bind_int(ins, 9, 1);
            sqlite3_bind_text(ins, 10, "", -1, SQLITE_STATIC);
            step(ins);   // its own transaction: synced before it returns
        }
    });
    Times update = timed([&] {
        for (int i = 0; i < n; ++i) step(upd);
    });
    sqlite3_finalize(ins);
    sqlite3_finalize(upd);
    return {append, update};
}

} // namespace

int main(int argc, char** argv)
{
    const int n = argc > 1 ? std::atoi(argv[1]) : 300;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    const std::string work = argc > 3 ? argv[3] : velt::platform::fs::tempDirectory() + "/velt_bench_durable";
    try {
        std::vector<double> oaw, oac, ouw, ouc, taw, tac, tuw, tuc;
        for (int r = 0; r < rounds; ++r) {
            const std::string dir = work + "/r" + std::to_string(r);
            fs::remove_all(dir);
            fs::create_directories(dir);
            auto [oa, ou] = ours(dir, n);
            auto [ta, tu] = theirs(dir, n);
            oaw.push_back(oa.wall / n), oac.push_back(oa.cpu / n), ouw.push_back(ou.wall / n), ouc.push_back(ou.cpu / n);
            taw.push_back(ta.wall / n), tac.push_back(ta.cpu / n), tuw.push_back(tu.wall / n), tuc.push_back(tu.cpu / n);
            fs::remove_all(dir);
        }
        auto ms = [](double s) { return s * 1000; };
        std::printf("durable commits, %d operations x %d rounds, medians per operation (ms)\n", n, rounds);
        std::printf("%-36s %10s %10s %10s %10s\n", "", "ours wall", "ours cpu", "sqlite wall", "sqlite cpu");
        std::printf("%-36s %10.3f %10.3f %10.3f %10.3f\n", "append a sale row (SCARICO + index)", ms(median(oaw)),
                    ms(median(oac)), ms(median(taw)), ms(median(tac)));
        std::printf("%-36s %10.3f %10.3f %10.3f %10.3f\n", "change a stock (ARTICOLI, 3 indexes)", ms(median(ouw)),
                    ms(median(ouc)), ms(median(tuw)), ms(median(tuc)));
        fs::remove_all(work);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_durable: %s\n", e.what());
        return 1;
    }
    return 0;
}
