// update_lock_posix.cpp - an update's lock on the desktop: an exclusive
// flock on the open file, waited for a bounded time, and taken on the file
// that is current once it is granted (a waiter that finds the file replaced
// meanwhile locks the new one). A written file is already where it stays.
// Depends on: POSIX files and flock.
#include "core/update_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace plat {
namespace {

using Clock = std::chrono::steady_clock;
// How often a waiter looks whether the lock has become free.
constexpr auto LockPoll = std::chrono::milliseconds(10);

// The exclusive lock of the open file, waited for until `deadline`.
Lock LockOpenFile(int fd, Clock::time_point deadline) {
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return Lock::Held;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return Lock::Unavailable;
        if (Clock::now() >= deadline) return Lock::Busy;
        std::this_thread::sleep_for(LockPoll);
    }
}

}  // namespace

Opened OpenForUpdate(const char* path, const std::filesystem::path&, std::uint32_t waitMs) {
    Opened o;
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        o.fd = OpenRegularFile(path, O_RDWR | O_CREAT);
        if (o.fd < 0) return o;
        o.lock = LockOpenFile(o.fd, deadline);
        if (o.lock != Lock::Held) return o;
        struct stat held {}, now {};
        if (::fstat(o.fd, &held) == 0 && ::stat(path, &now) == 0 && held.st_dev == now.st_dev &&
            held.st_ino == now.st_ino)
            return o;
        ::close(o.fd);
    }
}

void CloseUpdate(Opened& o, const std::filesystem::path&) {
    ::close(o.fd);  // and with it the lock
}

int KeepWritten(const std::filesystem::path&) { return 0; }

}  // namespace plat
