// ui_screen.h - a screen in memory for the desktop's widgets (platform/ui)
// inside a test: a backend at a chosen scale whose frames and panels are
// bitmaps kept for the test to look at, fed events the test lines up. The
// clock, the queue and the windows are the headless backend's; the boxes,
// dialogs and menu tracking are ui/'s (the Backend defaults).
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
#include "registry/backends.h"
#include "ui/ui.h"

#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class ScreenBackend : public plat::Backend {
public:
    struct PanelShot {
        int id = 0;
        std::string caption;
        plat::Size size;
        bool typing = false, open = true;
        plat::Bitmap pixels;  // as last shown
    };

    ScreenBackend(std::unique_ptr<plat::Backend> inner, int scale) : in_(std::move(inner)), scale_(scale) {}

    // Replaces the installed backend (the HeadlessEnv's) by a screen around
    // a fresh headless backend of the same settings.
    static ScreenBackend* Install(int scale, const plat::ResourceTable& resources = {nullptr, 0}) {
        auto owned = std::make_unique<ScreenBackend>(
            plat::MakeHeadlessBackend(plat::CurrentSettings(), nullptr), scale);
        ScreenBackend* s = owned.get();
        plat::InstallBackendForTests(std::move(owned), resources, plat::CurrentSettings());
        return s;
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

    plat::ui::Frame* Frame(plat::Window* w) { return FrameOf(w); }

    plat::Size DisplaySize() override { return in_->DisplaySize(); }
    std::uint32_t ReadTick() override { return in_->ReadTick(); }
    std::uint64_t Now() override { return in_->Now(); }
    void Sleep(std::uint32_t ms) override { in_->Sleep(ms); }
    void Pump(bool idle) override { in_->Pump(idle); }
    bool Wait() override {
        if (plat::ui::PanelOpen() && rescaleTo) {
            scale_ = rescaleTo;
            rescaleTo = 0;
            plat::ui::RescalePanels();
            return true;
        }
        if (plat::ui::PanelOpen() && !panelEvents.empty()) {
            plat::ui::Event e = panelEvents.front();
            panelEvents.pop_front();
            for (auto it = panels.rbegin(); it != panels.rend(); ++it)
                if (it->open) {
                    e.panel = it->id;
                    break;
                }
            plat::ui::PanelInput(e);
            return true;
        }
        return in_->Wait();
    }
    void WindowCreated(plat::Window* w) override {
        frames_[w] = std::make_unique<plat::ui::Frame>(w);
        in_->WindowCreated(w);
    }
    void WindowChanged(plat::Window* w) override { in_->WindowChanged(w); }
    void WindowDestroyed(plat::Window* w) override {
        frames_.erase(w);
        in_->WindowDestroyed(w);
    }
    void SurfaceChanged(plat::Window* w, const plat::Rect& r) override { in_->SurfaceChanged(w, r); }
    void CaretChanged() override { in_->CaretChanged(); }
    void CursorChanged(plat::CursorShape s) override { in_->CursorChanged(s); }
    void PlayWave(const plat::WaveData* w) override { in_->PlayWave(w); }
    void Shutdown() override { in_->Shutdown(); }

    int Scale() override { return scale_; }
    plat::ui::Frame* FrameOf(plat::Window* w) override {
        auto it = frames_.find(w);
        return it == frames_.end() ? nullptr : it->second.get();
    }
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
    std::unique_ptr<plat::Backend> in_;
    int scale_;
    std::map<plat::Window*, std::unique_ptr<plat::ui::Frame>> frames_;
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
