// update_lock_wasm.cpp - an update's lock in the WebAssembly build: the
// page's (a Web Lock) or, under node, a lock file, both by the file's name
// (core/store.js). The file is brought up to date from the page's storage once
// the lock is taken, and a written file is stored there before the update
// counts as done.
// Depends on: store.js, the JavaScript beside it.
#include "core/update_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

extern "C" {
// 1: the lock of the file named `path` is held; 0: another holds it after
// waiting `waitMs`; -1: locks cannot be had here.
int plat_web_lock_file(const char* path, int waitMs);
void plat_web_unlock_file(const char* path);
// The stored copy of the file, when the page keeps one that differs, into
// the program's files.
void plat_web_load_file(const char* path);
// The file as the program's files hold it into the page's storage: 0 when
// done (or when nothing is stored there), else an errno value.
int plat_web_store_file(const char* path);
}

namespace plat {

Opened OpenForUpdate(const char* path, const std::filesystem::path& target, std::uint32_t waitMs) {
    Opened o;
    const std::string name = std::filesystem::absolute(target).string();
    const int got = plat_web_lock_file(name.c_str(), int(waitMs));
    o.lock = got > 0 ? Lock::Held : got == 0 ? Lock::Busy : Lock::Unavailable;
    plat_web_load_file(name.c_str());
    o.fd = OpenRegularFile(path, O_RDWR | O_CREAT);
    if (o.fd < 0 && o.lock == Lock::Held) plat_web_unlock_file(name.c_str());
    return o;
}

void CloseUpdate(Opened& o, const std::filesystem::path& target) {
    ::close(o.fd);
    if (o.lock == Lock::Held) plat_web_unlock_file(std::filesystem::absolute(target).c_str());
}

int KeepWritten(const std::filesystem::path& target) {
    return plat_web_store_file(std::filesystem::absolute(target).c_str());
}

}  // namespace plat
