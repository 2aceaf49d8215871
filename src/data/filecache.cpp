#include "data/filecache.h"

#include <mutex>
#include <vector>

namespace velt::data {

namespace {
// Every ClosedFiles made; they live to the end of the process.
std::vector<ClosedFilesBase*>& registry()
{
    static std::vector<ClosedFilesBase*> all;
    return all;
}
std::mutex& registryMutex()
{
    static std::mutex m;
    return m;
}
} // namespace

ClosedFilesBase::ClosedFilesBase()
{
    std::lock_guard<std::mutex> lock(registryMutex());
    registry().push_back(this);
}

void forgetClosedFiles()
{
    std::lock_guard<std::mutex> lock(registryMutex());
    for (ClosedFilesBase* c : registry()) c->clear();
}

} // namespace velt::data
