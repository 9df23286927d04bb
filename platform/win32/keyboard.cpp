// keyboard.cpp - Windows' key messages to the layer's virtual-key codes.
//
// The layer numbers its keys as Windows does, so most codes pass as they
// are; the left and right forms of Shift, Ctrl and Alt become the one key,
// and the key left of Z of other layouts is the backslash. The keypad's
// digits and decimal point (told from the navigation keys by their scan
// code and the missing extended-key bit) give what the layer's keypad table
// (keypad.h) says: with Num Lock on Windows gives the digits, with it off
// (or with Shift, which Windows turns into the same) the navigation keys.
// Depends on keypad.h and the Windows key codes. Does not make characters:
// the core's translation does that from the codes and the lock state.
#include "keypad.h"
#include "win32_backend.h"

namespace plat::win32 {
namespace {

// The keypad's keys by scan code, in the order of the layer's keypad table.
constexpr int KeypadScan[KeypadKeyCount] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49, 0x53};

}  // namespace

int VirtualKeyOf(WPARAM wparam, LPARAM lparam) {
    int code = int(wparam & 0xFF);
    int scan = int((lparam >> 16) & 0xFF);
    bool extended = (lparam & (1 << 24)) != 0;
    if (!extended)
        for (int i = 0; i < KeypadKeyCount; ++i)
            if (KeypadScan[i] == scan) {
                bool digit = (code >= VK_NUMPAD0 && code <= VK_NUMPAD9) || code == VK_DECIMAL;
                return KeypadKey(i, digit);
            }
    switch (code) {
    case VK_LSHIFT: case VK_RSHIFT: return vk::Shift;
    case VK_LCONTROL: case VK_RCONTROL: return vk::Control;
    case VK_LMENU: case VK_RMENU: return vk::Menu;
    case VK_OEM_102: return vk::OemBackslash;
    case VK_LWIN: case VK_RWIN: case VK_APPS: return 0;
    default: return code;
    }
}

}  // namespace plat::win32
