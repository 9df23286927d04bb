// translate.cpp - the key-state table and translation of key-down messages
// into character messages, as a US desktop keyboard gives them.
//
// Depends on: the queue (PostMessage). Shared by every backend: backends
// deliver virtual-key codes only. Does not: know any key names (the headless
// script has its own names).
#include "core.h"

#include <span>

namespace plat {

// The keys of a US layout whose character depends only on Shift.
const UsShiftedKey UsShiftedKeys[] = {
    {vk::Key0 + 0, '0', ')'}, {vk::Key0 + 1, '1', '!'}, {vk::Key0 + 2, '2', '@'},
    {vk::Key0 + 3, '3', '#'}, {vk::Key0 + 4, '4', '$'}, {vk::Key0 + 5, '5', '%'},
    {vk::Key0 + 6, '6', '^'}, {vk::Key0 + 7, '7', '&'}, {vk::Key0 + 8, '8', '*'},
    {vk::Key0 + 9, '9', '('},
    {vk::OemSemicolon, ';', ':'}, {vk::OemPlus, '=', '+'}, {vk::OemComma, ',', '<'},
    {vk::OemMinus, '-', '_'}, {vk::OemPeriod, '.', '>'}, {vk::OemSlash, '/', '?'},
    {vk::OemTilde, '`', '~'}, {vk::OemOpenBracket, '[', '{'}, {vk::OemBackslash, '\\', '|'},
    {vk::OemCloseBracket, ']', '}'}, {vk::OemQuote, '\'', '"'},
    {vk::Space, ' ', ' '},
};
const std::size_t UsShiftedKeyCount = sizeof UsShiftedKeys / sizeof UsShiftedKeys[0];

bool TypedKey(char c, int& code, bool& shift) {
    shift = false;
    if (c >= 'a' && c <= 'z') {
        code = vk::KeyA + (c - 'a');
        return true;
    }
    if (c >= 'A' && c <= 'Z') {
        code = vk::KeyA + (c - 'A');
        shift = true;
        return true;
    }
    for (const auto& k : std::span(UsShiftedKeys, UsShiftedKeyCount)) {
        if (c == k.plain || c == k.shifted) {
            code = k.vk;
            shift = c != k.plain;
            return true;
        }
    }
    return false;
}

namespace {

// Num Lock needs no state here: the keyboard (the backend) already sends
// keypad digits only while it is on, and the navigation keys otherwise.
struct KeyState {
    bool down[256] = {};
    bool capsLock = false;
};
KeyState& State() {
    static KeyState* s = new KeyState;
    return *s;
}

// Keys with one character whatever the modifiers (Ctrl aside).
struct FixedKey { int vk; char ch; };
constexpr FixedKey FixedKeys[] = {
    {vk::Return, 13}, {vk::Back, 8}, {vk::Escape, 27}, {vk::Tab, 9},
    {vk::Multiply, '*'}, {vk::Add, '+'}, {vk::Subtract, '-'}, {vk::Divide, '/'},
};

// The character a key-down gives, 0 for none.
int CharacterOf(int key) {
    const KeyState& k = State();
    bool shift = k.down[vk::Shift], ctrl = k.down[vk::Control], alt = k.down[vk::Menu];
    if (alt) return 0;  // Alt combinations are menu keys, not characters
    bool letter = key >= vk::KeyA && key < vk::KeyA + 26;
    if (ctrl) return letter ? key - vk::KeyA + 1 : 0;
    if (letter) return (shift != k.capsLock) ? key : key + ('a' - 'A');
    for (const auto& s : std::span(UsShiftedKeys, UsShiftedKeyCount))
        if (s.vk == key) return shift ? s.shifted : s.plain;
    for (const auto& f : FixedKeys)
        if (f.vk == key) return f.ch;
    // A keypad digit arrives while Num Lock is on, and 5 with it off too
    // (keypad.h); either way it gives its digit.
    if (key >= vk::Numpad0 && key <= vk::Numpad0 + 9) return '0' + (key - vk::Numpad0);
    if (key == vk::Decimal) return '.';
    return 0;
}

}  // namespace

void core::ResetKeys() { State() = KeyState(); }

void SyncLockKeys(bool capsLock) { State().capsLock = capsLock; }

void core::NoteKeyMessage(const Msg& m) {
    int key = int(m.wparam & 0xFF);
    if (m.message == MsgKeyDown) {
        if (!State().down[key]) {
            if (key == vk::Capital) State().capsLock = !State().capsLock;
        }
        State().down[key] = true;
    } else if (m.message == MsgKeyUp) {
        State().down[key] = false;
    }
}

bool TranslateMessage(const Msg& m) {
    if (m.message != MsgKeyDown || m.wparam > 255) return false;
    int ch = CharacterOf(int(m.wparam));
    if (ch == 0) return false;
    PostMessage(m.window, MsgChar, std::uintptr_t(ch), m.lparam);
    return true;
}

}  // namespace plat
