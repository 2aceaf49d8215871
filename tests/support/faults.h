#pragma once
// A disk that refuses one chosen write, for the tests of failed writes: the
// n-th write counted from arm() (syncs counted too when asked) to a file
// whose path contains `match` (any file when empty) fails with ENOSPC.
// Truncates always pass, so a taken-back append can be cut back. Armed with
// armRenames(), only renames (fs::renameReplace, by the name moved away
// from) are counted and the n-th fails with EIO.
#include "platform/file.h"

#include <cerrno>
#include <string>

namespace velt::test {

struct CountedFault {
    static inline std::string match;
    static inline int failAt = 0, seen = 0;
    static inline bool syncs = true, renames = false;
    static int hook(platform::FileOp op, const std::string& path, uint64_t, size_t)
    {
        if (renames != (op == platform::FileOp::Rename)) return 0;
        if (op == platform::FileOp::Truncate || (op == platform::FileOp::Sync && !syncs)) return 0;
        if (path.find(match) == std::string::npos) return 0;
        return ++seen == failAt ? (renames ? EIO : ENOSPC) : 0;
    }
    static void arm(int n, const std::string& m = {}, bool withSyncs = true)
    {
        match = m, failAt = n, seen = 0, syncs = withSyncs, renames = false;
        platform::setFileFaultHook(&hook);
    }
    static void armRenames(int n, const std::string& m = {})
    {
        match = m, failAt = n, seen = 0, renames = true;
        platform::setFileFaultHook(&hook);
    }
    static void disarm() { platform::setFileFaultHook(nullptr); }
};

} // namespace velt::test
