#pragma once
// A brand-new data directory built in bulk (the demo maker, tests): its
// files are written in a staging directory beside the target,
// "<target>.~nuova", with the per-commit syncs deferred (platform/
// syncdefer.h); finish() syncs every file and the staging directory once,
// renames it onto the target and syncs the parent. So a build that stops
// half-way, by an error or by a kill, leaves no target at all, and a
// finished one leaves a whole, durable directory.
//
// Only for a directory nobody uses while it is made: the target must be
// missing or an empty directory. The program never builds this way (it is
// not linked into it); its commits stay durable one by one.
//
// While a build runs it holds the lock file inside the staging directory
// with sharing denied. A staging directory left by a killed build holds no
// such lock: the next build of the same target removes it and starts again.
#include "platform/file.h"

#include <string>

namespace velt::data {

class NewDirectoryBuild {
public:
    // True when `target` is missing or an empty directory.
    static bool isNew(const std::string& target);

    // Makes the staging directory (removing one a killed build left) and
    // defers the syncs. Throws when the target is not new or another build
    // of it is running.
    explicit NewDirectoryBuild(const std::string& target);
    // Without finish(): the syncs are no longer deferred and the staging
    // directory is removed with what it holds. Never throws.
    ~NewDirectoryBuild();
    NewDirectoryBuild(const NewDirectoryBuild&) = delete;
    NewDirectoryBuild& operator=(const NewDirectoryBuild&) = delete;

    // Where the files are written until finish().
    const std::string& staging() const { return staging_; }
    // Ends the deferral and this process's sessions, syncs every file and
    // the staging directory, and renames it onto the target (then synced in
    // its parent). Every table must be closed by then.
    void finish();

private:
    std::string target_, staging_;
    platform::File lock_;
    bool finished_ = false;
};

} // namespace velt::data
