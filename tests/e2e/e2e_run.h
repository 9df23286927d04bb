// e2e_run.h - runs the real brixelfall executable headless from a script in a
// fresh temporary working directory and collects what it left: exit status,
// event log, standard output and error, the files of the directory.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace e2e {

inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

struct Run {
    int status = -1;  // exit status, or 128 + signal
    std::filesystem::path dir;
    std::vector<std::string> log;
    std::string out, err;
    // Resources of the game's process: its peak resident memory (VmHWM) and
    // the largest stack it had, sampled from /proc while it ran, from its
    // exec on.
    long peakRssKb = 0;
    long peakStackKb = 0;

    // Log lines whose word (after the time) is `word`, without their time.
    std::vector<std::string> Lines(const std::string& word) const {
        std::vector<std::string> r;
        for (const auto& l : log) {
            std::istringstream s(l);
            std::string t, w;
            s >> t >> w;
            if (w == word) {
                std::string rest;
                std::getline(s, rest);
                if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
                r.push_back(w + (rest.empty() ? "" : " " + rest));
            }
        }
        return r;
    }
    // Time of the first log line that starts (after its time) with `text`, or -1.
    long TimeOf(const std::string& text, std::size_t from = 0) const {
        for (std::size_t i = from; i < log.size(); ++i) {
            auto sp = log[i].find(' ');
            if (sp != std::string::npos && log[i].compare(sp + 1, text.size(), text) == 0)
                return std::stol(log[i].substr(0, sp));
        }
        return -1;
    }
    std::filesystem::path File(const std::string& name) const { return dir / name; }
};

class Game {
public:
    Game() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "brixelfall-e2e-XXXXXX").string();
        dir_ = mkdtemp(tmpl.data());
    }
    ~Game() {
        if (!::testing::Test::HasFailure()) std::filesystem::remove_all(dir_);
        else std::fprintf(stderr, "kept the run's directory: %s\n", dir_.c_str());
    }
    const std::filesystem::path& Dir() const { return dir_; }
    void Env(const std::string& name, const std::string& value) { env_.emplace_back(name, value); }
    // Files the game writes may not grow past `bytes` (a write beyond fails
    // as on a full disk). `signalled`: as a shell's `ulimit -f` sets it, the
    // write beyond raises SIGXFSZ as well, which ends a process that has not
    // set it aside; otherwise the game starts with the signal ignored.
    void FileSizeLimit(rlim_t bytes, bool signalled = false) {
        fileSizeLimit_ = bytes;
        fileSizeSignalled_ = signalled;
    }

    // Runs the game with `script` (an empty script: no input at all). In the
    // build that checks one program against another (E2E_TWIN_EXE: the
    // native game, while BRIXELFALL_EXE is the WebAssembly one), the twin
    // runs the same script on a copy of the same files, and the two must
    // leave the same status, log, output, snapshots and files.
    Run Play(const std::string& script, int wallSeconds = 120) {
#ifdef E2E_TWIN_EXE
        std::filesystem::path twinDir = dir_.string() + "-twin";
        std::filesystem::remove_all(twinDir);
        CopyFiles(dir_, twinDir);
        Run twin = Launch(E2E_TWIN_EXE, twinDir, script, wallSeconds);
        Run r = Launch(BRIXELFALL_EXE, dir_, script, wallSeconds);
        ExpectSameRun(r, twin);
        if (!::testing::Test::HasFailure()) std::filesystem::remove_all(twinDir);
        return r;
#else
        return Launch(BRIXELFALL_EXE, dir_, script, wallSeconds);
#endif
    }

    // Runs BRIXELFALL_EXE alone, without its twin: for what only one
    // build does (the Windows build's journal of an update).
    Run PlayAlone(const std::string& script, int wallSeconds = 120) {
        return Launch(BRIXELFALL_EXE, dir_, script, wallSeconds);
    }

private:
    Run Launch(const char* exe, const std::filesystem::path& dir, const std::string& script,
               int wallSeconds) {
        WriteFile(dir / "script.txt", script);
        Run r;
        r.dir = dir;
        const std::filesystem::path log = LogPath(dir);
        if (std::filesystem::is_regular_file(log)) std::filesystem::remove(log);
        // Closed by the child's exec: from then on /proc shows the game
        // itself, not the copy of this process that fork made.
        int execPipe[2] = {-1, -1};
        if (pipe2(execPipe, O_CLOEXEC) != 0) ADD_FAILURE() << "no pipe";
        pid_t pid = fork();
        if (pid == 0) {
            close(execPipe[0]);
            if (chdir(dir.c_str()) != 0) _exit(126);
            int in = open("/dev/null", O_RDONLY);
            int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(in, 0);
            dup2(out, 1);
            dup2(err, 2);
            setenv("PLAT_BACKEND", "headless", 1);
            setenv("PLAT_SCRIPT", "script.txt", 1);
            setenv("PLAT_LOG", "events.log", 1);
            setenv("PLAT_SNAPSHOTS", ".", 1);
            for (const auto& [k, v] : env_) setenv(k.c_str(), v.c_str(), 1);
            SanitizerSettings();
            if (fileSizeLimit_ != RLIM_INFINITY) {
                signal(SIGXFSZ, fileSizeSignalled_ ? SIG_DFL : SIG_IGN);
                const struct rlimit limit {fileSizeLimit_, fileSizeLimit_};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            execl(exe, exe, static_cast<char*>(nullptr));
            _exit(127);
        }
        close(execPipe[1]);
        for (char c; read(execPipe[0], &c, 1) > 0;) {
        }
        close(execPipe[0]);
        int st = 0;
        struct rusage usage {};
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(wallSeconds);
        while (wait4(pid, &st, WNOHANG, &usage) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                wait4(pid, &st, 0, &usage);
                ADD_FAILURE() << "the game did not end within " << wallSeconds << " s";
                break;
            }
            const long stackKb = StatusKb(pid, "VmStk:"), rssKb = StatusKb(pid, "VmHWM:");
            // Once the log has its exit line, what follows is the process's
            // own ending (the leak sanitizer's scan among it), which is no
            // part of the program's memory: a sample taken before the look
            // at the log is kept only while the line is not there.
            if (!LogEnded(log)) {
                r.peakStackKb = std::max(r.peakStackKb, stackKb);
                r.peakRssKb = std::max(r.peakRssKb, rssKb);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // The kernel's figure at the end also counts the pages the child
        // shared with this process between fork and exec (this process
        // holds the logs of earlier runs), so it serves only when no sample
        // was taken.
        if (r.peakRssKb == 0) r.peakRssKb = usage.ru_maxrss;
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        std::istringstream lines(std::filesystem::is_regular_file(log) ? ReadFile(log) : "");
        for (std::string line; std::getline(lines, line);) r.log.push_back(line);
        r.out = ReadFile(dir / "stdout.txt");
        r.err = ReadFile(dir / "stderr.txt");
        // A sanitizer report fails the test whatever the test checks.
        for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"})
            if (r.err.find(mark) != std::string::npos) ADD_FAILURE() << "sanitizer report:\n" << r.err;
        return r;
    }

#ifdef E2E_TWIN_EXE
    // Copies the run's folder for the twin: files, folders and links as
    // they are, pipes made anew.
    static void CopyFiles(const std::filesystem::path& from, const std::filesystem::path& to) {
        std::filesystem::create_directory(to);
        for (const auto& e : std::filesystem::directory_iterator(from)) {
            const auto target = to / e.path().filename();
            if (e.is_fifo() && !e.is_symlink()) {
                if (mkfifo(target.c_str(), 0644) != 0) ADD_FAILURE() << "no pipe " << target;
            } else if (e.is_directory() && !e.is_symlink()) {
                CopyFiles(e.path(), target);
            } else {
                std::filesystem::copy(e.path(), target, std::filesystem::copy_options::copy_symlinks);
            }
        }
    }

    static void ExpectSameRun(const Run& r, const Run& twin) {
        EXPECT_EQ(r.status, twin.status);
        EXPECT_EQ(r.log, twin.log);
        EXPECT_EQ(r.out, twin.out);
        std::vector<std::string> names, twinNames;
        for (const auto& e : std::filesystem::directory_iterator(r.dir)) names.push_back(e.path().filename());
        for (const auto& e : std::filesystem::directory_iterator(twin.dir))
            twinNames.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        std::sort(twinNames.begin(), twinNames.end());
        EXPECT_EQ(names, twinNames);
        for (const auto& n : names) {
            if (n == "stderr.txt" || !std::filesystem::is_regular_file(r.dir / n)) continue;
            EXPECT_TRUE(ReadFile(r.dir / n) == ReadFile(twin.dir / n)) << n << " differs";
        }
    }
#endif

    // The event log a run writes: events.log in its folder, or where the
    // test set PLAT_LOG. It is read only when it is a regular file (not, say,
    // /dev/full), and one left there before the run is removed first, so
    // that what is read is the run's own.
    std::filesystem::path LogPath(const std::filesystem::path& dir) const {
        std::filesystem::path log = "events.log";
        for (const auto& [k, v] : env_)
            if (k == "PLAT_LOG") log = v;
        return dir / log;
    }

    // A "Name:   N kB" line of /proc/PID/status; 0 when absent.
    static long StatusKb(pid_t pid, const char* name) {
        std::ifstream in("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(in, line);)
            if (line.rfind(name, 0) == 0) return std::atol(line.c_str() + std::strlen(name));
        return 0;
    }

    // True when the event log's last line is its exit line ("T exit N").
    // Only the end of the file is read, however long the log.
    static bool LogEnded(const std::filesystem::path& log) {
        std::ifstream in(log, std::ios::binary | std::ios::ate);
        const std::streamoff size = in ? std::streamoff(in.tellg()) : 0;
        if (size <= 0) return false;
        const std::streamoff tail = std::min<std::streamoff>(size, 64);
        std::string end(std::size_t(tail), '\0');
        in.seekg(size - tail);
        in.read(end.data(), tail);
        if (end.back() != '\n') return false;
        const std::size_t start = end.find_last_of('\n', end.size() - 2);
        const std::string last = end.substr(start == std::string::npos ? 0 : start + 1);
        const std::size_t blank = last.find(' ');
        return blank != std::string::npos && last.compare(blank, 6, " exit ") == 0;
    }

    // In the child: a sanitizer's own exit status is one the game never
    // uses, so that a report cannot pass for the high-score file's status 1.
    // (Leaks inside system libraries are suppressed by the program itself.)
    static void SanitizerSettings() {
        const char* asan = std::getenv("ASAN_OPTIONS");
        std::string a = asan ? std::string(asan) + ":" : "";
        setenv("ASAN_OPTIONS", (a + "exitcode=86").c_str(), 1);
    }

    std::filesystem::path dir_;
    std::vector<std::pair<std::string, std::string>> env_;
    rlim_t fileSizeLimit_ = RLIM_INFINITY;
    bool fileSizeSignalled_ = false;
};

}  // namespace e2e
