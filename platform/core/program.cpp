// program.cpp - program entry: the settings from the environment, the choice
// of backend, the main instance, and the end of the process (Exit).
//
// The process takes a write that cannot be made as a failed write, never as
// the end of the process (SIGPIPE and SIGXFSZ are ignored).
// Depends on: the table of backends, the event log. Does not: read the
// script (the headless backend does) or touch any window.
#include "controller.h"
#include "core.h"
#include "system.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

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

// A setting's value; none when the variable is unset or empty.
std::optional<std::string> Env(const char* name) {
    std::optional<std::string> v = EnvironmentValue(name);
    if (v && v->empty()) v.reset();
    return v;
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
    if (const auto v = Env("PLAT_BACKEND")) {
        s.backend = *v;
        if (!FindBackend(s.backend))
            return Fail(error, "PLAT_BACKEND", v->c_str(), "a backend (" + BackendNames() + ")");
    }
    if (const auto v = Env("PLAT_SCRIPT")) s.script = *v;
    if (const auto v = Env("PLAT_LOG")) s.log = *v;
    if (const auto v = Env("PLAT_SNAPSHOTS")) {
        s.snapshots = *v;
        std::error_code ec;
        if (!std::filesystem::is_directory(PathFromUtf8(s.snapshots), ec))
            return Fail(error, "PLAT_SNAPSHOTS", v->c_str(), "an existing folder");
    }
    if (const auto v = Env("PLAT_TIME"))
        if (!ParseNumber(v->c_str(), s.time)) return Fail(error, "PLAT_TIME", v->c_str(), "a number of seconds");
    if (const auto v = Env("PLAT_TICK0"))
        if (!ParseNumber(v->c_str(), s.tick0)) return Fail(error, "PLAT_TICK0", v->c_str(), "a 32-bit tick count");
    if (const auto v = Env("PLAT_DISPLAY")) {
        // The smallest display holds a window's frame, caption and menu bar
        // around 2 x 2 pixels, the least a program can set a viewport in; on
        // a smaller one every window would be clamped to nothing to draw in.
        constexpr int MinWidth = 2 * FrameWidth + 2, MinHeight = NonClientHeight + 2, Max = 16384;
        static const std::string expected = "a display size WxH from " + std::to_string(MinWidth) + "x" +
                                            std::to_string(MinHeight) + " to " + std::to_string(Max) + "x" +
                                            std::to_string(Max);
        const std::string& t = *v;
        auto x = t.find('x');
        int w = 0, h = 0;
        if (x == std::string::npos || !ParseNumber(t.substr(0, x).c_str(), w) ||
            !ParseNumber(t.substr(x + 1).c_str(), h) || w < MinWidth || h < MinHeight || w > Max || h > Max)
            return Fail(error, "PLAT_DISPLAY", v->c_str(), expected);
        s.displayWidth = w;
        s.displayHeight = h;
    }
    if (const auto v = Env("PLAT_SCALE"))
        if (!ParseNumber(v->c_str(), s.scale) || s.scale < 1 || s.scale > MaxScale)
            return Fail(error, "PLAT_SCALE", v->c_str(), "a whole-number scale 1.." + std::to_string(MaxScale));
    if (const auto v = Env("PLAT_TIMEOUT_MS"))
        if (!ParseNumber(v->c_str(), s.timeoutMs))
            return Fail(error, "PLAT_TIMEOUT_MS", v->c_str(), "a number of milliseconds");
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

int RunProgram(int, char**, const ResourceTable& resources, int (*entry)(Instance* instance)) {
    StartProcess();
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
