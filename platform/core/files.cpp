// files.cpp - the program's data files read safely and replaced whole.
//
// Reading takes regular files only: a folder, a pipe or a device (also
// through a symbolic link) is refused before any read, and files are opened
// without waiting, so nothing can block the program or feed it without end.
// A replacement writes the new content to a temporary file beside the old
// one, gives it the old file's group and permissions (and its owner, where
// the process may), flushes it to the disk and renames it over the old file,
// so that the file is at every moment either the old content or the new
// one, whole. A symbolic link stays: its target is replaced. Where no file
// can be made beside it (a folder the user may not write, as a shared games
// folder) or the new file cannot get the old one's group (a table shared
// through a group), the file is rewritten in place instead: from its start,
// at the new length (cut before a shorter content is written, so that no
// end of the old one stays behind it) and flushed, with its old content
// written back when the writing fails.
//
// An update holds an exclusive lock on the file from its read to its
// replacement; the lock is taken on the file that is current when it is
// granted (a waiter that finds the file replaced meanwhile locks the new
// one), so updates by any number of processes follow one another and each
// starts from the last one's content. The lock is waited for a bounded
// time, so that a holder that never lets go (a copy stopped in a terminal or
// a debugger) leaves the update to the caller instead of stopping it too. A
// file system without locks (NFS without its lock daemon, some FUSE file
// systems) is updated without one. An update that finds, before its new
// content goes in place, that the file is no longer what it read (another
// update went without the lock meanwhile) starts again from the file as it
// is then, so that neither undoes the other. The lock, and where a written
// file is kept, are the build's (update_lock.h): a file's own lock on the
// desktop; in the WebAssembly build the page's, with the file stored in the
// browser's storage before the replacement counts as done.
//
// Depends on: POSIX files (open, fstat, fchown, fsync, rename),
// update_lock.h. Does not: touch windows or the event log; keep any state
// between calls.
#include "backend.h"
#include "core/update_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace plat {
namespace {

std::string Reason() { return std::strerror(errno); }

// open() that is never waited on (a pipe without writer, a device) and not
// inherited by other programs. Whatever exists at the path and is no
// regular file is refused before it is opened: not every host honours
// O_NONBLOCK (the WebAssembly build's node file system waits on a pipe).
int OpenNoWait(const char* path, int flags) {
    struct stat st {};
    if (::stat(path, &st) == 0) {
        if (!S_ISREG(st.st_mode) && !(flags & O_DIRECTORY)) {
            errno = EINVAL;
            return -1;
        }
    } else if (errno != ENOENT) {
        return -1;
    }
    int fd;
    do fd = ::open(path, flags | O_NONBLOCK | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

int OpenRegularFile(const char* path, int flags) {
    const int fd = OpenNoWait(path, flags);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

namespace {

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

std::filesystem::path FolderOf(const std::filesystem::path& target) {
    std::filesystem::path folder = target.parent_path();
    return folder.empty() ? "." : folder;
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
    std::error_code ec;
    for (std::filesystem::directory_iterator it(FolderOf(target), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() == pattern.size() && name.compare(0, prefix.size(), prefix) == 0)
            ::unlink(it->path().c_str());
    }
}

void SetReason(std::string* why, const std::string& text) {
    if (why) *why = text;
}

// The new file `fd` gets what the old one had: its group and permissions,
// and its owner where the process may give it (the superuser). False when
// the group cannot be kept: the process is not in it.
bool KeepOwnership(int fd, const struct stat& old) {
    struct stat now {};
    if (::fstat(fd, &now) != 0) return false;
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && ::fchown(fd, old.st_uid, old.st_gid) != 0 &&
        ::fchown(fd, uid_t(-1), old.st_gid) != 0)
        return false;
    return ::fchmod(fd, old.st_mode & 07777) == 0;
}

}  // namespace

struct FileReplacement {
    enum Kind { Renamed, InPlace, Device } kind = Renamed;
    std::filesystem::path target;
    std::string temporary;  // Renamed: the new file until its rename
    std::string old;        // InPlace: the content to write back after a failure
    int fd = -1;
};

bool ReadFileStart(const char* path, std::size_t limit, std::string& out, bool forWriting) {
    out.clear();
    const int fd = OpenRegularFile(path, forWriting ? O_RDWR | O_CREAT : O_RDONLY);
    if (fd < 0) return false;
    const bool ok = ReadUpTo(fd, limit, out);
    ::close(fd);
    if (!ok) out.clear();
    return ok;
}

FileReplacement* BeginFileReplacement(const char* path, std::string* why) {
    // An empty name names no file, as for open(2); without this check the
    // temporary file would be made in the working directory before the
    // rename to "" fails.
    if (path == nullptr || *path == '\0') {
        SetReason(why, std::strerror(ENOENT));
        return nullptr;
    }
    auto r = std::make_unique<FileReplacement>();
    r->target = FinalPath(path);
    struct stat st {};
    const bool exists = ::stat(r->target.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        SetReason(why, "Is a directory");
        return nullptr;
    }
    // A device or a pipe has no content to keep and cannot be renamed over:
    // it is written in place (a pipe without a reader is not waited on).
    if (exists && !S_ISREG(st.st_mode)) {
        r->kind = FileReplacement::Device;
        int fd;
        do fd = ::open(r->target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        while (fd < 0 && errno == EINTR);
        r->fd = fd;
        if (r->fd < 0) {
            SetReason(why, Reason());
            return nullptr;
        }
        ::fcntl(r->fd, F_SETFL, ::fcntl(r->fd, F_GETFL) & ~O_NONBLOCK);
        return r.release();
    }
    std::string name = (FolderOf(r->target) / TemporaryPattern(r->target)).string();
    r->fd = ::mkstemp(name.data());
    const bool noRoom = r->fd < 0 && (errno == EACCES || errno == EPERM);
    if (r->fd < 0 && !(noRoom && exists)) {
        SetReason(why, Reason());
        return nullptr;
    }
    if (r->fd >= 0) {
        ::fcntl(r->fd, F_SETFD, FD_CLOEXEC);
        r->temporary = name;
        if (!exists) {
            // Those permissions a newly created file would get.
            const mode_t mask = ::umask(0);
            ::umask(mask);
            ::fchmod(r->fd, 0666 & ~mask);
            return r.release();
        }
        if (KeepOwnership(r->fd, st)) return r.release();
        ::close(r->fd);
        ::unlink(r->temporary.c_str());
        r->temporary.clear();
    }
    // In place: the old content is kept in memory until the new one is written.
    r->kind = FileReplacement::InPlace;
    r->fd = OpenNoWait(r->target.c_str(), O_RDWR);
    if (r->fd < 0 || !ReadUpTo(r->fd, std::size_t(st.st_size), r->old)) {
        SetReason(why, Reason());
        if (r->fd >= 0) ::close(r->fd);
        return nullptr;
    }
    ::fcntl(r->fd, F_SETFL, ::fcntl(r->fd, F_GETFL) & ~O_NONBLOCK);
    return r.release();
}

namespace {

// Rewrites the file from its start at its new length; after a failure the
// old content is written back as far as it can be. A shorter content cuts
// the file first, so that an end at any moment (a kill, a crash) leaves the
// old content, the new one, or the old one cut short, never the new content
// followed by the rest of the old; a longer one covers the old whole.
bool RewriteInPlace(const FileReplacement& r, const void* bytes, std::size_t size) {
    const bool shrinks = size < r.old.size();
    const bool ok = (!shrinks || ::ftruncate(r.fd, off_t(size)) == 0) && ::lseek(r.fd, 0, SEEK_SET) == 0 &&
                    WriteAll(r.fd, bytes, size) && (shrinks || ::ftruncate(r.fd, off_t(size)) == 0) &&
                    ::fsync(r.fd) == 0;
    if (ok) return true;
    const int failure = errno;
    if (::lseek(r.fd, 0, SEEK_SET) == 0 && WriteAll(r.fd, r.old.data(), r.old.size()))
        (void)!::ftruncate(r.fd, off_t(r.old.size()));
    ::fsync(r.fd);
    errno = failure;
    return false;
}

bool Store(const FileReplacement& r, std::string* why) {
    const int failure = KeepWritten(r.target);
    if (failure == 0) return true;
    errno = failure;
    SetReason(why, Reason());
    return false;
}

// The first step of finishing: a replacement by rename gets its new content
// into the temporary file, flushed to the disk; the others write nothing
// yet. False, with the reason, when that failed.
bool WriteNewFile(FileReplacement& r, const void* bytes, std::size_t size, std::string* why) {
    if (r.kind != FileReplacement::Renamed) return true;
    if (WriteAll(r.fd, bytes, size) && ::fsync(r.fd) == 0) return true;
    SetReason(why, Reason());
    return false;
}

// The second: the new content takes the old one's place (the rename, the
// rewrite in place, the write to a device), and the replacement ends.
bool PutInPlace(FileReplacement* r, const void* bytes, std::size_t size, std::string* why) {
    std::unique_ptr<FileReplacement> owned(r);
    bool ok = true;
    switch (r->kind) {
    case FileReplacement::Device: ok = WriteAll(r->fd, bytes, size); break;
    case FileReplacement::InPlace: ok = RewriteInPlace(*r, bytes, size); break;
    case FileReplacement::Renamed: break;
    }
    if (!ok) SetReason(why, Reason());
    if (::close(r->fd) != 0 && ok) {
        ok = false;
        SetReason(why, Reason());
    }
    r->fd = -1;
    if (r->kind == FileReplacement::Device) return ok;
    if (r->kind == FileReplacement::InPlace) return ok && Store(*r, why);
    if (ok && ::rename(r->temporary.c_str(), r->target.c_str()) != 0) {
        ok = false;
        SetReason(why, Reason());
    }
    if (!ok) {
        ::unlink(r->temporary.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const int dir = OpenNoWait(FolderOf(r->target).c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return Store(*r, why);
}

// Whether the file an update read is still the file at `path`, as it was
// read: no other update has replaced it or rewritten it since. Only one
// that went without the lock can have: a copy that found the lock held too
// long while this one was stopped holding it, or, when this one goes
// without it, a copy that has taken the lock meanwhile. The file is read
// again from its start.
bool StillAsRead(int fd, const char* path, std::size_t limit, const std::string& read) {
    struct stat held {}, now {};
    if (::fstat(fd, &held) != 0 || ::stat(path, &now) != 0 || held.st_dev != now.st_dev ||
        held.st_ino != now.st_ino)
        return false;
    std::string again;
    return ::lseek(fd, 0, SEEK_SET) == 0 && ReadUpTo(fd, limit, again) && again == read;
}

}  // namespace

bool FinishFileReplacement(FileReplacement* r, const void* bytes, std::size_t size, std::string* why) {
    if (WriteNewFile(*r, bytes, size, why)) return PutInPlace(r, bytes, size, why);
    AbandonFileReplacement(r);
    return false;
}

void AbandonFileReplacement(FileReplacement* r) {
    if (!r) return;
    if (r->fd >= 0) ::close(r->fd);
    if (!r->temporary.empty()) ::unlink(r->temporary.c_str());
    delete r;
}

FileUpdate UpdateFile(const char* path, std::size_t limit,
                      const std::function<std::string(const std::string&)>& change, std::string* why,
                      FileLock lock) {
    const std::filesystem::path target = FinalPath(path);
    std::uint32_t waitMs = lock == FileLock::Try ? 0 : FileLockWaitMs;
    // An update whose file was changed by a write without the lock, between
    // its read and its replacement, starts again from the file as it is
    // then, so that it puts back nothing that write took out: its new
    // content goes in place only once it is made from the current one. A
    // file that keeps changing is replaced after some rounds all the same.
    constexpr int Rounds = 8;
    for (int round = 1;; ++round) {
        Opened o = OpenForUpdate(path, target, waitMs);
        if (o.fd < 0) return FileUpdate::CannotOpen;
        if (o.lock == Lock::Busy && lock != FileLock::WaitThenWithout) {
            CloseUpdate(o, target);
            return FileUpdate::Busy;
        }
        // Only the holder of the lock knows that no other update is under way.
        if (o.lock == Lock::Held) RemoveLeftovers(target);
        std::string current;
        if (!ReadUpTo(o.fd, limit, current)) {
            CloseUpdate(o, target);
            return FileUpdate::CannotOpen;
        }
        const std::string next = change(current);
        FileReplacement* r = BeginFileReplacement(path, why);
        if (!r) {
            CloseUpdate(o, target);
            return FileUpdate::CannotWrite;
        }
        if (!WriteNewFile(*r, next.data(), next.size(), why)) {
            AbandonFileReplacement(r);
            CloseUpdate(o, target);
            return FileUpdate::CannotWrite;
        }
        if (round < Rounds && !StillAsRead(o.fd, path, limit, current)) {
            AbandonFileReplacement(r);
            CloseUpdate(o, target);
            // An update that may go on without the lock has had its wait.
            if (lock == FileLock::WaitThenWithout) waitMs = 0;
            continue;
        }
        const bool ok = PutInPlace(r, next.data(), next.size(), why);
        CloseUpdate(o, target);
        return ok ? FileUpdate::Done : FileUpdate::CannotWrite;
    }
}

}  // namespace plat
