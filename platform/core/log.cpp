// log.cpp - the event log: one line per event, the backend's time first.
//
// Depends on: the backend's Now(). Each line is flushed at once, so a log is
// complete up to the last event whatever way the process ends.
#include "core.h"

#include <cstdio>

namespace plat {
namespace {
struct LogState {
    std::FILE* file = nullptr;
};
LogState& State() {
    static LogState* s = new LogState;
    return *s;
}
}

bool core::OpenLog(const std::string& path, std::string* error) {
    CloseLog();
    if (path.empty()) return true;
    State().file = std::fopen(path.c_str(), "w");
    if (!State().file) {
        if (error) *error = "PLAT_LOG: cannot write '" + path + "'";
        return false;
    }
    return true;
}

void core::CloseLog() {
    if (State().file) std::fclose(State().file);
    State().file = nullptr;
}

void Log(const char* format, ...) {
    if (!State().file) return;
    std::fprintf(State().file, "%u ", unsigned(TheBackend().Now()));
    va_list args;
    va_start(args, format);
    std::vfprintf(State().file, format, args);
    va_end(args);
    std::fputc('\n', State().file);
    std::fflush(State().file);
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
