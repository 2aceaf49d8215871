#pragma once
// Our side of bench_tables, shared with bench_walks: the shop's two big
// tables loaded and indexed through the table layer, the walks that read
// them, and the raw block read of a file that is the walks' yardstick.
#include "bench_tables_data.h"
#include "bench_timing.h"
#include "data/dictionary.h"
#include "data/tables.h"

#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace velt::bench {

// What a line read: rows, and a sum over the fields read, to show both
// sides read the same rows.
struct Check {
    long rows = 0;
    double sum = 0;
    void add(double v, const unsigned char* text)
    {
        ++rows;
        sum += v + (text && *text ? *text : 0);
    }
};

inline void putArticle(const int* p, const Article& a)
{
    namespace vd = velt::data;
    vd::FIELDPUT(p[0], a.codneg);
    vd::FIELDPUT(p[1], a.codfor);
    vd::FIELDPUT(p[2], a.descrizio);
    vd::FIELDPUT(p[3], a.marca);
    vd::FIELDPUT(p[4], a.preacq);
    vd::FIELDPUT(p[5], a.fornitore);
    vd::FIELDPUT(p[6], a.preven);
    vd::FIELDPUT(p[7], a.scorta);
    vd::FIELDPUT(p[8], a.giacenza);
    vd::FIELDPUT(p[9], velt::Date::fromDtos(a.data));
    for (int t = 0; t < 6; ++t)
        vd::FIELDPUT(p[10 + t], a.tipo[t]);
}

inline void putSale(const int* p, const Sale& r)
{
    namespace vd = velt::data;
    vd::FIELDPUT(p[0], double(r.scarico));
    vd::FIELDPUT(p[1], velt::Date::fromDtos(r.data));
    vd::FIELDPUT(p[2], r.codice);
    vd::FIELDPUT(p[3], r.descrizio);
    vd::FIELDPUT(p[4], r.quantita);
    vd::FIELDPUT(p[5], r.sconto);
    vd::FIELDPUT(p[6], r.prezzo);
    vd::FIELDPUT(p[7], r.totale);
    vd::FIELDPUT(p[8], bool(r.contanti));
    vd::FIELDPUT(p[9], r.acconto);
}

// Field positions of the current table, in the dictionary's order.
inline std::vector<int> positions(const char* table)
{
    std::vector<int> p;
    for (const auto& f : velt::data::findTable(table)->fields)
        p.push_back(velt::data::FIELDPOS(f.name));
    return p;
}

// Fills the two tables (made empty with DBGEN) on exclusive opens, as
// maintenance does: `articles` rows of ARTICOLI (0 leaves it empty), the
// sale rows picking among `nArt` articles; the time leaves out making the rows.
inline Times loadTables(const std::string& art, const std::string& sca, long articles, long nArt, long nSales)
{
    namespace vd = velt::data;
    Stopwatch w;
    w.start();
    vd::DBOPEN(true, art, {}, false, false);
    std::vector<int> p = positions("ARTICOLI");
    w.stop();
    putBatched(w, articles, articleAt, [&](const Article& a) {
        vd::DBAPP();
        putArticle(p.data(), a);
    });
    w.start();
    vd::DBCLOSE();
    vd::DBOPEN(true, sca, {}, false, false);
    p = positions("SCARICO");
    w.stop();
    putBatched(w, nSales, [&](long k) { return saleAt(k, nArt); }, [&](const Sale& s) {
        vd::DBAPP();
        putSale(p.data(), s);
    });
    w.start();
    vd::DBCLOSE();
    w.stop();
    return w.total();
}

// ORDBUILD of `index` on the exclusive table, DBCLOSE (index synced).
inline Times buildIndex(const std::string& table, const std::string& index, const char* key)
{
    velt::data::DBOPEN(true, table, {}, false, false);
    return timed([&] {
        velt::data::ORDBUILD(index, key);
        velt::data::DBCLOSE();
    });
}

inline volatile unsigned long rawSink = 0;  // keeps the raw reads from being left out

// Reads the file in 64 KB blocks: the least any walk over it can cost.
inline Times rawRead(const std::string& file)
{
    int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0)
        throw std::runtime_error("open " + file);
    std::vector<char> buf(65536);
    unsigned long sum = 0;
    Times t = timed([&] {
        ssize_t n;
        off_t at = 0;
        while ((n = ::pread(fd, buf.data(), buf.size(), at)) > 0) {
            sum += (unsigned char)buf[0];
            at += n;
        }
    });
    ::close(fd);
    rawSink = rawSink + sum;
    return t;
}

// Walks the current table to its end in the active order reading a text
// field, a number field and one more.
inline void oursWalk(int textPos, int numPos, int alsoPos, Check& c)
{
    namespace vd = velt::data;
    vd::DBGOTOP();
    while (!vd::DBEOF()) {
        if (alsoPos > 0)
            vd::FIELDGET(alsoPos);
        // The text is used where the value holds it, as SQLite's side uses
        // the column's text where SQLite holds it: no copy of its own.
        const velt::Value text = vd::FIELDGET(textPos);
        c.add(vd::FIELDGET(numPos).number(), reinterpret_cast<const unsigned char*>(text.text().c_str()));
        vd::DBSKIP(1);
    }
}

} // namespace velt::bench
