/*
 * Wraps POSIX calls that test, remove, rename, copy, link and list files and directories, and adds
 * path helpers that work only on text with '/' as the separator. The remove and create calls
 * return false when there was nothing to do, and pass any other failure to throwErrno with the
 * path and a word naming the operation. copyFile writes a synced '.~cp' file beside the target and
 * hands it to renameReplace. linkOrCopy uses copyFile when the file system refuses a hard link.
 * makeDirectories and removeTree recurse through parentDirectory, listDirectory and joinPath.
 */
#include "platform/fs.h"

#include "platform/file.h"
#include "platform/syncdefer.h"
#include "util/errors.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace velt::platform::fs {

namespace {
// Uses lstat, so a symbolic link is described itself, not its target.
bool statOf(const std::string& path, struct stat& st) { return ::lstat(path.c_str(), &st) == 0; }
} // namespace

bool exists(const std::string& path)
{
    struct stat st;
    // stat follows links, so the lstat fallback is what makes a dangling symbolic link count as
    // existing.
    return ::stat(path.c_str(), &st) == 0 || statOf(path, st);
}

bool isDirectory(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isRegularFile(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool removeFile(const std::string& path)
{
    if (::unlink(path.c_str()) == 0) return true;
    if (errno == ENOENT) return false;
    throwErrno(errno, path, "delete");
}

void renameReplace(const std::string& from, const std::string& to)
{
    // A non-zero code from fileFault for this rename is thrown as rename's own error before rename
    // runs, so `from` stays untouched.
    if (int e = fileFault(FileOp::Rename, from)) throwErrno(e, from, "rename");
    if (::rename(from.c_str(), to.c_str()) != 0) throwErrno(errno, from, "rename");
}

void copyFile(const std::string& from, const std::string& to)
{
    File in = File::open(from, Access::Read, Share::None);
    // The temporary is a sibling of `to`, so the final rename replaces `to` whole and `to` never
    // holds a partial copy.
    std::string tmp = to + ".~cp";
    {
        File out = File::create(tmp, Share::None);
        try {
            std::string buf(1 << 16, '\0');
            uint64_t off = 0;
            for (;;) {
                // A read of 0 bytes ends the loop; for example, a 100000-byte file is copied as
                // 65536 bytes at offset 0, then 34464 bytes at offset 65536.
                size_t n = in.readAt(off, buf.data(), buf.size());
                if (n == 0) break;
                out.writeAt(off, buf.data(), n);
                off += n;
            }
            // The sync comes before the rename, so the new contents are durable before they
            // replace `to`.
            out.sync();
        } catch (...) {
            // On any failure the temporary is closed and unlinked before rethrowing, so a failed
            // copy leaves no stray file.
            out.close();
            ::unlink(tmp.c_str());
            throw;
        }
    }
    try {
        // If the rename fails, the synced temporary is removed and `to` keeps its old contents.
        renameReplace(tmp, to);
    } catch (...) {
        ::unlink(tmp.c_str());
        throw;
    }
}

void linkOrCopy(const std::string& from, const std::string& to)
{
    if (::link(from.c_str(), to.c_str()) == 0) return;
    const int err = errno;
    // Only errors saying a link is refused or impossible fall back to a copy; any other error,
    // such as EEXIST when `to` already exists, is thrown.
    if (err != EPERM && err != EXDEV && err != EOPNOTSUPP && err != EMLINK) throwErrno(err, to, "link");
    copyFile(from, to);
}

void syncDirectory(const std::string& dir)
{
    if (syncsDeferred()) return;
    // An empty name means the current directory.
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throwErrno(errno, dir, "sync");
    // errno is captured before close can overwrite it.
    const int rc = ::fsync(fd), err = errno;
    ::close(fd);
    // Some file systems cannot sync a directory; their renames are as durable as they get.
    if (rc != 0 && err != EINVAL && err != EROFS) throwErrno(err, dir, "sync");
}

bool makeDirectory(const std::string& path)
{
    if (::mkdir(path.c_str(), 0777) == 0) return true;
    // EEXIST for a name held by a non-directory still throws.
    if (errno == EEXIST && isDirectory(path)) return false;
    throwErrno(errno, path, "mkdir");
}

void makeDirectories(const std::string& path)
{
    // For example, 'a/b/c' with only 'a' present creates 'a/b' and then 'a/b/c'.
    if (path.empty() || isDirectory(path)) return;
    std::string parent = parentDirectory(path);
    // parent != path stops the recursion at '/', whose parent is itself.
    if (!parent.empty() && parent != path) makeDirectories(parent);
    makeDirectory(path);
}

bool removeDirectory(const std::string& path)
{
    if (::rmdir(path.c_str()) == 0) return true;
    if (errno == ENOENT) return false;
    throwErrno(errno, path, "rmdir");
}

bool removeTree(const std::string& path)
{
    struct stat st;
    if (!statOf(path, st)) return false;
    if (!S_ISDIR(st.st_mode)) return removeFile(path);
    // Children go first because rmdir removes only empty directories; their own false results are
    // ignored, but their errors propagate.
    for (const auto& name : listDirectory(path)) removeTree(joinPath(path, name));
    return removeDirectory(path);
}

std::vector<std::string> listDirectory(const std::string& path)
{
    DIR* d = ::opendir(path.c_str());
    if (!d) throwErrno(errno, path, "list");
    std::vector<std::string> names;
    // Clearing errno tells a readdir that returns null at the end (errno still 0) from one that
    // failed.
    errno = 0;
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(std::move(n));
    }
    int err = errno;
    ::closedir(d);
    if (err != 0) throwErrno(err, path, "list");
    std::sort(names.begin(), names.end());
    return names;
}

uint64_t freeBytes(const std::string& path)
{
    struct statvfs sv;
    if (::statvfs(path.empty() ? "." : path.c_str(), &sv) != 0) throwErrno(errno, path, "free space");
    // f_bavail counts the blocks available to unprivileged users, in units of f_frsize.
    return uint64_t(sv.f_bavail) * uint64_t(sv.f_frsize);
}

std::string tempDirectory()
{
    for (const char* var : {"TEMP", "TMPDIR"}) {
        const char* v = std::getenv(var);
        if (v && *v) {
            // Trailing slashes are trimmed, but a lone "/" is kept.
            std::string s = v;
            while (s.size() > 1 && s.back() == '/') s.pop_back();
            return s;
        }
    }
    return "/tmp";
}

std::string currentDirectory()
{
    char buf[PATH_MAX];
    if (!::getcwd(buf, sizeof buf)) throwErrno(errno, ".", "getcwd");
    return buf;
}

std::string lastComponent(const std::string& path)
{
    auto p = path.rfind('/');
    // A path ending in '/' gives an empty component.
    return p == std::string::npos ? path : path.substr(p + 1);
}

std::string parentDirectory(const std::string& path)
{
    auto p = path.rfind('/');
    if (p == std::string::npos) return {};
    // "/x" has "/" as its parent, not the empty string.
    if (p == 0) return "/";
    return path.substr(0, p);
}

std::string joinPath(const std::string& dir, const std::string& name)
{
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

std::string upperLastComponent(const std::string& path)
{
    auto p = path.rfind('/');
    // Only a-z after the last '/' change, so "data/x.dbf" becomes "data/X.DBF" and multibyte UTF-8
    // bytes stay as they are.
    size_t from = p == std::string::npos ? 0 : p + 1;
    std::string s = path;
    for (size_t i = from; i < s.size(); ++i)
        if (s[i] >= 'a' && s[i] <= 'z') s[i] = char(s[i] - 'a' + 'A');
    return s;
}

// A leading dot also counts, so ".hidden" has an extension.
bool hasExtension(const std::string& path) { return lastComponent(path).find('.') != std::string::npos; }

std::string withDefaultExtension(const std::string& path, const std::string& ext)
{
    return hasExtension(path) ? path : path + ext;
}

std::string baseName(const std::string& path)
{
    std::string last = lastComponent(path);
    auto dot = last.rfind('.');
    // Only the last dot is cut: "a/x.tar.gz" gives "x.tar".
    return dot == std::string::npos ? last : last.substr(0, dot);
}

std::string replaceExtension(const std::string& path, const std::string& ext)
{
    auto slash = path.rfind('/');
    auto dot = path.rfind('.');
    // A dot before the last slash belongs to a directory, so "d.1/name" becomes "d.1/name.DBT".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ext;
    return path.substr(0, dot) + ext;
}

std::string shownName(const std::string& path, size_t max)
{
    std::string name = path;
    const std::string parent = parentDirectory(path);
    if (parent.empty()) {
        name = path;
    } else {
        char buf[PATH_MAX];
        // A path is shortened to its last component only when its parent text equals getcwd
        // exactly; a relative "sub/x" keeps its full path.
        if (::getcwd(buf, sizeof buf) && parent == buf) name = lastComponent(path);
    }
    // A max below 5 leaves no room for a head, "..." and a tail, so the name is returned whole.
    if (name.size() <= max || max < 5) return name;
    // Cut on character boundaries (UTF-8 continuation bytes stay with their lead).
    auto back = [&](size_t p) {
        while (p > 0 && (static_cast<unsigned char>(name[p]) & 0xC0) == 0x80) --p;
        return p;
    };
    const size_t keep = max - 3;
    // For a 20-byte ASCII name and max 10: keep is 7, head is 4 and tail starts at 17, giving 4 +
    // 3 + 3 = 10 bytes; moving the cuts off continuation bytes can only shorten the result.
    const size_t head = back(keep - keep / 2);
    size_t tail = name.size() - keep / 2;
    while (tail < name.size() && (static_cast<unsigned char>(name[tail]) & 0xC0) == 0x80) ++tail;
    return name.substr(0, head) + "..." + name.substr(tail);
}

} // namespace velt::platform::fs
