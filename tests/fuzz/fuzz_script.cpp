// fuzz_script.cpp - libFuzzer target for the headless backend's script parser.
//
// Any text must be taken or refused without touching memory outside its
// buffers. A refused script names its bad line ("script line N: ...", N a
// line of the text) and leaves no events; a taken one gives events whose
// times never go backwards and whose lines lie inside the text.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "headless.h"

// The parser takes the table of shifted characters from the key translation
// (platform/core/translate.cpp), which is linked in with it; translation
// itself posts messages, which never happens while a script is parsed.
void plat::PostMessage(Window*, std::uint32_t, std::uintptr_t, std::intptr_t) { std::abort(); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int lines = int(std::count(text.begin(), text.end(), '\n')) + 1;
    std::vector<plat::headless::ScriptEvent> events;
    std::string error;
    if (!plat::headless::ParseScript(text, events, &error)) {
        if (!events.empty()) std::abort();
        const std::string prefix = "script line ";
        if (error.compare(0, prefix.size(), prefix) != 0) std::abort();
        const int line = std::atoi(error.c_str() + prefix.size());
        if (line < 1 || line > lines) std::abort();
        return 0;
    }
    std::uint64_t last = 0;
    for (const auto& e : events) {
        if (e.time < last) std::abort();
        if (e.line < 1 || e.line > lines) std::abort();
        last = e.time;
    }
    return 0;
}
