// resource_words.cpp - the words of one line of a small text resource (the
// controller map, the screen layout): a '#' starts a comment, blanks are
// spaces, tabs and carriage returns; and how a fault of one is said
// (core.h's ReadResourceLines reads the lines).
//
// Depends on: nothing but the standard library. Does not: know any
// resource's words.
#include "core.h"

namespace plat::core {

int SplitWords(std::string_view line, std::string_view* out, int most) {
    if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    int count = 0;
    std::size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && blank(line[pos])) ++pos;
        std::size_t start = pos;
        while (pos < line.size() && !blank(line[pos])) ++pos;
        if (pos > start) {
            if (count == most) return -1;
            out[count++] = line.substr(start, pos - start);
        }
    }
    return count;
}

bool ResourceFault(std::string* error, int line, const std::string& why) {
    if (error) *error = (line ? "line " + std::to_string(line) + ": " : std::string()) + why;
    return false;
}

}  // namespace plat::core
