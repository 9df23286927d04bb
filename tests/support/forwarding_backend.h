// forwarding_backend.h - a backend for tests that hands every call on to
// another backend (a fresh headless one of the current settings unless told
// otherwise), so that a test overrides only the calls it looks at.
//
// Use, after a HeadlessEnv has started the layer:
//   class Recording : public testsupport::ForwardingBackend {
//       void SurfaceChanged(plat::Window* w, const plat::Rect& r) override {
//           changes.push_back(r);
//           ForwardingBackend::SurfaceChanged(w, r);
//       }
//   };
//   Recording* b = testsupport::ForwardingBackend::Install<Recording>();
//
// ForwardingDesktop does the same for the desktop the inner backend brings.
#pragma once

#include "backend.h"
#include "registry/backends.h"

#include <memory>
#include <utility>

namespace testsupport {

class ForwardingBackend : public plat::Backend {
public:
    ForwardingBackend() : ForwardingBackend(plat::MakeHeadlessBackend(plat::CurrentSettings(), nullptr)) {}
    explicit ForwardingBackend(std::unique_ptr<plat::Backend> inner) : in_(std::move(inner)) {}

    // Makes a B (of `args`) and installs it in place of the layer's backend,
    // with the current settings and the resource table given.
    template <class B, class... Args>
    static B* Install(const plat::ResourceTable& resources, Args&&... args) {
        auto owned = std::make_unique<B>(std::forward<Args>(args)...);
        B* b = owned.get();
        plat::InstallBackendForTests(std::move(owned), resources, plat::CurrentSettings());
        return b;
    }
    template <class B> static B* Install() { return Install<B>(plat::ResourceTable{nullptr, 0}); }

    plat::Backend& Inner() { return *in_; }

    plat::Size DisplaySize() override { return in_->DisplaySize(); }
    std::uint32_t ReadTick() override { return in_->ReadTick(); }
    std::uint64_t Now() override { return in_->Now(); }
    void Sleep(std::uint32_t ms) override { in_->Sleep(ms); }
    void Pump(bool idle) override { in_->Pump(idle); }
    bool Wait() override { return in_->Wait(); }
    void WindowCreated(plat::Window* w) override { in_->WindowCreated(w); }
    void WindowChanged(plat::Window* w) override { in_->WindowChanged(w); }
    void WindowDestroyed(plat::Window* w) override { in_->WindowDestroyed(w); }
    void SurfaceChanged(plat::Window* w, const plat::Rect& r) override { in_->SurfaceChanged(w, r); }
    void CaretChanged() override { in_->CaretChanged(); }
    void CursorChanged(plat::CursorShape s) override { in_->CursorChanged(s); }
    void PlayWave(const plat::WaveData* w) override { in_->PlayWave(w); }
    void Shutdown() override { in_->Shutdown(); }
    std::int64_t CalendarTime() override { return in_->CalendarTime(); }
    plat::Desktop& GetDesktop() override { return in_->GetDesktop(); }
    const char* SystemName() override { return in_->SystemName(); }

private:
    std::unique_ptr<plat::Backend> in_;
};

class ForwardingDesktop : public plat::Desktop {
public:
    explicit ForwardingDesktop(plat::Desktop& inner) : in_(inner) {}
    bool Input(const plat::ui::Event& e) override { return in_.Input(e); }
    void WindowCreated(plat::Window* w) override { in_.WindowCreated(w); }
    void WindowDestroyed(plat::Window* w) override { in_.WindowDestroyed(w); }
    int TrackMenu(plat::Window* w, std::uintptr_t how) override { return in_.TrackMenu(w, how); }
    void MessageBox(plat::Window* o, const char* t, const char* c, plat::BoxIcon i) override {
        in_.MessageBox(o, t, c, i);
    }
    plat::Answer ColourDialog(plat::Window* o, plat::Colour& c, plat::Colour custom[16]) override {
        return in_.ColourDialog(o, c, custom);
    }
    plat::Answer FontDialog(plat::Window* o, plat::LogFont& f) override { return in_.FontDialog(o, f); }
    plat::Answer FileDialog(plat::Window* o, bool save, plat::FileDialog& d) override {
        return in_.FileDialog(o, save, d);
    }

private:
    plat::Desktop& in_;
};

}  // namespace testsupport
