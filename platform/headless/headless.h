// headless.h - what the headless backend's files share: the script's events
// as parsed, its desktop (the script's answers) and the snapshot writer.
//
// Depends on: backend.h, desktop.h. Only files of platform/headless include it.
#pragma once

#include "backend.h"

#include <functional>
#include <memory>
#include <optional>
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

// What a script may hold. A longer line or script, or one with more events,
// is refused as a bad line.
constexpr std::size_t ScriptLineLimit = 65536;          // bytes of one line
constexpr std::size_t ScriptSizeLimit = 16 * 1024 * 1024;  // bytes of the script
constexpr std::size_t ScriptEventLimit = 1000000;       // events after `key`, `click`

// The desktop of the headless backend (desktop.cpp): no frames and no menu
// tracking; each box and dialog takes the answer `next` gives (none: Cancel).
class HeadlessDesktop final : public Desktop {
public:
    using NextAnswer = std::function<std::optional<ScriptAnswer>()>;
    explicit HeadlessDesktop(NextAnswer next) : next_(std::move(next)) {}
    bool Input(const ui::Event&) override { return false; }  // the script queues input itself
    void WindowCreated(Window*) override {}
    void WindowDestroyed(Window*) override {}
    int TrackMenu(Window*, std::uintptr_t) override { return 0; }
    void MessageBox(Window* owner, const char* text, const char* caption, BoxIcon icon) override;
    Answer ColourDialog(Window* owner, Colour& colour, Colour custom[16]) override;
    Answer FontDialog(Window* owner, LogFont& font) override;
    Answer FileDialog(Window* owner, bool save, plat::FileDialog& d) override;

private:
    NextAnswer next_;
};

// One event of a script: `key` and `click` come out as their key and button
// messages, modifiers and all; `type` stays one event holding its text, whose
// keys are made one character at a time as the program takes them
// (TypedKey), so that a long line costs its bytes and no more.
struct ScriptEvent {
    enum Kind { KeyDown, KeyUp, Type, Command, MouseDown, MouseUp, MouseMove, PadDown, PadUp,
                Minimize, Restore, Close, Reply, Snapshot } kind = KeyDown;
    std::uint64_t time = 0;
    int line = 0;
    int key = 0;      // KeyDown, KeyUp: virtual-key code
    int command = 0;  // Command
    int x = 0, y = 0;
    int button = 0;   // mouse: 0 left, 1 middle, 2 right; PadDown, PadUp: a PadButton
    std::shared_ptr<const ScriptAnswer> answer;  // Reply
    std::string name;  // Snapshot: the name; Type: the text
};

// False with "script line N: REASON" in *error for the first bad line.
bool ParseScript(const std::string& text, std::vector<ScriptEvent>& out, std::string* error);

// The script file at `path`, read no further than the limits allow: false
// with the reason in *error (a folder, an unreadable file, or
// "script line N: ..." for a line or a script too long).
bool ReadScriptFile(const std::string& path, std::string& text, std::string* error);

// Writes the client area of `w` as shown (surface plus inverted caret) as a
// 24-bit BMP. w null, hidden or minimised: an image of 0 x 0 pixels.
bool WriteSnapshot(const std::string& path, Window* w, const CaretState& caret);

}  // namespace plat::headless
