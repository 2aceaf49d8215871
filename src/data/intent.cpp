// Intent files of interrupted operations.
#include "data/intent.h"

#include "platform/file.h"
#include "platform/fs.h"
#include "util/errors.h"

namespace velt::data {

namespace fs = platform::fs;

namespace {

bool isIntentName(const std::string& n)
{
    const std::string prefix = kIntentPrefix, ext = kIntentExt;
    return n.size() > prefix.size() + ext.size() && n.compare(0, prefix.size(), prefix) == 0 &&
           n.compare(n.size() - ext.size(), ext.size(), ext) == 0;
}

} // namespace

std::vector<std::string> pendingIntentFiles(const std::string& dir)
{
    std::vector<std::string> out;
    for (const std::string& n : fs::listDirectory(dir)) {
        if (!isIntentName(n)) continue;
        try {
            platform::File f = platform::File::open(fs::joinPath(dir, n), platform::Access::ReadWrite, platform::Share::None);
            if (f.tryWriteLock(kIntentOwnerLock, 1)) out.push_back(n);
        } catch (const VeltError&) {
            // Removed meanwhile by its owner, or unreadable: not ours to judge here.
        }
    }
    return out;
}

} // namespace velt::data
