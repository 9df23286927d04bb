// headless.h - what the headless backend's files share: the script's events
// as parsed, and the snapshot writer.
//
// Depends on: backend.h. Only files of platform/headless include it.
#pragma once

#include "backend.h"

#include <string>
#include <vector>

namespace plat::headless {

// The reply a script gives the next modal box or dialog.
struct ScriptAnswer {
    enum Kind { Ok, Cancel, File, Colour, Font } kind = Ok;
    std::string text;  // File: the path; Font: the face
    plat::Colour colour = 0;
    int points = 0;
    bool bold = false, italic = false;
};

// One primitive event of a script: `key`, `type` and `click` come out as
// their key and button messages, modifiers and all.
struct ScriptEvent {
    enum Kind { KeyDown, KeyUp, Command, MouseDown, MouseUp, MouseMove, PadDown, PadUp, Minimize,
                Restore, Close, Reply, Snapshot } kind = KeyDown;
    std::uint64_t time = 0;
    int line = 0;
    int key = 0;      // KeyDown, KeyUp: virtual-key code
    int command = 0;  // Command
    int x = 0, y = 0;
    int button = 0;   // mouse: 0 left, 1 middle, 2 right; PadDown, PadUp: a PadButton
    ScriptAnswer answer;
    std::string name;  // Snapshot
};

// False with "script line N: REASON" in *error for the first bad line.
bool ParseScript(const std::string& text, std::vector<ScriptEvent>& out, std::string* error);

// Writes the client area of `w` as shown (surface plus inverted caret) as a
// 24-bit BMP. w null, hidden or minimised: an image of 0 x 0 pixels.
bool WriteSnapshot(const std::string& path, Window* w, const CaretState& caret);

}  // namespace plat::headless
