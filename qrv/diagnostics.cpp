// diagnostics.cpp - the package's error box and the trace file.
//
// ShowError shows one modal box (caption "QRV Windows version 1", error
// icon, no owner) and ends the process with the given status. Trace appends
// formatted text of a level below TraceLevel to "QRVTRACE.DAT" in the working
// directory, opening and closing the file on every call.
// Depends on: qrv.h, plat.h (MessageBox, Exit), the C standard I/O.
// Does not: return error codes or keep the trace file open.
#include "qrv.h"

#include <cstdarg>
#include <cstdio>

namespace {

constexpr const char* ErrorCaption = "QRV Windows version 1";
constexpr const char* TraceFileName = "QRVTRACE.DAT";

}  // namespace

void ShowErrorBox(const char* text) {
    plat::MessageBox(nullptr, text ? text : "", ErrorCaption, plat::BoxIcon::Error);
}

void ShowError(const char* text, int status) {
    ShowErrorBox(text);
    plat::Exit(status);
}

void SetTraceLevel(int level) { TraceLevel = level; }

void TraceOff() { TraceLevel = 0; }

void ClearTrace() {
    if (std::FILE* f = std::fopen(TraceFileName, "w")) std::fclose(f);
}

void Trace(int level, const char* format, ...) {
    if (level >= TraceLevel) return;
    if (!format) format = "";
    std::FILE* f = std::fopen(TraceFileName, "a");
    if (!f) {
        std::fputs("ERROR opening trace file\n", stdout);
        std::fflush(stdout);
        return;
    }
    va_list args;
    va_start(args, format);
    const int written = std::vfprintf(f, format, args);
    va_end(args);
    if (written <= 0) {
        std::fputs("ERROR?? Nothing written to trace\n", stdout);
        std::fflush(stdout);
    }
    std::fclose(f);
}
