// backends.cpp - the table of the backends this build has, by the names
// PLAT_BACKEND takes. The one that shows the program to a person comes first
// and is the default. The build says which are compiled in (PLAT_HAS_...).
//
// Depends on: every backend's factory (backends.h).
#include "backends.h"

namespace plat {
namespace {

constexpr BackendEntry Table[] = {
#if PLAT_HAS_WIN32
    {"win32", MakeWin32Backend},
#endif
#if PLAT_HAS_SDL
    {"sdl", MakeSdlBackend},
#endif
#if PLAT_HAS_WEB
    {"web", MakeWebBackend},
#endif
    {"headless", MakeHeadlessBackend},
};

}  // namespace

std::span<const BackendEntry> Backends() { return Table; }

const char* DefaultBackendName() { return Table[0].name; }

}  // namespace plat
