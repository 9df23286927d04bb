// game_screen.h - the game's screen in a test: the package started on the
// headless backend as the game starts it (640 x 500 window, world window and
// viewport equal to the client area, font 14, the twelve pictures loaded),
// plus a reference canvas that composes the expected screen from the
// program's own bitmap resources.
//
// Use (one per test):
//   testsupport::GameScreen screen("1000 snapshot well\n");
//   DrawBoard();
//   screen.SleepUntil(1000);                  // the snapshot event runs
//   auto shot = screen.Shot("well");
//   testsupport::ExpectedScreen expected = testsupport::ExpectedScreen::Backdrop();
//   expected.Put(testsupport::ResourceBitmap(114), 218, 382);
//   EXPECT_EQ(testsupport::Differences(shot, expected.image, {...}), 0);
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "bmp_image.h"
#include "brixelfall_resources.h"
#include "headless_env.h"
#include "plat.h"
#include "qrv.h"
#include "rules.h"
#include "screens.h"
#include "pixel_window.h"

namespace testsupport {

// Bitmap resource `id` of the program, decoded (empty when missing).
inline Image ResourceBitmap(int id) {
    for (std::size_t i = 0; i < BrixelfallResources.count; ++i) {
        const plat::ResourceEntry& e = BrixelfallResources.entries[i];
        if (e.type == plat::ResourceType::Bitmap && e.id == id) return DecodeBmp(e.data, e.size);
    }
    return Image{};
}

inline Image FromSnapshot(const Snapshot& s) {
    Image img;
    if (!s.ok) return img;
    img.width = s.width;
    img.height = s.height;
    img.pixels = s.px;
    return img;
}

// Device rectangle, right and bottom inclusive (as the layout tables give them).
struct Box {
    int left, top, right, bottom;
    bool Contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// The expected screen, composed picture by picture.
struct ExpectedScreen {
    Image image;

    static ExpectedScreen Backdrop() { return ExpectedScreen{ResourceBitmap(112)}; }

    // `picture` with its top-left corner at device (x, y), clipped to the canvas.
    void Put(const Image& picture, int x, int y) {
        for (int py = 0; py < picture.height; ++py)
            for (int px = 0; px < picture.width; ++px)
                if (image.Contains(x + px, y + py))
                    image.pixels[std::size_t(y + py) * std::size_t(image.width) + std::size_t(x + px)] =
                        picture.At(px, py);
    }
    void PutResource(int id, int x, int y) { Put(ResourceBitmap(id), x, y); }
};

// What the layout operations leave on a canvas, for MaxY = 447.
// DrawBoard: column by column from the bottom up, a block one pixel lower
// than an empty cell, other values untouched.
inline void ComposeBoard(ExpectedScreen& canvas) {
    const Image block = ResourceBitmap(114), empty = ResourceBitmap(116);
    for (int c = 1; c <= 10; ++c)
        for (int r = 1; r <= 20; ++r) {
            if (Board[c][r] == 1) canvas.Put(block, 20 * c + 198, 447 - (20 * r + 45));
            if (Board[c][r] == 0) canvas.Put(empty, 20 * c + 198, 447 - (20 * r + 46));
        }
}
inline void ComposeBlankWell(ExpectedScreen& canvas) {
    const Image empty = ResourceBitmap(116);
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 20; ++j) canvas.Put(empty, 218 + 20 * i, 447 - (66 + 20 * j));
}
inline void ComposePreview(ExpectedScreen& canvas, int kind) {
    const Image block = ResourceBitmap(114), empty = ResourceBitmap(116);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) canvas.Put(empty, 55 + 20 * i, 447 - (347 + 20 * j));
    if (kind < 0 || kind >= 7) return;
    for (const WorldPoint& p : PreviewBlocks[kind]) canvas.Put(block, int(p.x), 447 - int(p.y));
}

// Pixels where `shot` and `expected` differ, leaving out the boxes in
// `skip`; the first few are described in *where.
inline int Differences(const Image& shot, const Image& expected, const std::vector<Box>& skip = {},
                       std::string* where = nullptr) {
    if (shot.width != expected.width || shot.height != expected.height) {
        if (where)
            *where = "size " + std::to_string(shot.width) + "x" + std::to_string(shot.height) +
                     " instead of " + std::to_string(expected.width) + "x" +
                     std::to_string(expected.height);
        return -1;
    }
    int n = 0;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            bool skipped = false;
            for (const Box& b : skip) skipped = skipped || b.Contains(x, y);
            if (skipped || shot.At(x, y) == expected.At(x, y)) continue;
            if (where && n < 5) {
                char text[96];
                std::snprintf(text, sizeof text, "(%d,%d) is %06X, expected %06X; ", x, y,
                              unsigned(shot.At(x, y)), unsigned(expected.At(x, y)));
                *where += text;
            }
            ++n;
        }
    }
    return n;
}

// Differences as a test assertion: passes when no pixel outside `skip`
// differs, and otherwise says how many do and where the first is.
inline ::testing::AssertionResult Matches(const Image& shot, const Image& expected,
                                          const std::vector<Box>& skip = {}) {
    std::string where;
    const int n = Differences(shot, expected, skip, &where);
    if (n == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << n << " pixels differ: " << where;
}

// The smallest box around the pixels of `region` where `shot` differs from
// `expected` (text drawn over the expected pictures), or {0, 0, -1, -1} when
// there are none.
inline Box DiffBox(const Image& shot, const Image& expected, const Box& region) {
    Box b{region.right + 1, region.bottom + 1, region.left - 1, region.top - 1};
    for (int y = region.top; y <= region.bottom; ++y)
        for (int x = region.left; x <= region.right; ++x)
            if (shot.Contains(x, y) && shot.At(x, y) != expected.At(x, y)) {
                b.left = std::min(b.left, x);
                b.top = std::min(b.top, y);
                b.right = std::max(b.right, x);
                b.bottom = std::max(b.bottom, y);
            }
    if (b.right < b.left) return Box{0, 0, -1, -1};
    return b;
}

// The package started as the game starts it, on the headless backend.
class GameScreen {
public:
    explicit GameScreen(const std::string& script = "",
                        std::initializer_list<HeadlessEnv::Setting> extra = {})
        : env_(script, BrixelfallResources, extra) {
        if (!env_.Ok()) return;
        OpenPixelWindow(plat::MainInstance());
        SelectFont(14);
        LoadPictures();
        // The well as at program start, also when tests share a process.
        for (auto& column : Board)
            for (auto& cell : column) cell = 0;
    }
    ~GameScreen() {
        if (!env_.Ok()) return;
        FreePictures();
        plat::PostQuitMessage(0);
        CloseGraphics();
    }
    GameScreen(const GameScreen&) = delete;
    GameScreen& operator=(const GameScreen&) = delete;

    HeadlessEnv& Env() { return env_; }

    // Sleeps until the virtual clock reaches `ms`, so that the script's events
    // due by then (snapshots among them) are carried out.
    void SleepUntil(std::uint32_t ms) {
        const std::uint32_t now = plat::GetTickCount();
        if (now < ms) QrvSleep(ms - now);
    }

    // The snapshot NAME; with BRIXELFALL_KEEP_SNAPSHOTS set to a folder, a
    // copy of it is kept there (to look at).
    Image Shot(const std::string& name) const {
        if (const char* keep = std::getenv("BRIXELFALL_KEEP_SNAPSHOTS")) {
            std::error_code ec;
            std::filesystem::copy_file(env_.SnapshotPath(name),
                                       std::filesystem::path(keep) / (name + ".bmp"),
                                       std::filesystem::copy_options::overwrite_existing, ec);
        }
        return FromSnapshot(env_.ReadSnapshot(name));
    }

private:
    HeadlessEnv env_;
};

}  // namespace testsupport
