// system.h - what the layer's folders take from the system they run on,
// besides the data files of plat.h: files opened by their names, the values
// of environment variables, the folder of the executable (plat.h) and the
// process's start. Names and values are UTF-8 here whatever the system
// holds them as (UTF-16 on Windows, converted at this edge). The layer's
// lowest folder, system/, defines them: system.cpp on POSIX systems (the
// desktop, WebAssembly), system_windows.cpp on Windows; every other folder
// may call it.
//
// Depends on: the C and C++ libraries only.
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

// fopen of a file named in UTF-8, always in binary mode: the bytes written
// are the bytes on the disk on every system (no CR before LF on Windows).
std::FILE* OpenFile(const std::string& path, const char* mode);

// The value of an environment variable as UTF-8; none when it is not set.
std::optional<std::string> EnvironmentValue(const char* name);

// What the process needs before anything else runs (RunProgram): the file
// mode mask a WebAssembly process lacks; binary standard streams and no
// error dialog boxes on Windows, so that a run's output and end are the
// same as on the desktop.
void StartProcess();

// Paths from and to UTF-8 text, the same on every system (a char string
// would be read in the system's code page on Windows).
inline std::filesystem::path PathFromUtf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}
inline std::string Utf8FromPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace plat
