// ui_screen.h - a screen in memory for the drawn desktop (platform/ui)
// inside a test: a backend at a chosen scale whose frames and panels are
// bitmaps kept for the test to look at, fed events the test lines up. The
// clock, the queue and the windows are the headless backend's; the desktop
// (frames, boxes, dialogs and menu tracking) is ui's ScreenDesktop.
//
// Use, after a HeadlessEnv has started the layer:
//   auto screen = testsupport::ScreenBackend::Install(2);
//   screen->menuEvents.push_back(...);   // what menu tracking reads
//   screen->panelEvents.push_back(...);  // what the open box or dialog gets
//   screen->rescaleTo = 3;               // the scale changes while it is open
//   ... create a window, DefWindowProc(w, MsgMenuBar, 1, 0), MessageBox ...
//   screen->lastFrame, screen->panels.back().pixels  // what was shown
// Images can be written as PPM files for a person to look at (WritePpm).
#pragma once

#include "backend.h"
#include "event.h"
#include "forwarding_backend.h"
#include "ui/ui.h"

#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class ScreenBackend : public ForwardingBackend, public plat::ui::Screen {
public:
    struct PanelShot {
        int id = 0;
        std::string caption;
        plat::Size size;
        bool typing = false, open = true;
        plat::Bitmap pixels;  // as last shown
    };

    explicit ScreenBackend(int scale) { desktop_.SetScale(scale); }

    // Replaces the installed backend (the HeadlessEnv's) by a screen around
    // a fresh headless backend of the same settings.
    static ScreenBackend* Install(int scale, const plat::ResourceTable& resources = {nullptr, 0}) {
        return ForwardingBackend::Install<ScreenBackend>(resources, scale);
    }

    std::deque<plat::ui::Event> menuEvents;   // NextEvent hands these out
    std::deque<plat::ui::Event> panelEvents;  // one per wait while a panel is open; then the script's
    plat::Bitmap lastFrame;                   // the last frame menu tracking showed
    plat::Bitmap frameBefore;                 // the one before it
    plat::Rect lastChange;                    // where lastFrame differs from frameBefore
    int framesShown = 0, framesRestored = 0;
    std::vector<PanelShot> panels;            // every panel opened, in order
    unsigned held = 0;                        // HeldButtons
    // Set: the scale the screen takes before the open panel's next event,
    // drawing the open panels again at it, as a screen whose room changes.
    int rescaleTo = 0;

    plat::ui::ScreenDesktop& Desktop() { return desktop_; }
    plat::ui::Frame* Frame(plat::Window* w) { return desktop_.FindFrame(w); }

    bool Wait() override {
        if (desktop_.PanelOpen() && rescaleTo) {
            desktop_.SetScale(rescaleTo);
            rescaleTo = 0;
            desktop_.RescalePanels();
            return true;
        }
        if (desktop_.PanelOpen() && !panelEvents.empty()) {
            plat::ui::Event e = panelEvents.front();
            panelEvents.pop_front();
            for (auto it = panels.rbegin(); it != panels.rend(); ++it)
                if (it->open) {
                    e.panel = it->id;
                    break;
                }
            plat::core::Deliver(e);
            return true;
        }
        return ForwardingBackend::Wait();
    }
    plat::Desktop& GetDesktop() override { return desktop_; }

    void ShowFrame(plat::Window*, const plat::Bitmap* image) override {
        if (image) frameBefore = lastFrame, lastFrame = *image, ++framesShown;
        else ++framesRestored;
    }
    void ShowFrameChange(plat::Window* w, const plat::Bitmap& image, const plat::Rect& changed) override {
        lastChange = changed;
        ShowFrame(w, &image);
    }
    int OpenPanel(plat::Window*, const char* caption, plat::Size size, bool typing) override {
        PanelShot p;
        p.id = int(panels.size()) + 1;
        p.caption = caption ? caption : "";
        p.size = size;
        p.typing = typing;
        panels.push_back(p);
        return p.id;
    }
    void ShowPanel(int id, const plat::Bitmap& pixels) override {
        if (id >= 1 && id <= int(panels.size())) panels[std::size_t(id - 1)].pixels = pixels;
    }
    void ClosePanel(int id) override {
        if (id >= 1 && id <= int(panels.size())) panels[std::size_t(id - 1)].open = false;
    }
    bool NextEvent(plat::ui::Event& e, bool) override {
        if (menuEvents.empty()) return false;
        e = menuEvents.front();
        menuEvents.pop_front();
        return true;
    }
    unsigned HeldButtons() override { return held; }

private:
    plat::ui::ScreenDesktop desktop_{*this};
};

// A binary PPM of a device bitmap (0x00RRGGBB), for `convert x.ppm x.png`.
inline bool WritePpm(const std::string& path, const plat::Bitmap& b) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "P6\n" << b.width << " " << b.height << "\n255\n";
    for (std::uint32_t p : b.px) {
        const char rgb[3] = {char(p >> 16 & 0xFF), char(p >> 8 & 0xFF), char(p & 0xFF)};
        out.write(rgb, 3);
    }
    return bool(out);
}

}  // namespace testsupport
