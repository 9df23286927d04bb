// message_token.cpp - a value of the user's (a setting, a script's word or
// path) made fit to stand in an error message on a terminal.
//
// Depends on: nothing but the standard library. Does not: quote or translate
// anything else; bytes above 127 pass as they are.
#include "backend.h"

namespace plat {

std::string TokenForMessage(std::string_view text) {
    constexpr std::size_t Shown = 256;
    std::string r;
    for (std::size_t i = 0; i < text.size() && i < Shown; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\t') r += "\\t";
        else if (c == '\n') r += "\\n";
        else if (c == '\r') r += "\\r";
        else if (c < 0x20 || c == 0x7F) {
            static const char hex[] = "0123456789abcdef";
            r += "\\x";
            r += hex[c >> 4];
            r += hex[c & 15];
        } else {
            r += char(c);
        }
    }
    if (text.size() > Shown) r += "...";
    return r;
}

}  // namespace plat
