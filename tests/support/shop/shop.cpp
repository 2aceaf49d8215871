// Shop tables for the command tests (see shop.h).
#include "support/shop/shop.h"

#include "data/dictionary.h"
#include "data/tables.h"

#include <gtest/gtest.h>

namespace velt::test {

// For each chosen catalogue table: creates it from its field list in work area 0, opens it, builds
// each of its index files from its key expression and closes it again before the next.
void makeShopTables(const std::vector<std::string>& names)
{
    data::TableGuard guard;
    for (const data::TableSpec& t : data::catalogue()) {
        // An empty list selects the whole catalogue; a name that is not in the catalogue just
        // creates nothing.
        if (!names.empty() && std::find(names.begin(), names.end(), t.name) == names.end()) continue;
        data::DBSELECTAREA(0);
        data::DBGEN(t.name, t.fields);
        data::DBOPEN(false, t.name, {}, false);
        for (const data::IndexFile& ix : t.indexes) data::ORDBUILD(ix.file, ix.keyText);
        data::DBCLOSE();
    }
}

namespace {

// The table must be in the catalogue; every index file listed for it is attached, so records
// appended afterwards are added to those indexes too.
void openWithIndexes(const std::string& name)
{
    data::DBSELECTAREA(0);
    data::DBOPEN(false, name, {}, true);
    for (const data::IndexFile& ix : data::findTable(name)->indexes) data::ORDADD(ix.file);
}

} // namespace

// One new record per article, each field written explicitly, then committed and unlocked before
// the next article.
void addArticles(const std::vector<Article>& articles)
{
    data::TableGuard guard;
    openWithIndexes("ARTICOLI");
    for (const Article& a : articles) {
        data::DBAPP();
        data::FIELDPUT("CODNEG", Value(a.codneg));
        data::FIELDPUT("CODFOR", Value(a.codfor));
        data::FIELDPUT("DESCRIZIO", Value(a.descrizio));
        data::FIELDPUT("MARCA", Value(a.marca));
        data::FIELDPUT("FORNITORE", Value(a.fornitore));
        data::FIELDPUT("PREACQ", Value(a.preacq));
        data::FIELDPUT("PREVEN", Value(a.preven));
        // Stock values are ints in Article but are stored as numeric values of type double.
        data::FIELDPUT("SCORTA", Value(double(a.scorta)));
        data::FIELDPUT("GIACENZA", Value(double(a.giacenza)));
        data::FIELDPUT("DATA", Value(a.data));
        // tipo[0] to tipo[5] go to TIPO1 to TIPO6.
        for (int i = 0; i < 6; ++i) data::FIELDPUT("TIPO" + std::to_string(i + 1), Value(a.tipo[i]));
        data::DBCOMMIT();
        data::DBUNLOCK();
    }
}

void addWidestArticles()
{
    // Fields not set here keep the Article defaults: empty texts, zero prices and stock minimum.
    Article a, b;
    a.codneg = "8001234567897";
    a.descrizio = "QUADERNO A QUADRETTI 5MM COPERTINA ROSSA";
    a.marca = "CARTOLERIA ITALIANA SPA A";
    a.giacenza = -99;
    b.codneg = "8009876543217";
    b.descrizio = "PENNARELLI COLORATI PUNTA FINE X24 CONF.";
    b.marca = "STAEDTLER MARS LUMOGRAPH";
    b.giacenza = 999;
    addArticles({a, b});
}

void addRecords(const std::string& table, const std::vector<std::map<std::string, Value>>& records)
{
    data::TableGuard guard;
    openWithIndexes(table);
    for (const auto& r : records) {
        data::DBAPP();
        // Only the fields named in the map are written, in the map's order, which is alphabetical
        // by field name.
        for (const auto& [name, v] : r) data::FIELDPUT(name, v);
        data::DBCOMMIT();
        data::DBUNLOCK();
    }
}

void addNames(const std::string& table, const std::vector<std::string>& names)
{
    data::TableGuard guard;
    openWithIndexes(table);
    for (const std::string& n : names) {
        data::DBAPP();
        // The name goes into the first field by position, whatever that field is called.
        data::FIELDPUT(1, Value(n));
        data::DBCOMMIT();
        data::DBUNLOCK();
    }
}

std::vector<Record> readTable(const std::string& table)
{
    data::TableGuard guard;
    data::DBSELECTAREA(0);
    data::DBOPEN(false, table, table + "_READ", true);
    std::vector<Record> out;
    // Copies every field of each record under its name, by its 1-based position, from the top
    // until end of file.
    for (data::DBGOTOP(); !data::DBEOF(); data::DBSKIP(1)) {
        Record r;
        for (int i = 1; i <= data::FCOUNT(); ++i) r[data::FIELDNAME(i)] = data::FIELDGET(i);
        out.push_back(std::move(r));
    }
    return out;
}

Record articleByCode(const std::string& codneg)
{
    for (Record& r : readTable("ARTICOLI")) {
        // Trailing blanks are stripped from the stored code before comparing, so a code padded to
        // the field width still matches.
        std::string c = r["CODNEG"].text();
        while (!c.empty() && c.back() == ' ') c.pop_back();
        if (c == codneg) return r;
    }
    // When no record matches, the test is marked failed but goes on with an empty record.
    ADD_FAILURE() << "no article with code " << codneg;
    return {};
}

} // namespace velt::test
