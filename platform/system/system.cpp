// system.cpp - system.h on POSIX systems (the Linux desktop and the
// WebAssembly build): names and values are the system's own bytes.
//
// Depends on: POSIX (umask), /proc. Does not: convert text.
#include "system.h"
#include "plat.h"

#include <sys/stat.h>

#include <csignal>
#include <cstdlib>

namespace plat {

std::FILE* OpenFile(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

std::optional<std::string> EnvironmentValue(const char* name) {
    const char* v = std::getenv(name);
    if (!v) return std::nullopt;
    return std::string(v);
}

void StartProcess() {
#ifdef __EMSCRIPTEN__
    // A WebAssembly process inherits no file mode mask and starts with one
    // that clears every permission bit; files it creates get the ones a
    // desktop session gives.
    ::umask(022);
#else
    // A write that cannot be made fails as a write, with the reason, instead
    // of ending the process: into a pipe whose reader has gone (a log on
    // `| head`) and past the file-size limit (`ulimit -f`), as on a full
    // disk. The log and the snapshots then say their evidence is lost, and a
    // data file keeps its old content and says why.
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGXFSZ, SIG_IGN);
#endif
}

std::string ExecutableFolder() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : exe.parent_path().string();
}

}  // namespace plat
