#include "data/staging.h"

#include "data/dictionary.h"
#include "platform/fs.h"
#include "util/errors.h"

namespace velt::data {

namespace fs = platform::fs;

namespace {

const std::string kFolder = std::string(1, kTempMark) + "RIPRISTINO";
// Inside the folder; no entry of an archive is staged under a name that
// begins with chr(127).
const std::string kLock = std::string(1, kTempMark) + "LOCK";
const std::string kCommitted = std::string(1, kTempMark) + "COMPLETO";

bool isMark(const std::string& name) { return !name.empty() && name.front() == kTempMark; }

void removeFolder(const std::string& dir) noexcept
{
    try {
        fs::removeTree(dir);
    } catch (const VeltError&) {
        // What stays is removed by the next start.
    }
}

// Moves the staged files into the data directory once the index files the
// catalogue builds are gone (the maintenance rebuilds them on the restored
// tables), then removes the folder. Every step may be done again after a
// crash: what was moved already is no longer in the folder.
void rollForward(const std::string& dataDir, const std::string& dir)
{
    std::vector<std::string> indexes;
    for (const TableSpec& t : catalogue())
        for (const IndexFile& ix : t.indexes)
            indexes.push_back(ix.file + ".NTX");
    for (const IndexFile& ix : usersTable().indexes)
        indexes.push_back(ix.file + ".NTX");
    for (const std::string& ix : indexes)
        fs::removeFile(fs::joinPath(dataDir, ix));
    fs::syncDirectory(dataDir);
    for (const std::string& name : fs::listDirectory(dir))
        if (!isMark(name))
            fs::renameReplace(fs::joinPath(dir, name), fs::joinPath(dataDir, name));
    fs::syncDirectory(dataDir);
    fs::removeFile(fs::joinPath(dir, kCommitted));
    fs::removeFile(fs::joinPath(dir, kLock));
    fs::removeDirectory(dir);
}

} // namespace

std::string stagingFolderName() { return kFolder; }

bool recoverRestore(const std::string& dataDir)
{
    const std::string dir = fs::joinPath(dataDir, kFolder);
    if (!fs::isDirectory(dir))
        return false;
    platform::File lock;
    try {
        lock = platform::File::open(fs::joinPath(dir, kLock), platform::Access::Read, platform::Share::Exclusive);
    } catch (const VeltError& e) {
        if (e.osCode() == oscode::SharingViolation)
            return false;  // a restore running in another copy
        if (e.osCode() != oscode::FileNotFound)
            throw;
    }
    if (!fs::exists(fs::joinPath(dir, kCommitted))) {
        lock.close();
        removeFolder(dir);
        return false;
    }
    rollForward(dataDir, dir);
    return true;
}

RestoreStage::RestoreStage(const std::string& dataDir) : dataDir_(dataDir), dir_(fs::joinPath(dataDir, kFolder))
{
    recoverRestore(dataDir);
    if (!fs::makeDirectory(dir_))
        throw fileError(oscode::SharingViolation, dir_, "restore");  // another copy is restoring
    try {
        lock_ = platform::File::create(fs::joinPath(dir_, kLock), platform::Share::Exclusive);
    } catch (...) {
        removeFolder(dir_);
        throw;
    }
}

RestoreStage::~RestoreStage()
{
    if (!done_)
        discard();
}

std::string RestoreStage::path(const std::string& name) const { return fs::joinPath(dir_, name); }

void RestoreStage::commit()
{
    // The staged files are synced by whoever wrote them; their names and
    // then the mark are made durable here, in that order.
    fs::syncDirectory(dir_);
    {
        platform::File mark = platform::File::create(fs::joinPath(dir_, kCommitted), platform::Share::None);
        mark.sync();
    }
    fs::syncDirectory(dir_);
    done_ = true;
    rollForward(dataDir_, dir_);
    lock_.close();
}

void RestoreStage::discard() noexcept
{
    lock_.close();
    removeFolder(dir_);
}

} // namespace velt::data
