// child_process.h - for benchmarks that measure a fresh process: runs this
// program again as `PROGRAM --child ARG` and gives what it printed, and the
// child's own figures from /proc.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace benchchild {

// A "Field:   N kB" line of this process's /proc/self/status (VmRSS,
// VmHWM, ...), in kB; -1 when absent.
inline long StatusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    const std::size_t n = std::strlen(field);
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':')
            return std::atol(line.c_str() + n + 1);
    return -1;
}

// Runs this program as `name --child arg`; true with its standard output in
// `out` when it exited with status 0.
inline bool RunChild(const char* name, const std::string& arg, std::string& out) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return false;
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        dup2(pipeFds[1], 1);
        close(pipeFds[0]);
        close(pipeFds[1]);
        execl("/proc/self/exe", name, "--child", arg.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    out.clear();
    char buffer[256];
    for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, std::size_t(got));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace benchchild
