// core_recorder.h - a test window whose procedure records every message it
// gets and can be given a handler for some of them.
#pragma once

#include "backend.h"

#include <functional>
#include <optional>
#include <vector>

namespace coretest {

struct Received {
    plat::Window* window;
    std::uint32_t message;
    std::uintptr_t wparam;
    std::intptr_t lparam;
    std::uint32_t at;  // the backend's time when it arrived
};

inline std::vector<Received>& Messages() {
    static std::vector<Received> m;
    return m;
}

// Returns a result to answer the message itself; nullopt passes it on to the
// default procedure.
using Handler = std::function<std::optional<std::intptr_t>(plat::Window*, std::uint32_t, std::uintptr_t,
                                                           std::intptr_t)>;
inline Handler& OnMessage() {
    static Handler h;
    return h;
}

inline std::intptr_t RecordingProc(plat::Window* w, std::uint32_t m, std::uintptr_t wp, std::intptr_t lp) {
    Messages().push_back({w, m, wp, lp, std::uint32_t(plat::TheBackend().Now())});
    if (OnMessage())
        if (auto r = OnMessage()(w, m, wp, lp)) return *r;
    if (m == plat::MsgDestroy) plat::PostQuitMessage(0);
    return plat::DefWindowProc(w, m, wp, lp);
}

// Registers the test class (once per start of the layer) and makes a window.
inline plat::Window* MakeWindow(int w = 640, int h = 500, const char* title = "Test", int menu = 0) {
    Messages().clear();
    plat::WindowClass wc;
    wc.proc = RecordingProc;
    wc.cursor = plat::LoadStandardCursor(plat::CursorShape::Arrow);
    wc.background = plat::GetStockBrush(plat::StockBrush::White);
    wc.menuResource = menu;
    wc.instance = plat::MainInstance();
    wc.name = "TestClass";
    plat::RegisterClass(wc);
    return plat::CreateWindow("TestClass", title, plat::StyleSysMenu | plat::StyleMinimizeBox, plat::UseDefault,
                              plat::UseDefault, w, h, nullptr, nullptr, plat::MainInstance());
}

// The messages `w` received, by number, in order.
inline std::vector<std::uint32_t> MessageNumbers() {
    std::vector<std::uint32_t> r;
    for (const auto& m : Messages()) r.push_back(m.message);
    return r;
}

// Takes, translates and dispatches messages without waiting until the queue
// is empty; returns the messages taken.
inline std::vector<plat::Msg> Drain() {
    std::vector<plat::Msg> r;
    plat::Msg m;
    while (plat::PeekMessage(m, true)) {
        r.push_back(m);
        plat::TranslateMessage(m);
        plat::DispatchMessage(m);
    }
    return r;
}

}  // namespace coretest
