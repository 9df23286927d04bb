// controller.cpp - the controller map and the buttons of game controllers
// (and on-screen buttons that stand for keys) as key messages: a press gives
// a key-down, a release the key-up, and the last button pressed repeats its
// key-down while it is held, as a key does. The left stick presses and
// releases the D-pad's directions of its controller.
//
// Depends on: the core's queue (QueueInput), the main instance's resource
// table, key names (KeyByName) and the backend's clock (Now). Does not: know any device.
#include "controller.h"

#include "core.h"

#include <cstdio>
#include <map>

namespace plat {
namespace {

// One thing that holds a key down: a button of a controller, one of the
// directions its stick presses (the stick's own, apart from the D-pad's), or
// an on-screen button (pad: its number, button: the key it stands for).
struct Source {
    int pad = 0;
    int button = 0;
    bool stick = false;
    bool screen = false;
    auto operator<=>(const Source&) const = default;
};

struct PadState {
    bool mapRead = false;
    ControllerMap map;
    std::map<Source, int> held;  // source -> the key it holds down
    bool repeating = false;
    Source repeatSource;
    int repeatKey = 0;
    std::int64_t repeatDue = 0;
    std::map<int, int> stickX, stickY;  // pad -> -1, 0, +1
};
PadState& State() {
    static PadState* p = new PadState;
    return *p;
}

const ControllerMap& Map() {
    PadState& p = State();
    if (p.mapRead) return p.map;
    p.mapRead = true;
    Instance* inst = MainInstance();
    if (!inst || !inst->table.entries) return p.map;
    const ResourceEntry* best = nullptr;
    for (std::size_t i = 0; i < inst->table.count; ++i) {
        const ResourceEntry& e = inst->table.entries[i];
        if (e.type == ResourceType::ControllerMap && (!best || e.id < best->id)) best = &e;
    }
    if (!best) return p.map;
    std::string error;
    if (!ParseControllerMap(reinterpret_cast<const char*>(best->data), best->size, p.map, &error)) {
        std::fprintf(stderr, "controller map resource %d: %s\n", int(best->id), error.c_str());
        p.map = ControllerMap();
    }
    return p.map;
}

void QueueKey(int key, bool down, bool repeat) {
    // lparam as the keyboard's: repeat count 1, bit 30 the key was down
    // before, bit 31 it is going up (no scan code: no key was pressed).
    std::uint32_t lp = 1u | (repeat || !down ? 1u << 30 : 0u) | (down ? 0u : 1u << 31);
    QueueInput(Msg{nullptr, down ? MsgKeyDown : MsgKeyUp, std::uintptr_t(key), std::intptr_t(lp), 0});
}

void Press(const Source& s, std::int64_t at) {
    PadState& p = State();
    int key = s.screen ? s.button : Map().keys[s.button];
    if (!key || p.held.count(s)) return;
    p.held[s] = key;
    QueueKey(key, true, false);
    p.repeating = true;
    p.repeatSource = s;
    p.repeatKey = key;
    p.repeatDue = (at < 0 ? std::int64_t(TheBackend().Now()) : at) + RepeatDelay;
}

void Release(const Source& s) {
    PadState& p = State();
    auto it = p.held.find(s);
    if (it == p.held.end()) return;
    int key = it->second;
    p.held.erase(it);
    if (p.repeating && p.repeatSource == s) p.repeating = false;
    QueueKey(key, false, false);
}

// One axis of a stick: its state (-1, 0, +1) after position v, with the
// direction buttons for -1 and +1 pressed and released as it changes.
void Axis(int pad, int& state, int v, PadButton minus, PadButton plus, std::int64_t at) {
    int next = state;
    if (v <= -StickPress) next = -1;
    else if (v >= StickPress) next = 1;
    else if (v > -StickRelease && v < StickRelease) next = 0;
    if (next == state) return;
    if (state) Release({pad, int(state < 0 ? minus : plus), true});
    state = next;
    if (state) Press({pad, int(state < 0 ? minus : plus), true}, at);
}

}  // namespace

bool ParseControllerMap(const char* text, std::size_t size, ControllerMap& out, std::string* error) {
    ControllerMap map;
    int lineOf[PadButtonCount] = {};
    auto fail = [&](int line, const std::string& why) { return core::ResourceFault(error, line, why); };
    std::string_view words[2];
    const bool read = core::ReadResourceLines(text, size, MaxMapBytes, words, 2, error, [&](int number, int count) {
        if (count < 0) return fail(number, "expected BUTTON KEY, and nothing after the key");
        if (count == 1) return fail(number, "button '" + std::string(words[0]) + "' without its key");
        PadButton b;
        if (!PadButtonByName(words[0], b)) return fail(number, "unknown button '" + std::string(words[0]) + "'");
        int key = KeyByName(words[1]);
        if (key < 0) return fail(number, "unknown key '" + std::string(words[1]) + "'");
        if (lineOf[int(b)])
            return fail(number, "button '" + std::string(words[0]) + "' is mapped already (line " +
                                    std::to_string(lineOf[int(b)]) + ")");
        lineOf[int(b)] = number;
        map.keys[int(b)] = key;
        return true;
    });
    if (!read) return false;
    out = map;
    if (error) error->clear();
    return true;
}

void PadButtonDown(int pad, PadButton b, std::int64_t at) { Press({pad, int(b), false}, at); }
void PadButtonUp(int pad, PadButton b) { Release({pad, int(b), false}); }

void ScreenKeyDown(int button, int key, std::int64_t at) {
    if (key > 0 && key < 256) Press({button, key, false, true}, at);
}

void ScreenKeyTap(int key) {
    if (key <= 0 || key >= 256) return;
    QueueKey(key, true, false);
    QueueKey(key, false, false);
}

void ScreenKeyUp(int button) {
    PadState& p = State();
    for (auto it = p.held.begin(); it != p.held.end();) {
        Source s = (it++)->first;  // Release erases the entry
        if (s.screen && s.pad == button) Release(s);
    }
}

void PadStick(int pad, int x, int y, std::int64_t at) {
    PadState& p = State();
    Axis(pad, p.stickX[pad], x, PadButton::DpLeft, PadButton::DpRight, at);
    Axis(pad, p.stickY[pad], y, PadButton::DpUp, PadButton::DpDown, at);
}

void PadRemoved(int pad) {
    PadState& p = State();
    for (auto it = p.held.begin(); it != p.held.end();) {
        Source s = (it++)->first;  // Release erases the entry
        if (s.pad == pad) Release(s);
    }
    p.stickX.erase(pad);
    p.stickY.erase(pad);
}

std::int64_t PadRepeatDue() { return State().repeating ? State().repeatDue : -1; }

void PadRepeat() {
    PadState& p = State();
    if (!p.repeating) return;
    QueueKey(p.repeatKey, true, true);
    p.repeatDue += RepeatInterval;
}

int RunPadRepeats(std::uint32_t now) {
    std::int64_t due;
    while ((due = PadRepeatDue()) >= 0 && due <= std::int64_t(now)) PadRepeat();
    return due < 0 ? -1 : int(due - std::int64_t(now));
}

void core::ResetPads() { State() = PadState(); }

}  // namespace plat
