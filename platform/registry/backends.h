// backends.h - the factories of the backends this build has, one per folder
// (sdl/, web/, win32/, headless/), each defined by its backend and listed
// once in the table of backends.cpp.
//
// Depends on: backend.h. Only the table, the backends' own files and tests
// include it; the rest of the layer finds a backend by name (Backends()).
#pragma once

#include "backend.h"

#include <memory>
#include <string>

namespace plat {

std::unique_ptr<Backend> MakeHeadlessBackend(const Settings& s, std::string* error);
std::unique_ptr<Backend> MakeSdlBackend(const Settings& s, std::string* error);
std::unique_ptr<Backend> MakeWebBackend(const Settings& s, std::string* error);
std::unique_ptr<Backend> MakeWin32Backend(const Settings& s, std::string* error);

}  // namespace plat
