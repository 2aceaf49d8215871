// The table layer against SQLite 3 on the shop's two big tables, ARTICOLI
// and SCARICO, with the same rows and the same indexes on both sides, doing
// the same work: every row a seek, a walk or a view finds is fetched and the
// same fields of it are read (SQLite is never given a covering index to
// answer from alone), and the rows read are checked to be the same.
//
//   bench_tables [--append-only] [--velt-only] [articles=100000] [sales=1000000] [rounds=3] [workdir]
//
// --velt-only runs our side alone: SQLite's columns and ratios stay 0.
//
// --append-only runs the durable-append line alone: each side still loads
// SCARICO with every sale row and builds its index, so the appends go to a
// table of the size asked, but ARTICOLI and the reads are left out.
//
// Three sides, in turn within each round (the order turns round by round,
// so a busy spell of the machine is spread over them): ours, SQLite with the
// settings a developer minding speed chooses (journal_mode=WAL,
// synchronous=NORMAL, cache_size 64 MB, temp_store=MEMORY), and SQLite the
// same with a 256 MB page cache. Where ours has the data on the disk before
// it returns (the load and the index builds sync when the exclusive table
// closes, every shared commit syncs), SQLite's commit is synced too
// (synchronous=FULL). Each side starts from nothing and removes its files
// after; all reads are of files the side has just written, so from the
// system's file cache for both.
//
// Prints per line wall-clock time and processor time (user + system) as
// median (min-max) over the rounds, the ratio of the medians ours / SQLite's
// for each SQLite line (below 1: ours is faster), what each timed region
// holds, and a raw read of our table files in 64 KB blocks as the yardstick
// for the walks.
#include "bench_tables_data.h"
#include "bench_tables_ours.h"
#include "bench_timing.h"
#include "data/dictionary.h"
#include "data/tables.h"
#include "platform/fs.h"

#include "sqlite_calls.h"

#include <sqlite3.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace velt::bench;

namespace {


// Each probe list holds this many codes, so both seek lines run 100,000 seeks a side; as the
// lines' perOp it also divides their times into a per-seek figure.
constexpr int kProbes = 100000;  // seeks of each kind
// The appended sales are numbered nSales up to nSales + kAppends - 1, so they go on from the
// loaded rows; as perOp it turns the append line into a per-row figure.
constexpr int kAppends = 1000;   // durable single-row commits

// Puts a comma every three digits, counted from the right: 1000000 gives "1000000", then a comma
// at 4 ("1000,000"), then at 1 ("1,000,000"). Only counts of at least 1 reach it, since main
// rejects smaller ones.
std::string count(long n)
{
    std::string s = std::to_string(n);
    for (int i = int(s.size()) - 3; i > 0; i -= 3)
        s.insert(size_t(i), ",");
    return s;
}

// The ids index lineInfo, SideRun's arrays and the Runs in main, and fix the printed order. Append
// must stay last before LineCount, because the append-only report prints from Append to the end.
enum LineId {
    Load, BuildDescriz, BuildCodneg, BuildScarico, SeekExact, SeekPrefix, WalkDescriz, WalkDate, WalkRecord, View,
    Append, LineCount
};

// perOp above 0 means main has divided the region's time by perOp, and printTable shows it in
// microseconds with two decimals; 0 means the whole region in seconds.
struct LineInfo {
    std::string what;
    long perOp = 0;  // > 0: shown per operation in microseconds
    std::string ours, sqlite;  // what the timed region holds
};

// The entries must follow LineId's order exactly, since they are looked up by id.
std::vector<LineInfo> lineInfo(long articles, long sales)
{
    std::string a = count(articles), s = count(sales);
    return {
        {"load ARTICOLI " + a + " + SCARICO " + s, 0,
         "exclusive DBOPEN, DBAPP + FIELDPUT of every field, DBCLOSE (synced), per table",
         "BEGIN, INSERT of every row, COMMIT (synchronous=FULL)"},
        {"index build DESCRIZ (" + a + ")", 0, "ORDBUILD on the exclusive table, DBCLOSE (index synced)",
         "CREATE INDEX (synchronous=FULL)"},
        {"index build CODNEG (" + a + ")", 0, "ORDBUILD on the exclusive table, DBCLOSE (index synced)",
         "CREATE INDEX (synchronous=FULL)"},
        {"index build SCARICO by date (" + s + ")", 0, "ORDBUILD on the exclusive table, DBCLOSE (index synced)",
         "CREATE INDEX (synchronous=FULL)"},
        {"exact seek CODNEG, per seek", kProbes,
         "DBSEEK of a 13-digit code on the shared table, FIELDGET CODNEG, DESCRIZIO, PREVEN when found",
         "bind, step, read codneg, descrizio, preven (WHERE codneg = ? LIMIT 1), reset"},
        {"prefix seek CODNEG (7 digits), per seek", kProbes,
         "DBSEEK of the first 7 digits, FIELDGET CODNEG, DESCRIZIO, PREVEN when found",
         "bind, step, read the three columns (codneg >= ? AND codneg < ? ORDER BY codneg LIMIT 1), reset"},
        {"walk ARTICOLI in DESCRIZ order", 0, "DBGOTOP, DBSKIP to the end, FIELDGET DESCRIZIO and PREVEN each",
         "SELECT descrizio, preven ORDER BY descrizio, every row stepped and read"},
        {"walk SCARICO in date order", 0, "DBGOTOP, DBSKIP to the end, FIELDGET DATA, CODICE and TOTALE each",
         "SELECT data, codice, totale ORDER BY data, every row stepped and read"},
        {"walk SCARICO in record order", 0, "no active index: DBGOTOP, DBSKIP to the end, the same FIELDGETs",
         "SELECT data, codice, totale (rowid order), every row stepped and read"},
        {"view '" + std::string(kViewWord) + "' $ DESCRIZIO + walk", 0,
         "DBSETVIEW (condition read from each record, DESCRIZ order), walk reading DESCRIZIO and PREVEN",
         "SELECT descrizio, preven WHERE instr(descrizio, ?) > 0 ORDER BY descrizio, every row read"},
        {"append SCARICO row, durable commit, per row", kAppends,
         "DBAPP, FIELDPUT of every field, DBCOMMIT (record, header and index synced), DBUNLOCK",
         "INSERT as its own transaction, synchronous=FULL"},
    };
}

// One side's results for one round. Lines a side skips (the reads under --append-only, every
// SQLite line under --velt-only) keep their default Times and empty Check, so sides compare equal
// on them.
struct SideRun {
    std::array<Times, LineCount> times;
    std::array<Check, LineCount> checks;
    std::array<std::string, LineCount> plans;  // SQLite's query plans of the reads
    Times rawArticoli, rawScarico;  // ours only
    uintmax_t bytes = 0;
};

// ---------------------------------------------------------------- SQLite side
class Lite {
public:
    // Removes leftovers first, so each side starts from nothing. A negative cache_size is in KiB,
    // so 64 MB becomes -65536.
    Lite(const std::string& file, int cacheMb) : file_(file)
    {
        removeFiles();
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK)
            throw std::runtime_error("sqlite open " + file);
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=NORMAL");
        exec(("PRAGMA cache_size=-" + std::to_string(cacheMb * 1024)).c_str());
        exec("PRAGMA temp_store=MEMORY");
    }
    // Closing before removing lets the files go with nothing holding them; the side leaves nothing
    // behind for the next.
    ~Lite()
    {
        sqlite3_close(db_);
        removeFiles();
    }
    void exec(const char* sql) { velt::bench::liteExec(db_, sql); }
    sqlite3_stmt* prepare(const char* sql) { return velt::bench::litePrepare(db_, sql); }
    // Runs f with synchronous=FULL: commits on the disk before they return.
    template <typename F>
    Times durable(F&& f)
    {
        // Only the commits inside f wait for the disk; the reads that follow run at NORMAL again.
        // f must return the Times it measured.
        exec("PRAGMA synchronous=FULL");
        Times t = f();
        exec("PRAGMA synchronous=NORMAL");
        return t;
    }
    // SQLite's plan for a statement, one line.
    std::string plan(const std::string& sql)
    {
        sqlite3_stmt* s = prepare(("EXPLAIN QUERY PLAN " + sql).c_str());
        std::string p;
        while (sqlite3_step(s) == SQLITE_ROW)
            p += (p.empty() ? "" : "; ") + std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 3)));
        sqlite3_finalize(s);
        return p;
    }
    // The TRUNCATE checkpoint copies the WAL into the main file and empties the WAL, so the main
    // file's size alone covers every row written.
    uintmax_t bytes()
    {
        exec("PRAGMA wal_checkpoint(TRUNCATE)");
        return fs::file_size(file_);
    }

private:
    void removeFiles()
    {
        for (const char* x : {"", "-wal", "-shm", "-journal"})
            fs::remove(file_ + x);
    }
    std::string file_;
    sqlite3* db_ = nullptr;
};

// The explicit length and SQLITE_TRANSIENT make SQLite take its own copy, so the string need not
// live past the bind.
void bindText(sqlite3_stmt* s, int i, const std::string& t)
{
    sqlite3_bind_text(s, i, t.data(), int(t.size()), SQLITE_TRANSIENT);
}

// For statements that return no rows; any other result throws with the connection's message. The
// reset readies the statement for the next bind.
void stepDone(sqlite3_stmt* s)
{
    if (sqlite3_step(s) != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(sqlite3_db_handle(s)));
    sqlite3_reset(s);
}

// The parameters follow the column order of the scarico table created in runLite. Inside the
// load's BEGIN it is one row of the transaction; outside one, each call commits on its own.
void liteInsertSale(sqlite3_stmt* ins, const Sale& r)
{
    sqlite3_bind_int64(ins, 1, r.scarico);
    bindText(ins, 2, r.data);
    bindText(ins, 3, r.codice);
    bindText(ins, 4, r.descrizio);
    sqlite3_bind_int(ins, 5, r.quantita);
    sqlite3_bind_int(ins, 6, r.sconto);
    sqlite3_bind_double(ins, 7, r.prezzo);
    sqlite3_bind_double(ins, 8, r.totale);
    sqlite3_bind_int(ins, 9, r.contanti);
    bindText(ins, 10, r.acconto);
    stepDone(ins);
}

// Ten plain columns, then the six tipo values as parameters 11 to 16.
void liteInsertArticle(sqlite3_stmt* ia, const Article& a)
{
    bindText(ia, 1, a.codneg);
    bindText(ia, 2, a.codfor);
    bindText(ia, 3, a.descrizio);
    bindText(ia, 4, a.marca);
    sqlite3_bind_double(ia, 5, a.preacq);
    bindText(ia, 6, a.fornitore);
    sqlite3_bind_double(ia, 7, a.preven);
    sqlite3_bind_int(ia, 8, a.scorta);
    sqlite3_bind_int(ia, 9, a.giacenza);
    bindText(ia, 10, a.data);
    for (int t = 0; t < 6; ++t)
        bindText(ia, 11 + t, a.tipo[t]);
    stepDone(ia);
}

// Steps a statement to its end, reading a text column and a number column
// of every row into the check (and the other columns asked for).
void liteWalk(sqlite3_stmt* s, int textCol, int numCol, int alsoCol, Check& c)
{
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        if (alsoCol >= 0)
            sqlite3_column_text(s, alsoCol);
        c.add(sqlite3_column_double(s, numCol), sqlite3_column_text(s, textCol));
    }
    if (rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(sqlite3_db_handle(s)));
    sqlite3_reset(s);
}

// The appended rows are made before the timed region. bytes is taken after the appends, so the
// size counts them. The result goes both into r and into the returned copy.
SideRun liteAppend(Lite& lite, SideRun& r, long nArt, long nSales)
{
    std::vector<Sale> appends;
    batch(appends, nSales, nSales + kAppends, [&](long k) { return saleAt(k, nArt); });
    sqlite3_stmt* s = lite.prepare("INSERT INTO scarico VALUES(?,?,?,?,?,?,?,?,?,?)");
    r.times[Append] = lite.durable([&] {
        return timed([&] {
            for (const auto& a : appends)
                liteInsertSale(s, a);  // one transaction per row, as a till writes them
        });
    });
    sqlite3_finalize(s);
    r.bytes = lite.bytes();
    return r;
}

// The cache size is in the file name, so both SQLite sides can share dir without touching each
// other's files.
SideRun runLite(const std::string& dir, int cacheMb, long nArt, long nSales, const Probes& pr, bool appendOnly)
{
    SideRun r;
    Lite lite(dir + "/bench" + std::to_string(cacheMb) + ".sqlite", cacheMb);
    lite.exec("CREATE TABLE articoli(codneg TEXT, codfor TEXT, descrizio TEXT, marca TEXT, preacq REAL, "
              "fornitore TEXT, preven REAL, scorta INTEGER, giacenza INTEGER, data TEXT, tipo1 TEXT, tipo2 TEXT, "
              "tipo3 TEXT, tipo4 TEXT, tipo5 TEXT, tipo6 TEXT)");
    lite.exec("CREATE TABLE scarico(scarico INTEGER, data TEXT, codice TEXT, descrizio TEXT, quantita INTEGER, "
              "sconto INTEGER, prezzo REAL, totale REAL, contanti INTEGER, acconto TEXT)");
    // The stopwatch counts only while running: preparing the statements, then the finalize and
    // COMMIT. It is also handed to putBatched along with the rows. In append-only runs ARTICOLI
    // stays empty, yet nArt still goes to saleAt, so the sale rows match ours.
    r.times[Load] = lite.durable([&] {
        Stopwatch w;
        w.start();
        lite.exec("BEGIN");
        sqlite3_stmt* ia = lite.prepare("INSERT INTO articoli VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        sqlite3_stmt* is = lite.prepare("INSERT INTO scarico VALUES(?,?,?,?,?,?,?,?,?,?)");
        w.stop();
        if (!appendOnly)
            putBatched(w, nArt, articleAt, [&](const Article& a) { liteInsertArticle(ia, a); });
        putBatched(w, nSales, [&](long k) { return saleAt(k, nArt); }, [&](const Sale& s) { liteInsertSale(is, s); });
        w.start();
        sqlite3_finalize(ia);
        sqlite3_finalize(is);
        lite.exec("COMMIT");
        w.stop();
        return w.total();
    });
    // Each CREATE INDEX sits in its own durable wrapper, so each build ends with a synced commit,
    // matching ours where DBCLOSE syncs the index.
    if (!appendOnly) {
        r.times[BuildDescriz] =
            lite.durable([&] { return timed([&] { lite.exec("CREATE INDEX descriz ON articoli(descrizio)"); }); });
        r.times[BuildCodneg] =
            lite.durable([&] { return timed([&] { lite.exec("CREATE INDEX codneg ON articoli(codneg)"); }); });
    }
    r.times[BuildScarico] =
        lite.durable([&] { return timed([&] { lite.exec("CREATE INDEX scarico_data ON scarico(data)"); }); });
    // Append-only runs skip ANALYZE and every read. Those lines keep empty checks on both sides,
    // so sameCheck still passes.
    if (appendOnly)
        return liteAppend(lite, r, nArt, nSales);
    // The statistics let the planner choose between the indexes for the reads. This runs outside
    // every timed region.
    lite.exec("ANALYZE");

    // The reads' statements, with the plan SQLite chose for each.
    auto prep = [&](LineId l, const char* sql) {
        r.plans[size_t(l)] = lite.plan(sql);
        return lite.prepare(sql);
    };
    // Text column 1 (descrizio) and number column 2 (preven) go to the check, and codneg is
    // fetched too, as oursSeekRead does. A missing code ends with no row and adds nothing, like a
    // failed DBSEEK.
    sqlite3_stmt* s = prep(SeekExact, "SELECT codneg, descrizio, preven FROM articoli WHERE codneg = ? LIMIT 1");
    r.times[SeekExact] = timed([&] {
        for (const auto& code : pr.exactCodes) {
            bindText(s, 1, code);
            liteWalk(s, 1, 2, 0, r.checks[SeekExact]);
        }
    });
    sqlite3_finalize(s);
    // The half-open range from p up to prefixUpperBound(p), lowest code first, yields one row
    // starting with the 7 digits. sameCheck then holds it against the row ours finds.
    s = prep(SeekPrefix, "SELECT codneg, descrizio, preven FROM articoli WHERE codneg >= ?1 AND codneg < ?2 "
                     "ORDER BY codneg LIMIT 1");
    r.times[SeekPrefix] = timed([&] {
        for (const auto& p : pr.prefixes) {
            bindText(s, 1, p);
            bindText(s, 2, prefixUpperBound(p));
            liteWalk(s, 1, 2, 0, r.checks[SeekPrefix]);
        }
    });
    sqlite3_finalize(s);
    // No extra column here: the DESCRIZ walk on our side reads only DESCRIZIO and PREVEN.
    s = prep(WalkDescriz, "SELECT descrizio, preven FROM articoli ORDER BY descrizio");
    r.times[WalkDescriz] = timed([&] { liteWalk(s, 0, 1, -1, r.checks[WalkDescriz]); });
    sqlite3_finalize(s);
    // codice as text, totale as number, data fetched besides, as ours reads CODICE, TOTALE and
    // DATA.
    s = prep(WalkDate, "SELECT data, codice, totale FROM scarico ORDER BY data");
    r.times[WalkDate] = timed([&] { liteWalk(s, 1, 2, 0, r.checks[WalkDate]); });
    sqlite3_finalize(s);
    // Without ORDER BY the rows come in rowid order, the counterpart of ours with no active index.
    s = prep(WalkRecord, "SELECT data, codice, totale FROM scarico");
    r.times[WalkRecord] = timed([&] { liteWalk(s, 1, 2, 0, r.checks[WalkRecord]); });
    sqlite3_finalize(s);
    // instr(...) > 0 finds the word anywhere in the description, the same test as
    // std::string::find in our view's condition.
    s = prep(View, "SELECT descrizio, preven FROM articoli WHERE instr(descrizio, ?1) > 0 ORDER BY descrizio");
    r.times[View] = timed([&] {
        // Binding is inside the timed region, as DBSETVIEW is on our side. SQLITE_STATIC suits
        // kViewWord, which is never freed.
        sqlite3_bind_text(s, 1, kViewWord, -1, SQLITE_STATIC);
        liteWalk(s, 0, 1, -1, r.checks[View]);
    });
    sqlite3_finalize(s);
    // The appends come after the reads, so the reads see the table at its loaded size, and the
    // durable appends land on a full table.
    return liteAppend(lite, r, nArt, nSales);
}

} // namespace

// ---------------------------------------------------------------- our side
namespace {

using namespace velt;
namespace vd = velt::data;

// A failed seek adds nothing to the check. Field a is read and dropped so the same three fields
// are fetched as on SQLite's side; t keeps the text alive while its pointer goes to the check.
void oursSeekRead(bool found, int a, int b, int c, Check& ck)
{
    if (!found)
        return;
    vd::FIELDGET(a);
    const std::string t = vd::FIELDGET(b).text();
    ck.add(vd::FIELDGET(c).number(), reinterpret_cast<const unsigned char*>(t.c_str()));
}

// The reads, as a command does them: tables opened shared.
void oursReads(SideRun& r, const std::string& dir, const Probes& pr)
{
    const std::string art = dir + "/ARTICOLI", sca = dir + "/SCARICO";
    vd::DBOPEN(true, art, {}, true, false);
    vd::ORDADD(dir + "/DESCRIZ");
    vd::ORDADD(dir + "/CODNEG");
    // Exact and prefix seeks both use the CODNEG order, the 7-digit prefix being sought as a
    // shorter key.
    vd::ORDSETFOCUS("CODNEG");
    const int pCod = vd::FIELDPOS("CODNEG"), pDesc = vd::FIELDPOS("DESCRIZIO"), pPrev = vd::FIELDPOS("PREVEN");
    r.times[SeekExact] = timed([&] {
        for (const auto& code : pr.exactCodes)
            oursSeekRead(vd::DBSEEK(code), pCod, pDesc, pPrev, r.checks[SeekExact]);
    });
    r.times[SeekPrefix] = timed([&] {
        for (const auto& p : pr.prefixes)
            oursSeekRead(vd::DBSEEK(p), pCod, pDesc, pPrev, r.checks[SeekPrefix]);
    });
    // DESCRIZ order serves both the plain walk and the view, as ORDER BY descrizio does on
    // SQLite's side.
    vd::ORDSETFOCUS("DESCRIZ");
    r.times[WalkDescriz] = timed([&] { oursWalk(pDesc, pPrev, -1, r.checks[WalkDescriz]); });
    r.times[View] = timed([&] {
        // The condition is run against each record in turn; the view's build and the walk over it
        // are timed together.
        vd::DBSETVIEW([&] { return vd::FIELDGET(pDesc).text().find(kViewWord) != std::string::npos; },
                      "'" + std::string(kViewWord) + "' $ DESCRIZIO");
        oursWalk(pDesc, pPrev, -1, r.checks[View]);
    });
    vd::DBCLOSE();

    vd::DBOPEN(true, sca, {}, true, false);
    vd::ORDADD(dir + "/SCARICO");
    const int pData = vd::FIELDPOS("DATA"), pCodice = vd::FIELDPOS("CODICE"), pTot = vd::FIELDPOS("TOTALE");
    // This walks in the order of the date index just added; clearing the focus next leaves record
    // order for the second walk.
    r.times[WalkDate] = timed([&] { oursWalk(pCodice, pTot, pData, r.checks[WalkDate]); });
    vd::ORDSETFOCUS("");
    r.times[WalkRecord] = timed([&] { oursWalk(pCodice, pTot, pData, r.checks[WalkRecord]); });
    vd::DBCLOSE();
}

// Our side runs in its own directory, emptied before and removed after. PRIV is made for the
// layer's private temporaries. In append-only runs loadTables gets 0 articles, while nArt still
// shapes the sales.
SideRun runOurs(const std::string& dir, long nArt, long nSales, const Probes& pr, bool appendOnly)
{
    SideRun r;
    fs::remove_all(dir);
    fs::create_directories(dir + "/PRIV");
    vd::setPrivateTempDir(dir + "/PRIV/");
    const std::string art = dir + "/ARTICOLI", sca = dir + "/SCARICO";
    vd::DBGEN(art, vd::findTable("ARTICOLI")->fields);
    vd::DBGEN(sca, vd::findTable("SCARICO")->fields);

    r.times[Load] = loadTables(art, sca, appendOnly ? 0 : nArt, nArt, nSales);
    auto build = [&](const std::string& table, const char* index, const char* key) {
        return buildIndex(table, dir + "/" + index, key);
    };
    if (!appendOnly) {
        r.times[BuildDescriz] = build(art, "DESCRIZ", "FIELD -> descrizio");
        r.times[BuildCodneg] = build(art, "CODNEG", "FIELD -> codneg");
    }
    // The SCARICO date index is built in every mode, so the appends must keep an index up to date,
    // like SQLite's scarico_data.
    r.times[BuildScarico] = build(sca, "SCARICO", "FIELD -> data");
    if (!appendOnly)
        oursReads(r, dir, pr);

    vd::DBOPEN(true, sca, {}, true, false);
    vd::ORDADD(dir + "/SCARICO");
    std::vector<Sale> appends;
    batch(appends, nSales, nSales + kAppends, [&](long k) { return saleAt(k, nArt); });
    // Field positions are looked up once, outside the timed loop, so each timed append writes by
    // position.
    std::vector<int> q = positions("SCARICO");
    r.times[Append] = timed([&] {
        for (const auto& s : appends) {
            vd::DBAPP();
            putSale(q.data(), s);
            vd::DBCOMMIT();
            vd::DBUNLOCK();
        }
    });
    // Every table is closed before the raw reads, so the files read hold all that was written.
    vd::CLOSEALL();
    r.rawArticoli = rawRead(vd::tablePath(art));
    r.rawScarico = rawRead(vd::tablePath(sca));
    // Only regular files at the top of dir count (tables and indexes); the PRIV directory is
    // skipped.
    for (const auto& n : velt::platform::fs::listDirectory(dir))
        if (fs::is_regular_file(dir + "/" + n))
            r.bytes += fs::file_size(dir + "/" + n);
    fs::remove_all(dir);
    return r;
}


// ---------------------------------------------------------------- report
enum Side { Ours, Lite64, Lite256, SideCount };
// Ours' 0 is never used as a cache size. The SQLite values also name the files and label
// mismatches.
constexpr int kCacheMb[SideCount] = {0, 64, 256};

// Values in runs are already per operation, so factor only scales seconds to microseconds (1e6).
// The ratio is ours over SQLite's median, e.g. 0.8 s against 1.6 s gives 0.50, and it shows 0 when
// SQLite's median is 0, as under --velt-only.
void printTable(const char* title, const std::vector<LineInfo>& info,
                const std::array<std::array<Runs, LineCount>, SideCount>& runs, bool wall, bool appendOnly)
{
    std::printf("\n%s\n", title);
    std::printf("%-50s %-26s %-26s %-26s %7s %7s\n", "operation", "VELT", "SQLite 64 MB", "SQLite 256 MB",
                "ratio", "r. 256");
    for (int l = appendOnly ? int(Append) : 0; l < LineCount; ++l) {
        const LineInfo& li = info[size_t(l)];
        const double factor = li.perOp > 0 ? 1e6 : 1;
        const int decimals = li.perOp > 0 ? 2 : 3;
        Spread sp[SideCount];
        for (int s = 0; s < SideCount; ++s)
            sp[s] = wall ? runs[size_t(s)][size_t(l)].wallSpread() : runs[size_t(s)][size_t(l)].cpuSpread();
        auto ratio = [&](int s) { return sp[s].median > 0 ? sp[Ours].median / sp[s].median : 0.0; };
        std::printf("%-50s %-26s %-26s %-26s %7.2f %7.2f\n", (li.what + (li.perOp > 0 ? " (us)" : " (s)")).c_str(),
                    showSpread(sp[Ours], factor, decimals).c_str(), showSpread(sp[Lite64], factor, decimals).c_str(),
                    showSpread(sp[Lite256], factor, decimals).c_str(), ratio(Lite64), ratio(Lite256));
    }
}

// Row counts must match exactly. Sums may differ by a millionth of ours, but never less than 1e-6:
// a sum of 2,500,000 allows 2.5, a sum below 1 allows 1e-6.
bool sameCheck(const Check& a, const Check& b)
{
    return a.rows == b.rows && std::fabs(a.sum - b.sum) <= 1e-6 * std::max(1.0, std::fabs(a.sum));
}

} // namespace

int main(int argc, char** argv)
{
    // --append-only: the durable-append line alone (see above); --velt-only:
    // our side alone (its lines and the walks against the raw read), for
    // looking at our figures without SQLite's long load.
    bool appendOnly = false, veltOnly = false;
    // Only leading "--" arguments are taken as flags, and each is shifted off. Positional
    // arguments then read from argv[1] whatever flags came first; an unknown flag is dropped
    // without effect.
    for (; argc > 1 && std::string(argv[1]).rfind("--", 0) == 0; --argc, ++argv) {
        const std::string flag = argv[1];
        appendOnly = appendOnly || flag == "--append-only";
        veltOnly = veltOnly || flag == "--velt-only";
    }
    const long nArt = argc > 1 ? std::atol(argv[1]) : 100000;
    const long nSales = argc > 2 ? std::atol(argv[2]) : 1000000;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
    // The process id keeps concurrent runs from sharing a default directory.
    const std::string dir = argc > 4 ? argv[4] : velt::platform::fs::tempDirectory() + "/velt_bench_tables_" +
                                                     std::to_string(getpid());
    if (nArt < 1 || nSales < 1 || rounds < 1) {
        std::fprintf(stderr, "bench_tables [--append-only] [--velt-only] [articles=100000] [sales=1000000] [rounds=3] "
                             "[workdir]\n");
        return 2;
    }
    try {
        fs::create_directories(dir);
        std::printf("bench_tables: %s articles, %s sale rows, %d rounds, in %s\n", count(nArt).c_str(),
                    count(nSales).c_str(), rounds, dir.c_str());
        std::printf("SQLite %s: journal_mode=WAL, synchronous=NORMAL, cache_size 64 MB (second: 256 MB), "
                    "temp_store=MEMORY; synchronous=FULL where ours syncs (load, index builds, appends)\n",
                    sqlite3_libversion());
        std::fflush(stdout);
        // Made once, so every side and every round seeks the same codes and prefixes.
        const Probes pr = probes(nArt, kProbes);
        const std::vector<LineInfo> info = lineInfo(nArt, nSales);
        std::array<std::array<Runs, LineCount>, SideCount> runs;
        Runs rawArt, rawSca;
        uintmax_t bytes[SideCount] = {};
        bool mismatch = false;
        std::array<std::string, LineCount> plans;
        for (int round = 0; round < rounds; ++round) {
            SideRun got[SideCount];
            // The order turns each round: with three sides, round 0 runs ours, 64 MB, 256 MB;
            // round 1 runs 64 MB, 256 MB, ours; round 2 runs 256 MB, ours, 64 MB.
            for (int k = 0; k < (veltOnly ? 1 : int(SideCount)); ++k) {
                const int side = veltOnly ? int(Ours) : (round + k) % SideCount;
                // Ours works in a subdirectory it removes itself; the SQLite sides share dir under
                // distinct file names.
                got[side] = side == Ours ? runOurs(dir + "/velt", nArt, nSales, pr, appendOnly)
                                         : runLite(dir, kCacheMb[side], nArt, nSales, pr, appendOnly);
                bytes[side] = got[side].bytes;
            }
            // Sides that did not run still add their default Times, keeping their columns at 0.
            // The weight is 1 / perOp: 0.5 s over 100,000 seeks is stored as 5 µs a seek.
            for (int s = 0; s < SideCount; ++s)
                for (int l = 0; l < LineCount; ++l)
                    runs[size_t(s)][size_t(l)].add(got[s].times[size_t(l)],
                                                   1.0 / double(std::max(1L, info[size_t(l)].perOp)));
            // Every round prepares the same statements, so the last round's 64 MB plans stand for
            // all; under --velt-only they stay empty.
            plans = got[Lite64].plans;
            rawArt.add(got[Ours].rawArticoli);
            rawSca.add(got[Ours].rawScarico);
            // Each SQLite side is compared with ours line by line. Under --velt-only the range
            // from Lite64 to Lite64 is empty.
            for (int s = Lite64; s < (veltOnly ? int(Lite64) : int(SideCount)); ++s)
                for (int l = 0; l < LineCount; ++l)
                    if (!sameCheck(got[Ours].checks[size_t(l)], got[s].checks[size_t(l)])) {
                        mismatch = true;
                        std::printf("MISMATCH on '%s': VELT %ld rows (sum %.2f), SQLite %d MB %ld rows (sum %.2f)\n",
                                    info[size_t(l)].what.c_str(), got[Ours].checks[size_t(l)].rows,
                                    got[Ours].checks[size_t(l)].sum, kCacheMb[s], got[s].checks[size_t(l)].rows,
                                    got[s].checks[size_t(l)].sum);
                    }
            // Row counts are the same every round, so printing them once, from our side, is
            // enough.
            if (round == 0 && !appendOnly)
                std::printf("rows read: exact seeks %ld found, prefix seeks %ld found, DESCRIZ walk %ld, date "
                            "walk %ld, record walk %ld, view %ld\n",
                            got[Ours].checks[SeekExact].rows, got[Ours].checks[SeekPrefix].rows,
                            got[Ours].checks[WalkDescriz].rows, got[Ours].checks[WalkDate].rows,
                            got[Ours].checks[WalkRecord].rows, got[Ours].checks[View].rows);
            std::printf("round %d of %d done\n", round + 1, rounds);
            std::fflush(stdout);
        }

        printTable("wall-clock time, median (min-max); ratio = VELT median / SQLite median", info, runs, true, appendOnly);
        printTable("processor time (user + system), median (min-max); ratio = VELT median / SQLite median", info,
                   runs, false, appendOnly);
        // In append-only runs the walks, file sizes and plans have nothing to show, so only the
        // append line's timed region is printed.
        if (appendOnly) {
            const LineInfo& li = info[Append];
            std::printf("\ntimed region\n  %s\n    VELT:   %s\n    SQLite: %s\n", li.what.c_str(), li.ours.c_str(),
                        li.sqlite.c_str());
            fs::remove_all(dir);
            return mismatch ? 1 : 0;
        }

        std::printf("\nwalks against a raw read of the same file in 64 KB blocks (pread, wall-clock, median)\n");
        const double ra = rawArt.wallSpread().median, rs = rawSca.wallSpread().median;
        std::printf("  raw read ARTICOLI.DBF %s s, SCARICO.DBF %s s\n", showSpread(rawArt.wallSpread(), 1, 4).c_str(),
                    showSpread(rawSca.wallSpread(), 1, 4).c_str());
        // How many times the raw read a walk takes: 1.2 s against 0.3 s is 4.0x; 0 when the raw
        // read measured nothing.
        auto walkRatio = [&](LineId l, double raw) {
            return raw > 0 ? runs[Ours][size_t(l)].wallSpread().median / raw : 0.0;
        };
        std::printf("  ARTICOLI in DESCRIZ order %.1fx, SCARICO in date order %.1fx, SCARICO in record order "
                    "%.1fx\n",
                    walkRatio(WalkDescriz, ra), walkRatio(WalkDate, rs), walkRatio(WalkRecord, rs));

        // Sizes come from the last round each side ran; SQLite's is the 64 MB side's checkpointed
        // file.
        std::printf("\nfiles: VELT %.1f MB (tables and indexes), SQLite %.1f MB\n", double(bytes[Ours]) / 1e6,
                    double(bytes[Lite64]) / 1e6);
        std::printf("\ntimed regions (rows are made in batches outside them; opening the tables for the reads "
                    "and preparing statements is outside too)\n");
        for (int l = 0; l < LineCount; ++l) {
            const LineInfo& li = info[size_t(l)];
            std::printf("  %s\n    VELT:   %s\n    SQLite: %s\n", li.what.c_str(), li.ours.c_str(), li.sqlite.c_str());
            // Only the read lines have plans; the load, the builds and the appends print none.
            if (!plans[size_t(l)].empty())
                std::printf("    SQLite's plan: %s\n", plans[size_t(l)].c_str());
        }
        fs::remove_all(dir);
        return mismatch ? 1 : 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_tables: %s\n", e.what());
        // The working directory is removed on failure too, so a thrown run leaves no files behind.
        fs::remove_all(dir);
        return 1;
    }
}
