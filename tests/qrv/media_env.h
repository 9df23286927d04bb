// media_env.h - the package started on the headless backend for the media
// tests: a scratch working directory, a 640 x 500 window (client 634 x 448,
// MaxY 447) and the game's mapping (world window = device area, one unit per
// pixel, y upward from the bottom row).
//
// "@DIR@" in the script stands for the scratch directory's path, so that
// dialog answers can name files in it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "headless_env.h"
#include "pixel_window.h"
#include "qrv.h"
#include "scratch_dir.h"

namespace mediatest {

inline std::string WithDir(std::string script, const std::filesystem::path& dir) {
    for (std::size_t at; (at = script.find("@DIR@")) != std::string::npos;)
        script.replace(at, 5, dir.string());
    return script;
}

struct MediaEnv {
    testsupport::ScratchDir scratch;
    testsupport::HeadlessEnv env;

    explicit MediaEnv(const std::string& script = "",
                      const plat::ResourceTable& resources = plat::ResourceTable{nullptr, 0})
        : env(WithDir(script, scratch.path()), resources) {
        OpenPixelWindow(plat::MainInstance());
    }
    std::string Path(const std::string& name) const { return (scratch.path() / name).string(); }
};

// The pixel of the window as it is on screen, and of the back buffer.
inline plat::Colour OnScreen(int x, int y) { return plat::GetPixel(ScreenDc, x, y); }
inline plat::Colour InBack(int x, int y) { return plat::GetPixel(BackDc, x, y); }

// Paints a rectangle of the back buffer without invalidating anything, so
// that only what an operation repaints reaches the screen.
inline void PaintBackOnly(const plat::Rect& r, plat::Colour c) {
    plat::Brush* brush = plat::CreateSolidBrush(c);
    plat::FillRect(BackDc, r, brush);
    plat::DeleteBrush(brush);
}

// True when exactly the rectangle `r` of the screen shows what the back
// buffer holds there, and the ring of pixels around it still shows `before`
// (the caller paints the back buffer there in another colour first).
inline ::testing::AssertionResult RepaintedExactly(const plat::Rect& r, plat::Colour before) {
    for (int y = r.top - 1; y <= r.bottom; ++y)
        for (int x = r.left - 1; x <= r.right; ++x) {
            const bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
            const plat::Colour want = inside ? InBack(x, y) : before;
            if (OnScreen(x, y) != want)
                return ::testing::AssertionFailure()
                       << "screen pixel (" << x << ", " << y << ") is 0x" << std::hex << OnScreen(x, y)
                       << ", wanted 0x" << want << (inside ? " (inside)" : " (outside)");
        }
    return ::testing::AssertionSuccess();
}

inline int LogCount(const testsupport::HeadlessEnv& env, const std::string& line) {
    int n = 0;
    for (const auto& e : env.Events()) n += e == line;
    return n;
}

inline bool LogHas(const testsupport::HeadlessEnv& env, const std::string& line) {
    for (const auto& e : env.Events())
        if (e == line) return true;
    return false;
}

}  // namespace mediatest
