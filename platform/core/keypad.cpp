// keypad.cpp - the keypad's table of virtual keys (keypad.h says why 5
// stays the digit with Num Lock off). web/library.js holds a copy of it in
// JavaScript; the two change together.
//
// Depends on: keypad.h.
#include "keypad.h"

namespace plat {

const KeypadRow KeypadKeys[KeypadKeyCount] = {
    {vk::Numpad0 + 0, vk::Insert}, {vk::Numpad0 + 1, vk::End},   {vk::Numpad0 + 2, vk::Down},
    {vk::Numpad0 + 3, vk::Next},   {vk::Numpad0 + 4, vk::Left},  {vk::Numpad0 + 5, vk::Numpad0 + 5},
    {vk::Numpad0 + 6, vk::Right},  {vk::Numpad0 + 7, vk::Home},  {vk::Numpad0 + 8, vk::Up},
    {vk::Numpad0 + 9, vk::Prior},  {vk::Decimal, vk::Delete},
};

}  // namespace plat
