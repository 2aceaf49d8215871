#pragma once
// Deterministic shop data for bench_tables: articles with unique 13-digit
// shop codes, and sale rows referring to them, dated over ten years. Every
// row is made from its number alone, so both sides of the benchmark get the
// same rows without holding millions of them in memory: they are made in
// batches outside the timed regions.
#include "bench_timing.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace velt::bench {

struct Article {
    std::string codneg, codfor, descrizio, marca, fornitore, data, tipo[6];
    double preacq, preven;
    int scorta, giacenza;
};

struct Sale {
    long scarico;
    std::string data, codice, descrizio, acconto;
    int quantita, sconto, contanti;
    double prezzo, totale;
};

// Rows made at a time, outside the timed regions.
inline constexpr long kBatchRows = 50000;

// The word the substring view looks for inside DESCRIZIO.
inline constexpr const char* kViewWord = "ROSSO";

// Smallest text greater than every text beginning with p (p is digits).
inline std::string prefixUpperBound(std::string p)
{
    p.back() = char(p.back() + 1);
    return p;
}

class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull)
    {
        if (s_ == 0)
            s_ = 1;
        for (int i = 0; i < 3; ++i)
            next();
    }
    uint64_t next()
    {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 7;
        s_ ^= s_ << 17;
        return s_;
    }
    int below(int n) { return int(next() % uint64_t(n)); }

private:
    uint64_t s_;
};

inline std::string ymd(int y, int m, int d)
{
    char b[16];
    std::snprintf(b, sizeof b, "%04d%02d%02d", y, m, d);
    return b;
}

// The shop code of article i: a unique 12-digit body (an odd multiplier
// not divisible by 5 permutes the numbers below 10^10), then the EAN-13
// check digit.
inline std::string articleCode(long i)
{
    uint64_t body = (uint64_t(i) * 2654435761ull + 12345) % 10000000000ull;
    char b[16];
    std::snprintf(b, sizeof b, "80%010llu", (unsigned long long)body);
    int sum = 0;
    for (int k = 0; k < 12; ++k)
        sum += (b[k] - '0') * (k % 2 ? 3 : 1);
    return std::string(b) + char('0' + (10 - sum % 10) % 10);
}

// Descriptions of three to five words out of 32, so that many share their
// first bytes, and a number.
inline Article articleAt(long i)
{
    static const char* words[] = {"MAGLIA", "ROSSO",  "BLU",    "VERDE",  "GIALLO", "CAMICIA", "PANTALONE", "GONNA",
                                  "COTONE", "LANA",   "SETA",   "LINO",   "UOMO",   "DONNA",   "BAMBINO",   "TAGLIA",
                                  "GRANDE", "PICCOLO", "CLASSICO", "SPORT", "ESTIVO", "INVERNALE", "RIGHE",   "QUADRI",
                                  "FIORI",  "NERO",   "BIANCO", "GRIGIO", "SCARPA", "CALZE",   "BORSA",     "CINTURA"};
    const int nWords = int(sizeof words / sizeof *words);
    Rng rng(uint64_t(i) * 2 + 1);
    Article a;
    a.codneg = articleCode(i);
    char b[16];
    std::snprintf(b, sizeof b, "F%08d", rng.below(100000000));
    a.codfor = b;
    std::string t;
    int n = 3 + rng.below(3);
    for (int k = 0; k < n; ++k) {
        std::string w = words[rng.below(nWords)];
        if (t.size() + w.size() + 1 > 36)
            break;
        t += (t.empty() ? "" : " ") + w;
    }
    a.descrizio = t + " " + std::to_string(rng.below(1000));
    a.marca = "MARCA " + std::to_string(rng.below(200));
    a.fornitore = "FORNITORE " + std::to_string(rng.below(100));
    a.preacq = double(100 + rng.below(50000)) / 100.0;
    a.preven = double(100 + rng.below(90000)) / 100.0;
    a.scorta = rng.below(20);
    a.giacenza = rng.below(999);
    a.data = ymd(2015 + rng.below(12), 1 + rng.below(12), 1 + rng.below(28));
    for (int k = 0; k < 6; ++k)
        a.tipo[k] = "TIPO" + std::to_string(k + 1) + "-" + std::to_string(rng.below(30));
    return a;
}

// Sale row j (three rows a receipt) of an article picked at random.
inline Sale saleAt(long j, long nArticles)
{
    Rng rng(uint64_t(j) * 2 + 2);
    const Article a = articleAt(long(rng.next() % uint64_t(nArticles)));
    Sale s;
    s.scarico = j / 3 + 1;
    s.data = ymd(2015 + rng.below(12), 1 + rng.below(12), 1 + rng.below(28));
    s.codice = a.codneg;
    s.descrizio = a.descrizio;
    s.quantita = 1 + rng.below(5);
    s.sconto = rng.below(4) == 0 ? 10 : 0;
    s.prezzo = a.preven;
    s.totale = double(long(a.preven * 100 * s.quantita * (100 - s.sconto) / 100 + 0.5)) / 100.0;
    s.contanti = rng.below(2);
    return s;
}

// What the seeks look for: codes of articles picked at random, every tenth
// one a code that is not there; and the first seven digits of such codes.
struct Probes {
    std::vector<std::string> exactCodes, prefixes;
};

inline Probes probes(long nArticles, int count)
{
    Probes p;
    Rng rng(7);
    for (int k = 0; k < count && nArticles > 0; ++k) {
        const std::string c = articleCode(long(rng.next() % uint64_t(nArticles)));
        p.exactCodes.push_back(k % 10 == 9 ? "79" + c.substr(2) : c);
        p.prefixes.push_back(c.substr(0, 7));
    }
    return p;
}

// Rows [from, to) made into `out`, for a batch.
template <typename Row, typename Make>
void batch(std::vector<Row>& out, long from, long to, Make make)
{
    out.clear();
    out.reserve(size_t(to - from));
    for (long i = from; i < to; ++i)
        out.push_back(make(i));
}

// Rows 0 to n made in batches with `make` outside the stopwatch, each
// then handed to `put` with the stopwatch running.
template <typename Make, typename Put>
void putBatched(Stopwatch& w, long n, Make make, Put put)
{
    std::vector<decltype(make(0L))> rows;
    for (long i = 0; i < n; i += kBatchRows) {
        batch(rows, i, std::min(n, i + kBatchRows), make);
        w.start();
        for (const auto& r : rows)
            put(r);
        w.stop();
    }
}

} // namespace velt::bench
