// update_lock.h - what an update of a data file (files.cpp) takes from the
// build it runs in: the lock that makes updates by several copies follow one
// another, and where a written file is kept. On the desktop
// (update_lock_posix.cpp) the lock is the file's own and a written file is
// already where it stays; in the WebAssembly build (update_lock_wasm.cpp)
// the lock and the stored copy are the page's or node's (core/store.js).
// Depends on: POSIX files. Only files.cpp includes it.
#pragma once

#include <cstdint>
#include <filesystem>

namespace plat {

// The lock of an update, and whether it could be had.
enum class Lock { Held, Busy, Unavailable };

// The file of an update, opened for reading and writing, and its lock.
struct Opened {
    int fd = -1;    // -1: the file could not be opened (errno says why)
    Lock lock = Lock::Unavailable;
};

// Opens `path` (the file `target` names) for an update, the lock waited for
// up to waitMs; the file is opened even when the lock cannot be had.
Opened OpenForUpdate(const char* path, const std::filesystem::path& target, std::uint32_t waitMs);
// Closes the file and lets its lock go.
void CloseUpdate(Opened& o, const std::filesystem::path& target);
// Keeps the file `target` as written where it stays: 0 when done, else an
// errno value.
int KeepWritten(const std::filesystem::path& target);

// A regular file opened without waiting; -1 for anything else (files.cpp).
int OpenRegularFile(const char* path, int flags);

}  // namespace plat
