#pragma once
// A data directory as the next start leaves it after a crash or a failure:
// the program's own data-directory check finds it in order (every table and
// memo file sound, every index file holding exactly the live records in key
// order), and no restore staging folder or unfinished maintenance is left.
#include "data/dircheck.h"
#include "data/manutenz.h"
#include "data/staging.h"
#include "platform/fs.h"

#include <gtest/gtest.h>

#include <string>

namespace velt::test {

inline void expectSoundDataDirectory(const std::string& dataDir)
{
    const data::DirCheck check = data::checkDataDirectory(dataDir);
    EXPECT_TRUE(check.ok()) << check.report();
    EXPECT_FALSE(platform::fs::exists(platform::fs::joinPath(dataDir, data::stagingFolderName())));
    EXPECT_FALSE(data::maintenanceInterrupted());
}

} // namespace velt::test
