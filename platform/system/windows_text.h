// windows_text.h - UTF-8 and UTF-16 on Windows, where the system's names
// (files, environment variables) are UTF-16 and the layer's are UTF-8. Bytes
// that are no UTF-8 become U+FFFD, never a failure. Defined in
// system_windows.cpp; only Windows files of the layer include it.
#pragma once

#include <string>
#include <string_view>

namespace plat::core {

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);
// A Windows error code (GetLastError) as the text the POSIX builds give for
// the same fault ("Permission denied", "No space left on device", ...).
std::string ErrorText(unsigned long code);

}  // namespace plat::core
