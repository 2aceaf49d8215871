// A table and its index closed by this process and opened again read as the
// files hold them at the new open: changed by another process in between,
// replaced under their names (a rename over them, as restore and pack do) or
// written anew in place. A closed table leaves no lock behind.
#include "table_fixture.h"

#include "platform/fs.h"
#include "support/child.h"

#include <cstdio>
#include <functional>
#include <string>

using namespace velt;
using namespace velt::data;
using velt::test::Child;
using velt::test::TableTest;

namespace {

// Large enough for its records to be read through a mapping.
constexpr int kRecords = 12000;

std::string code(char prefix, int i)
{
    char b[16];
    std::snprintf(b, sizeof b, "%c%06d", prefix, i);
    return b;
}

// A table named `name` of `n` records coded prefix+number, named
// word+" "+number, with its index on the code; closed again.
void makeTable(const std::string& name, char prefix, const std::string& word, int n, bool withPrice = false)
{
    Structure s{{"CODICE", 'C', 13, 0}, {"NOME", 'C', 200, 0}};
    if (withPrice) s.push_back({"PREZZO", 'N', 8, 2});
    DBGEN(name, s);
    DBOPEN(true, name, {}, false, false);
    for (int i = 0; i < n; ++i) {
        DBAPP();
        FIELDPUT("CODICE", Value(code(prefix, i)));
        FIELDPUT("NOME", Value(word + " " + std::to_string(i)));
        DBCOMMIT();
    }
    ORDBUILD(name, "CODICE");
    CLOSEALL();
}

void openShared(const std::string& name)
{
    DBOPEN(true, name, {}, true, false);
    ORDADD(name);
}

// The name of the record of `c`, "-" when the index does not find it.
std::string nameOf(const std::string& c)
{
    if (!DBSEEK(Value(c))) return "-";
    std::string s = FIELDGET("NOME").text();
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

} // namespace

TEST_F(TableTest, AReopenedTableReadsWhatTheFilesHoldNow)
{
    struct Case {
        const char* what;
        std::function<int(const std::string& name)> other;  // the second process's work
        const char* old100;                                  // NOME of code C000100 afterwards
        const char* new50;                                   // NOME of code N000050 afterwards
        bool priced;                                         // the PREZZO field is there
    };
    const Case cases[] = {
        {"changed and grown by another till",
         [](const std::string& name) {
             openShared(name);
             if (!DBSEEK(Value(code('C', 100))) || !DBLOCK(true)) return 3;
             FIELDPUT("NOME", Value(std::string("changed 100")));
             DBCOMMIT();
             DBUNLOCK();
             DBAPP();
             FIELDPUT("CODICE", Value(code('N', 50)));
             FIELDPUT("NOME", Value(std::string("added 50")));
             DBCOMMIT();
             DBUNLOCK();
             CLOSEALL();
             return 0;
         },
         "changed 100", "added 50", false},
        {"replaced by a rename over it",
         [](const std::string& name) {
             makeTable("NEWONE", 'N', "renamed", 100, true);
             platform::fs::renameReplace(tablePath("NEWONE"), tablePath(name));
             platform::fs::renameReplace(indexPath("NEWONE"), indexPath(name));
             return 0;
         },
         "-", "renamed 50", true},
        {"written anew in place",
         [](const std::string& name) {
             // Nobody has the table open: this process may have it alone.
             if (NETUSED(name)) return 4;
             makeTable(name, 'N', "rewritten", 100, true);
             return 0;
         },
         "-", "rewritten 50", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "T" + std::to_string(&c - cases);
        makeTable(name, 'C', "old", kRecords);
        openShared(name);
        ASSERT_EQ(nameOf(code('C', 100)), "old 100");
        ASSERT_EQ(nameOf(code('C', kRecords - 1)), "old " + std::to_string(kRecords - 1));
        DBCLOSE(name);   // not CLOSEALL, which lets go of everything closed

        Child other = Child::run([&] { return c.other(name); });
        ASSERT_EQ(other.wait(), 0);

        openShared(name);
        EXPECT_EQ(nameOf(code('C', 100)), c.old100);
        EXPECT_EQ(nameOf(code('N', 50)), c.new50);
        EXPECT_EQ(FIELDPOS("PREZZO") > 0, c.priced);
        CLOSEALL();
    }
}
