// log.cpp - the event log: one line per event, the backend's time first.
//
// Depends on: the backend's Now(). Each line is flushed at once, so a log is
// complete up to the last event whatever way the process ends.
#include "core.h"
#include "system.h"

#include <algorithm>
#include <cstdio>

namespace plat {
namespace {
struct LogState {
    std::FILE* file = nullptr;
    std::string path;
    std::vector<std::string> lost;  // evidence that could not be written, each named once
};
LogState& State() {
    static LogState* s = new LogState;
    return *s;
}

void LogFailed() {
    NoteEvidenceLost("PLAT_LOG: cannot write '" + TokenForMessage(State().path) + "'; the log is incomplete");
}
}  // namespace

void NoteEvidenceLost(const std::string& what) {
    auto& lost = State().lost;
    if (std::find(lost.begin(), lost.end(), what) == lost.end()) lost.push_back(what);
}

const std::vector<std::string>& core::LostEvidence() { return State().lost; }

bool core::OpenLog(const std::string& path, std::string* error) {
    CloseLog();
    State().lost.clear();
    if (path.empty()) return true;
    State().path = path;
    State().file = OpenFile(path, "w");
    if (!State().file) {
        if (error) *error = "PLAT_LOG: cannot write '" + TokenForMessage(path) + "'";
        return false;
    }
    return true;
}

void core::CloseLog() {
    if (State().file && std::fclose(State().file) != 0) LogFailed();
    State().file = nullptr;
}

void Log(const char* format, ...) {
    if (!State().file) return;
    std::fprintf(State().file, "%llu ", static_cast<unsigned long long>(TheBackend().Now()));
    va_list args;
    va_start(args, format);
    std::vfprintf(State().file, format, args);
    va_end(args);
    std::fputc('\n', State().file);
    if (std::fflush(State().file) != 0 || std::ferror(State().file)) LogFailed();
}

std::string QuoteForLog(const std::string& text) {
    std::string r = "\"";
    for (char c : text) {
        switch (c) {
        case '"': r += "\\\""; break;
        case '\\': r += "\\\\"; break;
        case '\n': r += "\\n"; break;
        default: r += c;
        }
    }
    return r + "\"";
}

}  // namespace plat
