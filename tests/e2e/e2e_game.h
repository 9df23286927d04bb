// e2e_game.h - what the end-to-end tests know of the game from outside: the
// pieces a seed gives, scripts that steer pieces, and the well, the preview
// and the counters read back from a snapshot.
//
// The game's random generator is the C library's classic one (state =
// state * 214013 + 2531011, result (state >> 16) & 0x7FFF), seeded with the
// calendar time, which the headless backend takes from PLAT_TIME. Each spawn
// draws the next kind, then the column; garbage blocks (Medium and up) draw
// two numbers each, so Pieces() describes games on Easy.
//
// Timing used by the scripts: the title holds the first 5000 ms; the first
// piece enters the well then. A piece dropped during its first gravity wait
// ends that wait as usual, so on Easy at level 0 piece i enters the well
// about 5000 + 1000 i ms after the start (each piece adds a few ms of
// polling); PieceTime() gives a moment safely inside that piece's first wait.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "bmp_image.h"
#include "brixelfall_resources.h"
#include "e2e_run.h"

namespace e2e {

constexpr std::uint32_t kDefaultSeed = 1000000000;
constexpr long kTitleMs = 5000;

enum Kind { T = 0, I = 1, S = 2, Z = 3, L = 4, J = 5, O = 6 };

struct Piece {
    int kind;
    int column;  // the spawn column, after the inward correction
};

class Lcg {
public:
    explicit Lcg(std::uint32_t seed) : state_(seed) {}
    int Next() {
        state_ = state_ * 214013u + 2531011u;
        return int((state_ >> 16) & 0x7FFF);
    }

private:
    std::uint32_t state_;
};

// Columns a piece in orientation 0 covers left and right of its reference cell.
inline int LeftReach0(int kind) { return (kind == T || kind == I || kind == Z || kind == J) ? 1 : 0; }
inline int RightReach0(int kind) {
    return kind == I ? 2 : (kind == Z || kind == J) ? 0 : 1;
}

// The first `count` pieces of the first game of a run seeded with `seed`, on
// Easy. The first piece is always the O.
inline std::vector<Piece> Pieces(std::uint32_t seed, int count) {
    static const int kinds[7] = {T, O, I, S, Z, L, J};
    Lcg rng(seed);
    std::vector<Piece> out;
    int next = O;
    for (int i = 0; i < count; ++i) {
        Piece p{next, 0};
        next = kinds[rng.Next() % 7];
        p.column = rng.Next() % 10 + 1;
        if (p.column - LeftReach0(p.kind) < 1) p.column = 1 + LeftReach0(p.kind);
        if (p.column + RightReach0(p.kind) > 10) p.column = 10 - RightReach0(p.kind);
        out.push_back(p);
    }
    return out;
}

// The key names that shift, turn and drop a piece.
struct KeySet {
    const char* left = "left";
    const char* right = "right";
    const char* turn = "up";
    const char* drop = "space";
    const char* event = "key";  // or "pad": the names are a controller's buttons
};

// A script assembled line by line: At(time, "key left").
class Script {
public:
    explicit Script(KeySet keys = {}) : keys_(keys) {}
    // Events may be added out of order; the text lists them by time (those
    // of one time in the order they were added).
    Script& At(long time, const std::string& event) {
        lines_.push_back({time, event});
        return *this;
    }
    // Turns, then shifts a piece that spawned at `from` to column `to`, then
    // (if asked) drops it; one key every 2 ms from `time`. Returns the time
    // after the last key.
    long Steer(long time, int from, int turns, int to, bool drop = true) {
        for (int i = 0; i < turns; ++i, time += 2) Key(time, keys_.turn);
        for (int c = from; c != to; c += (to > from ? 1 : -1), time += 2)
            Key(time, to > from ? keys_.right : keys_.left);
        if (drop) Key(time, keys_.drop), time += 2;
        return time;
    }
    std::string Text() const { return TextBefore(LONG_MAX); }
    // The script's lines timed before `time` only.
    std::string TextBefore(long time) const {
        std::vector<std::pair<long, std::string>> sorted = lines_;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::string out;
        for (const auto& [t, event] : sorted)
            if (t < time) out += std::to_string(t) + ' ' + event + '\n';
        return out;
    }

private:
    void Key(long time, const char* name) { At(time, std::string(keys_.event) + ' ' + name); }

    KeySet keys_;
    std::vector<std::pair<long, std::string>> lines_;
};

// Snapshot NAME of a run, decoded (empty when missing).
inline testsupport::Image Snap(const Run& r, const std::string& name) {
    return testsupport::ReadBmp(r.File(name + ".bmp").string());
}

// A moment `offset` ms into the first gravity wait of piece `index`, when
// every piece before it was dropped during its own first wait: the first
// piece falls with `firstDelay` ms a row, the others with `delay` (1000 on
// Easy at level 0; a difficulty chosen during the first piece caps the delay
// from the second piece on).
inline long PieceTime(int index, long offset = 300, long firstDelay = 1000, long delay = 1000) {
    return kTitleMs + (index > 0 ? firstDelay + delay * (index - 1) : 0) + offset;
}

// ---- reading snapshots -------------------------------------------------

constexpr std::uint32_t kWhite = 0xFFFFFF;

// Device rectangle of well cell (column 1..10, row 1..20) as an empty cell;
// a block is drawn one pixel lower.
inline int CellX(int column) { return 20 * column + 198; }
inline int CellY(int row) { return 447 - (20 * row + 46); }

// True when the cell shows a block (its middle is not white).
inline bool BlockAt(const testsupport::Image& img, int column, int row) {
    return img.At(CellX(column) + 10, CellY(row) + 10) != kWhite;
}

// The well as text, top row first: '#' block, '.' empty. For messages.
inline std::string WellText(const testsupport::Image& img) {
    std::string s;
    for (int r = 20; r >= 1; --r) {
        for (int c = 1; c <= 10; ++c) s += BlockAt(img, c, r) ? '#' : '.';
        s += '\n';
    }
    return s;
}

// The cells holding blocks, as "c,r" pairs in column-major order.
inline std::vector<std::pair<int, int>> Blocks(const testsupport::Image& img) {
    std::vector<std::pair<int, int>> v;
    for (int c = 1; c <= 10; ++c)
        for (int r = 1; r <= 20; ++r)
            if (BlockAt(img, c, r)) v.emplace_back(c, r);
    return v;
}

// Pixels of the device rectangle (x0..x1, y0..y1, inclusive) that are not white.
inline int InkIn(const testsupport::Image& img, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) n += img.At(x, y) != kWhite;
    return n;
}

struct Rect {
    int x0, y0, x1, y1;  // device pixels, inclusive
    int picture = 0;     // the bitmap resource drawn there, if any
};
// The screens' pictures in the well area, as they lie on the device.
constexpr Rect kPausedBanner{229, 162, 395, 206, 121};
constexpr Rect kGameOverBanner{237, 167, 403, 211, 119};
constexpr Rect kHighScoresBanner{228, 12, 409, 51, 120};
constexpr Rect kAboutBanner{226, 12, 407, 51, 115};
constexpr Rect kContinueBanner{228, 347, 409, 386, 118};
constexpr Rect kNewHighScoreBanner{228, 22, 409, 61, 122};
constexpr Rect kEnterNameBanner{228, 82, 409, 121, 124};
constexpr Rect kNameField{222, 133, 416, 197, 135};

inline int InkIn(const testsupport::Image& img, const Rect& r) { return InkIn(img, r.x0, r.y0, r.x1, r.y1); }

// Bitmap resource `id` of the program, decoded (empty when missing).
inline testsupport::Image ResourcePicture(int id) {
    for (std::size_t i = 0; i < BrixelfallResources.count; ++i) {
        const plat::ResourceEntry& e = BrixelfallResources.entries[i];
        if (e.type == plat::ResourceType::Bitmap && e.id == id)
            return testsupport::DecodeBmp(e.data, e.size);
    }
    return {};
}

// The share (0..1) of the picture's pixels that the snapshot shows unchanged at its place.
inline double PictureShare(const testsupport::Image& img, const Rect& r) {
    const testsupport::Image pic = ResourcePicture(r.picture);
    if (pic.Empty()) return 0;
    long same = 0;
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x) same += img.At(r.x0 + x, r.y0 + y) == pic.At(x, y);
    return double(same) / (double(pic.width) * pic.height);
}

// The picture stands there, every pixel of it.
inline bool Shows(const testsupport::Image& img, const Rect& r) { return PictureShare(img, r) == 1.0; }

// Blocks of the well whose cell lies wholly outside `r`.
inline std::vector<std::pair<int, int>> BlocksOutside(const testsupport::Image& img, const Rect& r) {
    std::vector<std::pair<int, int>> out;
    for (auto [c, row] : Blocks(img)) {
        const int x0 = CellX(c), y0 = CellY(row), x1 = x0 + 19, y1 = y0 + 20;
        if (x1 < r.x0 || x0 > r.x1 || y1 < r.y0 || y0 > r.y1) out.emplace_back(c, row);
    }
    return out;
}

// True when every one of the well's 200 cells is empty.
inline bool WellEmpty(const testsupport::Image& img) { return Blocks(img).empty(); }

// The kind the preview box shows: the kind whose four blocks cover exactly
// the non-white pixels of the box (device x 55..154, y 20..119); -1 for an
// empty box, -2 for anything else.
inline int PreviewKind(const testsupport::Image& img) {
    // World top-left points of the preview's blocks per kind.
    static const int points[7][4][2] = {
        {{75, 377}, {95, 377}, {115, 377}, {95, 397}},
        {{65, 387}, {85, 387}, {105, 387}, {125, 387}},
        {{85, 407}, {85, 387}, {105, 387}, {105, 367}},
        {{105, 407}, {105, 387}, {85, 387}, {85, 367}},
        {{85, 407}, {85, 387}, {85, 367}, {105, 367}},
        {{105, 407}, {105, 387}, {105, 367}, {85, 367}},
        {{85, 397}, {105, 397}, {85, 377}, {105, 377}},
    };
    bool any = false;
    for (int y = 20; y <= 119; ++y)
        for (int x = 55; x <= 154; ++x) any = any || img.At(x, y) != kWhite;
    if (!any) return -1;
    for (int k = 0; k < 7; ++k) {
        bool match = true;
        for (int y = 20; y <= 119 && match; ++y)
            for (int x = 55; x <= 154 && match; ++x) {
                bool inside = false;
                for (const auto& p : points[k]) {
                    const int bx = p[0], by = 447 - p[1];
                    inside = inside || (x >= bx && x < bx + 20 && y >= by && y < by + 20);
                }
                match = inside == (img.At(x, y) != kWhite);
            }
        if (match) return k;
    }
    return -2;
}

// True when the w x h pixels at (x1, y1) equal those at (x2, y2) of the same
// image, and hold at least one non-white pixel: two places showing the same
// text in the same font on white.
inline bool SameInk(const testsupport::Image& img, int x1, int y1, int x2, int y2, int w, int h) {
    bool ink = false;
    for (int dy = 0; dy < h; ++dy)
        for (int dx = 0; dx < w; ++dx) {
            const std::uint32_t a = img.At(x1 + dx, y1 + dy), b = img.At(x2 + dx, y2 + dy);
            if (a != b) return false;
            ink = ink || a != kWhite;
        }
    return ink;
}

// Counter boxes: the text's top-left corner on the device.
constexpr int kCounterX = 529;
constexpr int kScoreY = 20, kLevelY = 52, kLinesY = 88;
// High-score table: slot k's score text starts at device (340, 67 + 20 k).
inline int TableScoreY(int slot) { return 67 + 20 * slot; }
constexpr int kTableScoreX = 340;
// Text of up to eight digits fits 76 x 18 pixels from its corner, inside the
// counter box (x 527..606, y 20..39 for the score) and inside the well.
constexpr int kTextW = 76, kTextH = 18;

// The counter box at device row `counterY` shows the same text as score slot
// `slot` of the high-score table shown in the well of the same snapshot.
inline bool CounterShowsTableScore(const testsupport::Image& img, int counterY, int slot) {
    return SameInk(img, kCounterX, counterY, kTableScoreX, TableScoreY(slot), kTextW, kTextH);
}

// A high-score file holding the given entries (name, score), in the game's format.
inline std::string HighScoreFile(const std::vector<std::pair<std::string, std::uint32_t>>& entries) {
    std::string s;
    for (const auto& [name, score] : entries) s += "?+" + name + "+" + std::to_string(score) + "+";
    return s + std::string(64, ' ');
}

}  // namespace e2e
