// core_env.h - the package started on the headless backend for the core
// tests: the game's resources, a 640 x 500 window (client 634 x 448, MaxX
// 634, MaxY 447) opened by InitGraphics, and helpers to pump the queue and
// read pixels and the log.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "brixelfall_resources.h"
#include "headless_env.h"
#include "qrv.h"

namespace coretest {

struct CoreEnv {
    testsupport::HeadlessEnv env;
    QrvParams params;

    explicit CoreEnv(const std::string& script = "",
                     std::initializer_list<testsupport::HeadlessEnv::Setting> extra = {},
                     bool open = true)
        : env(script, BrixelfallResources, extra) {
        // Input state of an earlier test in the same process is not this one's.
        KeyReadIndex = KeyWriteIndex = 0;
        MouseEvent = LeftButton = MiddleButton = RightButton = 0;
        PenStyle = 0;
        PenWidth = 1;
        FillStyle = 0;
        FontNumber = 0;
        params.Instance = plat::MainInstance();
        params.Width = 640;
        params.Height = 500;
        if (open) InitGraphics(params);
    }
    // Releases what the package made, for tests run one after another in
    // one process.
    ~CoreEnv() {
        if (BackDc) plat::DeleteDc(BackDc);
        if (BackBitmap) plat::DeleteBitmap(BackBitmap);
        if (CurrentPen) plat::DeletePen(CurrentPen);
        if (CurrentBrush) plat::DeleteBrush(CurrentBrush);
        if (PatternBitmap) plat::DeleteBitmap(PatternBitmap);
        if (CurrentFont) plat::DeleteFont(CurrentFont);
        BackDc = nullptr;
        BackBitmap = PatternBitmap = nullptr;
        CurrentPen = nullptr;
        CurrentBrush = nullptr;
        CurrentFont = nullptr;
    }
    CoreEnv(const CoreEnv&) = delete;
    CoreEnv& operator=(const CoreEnv&) = delete;

    bool Logged(const std::string& event) const {
        for (const auto& e : env.Events())
            if (e == event) return true;
        return false;
    }
};

// Calls PollEvent until it reports something (or `limit` calls found
// nothing); returns the kind.
inline int PollUntilEvent(int limit = 100000) {
    int kind = 0;
    for (int i = 0; i < limit; ++i)
        if (PollEvent(kind) != 0) return kind;
    return 0;
}

// Pumps with PollEvent until the virtual clock reaches `time`.
inline void PumpUntil(std::uint32_t time) {
    int kind;
    while (plat::GetTickCount() < time) PollEvent(kind);
}

// The back buffer's pixel as a colour value 0x00BBGGRR.
inline std::uint32_t Back(int x, int y) { return plat::GetPixel(BackDc, x, y); }

// Paints a device rectangle of the back buffer directly (nothing else).
inline void PaintBack(const plat::Rect& r, std::uint32_t colour) {
    plat::Brush* brush = plat::CreateSolidBrush(colour);
    plat::FillRect(BackDc, r, brush);
    plat::DeleteBrush(brush);
}

// Counts the pixels of the device rectangle (right and bottom exclusive)
// that hold `colour`.
inline int CountColour(const plat::Rect& r, std::uint32_t colour) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += Back(x, y) == colour;
    return n;
}

}  // namespace coretest
