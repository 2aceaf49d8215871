#include "data/zip.h"

#include "data/dbf.h"
#include "data/notify.h"
#include "data/restorecheck.h"
#include "data/staging.h"
#include "data/tables.h"
#include "data/zipio.h"
#include "platform/file.h"
#include "platform/fileattr.h"
#include "platform/fs.h"
#include "util/errors.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

namespace velt::data {

namespace fs = platform::fs;

namespace {

constexpr size_t kBlock = 16 * 1024;

void say(const std::string& text) { notifier().message(text); }

bool driveReady() { return ISREADY(fs::currentDirectory()); }

void removeQuietly(const std::string& file) noexcept
{
    try {
        fs::removeFile(file);
    } catch (const VeltError&) {
    }
}

// Adds one file as an entry; false when the file could not be read (`readFault`)
// or the archive not written.
bool addEntry(zipFile zf, const std::string& file, bool& readFault)
{
    readFault = true;
    zip_fileinfo info {};
    platform::File in;
    try {
        const platform::LocalStamp s = platform::modificationStamp(file);
        info.tmz_date.tm_year = unsigned(s.year);
        info.tmz_date.tm_mon = unsigned(s.month - 1);
        info.tmz_date.tm_mday = unsigned(s.day);
        info.tmz_date.tm_hour = unsigned(s.hour);
        info.tmz_date.tm_min = unsigned(s.minute);
        info.tmz_date.tm_sec = unsigned(s.second);
        info.external_fa = platform::fileAttributes(file);
        in = platform::File::open(file, platform::Access::Read, platform::Share::Shared);
    } catch (const VeltError&) {
        return false;
    }
    uint64_t size = 0;
    try {
        // A table is saved without the room its durable appends keep past
        // the end mark, a memo file without the room past its next free
        // block: the archive holds what a restore checks for.
        const std::string upper = fs::upperLastComponent(file);
        size = upper.ends_with(".DBF")   ? DbfTable::savedLength(in)
               : upper.ends_with(".DBT") ? FptMemo::savedLength(in)
                                         : in.size();
    } catch (const VeltError&) {
        return false;
    }
    readFault = false;
    const std::string name = fs::lastComponent(file);
    if (zipOpenNewFileInZip3_64(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                size >= 0xFFFFFFFFull ? 1 : 0) != ZIP_OK)
        return false;
    std::vector<char> buf(kBlock);
    uint64_t pos = 0;
    bool ok = true;
    while (ok && pos < size) {
        size_t n = 0;
        try {
            n = in.readAt(pos, buf.data(), std::min<uint64_t>(kBlock, size - pos));
        } catch (const VeltError&) {
            n = 0;
        }
        if (n == 0) {
            readFault = true;  // the file shrank or a read failed
            ok = false;
            break;
        }
        ok = zipWriteInFileInZip(zf, buf.data(), unsigned(n)) == ZIP_OK;
        pos += n;
    }
    return zipCloseFileInZip(zf) == ZIP_OK && ok;
}

const std::string kUnchanged = ";;Nessun dato è stato modificato.";
const std::string kExtractFailure = "Si è verificato un errore durante la decompressione del file;;";

// One entry of the archive and what the restore does with it.
struct Entry {
    std::string stored;   // as in the archive
    std::string target;   // bare name in the data directory
    uint64_t size = 0;    // as the archive declares it
    bool take = false;    // a table or memo file to restore
};

// A directory entry, a name no file can have, or a file the restore does
// not bring back: index files are rebuilt, other files are not the shop's
// data (so an archive cannot put a configuration or a lock table in place).
bool restored(const std::string& target)
{
    if (target.empty() || target.front() == kTempMark)
        return false;
    return target.ends_with(".DBF") || target.ends_with(".DBT");
}

// Symbolic links and devices carry their kind in the high bits of a Unix
// entry's attributes; other systems' entries are plain files.
bool plainFile(const unz_file_info64& info)
{
    constexpr unsigned kUnixHost = 3, kTypeMask = 0170000, kRegular = 0100000, kDirectory = 0040000;
    if ((info.version >> 8) != kUnixHost)
        return true;
    const unsigned type = unsigned(info.external_fa >> 16) & kTypeMask;
    return type == 0 || type == kRegular || type == kDirectory;
}

bool currentEntry(unzFile uf, unz_file_info64& info, std::string& name)
{
    if (unzGetCurrentFileInfo64(uf, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    name.assign(info.size_filename, '\0');
    return unzGetCurrentFileInfo64(uf, &info, name.data(), uLong(name.size()), nullptr, 0, nullptr, 0) == UNZ_OK;
}

// Free space kept beside what a restore writes (the maintenance that follows
// needs room too).
constexpr uint64_t kReserve = 1 << 20;

// Writes the current entry to `target`, checking its first bytes against its
// kind and declared size and the free space as it goes (`still`: bytes the
// restore has yet to write, this entry included). Throws RestoreRefusal or
// VeltError; a CRC or data fault gives false.
bool extractCurrent(unzFile uf, const std::string& target, const Entry& e, uint64_t still)
{
    if (unzOpenCurrentFile(uf) != UNZ_OK)
        return false;
    struct CloseEntry {
        unzFile uf;
        bool open = true;
        ~CloseEntry() { if (open) unzCloseCurrentFile(uf); }
    } closing{uf};
    platform::File out = platform::File::create(target, platform::Share::Exclusive);
    std::vector<char> buf(kBlock);
    std::string head;
    uint64_t pos = 0, sinceCheck = 0;
    for (;;) {
        const int n = unzReadCurrentFile(uf, buf.data(), unsigned(buf.size()));
        if (n < 0)
            return false;
        if (head.size() < kHeadBytes) {
            head.append(buf.data(), std::min<size_t>(size_t(n), kHeadBytes - head.size()));
            if (head.size() == kHeadBytes || n == 0)
                checkHead(e.target, head, e.size);
        }
        if (n == 0)
            break;
        // An entry may not bring more than the archive declared for it.
        if (pos + uint64_t(n) > e.size)
            return false;
        sinceCheck += uint64_t(n);
        if (sinceCheck >= 16 * kBlock * 16) {
            sinceCheck = 0;
            if (fs::freeBytes(fs::parentDirectory(target)) < still - pos + kReserve)
                throw diskFull(e.target);
        }
        out.writeAt(pos, buf.data(), size_t(n));
        pos += uint64_t(n);
    }
    if (pos != e.size)
        return false;
    out.sync();
    out.close();
    // The CRC is checked when the entry is closed.
    closing.open = false;
    return unzCloseCurrentFile(uf) == UNZ_OK;
}

} // namespace

std::string entryTargetName(const std::string& entryName)
{
    std::string n = entryName;
    std::replace(n.begin(), n.end(), '\\', '/');
    n = fs::lastComponent(n);
    if (n == "." || n == "..")
        return {};
    return fs::upperLastComponent(n);
}

bool ZIP(const std::string& archive, const std::vector<std::string>& files)
{
    if (!driveReady())
        return false;
    for (const auto& f : files)
        if (!fs::isRegularFile(f)) {
            say("Impossibile trovare il file;;" + f);
            return false;
        }
    // The archive is written under a work name beside it and takes its name
    // only once complete and synced: the previous archive of that name
    // survives every failure.
    const std::string work =
        fs::joinPath(fs::parentDirectory(archive), std::string(1, kTempMark) + fs::lastComponent(archive));
    const std::string creationFailure =
        "Si è verificato un errore durante la creazione del file;;" + fs::shownName(archive);
    ArchiveIo io;
    const auto failed = [&](const std::string& text) {
        removeQuietly(work);
        say(io.diskFull() ? "Spazio sul disco " + fs::shownName(archive) + " insufficiente." : text);
        return false;
    };
    zipFile zf = zipOpen2_64(work.c_str(), APPEND_STATUS_CREATE, nullptr, io.functions());
    if (!zf)
        return failed(creationFailure);
    for (const auto& f : files) {
        bool readFault = false;
        if (!addEntry(zf, f, readFault)) {
            zipClose(zf, nullptr);
            return failed(readFault ? "Impossibile leggere il file;;" + f : creationFailure);
        }
    }
    if (zipClose(zf, nullptr) != ZIP_OK)
        return failed(creationFailure);
    try {
        fs::renameReplace(work, archive);
        fs::syncDirectory(fs::parentDirectory(archive));
    } catch (const VeltError&) {
        return failed(creationFailure);
    }
    return true;
}

bool UNZIP(const std::string& archive)
{
    if (!driveReady())
        return false;
    if (!fs::isRegularFile(archive)) {
        say("Impossibile trovare il file;;" + fs::shownName(archive));
        return false;
    }
    ArchiveIo io;
    unzFile uf = unzOpen2_64(archive.c_str(), io.functions());
    if (!uf) {
        say(kExtractFailure + fs::shownName(archive));
        return false;
    }
    struct Closer {
        unzFile uf;
        ~Closer() { unzClose(uf); }
    } closer{uf};
    const auto refuse = [](const std::string& text) {
        say(text + kUnchanged);
        return false;
    };

    // First the whole list: what is taken, and whether it may be.
    std::vector<Entry> entries;
    unz_file_info64 info {};
    for (int rc = unzGoToFirstFile(uf); rc != UNZ_END_OF_LIST_OF_FILE; rc = unzGoToNextFile(uf)) {
        std::string name;
        if (rc != UNZ_OK || !currentEntry(uf, info, name))
            return refuse(kExtractFailure + fs::shownName(archive));
        Entry e{name, entryTargetName(name), info.uncompressed_size, false};
        const bool directory = e.target.empty() || name.ends_with("/") || name.ends_with("\\");
        if (!directory && !plainFile(info))
            return refuse("Il file " + fs::shownName(name) + " contenuto nell'archivio non è un file normale.");
        e.take = !directory && restored(e.target);
        if (e.take)
            for (const Entry& o : entries)
                if (o.take && o.target == e.target)
                    return refuse("Il file " + fs::shownName(e.target) + " compare più volte nell'archivio.");
        entries.push_back(std::move(e));
    }
    uint64_t total = 0, largest = 0;
    std::set<std::string> taken;
    for (const Entry& e : entries)
        if (e.take) {
            total += e.size;
            largest = std::max(largest, e.size);
            taken.insert(e.target);
        }
    if (taken.empty())
        return refuse("L'archivio " + fs::shownName(archive) + " non contiene dati da ripristinare.");
    for (const std::string& t : taken)
        if (t.ends_with(kMemoExt) && !taken.count(fs::replaceExtension(t, ".DBF")))
            return refuse("Nell'archivio manca il file " + fs::replaceExtension(t, ".DBF") + ", che accompagna " + t +
                          ".");
    const std::string dataDir = fs::currentDirectory();
    const auto inUse = [&]() -> std::optional<std::string> {
        for (const std::string& t : taken)
            if (NETUSED(fs::joinPath(dataDir, t)))
                return "Il file " + t + " è in uso da un altro terminale.";
        return std::nullopt;
    };
    if (auto busy = inUse())
        return refuse(*busy);
    if (fs::freeBytes(dataDir) < total + largest + kReserve)
        return refuse("Spazio sul disco insufficiente per ripristinare i dati di;;" + fs::shownName(archive));

    // Then every file into the staging folder, checked; nothing in the data
    // directory changes before all of them are there.
    std::optional<RestoreStage> stage;
    try {
        stage.emplace(dataDir);
    } catch (const VeltError& err) {
        // Nothing of the archive is at fault: the data directory cannot take
        // the staging folder (read-only, no rights) or another copy restores.
        if (err.osCode() == oscode::SharingViolation)
            return refuse("È in corso un ripristino da un altro terminale.");
        return refuse("Impossibile scrivere nella cartella dei dati;;" + fs::shownName(dataDir));
    }
    size_t i = 0;
    uint64_t still = total;
    for (int rc = unzGoToFirstFile(uf); rc == UNZ_OK && i < entries.size(); rc = unzGoToNextFile(uf), ++i) {
        const Entry& e = entries[i];
        if (!e.take)
            continue;
        const std::string staged = stage->path(e.target);
        try {
            std::string name;
            if (!currentEntry(uf, info, name) || !extractCurrent(uf, staged, e, still))
                return refuse(kExtractFailure + fs::shownName(e.stored));
        } catch (const RestoreRefusal& r) {
            return refuse(r.message);
        } catch (const VeltError& err) {
            if (err.subCode() == subcode::DiskFull)
                return refuse("Spazio sul disco insufficiente per ripristinare il file;;" + fs::shownName(e.stored));
            return refuse(kExtractFailure + fs::shownName(e.stored));
        }
        still -= e.size;
        try {
            const tm_unz& t = info.tmu_date;
            platform::setModificationStamp(staged, {int(t.tm_year), int(t.tm_mon) + 1, int(t.tm_mday),
                                                    int(t.tm_hour), int(t.tm_min), int(t.tm_sec)});
            platform::setFileAttributes(staged, unsigned(info.external_fa & 0xFF));
        } catch (const VeltError&) {
            // the file is complete; a time or flag it cannot take is no reason to fail
        }
    }
    try {
        for (const std::string& t : taken)
            if (t.ends_with(".DBF"))
                checkStagedTable(stage->path(t), t, taken.count(fs::replaceExtension(t, kMemoExt)) > 0);
    } catch (const RestoreRefusal& r) {
        return refuse(r.message);
    }
    if (auto busy = inUse())
        return refuse(*busy);
    try {
        stage->commit();
    } catch (const VeltError& err) {
        try {
            notifier().error(err);
        } catch (const Abandon&) {
        }
        say("Il ripristino dei dati sarà completato al prossimo avvio del programma.");
        return false;
    }
    return true;
}

} // namespace velt::data
