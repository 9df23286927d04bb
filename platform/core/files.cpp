// files.cpp - the program's data files read safely and replaced whole.
//
// Reading takes regular files only: a folder, a pipe or a device (also
// through a symbolic link) is refused before any read, and files are opened
// without waiting, so nothing can block the program or feed it without end.
// A replacement writes the new content to a temporary file beside the old
// one, flushes it to the disk and renames it over the old file, so that the
// file is at every moment either the old content or the new one, whole. A
// symbolic link stays: its target is replaced. An update holds an exclusive
// lock on the file from its read to its replacement; the lock is taken on the
// file that is current when it is granted (a waiter that finds the file
// replaced meanwhile locks the new one), so updates by any number of
// processes follow one another and each starts from the last one's content.
//
// Depends on: POSIX files (open, fstat, flock, fsync, rename). Does not:
// touch windows or the event log; keep any state between calls.
#include "backend.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace plat {
namespace {

std::string Reason() { return std::strerror(errno); }

// open() that is never waited on (a pipe without writer, a device) and not
// inherited by other programs.
int OpenNoWait(const char* path, int flags) {
    int fd;
    do fd = ::open(path, flags | O_NONBLOCK | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    return fd;
}

bool RegularFile(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

bool ReadUpTo(int fd, std::size_t limit, std::string& out) {
    out.clear();
    char buffer[4096];
    while (out.size() < limit) {
        const std::size_t want = std::min(sizeof buffer, limit - out.size());
        const ssize_t n = ::read(fd, buffer, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        out.append(buffer, std::size_t(n));
    }
    return true;
}

bool WriteAll(int fd, const void* bytes, std::size_t size) {
    const char* p = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        p += n;
        size -= std::size_t(n);
    }
    return true;
}

// The file a path names after its symbolic links (the path itself when it
// is none); a link without a target gives the target's path.
std::filesystem::path FinalPath(const std::filesystem::path& path) {
    std::filesystem::path p = path;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(p, ec)) break;
        std::filesystem::path target = std::filesystem::read_symlink(p, ec);
        if (ec) break;
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    return p;
}

// The temporary file of a replacement is named after the file it replaces.
std::string TemporaryPattern(const std::filesystem::path& target) {
    std::string pattern = ".";
    pattern += target.filename().string();
    pattern += ".XXXXXX";
    return pattern;
}

// Temporary files of updates that were killed before their rename. Whoever
// holds the file's lock is the only one updating it, so any such file left
// beside it is a leftover.
void RemoveLeftovers(const std::filesystem::path& target) {
    const std::string pattern = TemporaryPattern(target);
    const std::string prefix = pattern.substr(0, pattern.size() - 6);
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() == pattern.size() && name.compare(0, prefix.size(), prefix) == 0)
            ::unlink(it->path().c_str());
    }
}

void SetReason(std::string* why, const std::string& text) {
    if (why) *why = text;
}

}  // namespace

struct FileReplacement {
    std::filesystem::path target;
    std::string temporary;  // empty: written in place
    int fd = -1;
};

bool ReadFileStart(const char* path, std::size_t limit, std::string& out, bool forWriting) {
    out.clear();
    const int fd = OpenNoWait(path, forWriting ? O_RDWR | O_CREAT : O_RDONLY);
    if (fd < 0) return false;
    const bool ok = RegularFile(fd) && ReadUpTo(fd, limit, out);
    ::close(fd);
    if (!ok) out.clear();
    return ok;
}

FileReplacement* BeginFileReplacement(const char* path, std::string* why) {
    auto r = std::make_unique<FileReplacement>();
    r->target = FinalPath(path);
    struct stat st {};
    if (::stat(r->target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        SetReason(why, "Is a directory");
        return nullptr;
    }
    // A device or a pipe has no content to keep and cannot be renamed over:
    // it is written in place (a pipe without a reader is not waited on).
    if (::stat(r->target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        r->fd = OpenNoWait(r->target.c_str(), O_WRONLY);
        if (r->fd < 0) {
            SetReason(why, Reason());
            return nullptr;
        }
        ::fcntl(r->fd, F_SETFL, ::fcntl(r->fd, F_GETFL) & ~O_NONBLOCK);
        return r.release();
    }
    std::filesystem::path folder = r->target.parent_path();
    if (folder.empty()) folder = ".";
    std::string name = (folder / TemporaryPattern(r->target)).string();
    r->fd = ::mkstemp(name.data());
    if (r->fd < 0) {
        SetReason(why, Reason());
        return nullptr;
    }
    ::fcntl(r->fd, F_SETFD, FD_CLOEXEC);
    r->temporary = name;
    // The new file gets the old one's permissions, or those a newly created
    // file would get.
    mode_t mode;
    if (::stat(r->target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(r->fd, mode);
    return r.release();
}

bool FinishFileReplacement(FileReplacement* r, const void* bytes, std::size_t size, std::string* why) {
    std::unique_ptr<FileReplacement> owned(r);
    const bool inPlace = r->temporary.empty();
    bool ok = WriteAll(r->fd, bytes, size) && (inPlace || ::fsync(r->fd) == 0);
    if (!ok) SetReason(why, Reason());
    if (::close(r->fd) != 0 && ok) {
        ok = false;
        SetReason(why, Reason());
    }
    r->fd = -1;
    if (inPlace) return ok;
    if (ok && ::rename(r->temporary.c_str(), r->target.c_str()) != 0) {
        ok = false;
        SetReason(why, Reason());
    }
    if (!ok) {
        ::unlink(r->temporary.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    std::filesystem::path folder = r->target.parent_path();
    if (folder.empty()) folder = ".";
    const int dir = OpenNoWait(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void AbandonFileReplacement(FileReplacement* r) {
    if (!r) return;
    if (r->fd >= 0) ::close(r->fd);
    if (!r->temporary.empty()) ::unlink(r->temporary.c_str());
    delete r;
}

FileUpdate UpdateFile(const char* path, std::size_t limit,
                      const std::function<std::string(const std::string&)>& change, std::string* why) {
    // Lock the file that is current once the lock is granted.
    int fd = -1;
    for (;;) {
        fd = OpenNoWait(path, O_RDWR | O_CREAT);
        if (fd < 0) return FileUpdate::CannotOpen;
        if (!RegularFile(fd)) {
            ::close(fd);
            return FileUpdate::CannotOpen;
        }
        int locked;
        do locked = ::flock(fd, LOCK_EX);
        while (locked != 0 && errno == EINTR);
        struct stat held {}, now {};
        if (locked == 0 && ::fstat(fd, &held) == 0 && ::stat(path, &now) == 0 &&
            held.st_dev == now.st_dev && held.st_ino == now.st_ino)
            break;
        ::close(fd);
        if (locked != 0) return FileUpdate::CannotOpen;  // no locks here: never run unserialised
    }
    RemoveLeftovers(FinalPath(path));
    std::string current;
    FileUpdate result = FileUpdate::Done;
    if (!ReadUpTo(fd, limit, current)) {
        result = FileUpdate::CannotOpen;
    } else {
        const std::string next = change(current);
        FileReplacement* r = BeginFileReplacement(path, why);
        if (!r || !FinishFileReplacement(r, next.data(), next.size(), why)) result = FileUpdate::CannotWrite;
    }
    ::close(fd);  // and with it the lock
    return result;
}

}  // namespace plat
