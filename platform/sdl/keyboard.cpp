// keyboard.cpp - SDL keys to the layer's virtual-key codes.
//
// Keys are looked up by their SDL scancode, so the codes follow the keys'
// places on a US keyboard whatever the keyboard layout; the keypad's digits
// and decimal point give what the layer's keypad table (keypad.h) says for
// the Num Lock state. Depends on SDL2's scancode numbers and keypad.h. Does
// not make characters: the core's translation does that from the codes and
// the modifier and lock state.
#include "keypad.h"
#include "sdl_backend.h"

namespace plat::sdl {
namespace {

struct KeyRow {
    SDL_Scancode sc;
    int vk;
};

// Keys whose code does not depend on Num Lock.
constexpr KeyRow Keys[] = {
    {SDL_SCANCODE_RETURN, vk::Return},      {SDL_SCANCODE_ESCAPE, vk::Escape},
    {SDL_SCANCODE_BACKSPACE, vk::Back},     {SDL_SCANCODE_TAB, vk::Tab},
    {SDL_SCANCODE_SPACE, vk::Space},        {SDL_SCANCODE_MINUS, vk::OemMinus},
    {SDL_SCANCODE_EQUALS, vk::OemPlus},     {SDL_SCANCODE_LEFTBRACKET, vk::OemOpenBracket},
    {SDL_SCANCODE_RIGHTBRACKET, vk::OemCloseBracket},
    {SDL_SCANCODE_BACKSLASH, vk::OemBackslash}, {SDL_SCANCODE_NONUSBACKSLASH, vk::OemBackslash},
    {SDL_SCANCODE_NONUSHASH, vk::OemBackslash},
    {SDL_SCANCODE_SEMICOLON, vk::OemSemicolon}, {SDL_SCANCODE_APOSTROPHE, vk::OemQuote},
    {SDL_SCANCODE_GRAVE, vk::OemTilde},     {SDL_SCANCODE_COMMA, vk::OemComma},
    {SDL_SCANCODE_PERIOD, vk::OemPeriod},   {SDL_SCANCODE_SLASH, vk::OemSlash},
    {SDL_SCANCODE_CAPSLOCK, vk::Capital},   {SDL_SCANCODE_SCROLLLOCK, vk::Scroll},
    {SDL_SCANCODE_PAUSE, vk::Pause},        {SDL_SCANCODE_INSERT, vk::Insert},
    {SDL_SCANCODE_HOME, vk::Home},          {SDL_SCANCODE_PAGEUP, vk::Prior},
    {SDL_SCANCODE_DELETE, vk::Delete},      {SDL_SCANCODE_END, vk::End},
    {SDL_SCANCODE_PAGEDOWN, vk::Next},      {SDL_SCANCODE_RIGHT, vk::Right},
    {SDL_SCANCODE_LEFT, vk::Left},          {SDL_SCANCODE_DOWN, vk::Down},
    {SDL_SCANCODE_UP, vk::Up},              {SDL_SCANCODE_NUMLOCKCLEAR, vk::NumLock},
    {SDL_SCANCODE_KP_DIVIDE, vk::Divide},   {SDL_SCANCODE_KP_MULTIPLY, vk::Multiply},
    {SDL_SCANCODE_KP_MINUS, vk::Subtract},  {SDL_SCANCODE_KP_PLUS, vk::Add},
    {SDL_SCANCODE_KP_ENTER, vk::Return},    {SDL_SCANCODE_KP_COMMA, vk::Separator},
    {SDL_SCANCODE_CLEAR, vk::Clear},
    {SDL_SCANCODE_LCTRL, vk::Control},      {SDL_SCANCODE_RCTRL, vk::Control},
    {SDL_SCANCODE_LSHIFT, vk::Shift},       {SDL_SCANCODE_RSHIFT, vk::Shift},
    {SDL_SCANCODE_LALT, vk::Menu},          {SDL_SCANCODE_RALT, vk::Menu},
};

// The keypad's keys in the order of the layer's keypad table.
constexpr SDL_Scancode Keypad[KeypadKeyCount] = {
    SDL_SCANCODE_KP_0, SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_2, SDL_SCANCODE_KP_3,
    SDL_SCANCODE_KP_4, SDL_SCANCODE_KP_5, SDL_SCANCODE_KP_6, SDL_SCANCODE_KP_7,
    SDL_SCANCODE_KP_8, SDL_SCANCODE_KP_9, SDL_SCANCODE_KP_PERIOD,
};

}  // namespace

int VirtualKeyOf(SDL_Scancode sc, bool numLock) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return vk::KeyA + (sc - SDL_SCANCODE_A);
    // SDL numbers the digit row 1..9, 0.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return vk::Key0 + 1 + (sc - SDL_SCANCODE_1);
    if (sc == SDL_SCANCODE_0) return vk::Key0;
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return vk::F1 + (sc - SDL_SCANCODE_F1);
    if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F24) return vk::F1 + 12 + (sc - SDL_SCANCODE_F13);
    for (int i = 0; i < KeypadKeyCount; ++i)
        if (Keypad[i] == sc) return KeypadKey(i, numLock);
    for (const KeyRow& k : Keys)
        if (k.sc == sc) return k.vk;
    return 0;
}

}  // namespace plat::sdl
