// script.cpp - the headless input script: one event a line, a time in
// virtual milliseconds, a word and its arguments; key names, modifiers and
// the keypad as a desktop keyboard with Num Lock gives them.
//
// Depends on: the layer's key and controller button names. Does not: carry anything out (backend.cpp does).
// Every fault of a line is a message naming the line, never a crash.
#include "headless.h"

#include "controller.h"
#include "system.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <span>
#include <string_view>

#include <sys/stat.h>

namespace plat::headless {
namespace {

struct Modifier { const char* prefix; int vk; };
constexpr Modifier Modifiers[] = {{"shift+", vk::Shift}, {"ctrl+", vk::Control}, {"alt+", vk::Menu}};

std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool ParseInt(const std::string& t, std::uint64_t& out, std::uint64_t max) {
    if (t.empty() || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
    return ec == std::errc() && p == t.data() + t.size() && out <= max;
}

struct Parser {
    std::vector<ScriptEvent>& out;
    std::uint64_t time = 0;
    int line = 0;
    bool numLock = true;

    ScriptEvent Make(ScriptEvent::Kind kind) {
        ScriptEvent e;
        e.kind = kind;
        e.time = time;
        e.line = line;
        return e;
    }
    void Key(ScriptEvent::Kind kind, int code) {
        ScriptEvent e = Make(kind);
        e.key = code;
        out.push_back(e);
        if (kind == ScriptEvent::KeyDown && code == vk::NumLock) numLock = !numLock;
    }
    // A key with its modifiers: down (modifiers first), up (modifiers last).
    bool KeySpec(const std::string& spec, bool down, bool up, std::string& why) {
        const std::string lower = Lower(spec);
        std::string_view name = lower;
        std::vector<int> mods;
        for (bool found = true; found;) {
            found = false;
            for (const auto& m : Modifiers) {
                const std::string_view prefix = m.prefix;
                if (name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix) {
                    mods.push_back(m.vk);
                    name.remove_prefix(prefix.size());
                    found = true;
                }
            }
        }
        int code = KeyByName(name, numLock);
        if (code < 0) {
            why = "unknown key '" + TokenForMessage(spec) + "'";
            return false;
        }
        if (down) {
            for (int m : mods) Key(ScriptEvent::KeyDown, m);
            Key(ScriptEvent::KeyDown, code);
        }
        if (up) {
            Key(ScriptEvent::KeyUp, code);
            for (auto m = mods.rbegin(); m != mods.rend(); ++m) Key(ScriptEvent::KeyUp, *m);
        }
        return true;
    }
    // The text is checked here and typed when the event is carried out.
    bool Type(std::string text, std::string& why) {
        for (char c : text) {
            int code = 0;
            bool shift = false;
            if (!TypedKey(c, code, shift)) {
                why = "cannot type '" + TokenForMessage(std::string_view(&c, 1)) + "'";
                return false;
            }
        }
        ScriptEvent e = Make(ScriptEvent::Type);
        e.name = std::move(text);
        out.push_back(std::move(e));
        return true;
    }
};

// The words of a line, with the raw rest of the line at hand.
struct Words {
    std::string text;
    std::size_t pos = 0;
    static bool Blank(char c) { return c == ' ' || c == '\t'; }
    std::string Next() {
        while (pos < text.size() && Blank(text[pos])) ++pos;
        std::size_t start = pos;
        while (pos < text.size() && !Blank(text[pos])) ++pos;
        return text.substr(start, pos - start);
    }
    std::string Rest() {
        while (pos < text.size() && Blank(text[pos])) ++pos;
        std::string r = text.substr(pos);
        while (!r.empty() && Blank(r.back())) r.pop_back();
        pos = text.size();
        return r;
    }
    bool Done() {
        while (pos < text.size() && Blank(text[pos])) ++pos;
        return pos >= text.size();
    }
};

bool Position(Words& w, ScriptEvent& e, std::string& why) {
    std::uint64_t x = 0, y = 0;
    std::string xs = w.Next(), ys = w.Next();
    if (!ParseInt(xs, x, 32767) || !ParseInt(ys, y, 32767)) {
        why = "expected a client position X Y (0..32767)";
        return false;
    }
    e.x = int(x);
    e.y = int(y);
    return true;
}

bool Button(Words& w, ScriptEvent& e, std::string& why) {
    if (w.Done()) return true;
    std::string b = Lower(w.Next());
    if (b == "left") e.button = 0;
    else if (b == "middle") e.button = 1;
    else if (b == "right") e.button = 2;
    else {
        why = "unknown button '" + TokenForMessage(b) + "' (left, middle or right)";
        return false;
    }
    return true;
}

bool ParseAnswer(Words& w, ScriptAnswer& a, std::string& why) {
    std::string kind = Lower(w.Next());
    if (kind == "ok") a.kind = ScriptAnswer::Ok;
    else if (kind == "cancel") a.kind = ScriptAnswer::Cancel;
    else if (kind == "file") {
        a.kind = ScriptAnswer::File;
        a.text = w.Rest();
        if (a.text.empty()) {
            why = "answer file needs a path";
            return false;
        }
        return true;
    } else if (kind == "colour" || kind == "color") {
        a.kind = ScriptAnswer::Colour;
        std::string c = w.Next();
        unsigned v = 0;
        bool ok = c.size() > 2 && c.size() <= 8 && c[0] == '0' && (c[1] == 'x' || c[1] == 'X');
        if (ok) {
            auto [p, ec] = std::from_chars(c.data() + 2, c.data() + c.size(), v, 16);
            ok = ec == std::errc() && p == c.data() + c.size();
        }
        if (!ok) {
            why = "bad colour '" + TokenForMessage(c) + "' (0xBBGGRR)";
            return false;
        }
        a.colour = v;
    } else if (kind == "font") {
        a.kind = ScriptAnswer::Font;
        std::vector<std::string> words;
        while (!w.Done()) words.push_back(w.Next());
        while (!words.empty()) {
            std::string last = Lower(words.back());
            if (last == "bold") a.bold = true;
            else if (last == "italic") a.italic = true;
            else break;
            words.pop_back();
        }
        std::uint64_t points = 0;
        if (words.size() < 2 || !ParseInt(words.back(), points, 1000) || points < 1) {
            why = "answer font needs FACE POINTS [bold] [italic]";
            return false;
        }
        a.points = int(points);
        words.pop_back();
        for (const auto& s : words) a.text += (a.text.empty() ? "" : " ") + s;
        if (a.text.size() > 31) {
            why = "font face longer than 31 characters";
            return false;
        }
        return true;
    } else {
        why = kind.empty() ? "answer needs ok, cancel, file, colour or font"
                           : "unknown answer '" + TokenForMessage(kind) + "'";
        return false;
    }
    return true;
}

bool SnapshotName(const std::string& n) {
    if (n.empty() || n == "." || n == "..") return false;
    return std::all_of(n.begin(), n.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
    });
}

// The line's time: a whole number of milliseconds, none before the line
// before's.
bool ParseTime(Parser& p, Words& w, std::string& why) {
    std::string t = w.Next();
    std::uint64_t time = 0;
    if (!ParseInt(t, time, std::uint64_t(1) << 52)) {
        why = "bad time '" + TokenForMessage(t) + "'";
        return false;
    }
    if (time < p.time) {
        why = "time " + TokenForMessage(t) + " goes backwards (the line before says " + std::to_string(p.time) + ")";
        return false;
    }
    p.time = time;
    return true;
}

// Nothing may follow the arguments of `word`; then e is the line's event.
bool Finish(Parser& p, Words& w, const std::string& word, ScriptEvent& e, std::string& why) {
    if (!w.Done()) {
        why = "unexpected '" + TokenForMessage(w.Rest()) + "' after the " + word + " event";
        return false;
    }
    p.out.push_back(std::move(e));
    return true;
}

// A press and release in one word (click, pad): the press goes out once
// nothing follows its button, the release is the line's event.
bool PressThenRelease(Parser& p, Words& w, ScriptEvent& e, ScriptEvent::Kind release, std::string& why) {
    if (!w.Done()) {
        why = "unexpected '" + TokenForMessage(w.Rest()) + "' after the button";
        return false;
    }
    p.out.push_back(e);
    e.kind = release;
    return true;
}

// The arguments of each event word: each parser reads what follows the word
// and adds the line's events.
bool KeyEvent(Parser& p, Words& w, const std::string& word, std::string& why) {
    std::string name = w.Next();
    if (name.empty()) {
        why = word + " needs a key name";
        return false;
    }
    if (!w.Done()) {
        why = "unexpected '" + TokenForMessage(w.Rest()) + "' after the key";
        return false;
    }
    return p.KeySpec(name, word != "keyup", word != "keydown", why);
}

bool TypeEvent(Parser& p, Words& w, const std::string&, std::string& why) {
    std::string text = w.Rest();
    if (text.empty()) {
        why = "type needs a text";
        return false;
    }
    return p.Type(text, why);
}

bool MenuEvent(Parser& p, Words& w, const std::string& word, std::string& why) {
    std::uint64_t n = 0;
    if (!ParseInt(w.Next(), n, 65535)) {
        why = "menu needs a command number 0..65535";
        return false;
    }
    ScriptEvent e = p.Make(ScriptEvent::Command);
    e.command = int(n);
    return Finish(p, w, word, e, why);
}

bool MouseButtonEvent(Parser& p, Words& w, const std::string& word, std::string& why) {
    ScriptEvent e = p.Make(word == "mouseup" ? ScriptEvent::MouseUp : ScriptEvent::MouseDown);
    if (!Position(w, e, why) || !Button(w, e, why)) return false;
    if (word == "click" && !PressThenRelease(p, w, e, ScriptEvent::MouseUp, why)) return false;
    return Finish(p, w, word, e, why);
}

bool MoveEvent(Parser& p, Words& w, const std::string& word, std::string& why) {
    ScriptEvent e = p.Make(ScriptEvent::MouseMove);
    return Position(w, e, why) && Finish(p, w, word, e, why);
}

bool PadEvent(Parser& p, Words& w, const std::string& word, std::string& why) {
    std::string name = Lower(w.Next());
    PadButton b;
    if (!PadButtonByName(name, b)) {
        why = name.empty() ? word + " needs a button"
                           : "unknown controller button '" + TokenForMessage(name) +
                                 "' (a, b, x, y, back, start, leftshoulder, rightshoulder, dpup, "
                                 "dpdown, dpleft or dpright)";
        return false;
    }
    ScriptEvent e = p.Make(word == "padup" ? ScriptEvent::PadUp : ScriptEvent::PadDown);
    e.button = int(b);
    if (word == "pad" && !PressThenRelease(p, w, e, ScriptEvent::PadUp, why)) return false;
    return Finish(p, w, word, e, why);
}

bool WindowEvent(Parser& p, Words& w, const std::string& word, std::string& why) {
    ScriptEvent e = p.Make(word == "minimize" ? ScriptEvent::Minimize
                           : word == "restore" ? ScriptEvent::Restore : ScriptEvent::Close);
    return Finish(p, w, word, e, why);
}

bool AnswerEvent(Parser& p, Words& w, const std::string& word, std::string& why) {
    auto answer = std::make_shared<ScriptAnswer>();
    if (!ParseAnswer(w, *answer, why)) return false;
    ScriptEvent e = p.Make(ScriptEvent::Reply);
    e.answer = std::move(answer);
    return Finish(p, w, word, e, why);
}

bool SnapshotEvent(Parser& p, Words& w, const std::string& word, std::string& why) {
    ScriptEvent e = p.Make(ScriptEvent::Snapshot);
    e.name = w.Next();
    if (!SnapshotName(e.name)) {
        why = e.name.empty() ? "snapshot needs a name"
                             : "bad snapshot name '" + TokenForMessage(e.name) + "' (letters, digits, . _ -)";
        return false;
    }
    return Finish(p, w, word, e, why);
}

struct EventWord {
    const char* word;
    bool (*parse)(Parser& p, Words& w, const std::string& word, std::string& why);
};
constexpr EventWord EventWords[] = {
    {"key", KeyEvent},           {"keydown", KeyEvent},
    {"keyup", KeyEvent},         {"type", TypeEvent},
    {"menu", MenuEvent},         {"click", MouseButtonEvent},
    {"mousedown", MouseButtonEvent}, {"mouseup", MouseButtonEvent},
    {"move", MoveEvent},         {"pad", PadEvent},
    {"paddown", PadEvent},       {"padup", PadEvent},
    {"minimize", WindowEvent},   {"restore", WindowEvent},
    {"close", WindowEvent},      {"answer", AnswerEvent},
    {"snapshot", SnapshotEvent},
};

// One line: the time, the event word, the word's arguments; false with the
// reason.
bool ParseLine(Parser& p, Words& w, std::string& why) {
    if (!ParseTime(p, w, why)) return false;
    std::string word = Lower(w.Next());
    if (word.empty()) {
        why = "an event is missing after the time";
        return false;
    }
    for (const EventWord& e : EventWords)
        if (word == e.word) return e.parse(p, w, word, why);
    why = "unknown event '" + TokenForMessage(word) + "'";
    return false;
}

std::string LineError(int line, const std::string& why) {
    return "script line " + std::to_string(line) + ": " + why;
}

}  // namespace

bool ParseScript(const std::string& text, std::vector<ScriptEvent>& out, std::string* error) {
    out.clear();
    Parser p{out};
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = text.find('\n', i);
        if (end == std::string::npos) end = text.size();
        ++p.line;
        if (end - i > ScriptLineLimit) {
            if (error)
                *error = LineError(p.line, "longer than " + std::to_string(ScriptLineLimit) + " bytes");
            out.clear();
            return false;
        }
        Words w;
        w.text = text.substr(i, end - i);
        i = end + 1;
        if (auto hash = w.text.find('#'); hash != std::string::npos) w.text.erase(hash);
        for (char& c : w.text)
            if (c == '\r' || c == '\0') c = ' ';
        if (w.Done()) continue;
        std::string why;
        bool ok = ParseLine(p, w, why);
        if (ok && out.size() > ScriptEventLimit) {
            ok = false;
            why = "more than " + std::to_string(ScriptEventLimit) + " events in the script";
        }
        if (!ok) {
            if (error) *error = LineError(p.line, why);
            out.clear();
            return false;
        }
    }
    return true;
}

bool ReadScriptFile(const std::string& path, std::string& text, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    std::string shown = "'";
    shown += TokenForMessage(path);
    shown += "'";
    const std::string unreadable = "PLAT_SCRIPT: cannot read " + shown;
    std::FILE* f = OpenFile(path, "rb");
    if (!f) return fail(unreadable);
    struct stat st {};
    if (fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(f);
        return fail("PLAT_SCRIPT: " + shown + " is a folder, not a script");
    }
    // Read in pieces, so that an endless source (a device, a pipe) stops at
    // the first line or byte past the limits.
    text.clear();
    int line = 1;
    std::size_t lineStart = 0;
    char buffer[65536];
    bool ok = true;
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, f);
        if (n == 0) {
            if (std::ferror(f)) ok = fail(unreadable);
            break;
        }
        for (std::size_t k = 0; k < n; ++k) {
            if (buffer[k] == '\n') {
                ++line;
                lineStart = text.size() + k + 1;
            }
        }
        text.append(buffer, n);
        if (text.size() - lineStart > ScriptLineLimit) {
            ok = fail(LineError(line, "longer than " + std::to_string(ScriptLineLimit) + " bytes"));
            break;
        }
        if (text.size() > ScriptSizeLimit) {
            ok = fail(LineError(line, "the script is longer than " + std::to_string(ScriptSizeLimit) +
                                          " bytes"));
            break;
        }
    }
    std::fclose(f);
    if (!ok) text.clear();
    return ok;
}

}  // namespace plat::headless
