#pragma once
// Small shop tables for the tests of the article and movement commands:
// catalogue tables created empty with their index files in the current
// (test) data directory, articles appended with only the fields a test
// cares about, and plain readers of what a command wrote.
#include "util/date.h"
#include "util/value.h"

#include <map>
#include <string>
#include <vector>

namespace velt::test {

// Creates the tables (catalogue names: "ARTICOLI", "FORNITOR", "TIPI1",
// "CARICO", "SCARICO" ...) empty, with every index file of the dictionary.
// Default: the whole catalogue.
void makeShopTables(const std::vector<std::string>& names = {});

struct Article {
    std::string codneg, codfor, descrizio, marca, fornitore;
    double preacq = 0, preven = 0;
    int scorta = 0, giacenza = 0;
    Date data;                 // empty: today's date is not assumed
    std::string tipo[6];
};

// Appends the articles (indexes kept), committed and released.
void addArticles(const std::vector<Article>& articles);
// Two articles with the widest values a list column holds: 40-character
// descriptions, 25-character brands, stock -99 and 999.
void addWidestArticles();
// Appends one-field names to FORNITOR or TIPIn.
void addNames(const std::string& table, const std::vector<std::string>& names);

// Appends records (field name → value; other fields stay blank) to a
// table with its indexes kept, each committed and released.
void addRecords(const std::string& table, const std::vector<std::map<std::string, Value>>& records);

// Every live record of a table in record order: field name → value.
using Record = std::map<std::string, Value>;
std::vector<Record> readTable(const std::string& table);
// The live article with this shop code (fails the test when missing).
Record articleByCode(const std::string& codneg);

} // namespace velt::test
