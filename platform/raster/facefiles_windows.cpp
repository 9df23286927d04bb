// facefiles_windows.cpp - the font table's files on Windows: the fonts folder
// beside the executable, which the Windows build fills with the very files
// of the Liberation and DejaVu packages the desktop draws with.
//
// Depends on: ExecutableFolder, OpenFile (system.h).
#include "fontface.h"
#include "system.h"

namespace plat::raster {

bool FaceFileAt(const char* name, std::string& path) {
    static const std::string folder = ExecutableFolder();
    if (folder.empty()) return false;
    path = folder + "\\fonts\\" + name;
    std::FILE* f = OpenFile(path, "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

const char* NoFacesAdvice() { return "put the folder fonts, with the faces of the package, beside the program"; }

}  // namespace plat::raster
