#include "data/bulk/newdir.h"

#include "data/intent.h"
#include "platform/fs.h"
#include "platform/syncdefer.h"
#include "util/errors.h"

#include <vector>

namespace velt::data {

namespace fs = platform::fs;

namespace {

const char* const kStagingSuffix = ".~nuova";
// Inside the staging directory while it is built; gone before the rename.
const char* const kLockName = "~COSTRUZIONE";

std::string withoutTrailingSlash(std::string p)
{
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

// Every file under `dir` on the disk (their data synced side by side), then
// every directory after what it holds.
void syncTree(const std::string& dir)
{
    std::vector<platform::File> files;
    for (const std::string& name : fs::listDirectory(dir)) {
        const std::string path = fs::joinPath(dir, name);
        if (fs::isDirectory(path))
            syncTree(path);
        else if (fs::isRegularFile(path))
            files.push_back(platform::File::open(path, platform::Access::Read, platform::Share::None));
    }
    std::vector<platform::File*> all;
    for (platform::File& f : files) all.push_back(&f);
    platform::File::syncDataTogether(all);
    files.clear();
    fs::syncDirectory(dir);
}

} // namespace

bool NewDirectoryBuild::isNew(const std::string& target)
{
    const std::string t = withoutTrailingSlash(target);
    if (!fs::exists(t)) return true;
    return fs::isDirectory(t) && fs::listDirectory(t).empty();
}

NewDirectoryBuild::NewDirectoryBuild(const std::string& target)
{
    // By full path: the builder works inside the staging directory.
    target_ = withoutTrailingSlash(target);
    if (target_.empty() || target_.front() != '/') target_ = fs::joinPath(fs::currentDirectory(), target_);
    staging_ = target_ + kStagingSuffix;
    if (!isNew(target_)) throw fileError(oscode::AccessDenied, target_, "create");
    const std::string lockPath = fs::joinPath(staging_, kLockName);
    if (fs::isDirectory(staging_)) {
        // Another build holds its lock; a killed one's leftover does not.
        try {
            platform::File held = platform::File::open(lockPath, platform::Access::Read, platform::Share::Exclusive);
        } catch (const VeltError& e) {
            if (e.osCode() != oscode::FileNotFound) throw;
        }
        fs::removeTree(staging_);
    }
    const std::string parent = fs::parentDirectory(staging_);
    if (!parent.empty()) fs::makeDirectories(parent);
    if (!fs::makeDirectory(staging_)) throw fileError(oscode::SharingViolation, staging_, "create");
    try {
        lock_ = platform::File::create(lockPath, platform::Share::Exclusive);
    } catch (...) {
        fs::removeTree(staging_);
        throw;
    }
    platform::deferSyncs(true);
}

NewDirectoryBuild::~NewDirectoryBuild()
{
    platform::deferSyncs(false);
    if (finished_) return;
    lock_.close();
    try {
        fs::removeTree(staging_);
    } catch (const VeltError&) {
        // A leftover is removed by the next build of this target.
    }
}

void NewDirectoryBuild::finish()
{
    platform::deferSyncs(false);
    endOwnSessions();
    lock_.close();
    fs::removeFile(fs::joinPath(staging_, kLockName));
    syncTree(staging_);
    fs::renameReplace(staging_, target_);
    finished_ = true;
    fs::syncDirectory(fs::parentDirectory(target_));
}

} // namespace velt::data
