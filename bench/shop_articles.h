#pragma once
// The 100,000-article benchmark table: ARTICOLI (with DESCRIZ, CODNEG and
// CODFOR) filled through the table layer with a believable catalogue:
// EAN-13 shop codes ("80" + 10 digits + check digit) in a shuffled order,
// descriptions made of Italian words, brands, suppliers, prices and stock.
// Always the same table for the same n. The empty FORNITOR and TIPI1..6
// tables are made too, so the article forms can fill their choice boxes.
#include "articles/ean13.h"
#include "data/dictionary.h"
#include "data/notify.h"
#include "data/tables.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace velt::bench {

// What every form benchmark does before its QApplication: the offscreen
// platform unless another is asked for, and a fresh working directory (the
// one given, else <temp>/<name>) with a private directory PRIV/ inside, the
// table layer's; the layer's messages are recorded, not shown. Returns the
// directory.
inline std::string enterBenchDir(const char* given, const char* name)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::string dir = given ? given : (std::filesystem::temp_directory_path() / name).string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "/PRIV");
    std::filesystem::current_path(dir);
    data::setNotifier(std::make_unique<data::RecordingNotifier>());
    data::setPrivateTempDir(dir + "/PRIV/");
    return dir;
}

inline std::string articleCode(long i)
{
    // A bijective scramble of i, so codes are unique but not in record order.
    uint64_t x = (uint64_t(i) * 2654435761u) % 10000000000ull;
    std::string twelve = "80" + std::string(10 - std::to_string(x).size(), '0') + std::to_string(x);
    return twelve + articles::EAN13CHK(twelve);
}

inline std::string articleDescription(long i)
{
    static const char* nouns[] = {"QUADERNO", "PENNA", "MATITA", "GOMMA", "RIGHELLO", "COLLA", "FORBICI",
                                  "ZAINO", "ASTUCCIO", "EVIDENZIATORE", "CARTELLINA", "BLOCCO", "TAZZA",
                                  "PIATTO", "BICCHIERE", "TOVAGLIA", "SPUGNA", "DETERSIVO", "CANDELA",
                                  "LAMPADINA", "PILA", "NASTRO", "BUSTA", "AGENDA", "CALENDARIO", "ROSARIO"};
    static const char* adjs[] = {"ROSSO", "BLU", "VERDE", "NERO", "GIALLO", "ROSA", "BIANCO", "GRANDE",
                                 "PICCOLO", "A QUADRETTI", "A RIGHE", "RICARICABILE", "ECOLOGICO", "LUSSO"};
    uint64_t h = uint64_t(i) * 0x9E3779B97F4A7C15ull;
    std::string d = std::string(nouns[(h >> 11) % 26]) + " " + adjs[(h >> 23) % 14] + " " +
                    std::to_string(i % 997);
    return d;
}

inline void makeBenchArticles(long n)
{
    data::TableGuard guard;
    for (const data::TableSpec& t : data::catalogue()) {
        if (t.name != "ARTICOLI" && t.name != "FORNITOR" && t.name.rfind("TIPI", 0) != 0) continue;
        data::DBSELECTAREA(0);
        data::DBGEN(t.name, t.fields);
        data::DBOPEN(false, t.name, {}, false);
        if (t.name == "ARTICOLI") {
            static const char* brands[] = {"FILA", "BIC", "PIGNA", "STAEDTLER", "BORMIOLI", "GUZZINI", "VILEDA"};
            for (long i = 0; i < n; ++i) {
                data::DBAPP();
                data::FIELDPUT("CODNEG", Value(articleCode(i)));
                data::FIELDPUT("CODFOR", Value("F" + std::to_string(i)));
                data::FIELDPUT("DESCRIZIO", Value(articleDescription(i)));
                data::FIELDPUT("MARCA", Value(std::string(brands[i % 7])));
                data::FIELDPUT("FORNITORE", Value(std::string("FORNITORE ") + std::to_string(i % 40)));
                data::FIELDPUT("PREACQ", Value(double(i % 500) / 10.0 + 0.5));
                data::FIELDPUT("PREVEN", Value(double(i % 500) / 5.0 + 0.99));
                data::FIELDPUT("SCORTA", Value(double(i % 10)));
                data::FIELDPUT("GIACENZA", Value(double(i % 200)));
                data::FIELDPUT("DATA", Value(Date::fromYMD(2020 + int(i % 6), 1 + int(i % 12), 1 + int(i % 28))));
            }
            data::DBCOMMIT();
            data::DBUNLOCK();
        }
        for (const data::IndexFile& ix : t.indexes) data::ORDBUILD(ix.file, ix.keyText);
        data::DBCLOSE();
    }
}

} // namespace velt::bench
