// Placeholder for the SDL2 backend until it lands.
#include "internal.h"

namespace plat {
std::unique_ptr<Backend> MakeSdlBackend(const Settings&, std::string* error) {
    if (error) *error = "the sdl backend is not built yet; PLAT_BACKEND=headless runs without a display";
    return nullptr;
}
}  // namespace plat
