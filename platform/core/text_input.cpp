// text_input.cpp - whether the program waits for typed keys, as it says
// (SetTextInput), for the backends that can offer an on-screen keyboard.
//
// Depends on: backend.h. Does not: change what keys do or where they go.
#include "backend.h"
#include "plat.h"

#include <utility>

namespace plat {
namespace {

bool& Wanted() {
    static bool wanted = false;
    return wanted;
}

}  // namespace

bool SetTextInput(bool waiting) { return std::exchange(Wanted(), waiting); }
bool TextInputWanted() { return Wanted(); }

}  // namespace plat
