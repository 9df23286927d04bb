// program.cpp - program entry: the settings from the environment, the choice
// of backend, the main instance, and the end of the process (Exit).
//
// The process takes a write that cannot be made as a failed write, never as
// the end of the process (SIGPIPE and SIGXFSZ are ignored).
// Depends on: the table of backends, the event log. Does not: read the
// script (the headless backend does) or touch any window.
#include "controller.h"
#include "core.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace plat {
namespace {

struct ProgramState {
    std::unique_ptr<Backend> backend;
    Desktop* desktop = nullptr;  // the backend's
    Settings settings;
    Instance instance{ResourceTable{nullptr, 0}};
    bool started = false;
    bool exiting = false;
};
// Never destroyed: the process may end from anywhere (Exit), and what the
// layer holds must stay reachable until then.
ProgramState& State() {
    static ProgramState* p = new ProgramState;
    return *p;
}

const char* Env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

// The names of the backends, in alphabetical order: "a, b or c".
std::string BackendNames() {
    std::vector<std::string> names;
    for (const BackendEntry& b : Backends()) names.push_back(b.name);
    std::sort(names.begin(), names.end());
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    return text;
}

const BackendEntry* FindBackend(const std::string& name) {
    for (const BackendEntry& b : Backends())
        if (name == b.name) return &b;
    return nullptr;
}

template <class T> bool ParseNumber(const char* text, T& out) {
    const char* end = text + std::char_traits<char>::length(text);
    int base = 10;
    if (end - text > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text += 2;
        base = 16;
        // A hexadecimal number has no sign of its own ("0x-5" is no number).
        if (*text == '-' || *text == '+') return false;
    }
    auto [p, ec] = std::from_chars(text, end, out, base);
    return ec == std::errc() && p == end;
}

bool Fail(std::string* error, const char* name, const char* value, const std::string& expected) {
    if (error) *error = std::string(name) + ": '" + TokenForMessage(value) + "' is not " + expected;
    return false;
}

void Start(std::unique_ptr<Backend> b, const Settings& s, const ResourceTable& resources) {
    ProgramState& p = State();
    core::CloseLog();
    p.settings = s;
    p.backend = std::move(b);
    p.desktop = &p.backend->GetDesktop();
    p.exiting = false;
    core::ResetWindows();
    core::ResetQueue();
    core::ResetCaret();
    core::ResetCursor();
    core::ResetKernel();
    core::ResetDelivery();
    core::ResetPads();
    p.instance.table = resources;
    p.started = true;
    std::string error;
    if (!core::OpenLog(s.log, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::fflush(stderr);
        std::exit(2);
    }
    Size d = p.backend->DisplaySize();
    Log("start %s display=%dx%d", s.backend.c_str(), d.cx, d.cy);
}

}  // namespace

bool ReadSettings(Settings& out, std::string* error) {
    Settings s;
    if (const char* v = Env("PLAT_BACKEND")) {
        s.backend = v;
        if (!FindBackend(s.backend))
            return Fail(error, "PLAT_BACKEND", v, "a backend (" + BackendNames() + ")");
    }
    if (const char* v = Env("PLAT_SCRIPT")) s.script = v;
    if (const char* v = Env("PLAT_LOG")) s.log = v;
    if (const char* v = Env("PLAT_SNAPSHOTS")) {
        s.snapshots = v;
        std::error_code ec;
        if (!std::filesystem::is_directory(s.snapshots, ec))
            return Fail(error, "PLAT_SNAPSHOTS", v, "an existing folder");
    }
    if (const char* v = Env("PLAT_TIME"))
        if (!ParseNumber(v, s.time)) return Fail(error, "PLAT_TIME", v, "a number of seconds");
    if (const char* v = Env("PLAT_TICK0"))
        if (!ParseNumber(v, s.tick0)) return Fail(error, "PLAT_TICK0", v, "a 32-bit tick count");
    if (const char* v = Env("PLAT_DISPLAY")) {
        // The smallest display holds a window's frame, caption and menu bar
        // around 2 x 2 pixels, the least a program can set a viewport in; on
        // a smaller one every window would be clamped to nothing to draw in.
        constexpr int MinWidth = 2 * FrameWidth + 2, MinHeight = NonClientHeight + 2, Max = 16384;
        static const std::string expected = "a display size WxH from " + std::to_string(MinWidth) + "x" +
                                            std::to_string(MinHeight) + " to " + std::to_string(Max) + "x" +
                                            std::to_string(Max);
        std::string t = v;
        auto x = t.find('x');
        int w = 0, h = 0;
        if (x == std::string::npos || !ParseNumber(t.substr(0, x).c_str(), w) ||
            !ParseNumber(t.substr(x + 1).c_str(), h) || w < MinWidth || h < MinHeight || w > Max || h > Max)
            return Fail(error, "PLAT_DISPLAY", v, expected);
        s.displayWidth = w;
        s.displayHeight = h;
    }
    if (const char* v = Env("PLAT_SCALE"))
        if (!ParseNumber(v, s.scale) || s.scale < 1 || s.scale > MaxScale)
            return Fail(error, "PLAT_SCALE", v, "a whole-number scale 1.." + std::to_string(MaxScale));
    if (const char* v = Env("PLAT_TIMEOUT_MS"))
        if (!ParseNumber(v, s.timeoutMs)) return Fail(error, "PLAT_TIMEOUT_MS", v, "a number of milliseconds");
    out = s;
    return true;
}

const Settings& CurrentSettings() { return State().settings; }

Backend& TheBackend() {
    ProgramState& p = State();
    if (!p.backend) {
        std::fprintf(stderr, "the platform layer was used before it was started (RunProgram)\n");
        std::fflush(stderr);
        std::exit(2);
    }
    return *p.backend;
}

Desktop& TheDesktop() {
    ProgramState& p = State();
    if (!p.desktop) TheBackend();  // ends the program with the message
    return *p.desktop;
}

std::unique_ptr<Backend> MakeBackend(const Settings& s, std::string* error) {
    const BackendEntry* b = FindBackend(s.backend);
    if (!b) {
        Fail(error, "PLAT_BACKEND", s.backend.c_str(), "a backend (" + BackendNames() + ")");
        return nullptr;
    }
    return b->make(s, error);
}

void InstallBackendForTests(std::unique_ptr<Backend> b, const ResourceTable& resources,
                            const Settings& s) {
    Start(std::move(b), s, resources);
}

void InstallBackendForTests(std::unique_ptr<Backend> b, const ResourceTable& resources) {
    Settings s;
    std::string error;
    if (!ReadSettings(s, &error)) s = Settings();
    Start(std::move(b), s, resources);
}

Instance* MainInstance() { return State().started ? &State().instance : nullptr; }

const char* SystemName() { return TheBackend().SystemName(); }

std::string ExecutableFolder() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : exe.parent_path().string();
}

int RunProgram(int, char**, const ResourceTable& resources, int (*entry)(Instance* instance)) {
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
    Settings s;
    std::string error;
    std::unique_ptr<Backend> b;
    if (ReadSettings(s, &error)) b = MakeBackend(s, &error);
    if (!b) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::fflush(stderr);
        std::exit(2);
    }
    Start(std::move(b), s, resources);
    Exit(entry(MainInstance()));
}

void Exit(int status) {
    ProgramState& p = State();
    int shellStatus = int(unsigned(status) & 0xFFu);
    if (!p.exiting) {
        p.exiting = true;
        // A run whose evidence is incomplete ends with status 2, whatever
        // the program returned; the log (when it can be written) says so too.
        if (!core::LostEvidence().empty()) shellStatus = 2;
        Log("exit %d", shellStatus);
        if (p.backend) p.backend->Shutdown();
        core::CloseLog();
        if (!core::LostEvidence().empty()) {
            shellStatus = 2;
            for (const std::string& what : core::LostEvidence()) std::fprintf(stderr, "%s\n", what.c_str());
        }
    }
    std::fflush(nullptr);
    std::exit(shellStatus);
}

}  // namespace plat
