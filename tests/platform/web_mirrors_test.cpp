// The page's JavaScript tables that copy C++ ones, read from their sources
// and held against them: the kinds of the queued events (event_kinds.js
// against EventKind of the web backend, which the native build does not
// compile) and the keypad's virtual keys (library.js against the layer's
// KeypadKeys). A kind or a key changed on one side only fails here, on the
// desktop, before any page is built.
#include "keypad.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace plat;

namespace {

std::string Source(const std::string& path) {
    std::ifstream in(std::string(BRIXELFALL_SOURCE_DIR) + "/" + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text from `open` to the first `close` after it, without its line
// comments; empty when either is missing.
std::string Between(const std::string& text, const std::string& open, const std::string& close) {
    auto from = text.find(open);
    if (from == std::string::npos) return "";
    from += open.size();
    auto to = text.find(close, from);
    if (to == std::string::npos) return "";
    return std::regex_replace(text.substr(from, to - from), std::regex("//[^\n]*"), "");
}

TEST(WebMirrors, ThePagesEventKindsAreTheBackendsEnum) {
    // C++: names in order, each one more than the one before unless given.
    std::map<std::string, int> cpp;
    const std::string body = Between(Source("platform/web/web_backend.cpp"), "enum EventKind {", "};");
    ASSERT_FALSE(body.empty()) << "no enum EventKind in web_backend.cpp";
    const std::regex item(R"(\s*([A-Za-z_]\w*)\s*(?:=\s*(\d+))?\s*)");
    int next = 0;
    std::stringstream items(body);
    for (std::string part; std::getline(items, part, ',');) {
        if (std::regex_match(part, std::regex(R"(\s*)"))) continue;
        std::smatch m;
        ASSERT_TRUE(std::regex_match(part, m, item)) << "cannot read '" << part << "'";
        if (m[2].matched) next = std::stoi(m[2]);
        cpp[m[1]] = next++;
    }
    // JavaScript: name: number.
    std::map<std::string, int> js;
    const std::string table = Between(Source("platform/web/event_kinds.js"), "$PlatEventKind: {", "}");
    ASSERT_FALSE(table.empty()) << "no $PlatEventKind in event_kinds.js";
    const std::regex entry(R"(([A-Za-z_]\w*)\s*:\s*(\d+))");
    for (auto it = std::sregex_iterator(table.begin(), table.end(), entry); it != std::sregex_iterator(); ++it)
        js[(*it)[1]] = std::stoi((*it)[2]);

    EXPECT_EQ(cpp.size(), 16u);
    EXPECT_EQ(js, cpp);
}

TEST(WebMirrors, ThePagesKeypadIsTheLayersKeypadTable) {
    // [[on, off], ..., [on, off]],: the text up to the last row's bracket.
    const std::string table = Between(Source("platform/web/library.js"), "keypad: [", "]],");
    ASSERT_FALSE(table.empty()) << "no keypad table in library.js";
    std::vector<std::pair<int, int>> js;
    const std::string rows = table + "]";
    const std::regex row(R"(\[\s*(\d+)\s*,\s*(\d+)\s*\])");
    for (auto it = std::sregex_iterator(rows.begin(), rows.end(), row); it != std::sregex_iterator(); ++it)
        js.emplace_back(std::stoi((*it)[1]), std::stoi((*it)[2]));

    std::vector<std::pair<int, int>> cpp;
    for (int i = 0; i < KeypadKeyCount; ++i) cpp.emplace_back(KeypadKey(i, true), KeypadKey(i, false));
    EXPECT_EQ(js, cpp);
}

}  // namespace
