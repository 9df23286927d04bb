// keynames.cpp - the layer's names of keys ("a", "f5", "space", "kp+", ...)
// and of a game controller's buttons ("a", "start", "dpleft", ...): the
// headless script names its keys and buttons with them, and so does a
// program's controller map. The keypad's keys are keypad.h's, as on the
// screens.
//
// Depends on: plat::vk, keypad.h, controller.h's PadButton. Does not: know modifiers ("shift+" belongs to the
// script) or any keyboard layout beyond the names.
#include "controller.h"
#include "core.h"
#include "keypad.h"

#include <charconv>

namespace plat {
namespace {

struct KeyName { const char* name; int vk; };
constexpr KeyName KeyNames[] = {
    {"space", vk::Space},     {"enter", vk::Return},     {"backspace", vk::Back},
    {"escape", vk::Escape},   {"tab", vk::Tab},          {"left", vk::Left},
    {"right", vk::Right},     {"up", vk::Up},            {"down", vk::Down},
    {"home", vk::Home},       {"end", vk::End},          {"pageup", vk::Prior},
    {"pagedown", vk::Next},   {"insert", vk::Insert},    {"delete", vk::Delete},
    {"kp*", vk::Multiply},    {"kp+", vk::Add},          {"kp-", vk::Subtract},
    {"kp/", vk::Divide},      {"numlock", vk::NumLock},
    {"scrolllock", vk::Scroll}, {"shift", vk::Shift},    {"ctrl", vk::Control},
    {"alt", vk::Menu},
};
constexpr const char* ButtonNames[PadButtonCount] = {
    "a", "b", "x", "y", "back", "start", "leftshoulder", "rightshoulder",
    "dpup", "dpdown", "dpleft", "dpright",
};

}  // namespace

const char* PadButtonName(PadButton b) {
    int i = int(b);
    return i >= 0 && i < PadButtonCount ? ButtonNames[i] : "";
}

bool PadButtonByName(std::string_view name, PadButton& out) {
    for (int i = 0; i < PadButtonCount; ++i)
        if (name == ButtonNames[i]) {
            out = PadButton(i);
            return true;
        }
    return false;
}

int KeyByName(std::string_view name, bool numLock) {
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return vk::KeyA + (name[0] - 'a');
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return vk::Key0 + (name[0] - '0');
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f' && name[1] >= '1' && name[1] <= '9') {
        int n = 0;
        auto [p, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), n);
        if (ec == std::errc() && p == name.data() + name.size() && n >= 1 && n <= 24) return vk::F1 + n - 1;
    }
    if (name.size() == 3 && name.compare(0, 2, "kp") == 0 && name[2] >= '0' && name[2] <= '9')
        return KeypadKey(name[2] - '0', numLock);
    if (name == "kp.") return KeypadKey(KeypadDecimal, numLock);
    for (const auto& k : KeyNames)
        if (name == k.name) return k.vk;
    return -1;
}

}  // namespace plat
