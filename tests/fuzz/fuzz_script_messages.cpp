// fuzz_script_messages.cpp - libFuzzer target for the messages the headless
// backend gives about a script: whatever a script or its path holds, a
// message fits on a terminal line and cannot drive the terminal.
//
// The input is parsed as a script, and also stands, cut at its first slash,
// for the name of a script in a folder that does not exist. A message about
// either has no control bytes (escaped, as a quoted word's are) and stays
// within one quoted word of at most 256 bytes, each shown in at most four
// characters, and the message's own text.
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

namespace {

constexpr std::size_t LongestMessage = 256 * 4 + 3 + 200;

void Check(const std::string& message) {
    if (message.empty() || message.size() > LongestMessage) std::abort();
    for (char c : message) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<plat::headless::ScriptEvent> events;
    std::string error;
    if (!plat::headless::ParseScript(text, events, &error)) Check(error);

    std::string name = text.substr(0, text.find('/'));
    name.erase(std::find(name.begin(), name.end(), '\0'), name.end());
    std::string content;
    if (plat::headless::ReadScriptFile("/no-such-folder-for-scripts/" + name, content, &error)) std::abort();
    Check(error);
    return 0;
}
