// screen_layout.cpp - the layout resource's text read into a ScreenLayout,
// and the program's own layout (screen_layout.h has the format).
//
// Depends on: the key names (KeyByName), the main instance's resources.
// Does not: check the regions against a client area (the fit cuts them).
#include "screen_layout.h"

#include "core.h"

#include <cstdio>
#include <string_view>

namespace plat {
namespace {

constexpr int MaxWords = 6;
constexpr long MaxCoordinate = 65535;

bool Number(std::string_view w, long limit, long& out) {
    if (w.empty() || w.size() > 6) return false;
    long v = 0;
    for (char c : w) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v > limit) return false;
    out = v;
    return true;
}

bool HexColour(std::string_view w, std::uint32_t& out) {
    if (w.size() != 6) return false;
    std::uint32_t v = 0;
    for (char c : w) {
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0) return false;
        v = v << 4 | std::uint32_t(d);
    }
    out = v;
    return true;
}

}  // namespace

bool ParseScreenLayout(const char* text, std::size_t size, ScreenLayout& out, std::string* error) {
    ScreenLayout layout;
    bool haveMain = false;
    int mainLine = 0, whileLine = 0, pauseLine = 0;
    auto fail = [&](int line, const std::string& why) { return core::ResourceFault(error, line, why); };
    std::string_view w[MaxWords];
    const bool read = core::ReadResourceLines(text, size, MaxLayoutBytes, w, MaxWords, error, [&](int number, int count) {
        if (count < 0) return fail(number, "too many words");
        const std::string_view word = w[0];
        auto words = [&](int n, const char* form) {
            if (count == n + 1) return true;
            fail(number, std::string("expected ") + form);
            return false;
        };
        if (word == "main" || word == "aside") {
            if (!words(4, word == "main" ? "main X Y WIDTH HEIGHT" : "aside X Y WIDTH HEIGHT")) return false;
            long v[4];
            for (int k = 0; k < 4; ++k)
                if (!Number(w[k + 1], MaxCoordinate, v[k])) return fail(number, "a coordinate of 0..65535 expected");
            if (v[2] == 0 || v[3] == 0) return fail(number, "a region of no size");
            Rect r{int(v[0]), int(v[1]), int(v[0] + v[2]), int(v[1] + v[3])};
            if (word == "main") {
                if (haveMain) return fail(number, "main is given already (line " + std::to_string(mainLine) + ")");
                haveMain = true;
                mainLine = number;
                layout.main = r;
            } else {
                if (int(layout.asides.size()) == MaxAsides)
                    return fail(number, "more than " + std::to_string(MaxAsides) + " asides");
                layout.asides.push_back(r);
            }
        } else if (word == "while") {
            if (!words(3, "while X Y RRGGBB")) return false;
            if (whileLine) return fail(number, "while is given already (line " + std::to_string(whileLine) + ")");
            long x, y;
            if (!Number(w[1], MaxCoordinate, x) || !Number(w[2], MaxCoordinate, y))
                return fail(number, "a coordinate of 0..65535 expected");
            if (!HexColour(w[3], layout.colour)) return fail(number, "a colour of six hex digits expected");
            layout.watched = true;
            layout.watch = {int(x), int(y)};
            whileLine = number;
        } else if (word == "pause") {
            if (!words(1, "pause KEY")) return false;
            if (pauseLine) return fail(number, "pause is given already (line " + std::to_string(pauseLine) + ")");
            int key = KeyByName(w[1]);
            if (key <= 0) return fail(number, "unknown key '" + std::string(w[1]) + "'");
            layout.pauseKey = key;
            pauseLine = number;
        } else if (word == "buzz") {
            if (!words(2, "buzz WAVE MS")) return false;
            long wave, ms;
            if (!Number(w[1], 65535, wave) || wave == 0) return fail(number, "a wave number of 1..65535 expected");
            if (!Number(w[2], MaxBuzzMs, ms) || ms == 0)
                return fail(number, "milliseconds of 1.." + std::to_string(MaxBuzzMs) + " expected");
            if (int(layout.buzzes.size()) == MaxBuzzes)
                return fail(number, "more than " + std::to_string(MaxBuzzes) + " buzzes");
            layout.buzzes.push_back({int(wave), int(ms)});
        } else {
            return fail(number, "unknown statement '" + std::string(word) + "'");
        }
        return true;
    });
    if (!read) return false;
    if (!haveMain) return fail(0, "no main region");
    layout.present = true;
    out = layout;
    if (error) error->clear();
    return true;
}

const ScreenLayout& ProgramScreenLayout() {
    // Read again only for another instance (a test starts the layer anew).
    static ScreenLayout* layout = new ScreenLayout;
    static const ResourceEntry* readFrom = nullptr;
    static bool read = false;
    Instance* inst = MainInstance();
    const ResourceEntry* entries = inst ? inst->table.entries : nullptr;
    if (read && entries == readFrom) return *layout;
    read = true;
    readFrom = entries;
    *layout = ScreenLayout();
    if (!entries) return *layout;
    const ResourceEntry* best = nullptr;
    for (std::size_t i = 0; i < inst->table.count; ++i) {
        const ResourceEntry& e = inst->table.entries[i];
        if (e.type == ResourceType::ScreenLayout && (!best || e.id < best->id)) best = &e;
    }
    if (!best) return *layout;
    std::string error;
    if (!ParseScreenLayout(reinterpret_cast<const char*>(best->data), best->size, *layout, &error))
        std::fprintf(stderr, "layout resource %d: %s\n", int(best->id), error.c_str());
    return *layout;
}

}  // namespace plat
