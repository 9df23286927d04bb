// main.cpp - the executable's entry: starts the platform layer with the
// program's resources and runs WinMain inside it.
//
// Depends on: plat.h (RunProgram), the resource table, rules.h (WinMain).
// Does not: anything of the game itself.
#include "brixelfall_resources.h"
#include "plat.h"
#include "rules.h"

namespace {

int Entry(plat::Instance* instance) { return WinMain(instance, nullptr, "", plat::ShowNormal); }

}  // namespace

int main(int argc, char** argv) { return plat::RunProgram(argc, argv, BrixelfallResources, Entry); }
