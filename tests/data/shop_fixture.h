#pragma once
// A shop of a chosen size for the tests of maintenance, backup and restore
// under crashes and full disks: tables filled at the format level (fast),
// deleted records for the maintenance to pack, scripted file dialogs and a
// fixed date.
#include "data/createdb.h"
#include "data/manutenz.h"
#include "platform/clock.h"
#include "platform/filedialogs.h"
#include "table_fixture.h"

#include <algorithm>
#include <fstream>

namespace velt::test {

inline std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ShopTest : public TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        auto d = std::make_unique<platform::ScriptedFileDialogs>();
        dialogs = d.get();
        previousDialogs = platform::setFileDialogs(std::move(d));
        platform::setClock(std::make_unique<platform::FixedClock>(Date::fromYMD(2026, 3, 7)));
    }
    void TearDown() override
    {
        platform::setFileDialogs(std::move(previousDialogs));
        TableTest::TearDown();
    }

    // A shop: `articles` articles (every seventh deleted) whose codes and
    // descriptions carry `tag`, suppliers and expense notes with memos.
    void makeShop(const std::string& tag, int articles)
    {
        ASSERT_TRUE(data::AGGIORNADATABASE());
        fill("ARTICOLI", articles, [&](data::DbfTable& t, std::string& rec, int i) {
            t.putValue(rec.data(), t.fieldIndex("CODNEG"), Value(tag + std::to_string(1000000 + i)));
            t.putValue(rec.data(), t.fieldIndex("CODFOR"), Value(std::to_string(i % 977)));
            t.putValue(rec.data(), t.fieldIndex("DESCRIZIO"), Value("Articolo " + tag + std::to_string((i * 7919) % articles)));
        });
        fill("FORNITOR", 300, [&](data::DbfTable& t, std::string& rec, int i) {
            t.putValue(rec.data(), t.fieldIndex("FORNITORE"), Value(tag + " fornitore " + std::to_string(i)));
        });
        fill("VARIE", 200, [&](data::DbfTable& t, std::string& rec, int i) {
            t.putValue(rec.data(), t.fieldIndex("FORNITORE"), Value(tag + std::to_string(i)));
            t.putValue(rec.data(), t.fieldIndex("NOTE"), Value(std::string(100 + i, 'a' + char(i % 26))));
        });
        ASSERT_TRUE(data::AGGIORNADATABASE());
        ASSERT_TRUE(data::MANUTENZIONE(false));
        // Deleted records again, so the next maintenance has work to do.
        openWithIndexes("ARTICOLI");
        for (uint32_t r = 3; r <= data::LASTREC(); r += 11) {
            data::DBGOTO(r);
            data::DBDEL();
        }
        data::DBCLOSE();
        note->clear();
    }
    // Opens a table exclusively with its index files, as a command writes it.
    static void openWithIndexes(const std::string& table)
    {
        data::DBOPEN(true, table, {}, false, false);
        for (const data::IndexFile& ix : data::findTable(table)->indexes)
            data::ORDADD(ix.file);
    }
    template <class F>
    static void fill(const std::string& table, int n, F set)
    {
        data::DbfTable t = data::DbfTable::open(data::tablePath(table), data::Access::ReadWrite, data::Share::Exclusive);
        for (int i = 1; i <= n; ++i) {
            std::string rec = t.blankRecord();
            set(t, rec, i);
            if (i % 7 == 0)
                data::DbfTable::setDeleted(rec.data(), true);
            t.appendRecord(rec.data());
        }
        t.flush();
    }

    // Live values of a field in record order.
    static std::vector<std::string> live(const std::string& table, const std::string& field)
    {
        std::vector<std::string> out;
        data::DBOPEN(true, table, {}, true, true);
        for (data::DBGOTOP(); !data::DBEOF(); data::DBSKIP(1))
            out.push_back(text(field) + (field == "FORNITORE" && table == "VARIE" ? ":" + data::FIELDGET("NOTE").text() : ""));
        data::DBCLOSE();
        std::sort(out.begin(), out.end());
        return out;
    }

    // What the next start does with the data directory.
    void restart()
    {
        data::CLOSEALL();
        note->clear();
        ASSERT_TRUE(data::AGGIORNADATABASE());
        data::CLOSEALL();
    }

    platform::ScriptedFileDialogs* dialogs = nullptr;
    std::unique_ptr<platform::FileDialogs> previousDialogs;
};

} // namespace velt::test
