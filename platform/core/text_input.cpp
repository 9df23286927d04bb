// text_input.cpp - whether the program waits for typed keys, as it says
// (SetTextInput), for the backends that can offer an on-screen keyboard.
//
// Depends on: backend.h. Does not: change what keys do or where they go.
#include "backend.h"
#include "plat.h"

namespace plat {
namespace {

bool& Wanted() {
    static bool wanted = false;
    return wanted;
}

}  // namespace

void SetTextInput(bool waiting) { Wanted() = waiting; }
bool TextInputWanted() { return Wanted(); }

}  // namespace plat
