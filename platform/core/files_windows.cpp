// files_windows.cpp - the program's data files on Windows (plat.h's files),
// with the promises of the POSIX code (files.cpp) kept by Windows' means.
// Names are UTF-8 in the layer and UTF-16 here (CreateFileW and friends).
//
// Reading takes files on a disk only: a folder, a device or a pipe fails
// before any read (GetFileType), and no open waits.
//
// The lock of an update is an exclusive LockFileEx on the file itself, on
// one byte far past any content: Windows' locks are mandatory, and a lock
// on the content would keep other readers from it. It is waited for a
// bounded time, so that a holder that never lets go (a copy stopped in a
// debugger) leaves the update to the caller; a copy that is killed lets go
// with its process. A reading takes the same byte's shared lock, waited for
// the same time at most, so that it never sees an update half done.
//
// An update cannot rename a new file over the old one as the POSIX code
// does: Windows (and Wine) refuse to replace a file that is open, and the
// lock keeps it open. Instead the new content is first written whole to a
// journal beside the file (a scratch file, flushed, then renamed to
// `.NAME.journal` with MOVEFILE_WRITE_THROUGH), then written over the file
// in place and flushed, and the journal removed. The file is thus either
// the old content, or the new content whole in the journal: the next
// update finishes an update that was killed halfway (it writes the journal
// in place again), and a reading reads the journal instead. Where no
// journal can be made (a folder the user may not write) the file is still
// rewritten in place, its old content written back when that fails.
// Scratch files of killed updates are removed by the next lock holder.
//
// A replacement without lock (BeginFileReplacement: a picture saved whole)
// writes a file beside the old one, flushes it and renames it over the old
// one (MoveFileExW with MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
// where that cannot be done (the file is open elsewhere, the folder cannot
// be written) it is rewritten in place. A symbolic link stays: its target
// is replaced. A device is written in place.
//
// Depends on: the Windows API, windows_text.h. Does not: touch windows or
// the event log; keep any state between calls.
#include "backend.h"
#include "system/windows_text.h"
#include "system.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

namespace plat {
namespace {

using Clock = std::chrono::steady_clock;
// The lock of an update or a reading, and whether it could be had.
enum class Lock { Held, Busy, Unavailable };
// How often a waiter looks whether the lock has become free.
constexpr auto LockPoll = std::chrono::milliseconds(10);
// The byte whose lock is the file's update lock: past any content a file
// of the program can have, so that locking it never hinders a reading.
constexpr std::uint64_t LockOffset = 0x7FFFFFFF00000000ull;
// A journal is read no further than this (what an update wrote is far less).
constexpr std::size_t JournalReach = 64u << 20;

void SetReason(std::string* why, const std::string& text) {
    if (why) *why = text;
}

std::string Reason() { return core::ErrorText(::GetLastError()); }

// An open handle, closed when it goes.
struct Handle {
    HANDLE h = INVALID_HANDLE_VALUE;
    Handle() = default;
    explicit Handle(HANDLE handle) : h(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { Close(); }
    bool Valid() const { return h != INVALID_HANDLE_VALUE; }
    void Close() {
        if (Valid()) ::CloseHandle(h);
        h = INVALID_HANDLE_VALUE;
    }
};

// Every sharing allowed: the program's copies read, write and rename the
// files at the same time, and their locks (not sharing modes) order them.
constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE OpenW(const std::wstring& name, DWORD access, DWORD disposition) {
    return ::CreateFileW(name.c_str(), access, ShareAll, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool IsFolder(const std::wstring& name) {
    const DWORD a = ::GetFileAttributesW(name.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// A file on a disk, opened; anything else (a device, a pipe, a folder) is
// refused, and so is a file that is not there unless `disposition` creates
// it.
HANDLE OpenDiskFile(const std::wstring& name, DWORD access, DWORD disposition) {
    if (IsFolder(name)) {
        ::SetLastError(ERROR_DIRECTORY);
        return INVALID_HANDLE_VALUE;
    }
    HANDLE h = OpenW(name, access, disposition);
    if (h != INVALID_HANDLE_VALUE && ::GetFileType(h) != FILE_TYPE_DISK) {
        ::CloseHandle(h);
        ::SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    return h;
}

bool ReadFrom(HANDLE h, std::uint64_t offset, std::size_t limit, std::string& out) {
    out.clear();
    LARGE_INTEGER at;
    at.QuadPart = LONGLONG(offset);
    if (!::SetFilePointerEx(h, at, nullptr, FILE_BEGIN)) return false;
    char buffer[4096];
    while (out.size() < limit) {
        const DWORD want = DWORD(std::min(sizeof buffer, limit - out.size()));
        DWORD got = 0;
        if (!::ReadFile(h, buffer, want, &got, nullptr)) return false;
        if (got == 0) break;
        out.append(buffer, got);
    }
    return true;
}

bool WriteAll(HANDLE h, const void* bytes, std::size_t size) {
    const char* p = static_cast<const char*>(bytes);
    while (size > 0) {
        const DWORD want = DWORD(std::min<std::size_t>(size, 1u << 30));
        DWORD done = 0;
        if (!::WriteFile(h, p, want, &done, nullptr)) return false;
        if (done == 0) {
            ::SetLastError(ERROR_DISK_FULL);
            return false;
        }
        p += done;
        size -= done;
    }
    return true;
}

std::uint64_t SizeOf(HANDLE h) {
    LARGE_INTEGER size{};
    return ::GetFileSizeEx(h, &size) && size.QuadPart > 0 ? std::uint64_t(size.QuadPart) : 0;
}

// The file's content from its start replaced by `bytes` through the open
// handle, flushed; after a failure `old` is written back as far as it can
// be, and the failure's code stays the last error.
bool RewriteInPlace(HANDLE h, const std::string& bytes, const std::string& old) {
    LARGE_INTEGER start{};
    const bool ok = ::SetFilePointerEx(h, start, nullptr, FILE_BEGIN) && WriteAll(h, bytes.data(), bytes.size()) &&
                    ::SetEndOfFile(h) && ::FlushFileBuffers(h);
    if (ok) return true;
    const DWORD failure = ::GetLastError();
    if (::SetFilePointerEx(h, start, nullptr, FILE_BEGIN) && WriteAll(h, old.data(), old.size())) ::SetEndOfFile(h);
    ::FlushFileBuffers(h);
    ::SetLastError(failure);
    return false;
}

// The lock byte of the open file, shared or exclusive, waited for until
// `deadline`.
Lock LockFile(HANDLE h, bool exclusive, Clock::time_point deadline) {
    for (;;) {
        OVERLAPPED at{};
        at.Offset = DWORD(LockOffset & 0xFFFFFFFFu);
        at.OffsetHigh = DWORD(LockOffset >> 32);
        const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
        if (::LockFileEx(h, flags, 0, 1, 0, &at)) return Lock::Held;
        const DWORD e = ::GetLastError();
        if (e != ERROR_LOCK_VIOLATION && e != ERROR_IO_PENDING) return Lock::Unavailable;
        if (Clock::now() >= deadline) return Lock::Busy;
        std::this_thread::sleep_for(LockPoll);
    }
}

// Where a file's journal and scratch files lie: beside the file itself
// (a link's target), named after it.
struct Place {
    std::filesystem::path folder;
    std::wstring name;
    std::filesystem::path Journal() const { return folder / (L"." + name + L".journal"); }
};

// The final path of an open file (links followed), or the name it was
// opened by.
std::filesystem::path FinalPath(HANDLE h, const std::wstring& name) {
    std::wstring buffer(MAX_PATH, L'\0');
    for (int tries = 0; tries < 2; ++tries) {
        const DWORD n = ::GetFinalPathNameByHandleW(h, buffer.data(), DWORD(buffer.size()), FILE_NAME_NORMALIZED);
        if (n == 0) break;
        if (n < buffer.size()) return std::filesystem::path(buffer.substr(0, n));
        buffer.assign(n + 1, L'\0');
    }
    return std::filesystem::path(name);
}

Place PlaceOf(const std::filesystem::path& target) {
    Place p;
    p.folder = target.parent_path();
    if (p.folder.empty()) p.folder = ".";
    p.name = target.filename().wstring();
    return p;
}

// A scratch file beside the file, created new: `.NAME.XXXXXX`, six letters
// or digits, as the POSIX code names its temporary files.
HANDLE CreateScratch(const Place& place, std::filesystem::path& name) {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    LARGE_INTEGER counter{};
    ::QueryPerformanceCounter(&counter);
    std::uint64_t state = std::uint64_t(counter.QuadPart) ^ (std::uint64_t(::GetCurrentProcessId()) << 32);
    for (int tries = 0; tries < 100; ++tries) {
        std::wstring suffix;
        for (int i = 0; i < 6; ++i) {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            suffix += wchar_t(letters[(state >> 33) % 62]);
        }
        name = place.folder / (L"." + place.name + L"." + suffix);
        HANDLE h = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, ShareAll, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) return h;
    }
    return INVALID_HANDLE_VALUE;
}

// Scratch files of updates that were killed before they were done. Only the
// holder of the file's lock calls this, and no other update is under way.
void RemoveLeftovers(const Place& place) {
    const std::wstring prefix = L"." + place.name + L".";
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW((place.folder / (prefix + L"*")).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = found.cFileName;
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0 &&
            !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            ::DeleteFileW((place.folder / name).c_str());
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
}

// The journal's content, when an update left one (it is whole: it gets its
// name only once written and flushed).
bool ReadJournal(const Place& place, std::string& out) {
    Handle j(OpenW(place.Journal().wstring(), GENERIC_READ, OPEN_EXISTING));
    return j.Valid() && ::GetFileType(j.h) == FILE_TYPE_DISK && ReadFrom(j.h, 0, JournalReach, out);
}

// The new content whole in the journal, flushed before its rename; false
// when no journal can be made there (the update then goes on without).
bool WriteJournal(const Place& place, const std::string& bytes) {
    std::filesystem::path scratch;
    Handle s(CreateScratch(place, scratch));
    if (!s.Valid()) return false;
    const bool written = WriteAll(s.h, bytes.data(), bytes.size()) && ::FlushFileBuffers(s.h);
    s.Close();
    if (written && ::MoveFileExW(scratch.c_str(), place.Journal().c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    ::DeleteFileW(scratch.c_str());
    return false;
}

// The file from its start holding `bytes`, through the journal where one can
// be made; the file is as it was after a failure.
bool Rewrite(HANDLE h, const Place& place, const std::string& bytes, std::string* why) {
    std::string old;
    if (!ReadFrom(h, 0, std::size_t(SizeOf(h)), old)) {
        SetReason(why, Reason());
        return false;
    }
    const bool journal = WriteJournal(place, bytes);
    const bool ok = RewriteInPlace(h, bytes, old);
    if (!ok) SetReason(why, Reason());
    if (journal) ::DeleteFileW(place.Journal().c_str());
    return ok;
}

// An update that was killed after its journal was made is finished: the
// journal's content written over the file.
void FinishKilledUpdate(HANDLE h, const Place& place) {
    std::string bytes, old;
    if (!ReadJournal(place, bytes)) return;
    if (ReadFrom(h, 0, std::size_t(SizeOf(h)), old) && RewriteInPlace(h, bytes, old))
        ::DeleteFileW(place.Journal().c_str());
}

}  // namespace

bool ReadFileStart(const char* path, std::size_t limit, std::string& out, bool forWriting) {
    out.clear();
    const std::wstring name = core::Wide(path);
    Handle f(OpenDiskFile(name, forWriting ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ,
                          forWriting ? OPEN_ALWAYS : OPEN_EXISTING));
    if (!f.Valid()) return false;
    const Lock lock = LockFile(f.h, false, Clock::now() + std::chrono::milliseconds(FileLockWaitMs));
    // With the lock shared, no update is under way: a journal is one that
    // was killed, and its content is the file's.
    if (lock == Lock::Held && ReadJournal(PlaceOf(FinalPath(f.h, name)), out)) {
        if (out.size() > limit) out.resize(limit);
        return true;
    }
    const bool ok = ReadFrom(f.h, 0, limit, out);
    if (!ok) out.clear();
    return ok;  // closing the handle lets the lock go
}

struct FileReplacement {
    enum Kind { Renamed, InPlace, Device } kind = Renamed;
    std::filesystem::path target;
    std::filesystem::path temporary;  // Renamed: the new file until its rename
    std::string old;                  // InPlace: the content to write back after a failure
    HANDLE h = INVALID_HANDLE_VALUE;
};

FileReplacement* BeginFileReplacement(const char* path, std::string* why) {
    auto r = std::make_unique<FileReplacement>();
    const std::wstring name = core::Wide(path);
    if (IsFolder(name)) {
        SetReason(why, core::ErrorText(ERROR_DIRECTORY));
        return nullptr;
    }
    r->target = std::filesystem::path(name);
    Handle old(OpenW(name, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING));
    const bool exists = old.Valid() || ::GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES;
    // A device or a pipe has no content to keep and is not renamed over.
    if (old.Valid() && ::GetFileType(old.h) != FILE_TYPE_DISK) {
        r->kind = FileReplacement::Device;
        r->h = old.h;
        old.h = INVALID_HANDLE_VALUE;
        return r.release();
    }
    if (old.Valid()) r->target = FinalPath(old.h, name);
    r->h = CreateScratch(PlaceOf(r->target), r->temporary);
    if (r->h != INVALID_HANDLE_VALUE) return r.release();
    if (!old.Valid()) {
        SetReason(why, exists ? core::ErrorText(ERROR_ACCESS_DENIED) : Reason());
        return nullptr;
    }
    // In place: the old content is kept in memory until the new one is written.
    r->kind = FileReplacement::InPlace;
    r->temporary.clear();
    if (!ReadFrom(old.h, 0, std::size_t(SizeOf(old.h)), r->old)) {
        SetReason(why, Reason());
        return nullptr;
    }
    r->h = old.h;
    old.h = INVALID_HANDLE_VALUE;
    return r.release();
}

bool FinishFileReplacement(FileReplacement* r, const void* bytes, std::size_t size, std::string* why) {
    std::unique_ptr<FileReplacement> owned(r);
    const std::string content(static_cast<const char*>(bytes), size);
    bool ok;
    switch (r->kind) {
    case FileReplacement::Device: ok = WriteAll(r->h, bytes, size); break;
    case FileReplacement::InPlace: ok = RewriteInPlace(r->h, content, r->old); break;
    default: ok = WriteAll(r->h, bytes, size) && ::FlushFileBuffers(r->h); break;
    }
    if (!ok) SetReason(why, Reason());
    ::CloseHandle(r->h);
    r->h = INVALID_HANDLE_VALUE;
    if (r->kind != FileReplacement::Renamed) return ok;
    if (ok && !::MoveFileExW(r->temporary.c_str(), r->target.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        // The old file is open elsewhere (Windows renames over no open
        // file): it is rewritten in place instead.
        const DWORD failure = ::GetLastError();
        Handle old(OpenDiskFile(r->target.wstring(), GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING));
        std::string previous;
        ok = old.Valid() && ReadFrom(old.h, 0, std::size_t(SizeOf(old.h)), previous) &&
             RewriteInPlace(old.h, content, previous);
        if (!ok) SetReason(why, core::ErrorText(old.Valid() ? ::GetLastError() : failure));
    }
    ::DeleteFileW(r->temporary.c_str());
    return ok;
}

void AbandonFileReplacement(FileReplacement* r) {
    if (!r) return;
    if (r->h != INVALID_HANDLE_VALUE) ::CloseHandle(r->h);
    if (!r->temporary.empty()) ::DeleteFileW(r->temporary.c_str());
    delete r;
}

FileUpdate UpdateFile(const char* path, std::size_t limit,
                      const std::function<std::string(const std::string&)>& change, std::string* why,
                      FileLock lock) {
    const std::wstring name = core::Wide(path);
    Handle f(OpenDiskFile(name, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS));
    if (!f.Valid()) return FileUpdate::CannotOpen;
    const std::uint32_t waitMs = lock == FileLock::Try ? 0 : FileLockWaitMs;
    const Lock held = LockFile(f.h, true, Clock::now() + std::chrono::milliseconds(waitMs));
    if (held == Lock::Busy && lock != FileLock::WaitThenWithout) return FileUpdate::Busy;
    const Place place = PlaceOf(FinalPath(f.h, name));
    // Only the holder of the lock knows that no other update is under way.
    if (held == Lock::Held) {
        FinishKilledUpdate(f.h, place);
        RemoveLeftovers(place);
    }
    std::string current;
    if (!ReadFrom(f.h, 0, limit, current)) return FileUpdate::CannotOpen;
    if (!Rewrite(f.h, place, change(current), why)) return FileUpdate::CannotWrite;
    return FileUpdate::Done;  // closing the handle lets the lock go
}

}  // namespace plat
