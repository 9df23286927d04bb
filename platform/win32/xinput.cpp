// xinput.cpp - game controllers through XInput, loaded at run time
// (xinput1_4, else xinput1_3, else xinput9_1_0; without any, no
// controllers). The four slots are read while a controller is connected
// (every 8 ms) and looked at for one plugged in every 2 s; what changed goes
// to the layer's controller core (controller.h), which turns buttons into
// key messages by the program's map. The left stick is handed over with y
// growing downward, as the core takes it.
//
// Depends on: the Windows API, XInput's structures, controller.h. Does not:
// map buttons to keys, or repeat them (the core does both).
#include "controller.h"
#include "win32_backend.h"

#include <xinput.h>

#include <algorithm>

namespace plat::win32 {
namespace {

constexpr std::uint64_t ReadEvery = 8;      // ms, while a controller is connected
constexpr std::uint64_t LookEvery = 2000;  // ms, for a controller plugged in

using GetState = DWORD(WINAPI*)(DWORD, XINPUT_STATE*);

struct Slot {
    bool connected = false;
    WORD buttons = 0;
    int x = 0, y = 0;
};
struct PadsState {
    HMODULE library = nullptr;
    GetState get = nullptr;
    Slot slots[XUSER_MAX_COUNT];
    std::uint64_t nextRead = 0, nextLook = 0;
};
PadsState& State() {
    static auto* s = new PadsState;
    return *s;
}

constexpr struct { WORD bit; PadButton pad; } Buttons[] = {
    {XINPUT_GAMEPAD_A, PadButton::A},
    {XINPUT_GAMEPAD_B, PadButton::B},
    {XINPUT_GAMEPAD_X, PadButton::X},
    {XINPUT_GAMEPAD_Y, PadButton::Y},
    {XINPUT_GAMEPAD_BACK, PadButton::Back},
    {XINPUT_GAMEPAD_START, PadButton::Start},
    {XINPUT_GAMEPAD_LEFT_SHOULDER, PadButton::LeftShoulder},
    {XINPUT_GAMEPAD_RIGHT_SHOULDER, PadButton::RightShoulder},
    {XINPUT_GAMEPAD_DPAD_UP, PadButton::DpUp},
    {XINPUT_GAMEPAD_DPAD_DOWN, PadButton::DpDown},
    {XINPUT_GAMEPAD_DPAD_LEFT, PadButton::DpLeft},
    {XINPUT_GAMEPAD_DPAD_RIGHT, PadButton::DpRight},
};

void Read(int pad, Slot& slot) {
    XINPUT_STATE st{};
    if (State().get(DWORD(pad), &st) != ERROR_SUCCESS) {
        if (slot.connected) PadRemoved(pad);
        slot = Slot{};
        return;
    }
    slot.connected = true;
    WORD now = st.Gamepad.wButtons;
    for (const auto& b : Buttons) {
        bool was = slot.buttons & b.bit, is = now & b.bit;
        if (is && !was) PadButtonDown(pad, b.pad);
        if (was && !is) PadButtonUp(pad, b.pad);
    }
    slot.buttons = now;
    int x = st.Gamepad.sThumbLX, y = std::min(32767, -int(st.Gamepad.sThumbLY));
    if (x != slot.x || y != slot.y) {
        slot.x = x, slot.y = y;
        PadStick(pad, x, y);
    }
}

}  // namespace

void StartControllers() {
    PadsState& s = State();
    for (const wchar_t* name : {L"xinput1_4.dll", L"xinput1_3.dll", L"xinput9_1_0.dll"}) {
        s.library = LoadLibraryW(name);
        if (s.library) break;
    }
    if (!s.library) return;
    s.get = reinterpret_cast<GetState>(reinterpret_cast<void*>(GetProcAddress(s.library, "XInputGetState")));
    if (!s.get) {
        FreeLibrary(s.library);
        s.library = nullptr;
    }
}

int PollControllers(std::uint64_t now) {
    PadsState& s = State();
    if (!s.get) return -1;
    bool any = false;
    for (const Slot& slot : s.slots) any = any || slot.connected;
    bool look = now >= s.nextLook;
    if ((any && now >= s.nextRead) || look) {
        for (int i = 0; i < XUSER_MAX_COUNT; ++i)
            if (s.slots[i].connected || look) Read(i, s.slots[i]);
        s.nextRead = now + ReadEvery;
        if (look) s.nextLook = now + LookEvery;
        any = false;
        for (const Slot& slot : s.slots) any = any || slot.connected;
    }
    std::uint64_t next = any ? std::min(s.nextRead, s.nextLook) : s.nextLook;
    return int(next > now ? next - now : 0);
}

void StopControllers() {
    PadsState& s = State();
    for (int i = 0; i < XUSER_MAX_COUNT; ++i)
        if (s.slots[i].connected) PadRemoved(i);
    for (Slot& slot : s.slots) slot = Slot{};
    // The library stays loaded until the process ends: XInput keeps a
    // thread of its own watching the devices, which would run on in the
    // freed code of a library let go at the end (a fault on execute, seen
    // under Wine as the program ends).
    s.get = nullptr;
}

}  // namespace plat::win32
