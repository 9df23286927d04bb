// menu.cpp - the menu resource's text format, read into a Menu tree.
//
//   # a comment
//   POPUP "&Game"
//       MENUITEM "&Restart Game" 40002
//       SEPARATOR
//   END
//
// One statement a line; keywords in capitals; texts in double quotes with \"
// \\ \t and \n escapes; a comma may stand between a text and its number.
// Depends on: nothing but objects.h's Menu. Malformed text gives null and a
// message naming the line, never a partial tree. Also the tree as the lines
// a desktop that lists a window's menu shows (MenuLines).
#include "core.h"

#include <cctype>

namespace plat {
namespace {

constexpr int MaxDepth = 16;

struct Line {
    std::string text;
    std::size_t pos = 0;
    void SkipBlanks() {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == ','))
            ++pos;
    }
    bool AtEnd() {
        SkipBlanks();
        return pos >= text.size() || text[pos] == '#';
    }
    std::string Word() {
        SkipBlanks();
        std::size_t start = pos;
        while (pos < text.size() && std::isalpha(static_cast<unsigned char>(text[pos]))) ++pos;
        return text.substr(start, pos - start);
    }
    bool Quoted(std::string& out, std::string& why) {
        SkipBlanks();
        if (pos >= text.size() || text[pos] != '"') {
            why = "expected a text in double quotes";
            return false;
        }
        ++pos;
        out.clear();
        while (pos < text.size() && text[pos] != '"') {
            char c = text[pos++];
            if (c == '\\' && pos < text.size()) {
                char e = text[pos++];
                c = e == 't' ? '\t' : e == 'n' ? '\n' : e;
            }
            out += c;
        }
        if (pos >= text.size()) {
            why = "text without its closing quote";
            return false;
        }
        ++pos;
        return true;
    }
    bool Number(int& out, std::string& why) {
        SkipBlanks();
        std::size_t start = pos;
        long v = 0;
        while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])) && v <= 65535)
            v = v * 10 + (text[pos++] - '0');
        if (pos == start || v > 65535 ||
            (pos < text.size() && !std::isspace(static_cast<unsigned char>(text[pos])) && text[pos] != '#')) {
            why = "expected a command number 0..65535";
            return false;
        }
        out = int(v);
        return true;
    }
};

void AddLines(const Menu& menu, int depth, std::vector<MenuLine>& out) {
    for (const MenuItem& it : menu.items) {
        out.push_back({depth, it.text, it.popup || it.separator ? 0 : it.id, it.separator, it.popup != nullptr});
        if (it.popup) AddLines(*it.popup, depth + 1, out);
    }
}

}  // namespace

std::vector<MenuLine> MenuLines(const Window* w) {
    std::vector<MenuLine> out;
    if (w && core::IsLive(const_cast<Window*>(w)) && w->menu) AddLines(*w->menu, 0, out);
    return out;
}

Menu* ParseMenu(const char* text, std::size_t size, std::string* error) {
    auto root = std::make_unique<Menu>();
    auto fail = [&](int line, const std::string& why) -> Menu* {
        if (error) *error = "line " + std::to_string(line) + ": " + why;
        DestroyMenu(root.release());
        return nullptr;
    };
    std::vector<Menu*> open{root.get()};  // the popups being filled, innermost last
    std::vector<int> openedAt;
    // Every popup hangs in the tree under `root` at once, so a failure frees
    // them all with it.
    std::size_t i = 0;
    int number = 0;
    while (text && i < size) {
        std::size_t end = i;
        while (end < size && text[end] != '\n') ++end;
        Line line;
        line.text.assign(text + i, end - i);
        if (!line.text.empty() && line.text.back() == '\r') line.text.pop_back();
        i = end + 1;
        ++number;
        if (line.text.find('\0') != std::string::npos) return fail(number, "a NUL byte");
        if (line.AtEnd()) continue;
        std::string word = line.Word(), why;
        MenuItem item;
        if (word == "POPUP") {
            if (!line.Quoted(item.text, why)) return fail(number, why);
            if (!line.AtEnd()) return fail(number, "unexpected text after the popup's name");
            if (int(open.size()) > MaxDepth) return fail(number, "popups nested too deeply");
            item.popup = new Menu;
            Menu* popup = item.popup;
            open.back()->items.push_back(std::move(item));
            open.push_back(popup);
            openedAt.push_back(number);
        } else if (word == "MENUITEM") {
            if (!line.Quoted(item.text, why) || !line.Number(item.id, why)) return fail(number, why);
            if (!line.AtEnd()) return fail(number, "unexpected text after the item's number");
            open.back()->items.push_back(std::move(item));
        } else if (word == "SEPARATOR") {
            if (!line.AtEnd()) return fail(number, "unexpected text after SEPARATOR");
            item.separator = true;
            open.back()->items.push_back(std::move(item));
        } else if (word == "END") {
            if (!line.AtEnd()) return fail(number, "unexpected text after END");
            if (open.size() == 1) return fail(number, "END without its POPUP");
            open.pop_back();
            openedAt.pop_back();
        } else {
            return fail(number, word.empty() ? "expected POPUP, MENUITEM, SEPARATOR or END"
                                             : "unknown statement '" + word + "'");
        }
    }
    if (open.size() > 1) return fail(openedAt.back(), "POPUP without its END");
    if (error) error->clear();
    return root.release();
}

}  // namespace plat
