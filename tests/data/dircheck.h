#pragma once
// The check of a whole data directory after a crash or a failure, as the
// next start leaves it: every catalogue table opens, each of its index files
// holds exactly the table's live records in key order, and no restore
// staging folder or maintenance marker is left behind.
#include "data/manutenz.h"
#include "data/staging.h"
#include "data/tables.h"
#include "platform/fs.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace velt::test {

inline void expectSoundDataDirectory(const std::string& dataDir)
{
    for (const data::TableSpec& t : data::catalogue()) {
        data::DBOPEN(true, t.name, {}, true, true);
        std::set<uint32_t> liveRecs;
        for (data::DBGOTOP(); !data::DBEOF(); data::DBSKIP(1))
            liveRecs.insert(data::RECNO());
        for (const data::IndexFile& ix : t.indexes)
            data::ORDADD(ix.file);
        for (const data::IndexFile& ix : t.indexes) {
            data::ORDSETFOCUS(ix.file);
            std::set<uint32_t> seen;
            std::string previous;
            bool ordered = true;
            for (data::DBGOTOP(); !data::DBEOF(); data::DBSKIP(1)) {
                seen.insert(data::RECNO());
                const Value v = data::FIELDGET(ix.storedKey());
                const std::string k = v.isDate() ? v.date().toDtos() : v.text();
                ordered = ordered && !(k < previous);
                previous = k;
            }
            EXPECT_EQ(seen, liveRecs) << t.name << " " << ix.file;
            EXPECT_EQ(data::ORDKEYCOUNT(), liveRecs.size()) << t.name << " " << ix.file;
            EXPECT_TRUE(ordered) << ix.file;
        }
        data::DBCLOSE();
    }
    EXPECT_FALSE(platform::fs::exists(platform::fs::joinPath(dataDir, data::stagingFolderName())));
    EXPECT_FALSE(data::maintenanceInterrupted());
}

} // namespace velt::test
