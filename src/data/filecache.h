#pragma once
// What an open table or index keeps of its file besides the handle (the
// parsed header, the mappings, the decoded index pages), put aside when it is
// closed: a till that opens and closes the same table at every code scanned
// finds it again instead of mapping and parsing the file anew. Per process.
//
// An entry belongs to one file, known by its identity (device and inode),
// and is handed out once (taken, not shared) to a handle that has that very
// file open. A kept mapping holds the file, so its identity cannot pass to
// another file meanwhile. The one who takes an entry checks it against the
// file before using any of it (dbf.cpp, cdx.cpp): an entry only saves work,
// it never stands for what the file holds now. A file replaced under its
// name (a rename over it, as restore and pack do) has another identity: its
// old entry is dropped when the name is opened or closed again; and only the
// last few entries are kept.
#include "platform/file.h"

#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace velt::data {

// Drops every entry kept (each ClosedFiles): after it this process holds
// none of the files it closed, replaced or not (CLOSEALL).
void forgetClosedFiles();

class ClosedFilesBase {
public:
    ClosedFilesBase();
    virtual void clear() = 0;

protected:
    ~ClosedFilesBase() = default;
};

template <class Entry>
class ClosedFiles final : public ClosedFilesBase {
public:
    explicit ClosedFiles(size_t capacity) : capacity_(capacity) {}

    // Keeps e for the file `id`, opened as `path`, in place of what was kept
    // for that file or that name. Never throws: without memory e just goes.
    void put(const std::string& path, platform::FileId id, Entry e) noexcept
    {
        try {
            std::list<Item> gone;   // destroyed outside the lock
            std::lock_guard<std::mutex> lock(mutex_);
            for (auto it = items_.begin(); it != items_.end();) {
                auto next = std::next(it);
                if (it->id == id || it->path == path) gone.splice(gone.end(), items_, it);
                it = next;
            }
            items_.push_front(Item{path, id, std::move(e)});
            while (items_.size() > capacity_) gone.splice(gone.end(), items_, std::prev(items_.end()));
        } catch (...) {
        }
    }

    // The entry kept for the file `id`, taken out; entries kept under `path`
    // for another file (it was replaced) are dropped.
    std::optional<Entry> take(const std::string& path, platform::FileId id)
    {
        std::list<Item> gone;
        std::lock_guard<std::mutex> lock(mutex_);
        std::optional<Entry> found;
        for (auto it = items_.begin(); it != items_.end();) {
            auto next = std::next(it);
            if (it->id == id && !found) {
                found.emplace(std::move(it->entry));
                gone.splice(gone.end(), items_, it);
            } else if (it->path == path && it->id != id) {
                gone.splice(gone.end(), items_, it);
            }
            it = next;
        }
        return found;
    }

    void clear() override
    {
        std::list<Item> gone;
        std::lock_guard<std::mutex> lock(mutex_);
        gone.swap(items_);
    }

    size_t size() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return items_.size();
    }

private:
    struct Item {
        std::string path;
        platform::FileId id;
        Entry entry;
    };
    const size_t capacity_;
    mutable std::mutex mutex_;
    std::list<Item> items_;
};

} // namespace velt::data
