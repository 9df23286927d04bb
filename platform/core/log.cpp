// log.cpp - the event log: one line per event, the backend's time first.
//
// Depends on: the backend's Now(). Each line is flushed at once, so a log is
// complete up to the last event whatever way the process ends.
#include "core.h"

#include <algorithm>
#include <cstdio>

namespace plat {
namespace {
std::FILE* gLog = nullptr;
std::string gLogPath;
std::vector<std::string> gLost;

void LogFailed() {
    NoteEvidenceLost("PLAT_LOG: cannot write '" + TokenForMessage(gLogPath) + "'; the log is incomplete");
}
}  // namespace

void NoteEvidenceLost(const std::string& what) {
    if (std::find(gLost.begin(), gLost.end(), what) == gLost.end()) gLost.push_back(what);
}

const std::vector<std::string>& core::LostEvidence() { return gLost; }

bool core::OpenLog(const std::string& path, std::string* error) {
    CloseLog();
    gLost.clear();
    if (path.empty()) return true;
    gLogPath = path;
    gLog = std::fopen(path.c_str(), "w");
    if (!gLog) {
        if (error) *error = "PLAT_LOG: cannot write '" + path + "'";
        return false;
    }
    return true;
}

void core::CloseLog() {
    if (gLog && std::fclose(gLog) != 0) LogFailed();
    gLog = nullptr;
}

void Log(const char* format, ...) {
    if (!gLog) return;
    std::fprintf(gLog, "%u ", unsigned(TheBackend().Now()));
    va_list args;
    va_start(args, format);
    std::vfprintf(gLog, format, args);
    va_end(args);
    std::fputc('\n', gLog);
    if (std::fflush(gLog) != 0 || std::ferror(gLog)) LogFailed();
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
