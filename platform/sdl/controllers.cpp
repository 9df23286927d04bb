// controllers.cpp - game controllers through SDL's game controller API:
// those connected at the start and those plugged in or pulled out later.
// Buttons and the left stick go to the layer's controller core
// (controller.h), which turns them into key messages by the program's map.
//
// Depends on: SDL2's game controller API, controller.h. Does not: map
// buttons to keys, or repeat them (the core does both).
#include "controller.h"
#include "sdl_backend.h"

#include <map>

namespace plat::sdl {
namespace {

struct Pad {
    SDL_GameController* controller = nullptr;
    int x = 0, y = 0;  // the left stick
};
struct ControllersState {
    std::map<SDL_JoystickID, Pad> pads;  // the controllers open, by SDL's number
    bool started = false;
};
ControllersState& State() {
    static auto* c = new ControllersState;
    return *c;
}
std::map<SDL_JoystickID, Pad>& Pads() { return State().pads; }

void Open(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (id < 0 || Pads().count(id)) return;  // a device met at the start comes as an event too
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (c) Pads()[id].controller = c;
}

void Close(SDL_JoystickID id) {
    auto it = Pads().find(id);
    if (it == Pads().end()) return;
    PadRemoved(int(id));
    SDL_GameControllerClose(it->second.controller);
    Pads().erase(it);
}

bool ButtonOf(Uint8 sdlButton, PadButton& out) {
    static constexpr struct { SDL_GameControllerButton sdl; PadButton pad; } Buttons[] = {
        {SDL_CONTROLLER_BUTTON_A, PadButton::A},
        {SDL_CONTROLLER_BUTTON_B, PadButton::B},
        {SDL_CONTROLLER_BUTTON_X, PadButton::X},
        {SDL_CONTROLLER_BUTTON_Y, PadButton::Y},
        {SDL_CONTROLLER_BUTTON_BACK, PadButton::Back},
        {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::LeftShoulder},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadButton::RightShoulder},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::DpUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::DpDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::DpLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::DpRight},
    };
    for (const auto& b : Buttons)
        if (b.sdl == sdlButton) {
            out = b.pad;
            return true;
        }
    return false;
}

}  // namespace

void StartControllers() {
    // Controllers belong to the player whichever window has the keyboard.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;  // no controllers, then
    State().started = true;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) Open(i);
}

bool HandleControllerEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: Open(e.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED: Close(SDL_JoystickID(e.cdevice.which)); return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        PadButton b;
        if (Pads().count(e.cbutton.which) && ButtonOf(e.cbutton.button, b)) {
            if (e.type == SDL_CONTROLLERBUTTONDOWN) PadButtonDown(int(e.cbutton.which), b);
            else PadButtonUp(int(e.cbutton.which), b);
        }
        return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
        auto it = Pads().find(e.caxis.which);
        if (it == Pads().end()) return true;
        Pad& p = it->second;
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) p.x = e.caxis.value;
        else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) p.y = e.caxis.value;
        else return true;
        PadStick(int(e.caxis.which), p.x, p.y);
        return true;
    }
    case SDL_CONTROLLERDEVICEREMAPPED:
    case SDL_JOYDEVICEADDED:
    case SDL_JOYDEVICEREMOVED:
    case SDL_JOYAXISMOTION:
    case SDL_JOYBALLMOTION:
    case SDL_JOYHATMOTION:
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
    case SDL_JOYBATTERYUPDATED:
    case SDL_CONTROLLERTOUCHPADDOWN:
    case SDL_CONTROLLERTOUCHPADMOTION:
    case SDL_CONTROLLERTOUCHPADUP:
    case SDL_CONTROLLERSENSORUPDATE: return true;  // the game controller events say it all
    default: return false;
    }
}

void StopControllers() {
    for (auto& [id, pad] : Pads()) SDL_GameControllerClose(pad.controller);
    Pads().clear();
    if (State().started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    State().started = false;
}

}  // namespace plat::sdl
