// web_backend.cpp - the web backend: the program in a browser page, compiled
// to WebAssembly.
//
// The main window's pixels (Window::surface, the core's) go to the page's
// canvas, each pixel repeated at the largest whole factor that fits the
// browser window; changes are gathered as one rectangle and put on the canvas
// before the program waits, sleeps or has spun on the clock for a while. The
// program's busy waits yield to the browser (Asyncify) in the idle poll, in
// sleeps and in long spins on the tick count, so that the page stays alive
// and the processor idle while the game waits. DOM events, gathered by
// library.js, become input messages: keys with virtual-key codes (the
// keypad as Num Lock says), mouse buttons and moves in client pixels. Waves
// play through WebAudio, a new cue cutting off the old. Files live in the
// browser's storage (pre.js).
//
// Depends on: library.js (the browser side), emscripten, the core's queue
// and windows (internal.h). Does not: draw the desktop's own widgets, run
// boxes or dialogs, or keep files.
#include "internal.h"

#include <emscripten.h>

#include <algorithm>
#include <cstring>
#include <vector>

extern "C" {
int plat_web_layout(int width, int height);
void plat_web_present(const void* rgba, int x, int y, int w, int h);
int plat_web_next_event(int* out);
int plat_web_events_waiting();
void plat_web_wait(int ms);
double plat_web_now();
void plat_web_set_title(const char* text);
void plat_web_set_cursor(int shape);
void plat_web_play(const void* samples, int size, int rate, int channels, int bits);
void plat_web_stop_sound();
}

namespace plat {
namespace {

constexpr int IdleWait = 8;       // ms: the longest an idle poll sleeps when nothing comes
constexpr double SpinYield = 40;  // ms: the longest the program runs without yielding
constexpr double BlinkTime = 530; // ms: each phase of the caret's blink

// What library.js queues (the first number of each event).
enum EventKind { KeyDown = 1, KeyUp, MouseDown, MouseUp, MouseMove, Resize, Blur };

constexpr std::uint32_t kDown[3] = {MsgLButtonDown, MsgMButtonDown, MsgRButtonDown};
constexpr std::uint32_t kUp[3] = {MsgLButtonUp, MsgMButtonUp, MsgRButtonUp};
constexpr std::uintptr_t kFlag[3] = {ButtonLeftFlag, ButtonMiddleFlag, ButtonRightFlag};

Rect Join(const Rect& a, const Rect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}
bool Empty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

class WebBackend final : public Backend {
public:
    explicit WebBackend(const Settings& s) : settings_(s), start_(plat_web_now()) {}

    Size DisplaySize() override { return {settings_.displayWidth, settings_.displayHeight}; }

    // ---------------------------------------------------------------- clock

    std::uint32_t Now() override { return std::uint32_t(std::uint64_t(plat_web_now() - start_)); }

    std::uint32_t ReadTick() override {
        // A program spinning on the clock still lets the page live.
        if (plat_web_now() - lastYield_ >= SpinYield) Yield(0);
        return settings_.tick0 + Now();
    }

    void Sleep(std::uint32_t ms) override {
        Present();
        emscripten_sleep(ms);
        lastYield_ = plat_web_now();
    }

    // ---------------------------------------------------------------- input

    void Pump(bool idle) override {
        TakeEvents();
        if (!idle) return;
        Blink();
        Yield(IdleWait);
        TakeEvents();
    }

    bool Wait() override {
        for (;;) {
            TakeEvents();
            if (MessageWaiting()) return true;
            Blink();
            Yield(caret_ ? int(BlinkTime / 4) : 1000);
        }
    }

    // ---------------------------------------------------------------- windows

    void WindowCreated(Window* w) override {
        if (!main_) main_ = w;
        if (w == main_) Layout();
    }
    void WindowChanged(Window* w) override {
        if (w != main_) return;
        plat_web_set_title(w->title.c_str());
        if (w->surface.width != width_ || w->surface.height != height_) Layout();
        MarkAll();
    }
    void WindowDestroyed(Window* w) override {
        if (w == main_) main_ = nullptr;
    }
    void SurfaceChanged(Window* w, const Rect& r) override {
        if (w == main_) Mark(r);
    }
    void CaretChanged() override {
        const CaretState& c = Caret();
        bool shown = c.window == main_ && main_ && c.exists && c.shown > 0;
        Rect r{c.x, c.y, c.x + std::max(c.width, 1), c.y + std::max(c.height, 1)};
        if (caret_) Mark(caretRect_);
        caret_ = shown;
        caretRect_ = r;
        caretOn_ = true;
        caretToggle_ = plat_web_now() + BlinkTime;
        if (caret_) Mark(caretRect_);
    }
    void CursorChanged(CursorShape shape) override { plat_web_set_cursor(int(shape)); }
    int TrackMenu(Window*, std::uintptr_t) override { return 0; }

    // ---------------------------------------------------------------- boxes, dialogs

    void MessageBox(Window*, const char*, const char*, BoxIcon) override { Present(); }
    Answer ColourDialog(Window*, Colour&, Colour*) override { return Answer::Cancel; }
    Answer FontDialog(Window*, LogFont&) override { return Answer::Cancel; }
    Answer FileDialog(Window*, bool, plat::FileDialog&) override { return Answer::Cancel; }

    // ---------------------------------------------------------------- sound

    void PlayWave(const WaveData* wave) override {
        if (!wave || (wave->bits != 8 && wave->bits != 16) || wave->channels < 1 || wave->channels > 2 ||
            wave->rate <= 0) {
            plat_web_stop_sound();
            return;
        }
        plat_web_play(wave->samples, int(wave->size), wave->rate, wave->channels, wave->bits);
    }

    void Shutdown() override {
        Present();
        plat_web_stop_sound();
    }

private:
    // Lets the browser run (present the canvas, deliver events) for up to
    // `ms`; an event ends the wait early.
    void Yield(int ms) {
        Present();
        plat_web_wait(ms);
        lastYield_ = plat_web_now();
    }

    void Layout() {
        if (!main_) return;
        width_ = main_->surface.width;
        height_ = main_->surface.height;
        scale_ = plat_web_layout(std::max(width_, 1), std::max(height_, 1));
        rgba_.assign(std::size_t(width_) * std::size_t(scale_) * std::size_t(height_) * std::size_t(scale_),
                     0xFF000000u);
        MarkAll();
    }

    void Mark(const Rect& r) {
        Rect c{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, width_), std::min(r.bottom, height_)};
        if (Empty(c)) return;
        dirty_ = Empty(dirty_) ? c : Join(dirty_, c);
    }
    void MarkAll() { Mark({0, 0, width_, height_}); }

    // Puts what changed on the canvas: the window's pixels, the caret
    // inverted over them while it is in the shown phase of its blink.
    void Present() {
        if (!main_ || Empty(dirty_) || rgba_.empty()) return;
        Rect d = dirty_;
        dirty_ = {};
        const Bitmap& s = main_->surface;
        if (s.width != width_ || s.height != height_) return;
        const int k = scale_, stride = width_ * k;
        Rect caret{};
        if (caret_ && caretOn_) caret = caretRect_;
        for (int y = d.top; y < d.bottom; ++y) {
            const std::uint32_t* src = s.px.data() + std::size_t(y) * std::size_t(width_);
            std::uint32_t* row = rgba_.data() + std::size_t(y) * std::size_t(k) * std::size_t(stride);
            bool inCaretRow = y >= caret.top && y < caret.bottom;
            for (int x = d.left; x < d.right; ++x) {
                std::uint32_t p = src[x];
                if (inCaretRow && x >= caret.left && x < caret.right) p ^= 0xFFFFFFu;
                // 0x00RRGGBB to the canvas's bytes R, G, B, A.
                std::uint32_t v = 0xFF000000u | (p >> 16 & 0xFF) | (p & 0xFF00) | (p & 0xFF) << 16;
                std::fill_n(row + std::size_t(x) * std::size_t(k), k, v);
            }
            for (int r = 1; r < k; ++r)
                std::memcpy(row + std::size_t(r) * std::size_t(stride) + std::size_t(d.left) * std::size_t(k),
                            row + std::size_t(d.left) * std::size_t(k),
                            std::size_t(d.right - d.left) * std::size_t(k) * sizeof(std::uint32_t));
        }
        plat_web_present(rgba_.data(), d.left * k, d.top * k, (d.right - d.left) * k, (d.bottom - d.top) * k);
    }

    void Blink() {
        if (!caret_ || plat_web_now() < caretToggle_) return;
        caretOn_ = !caretOn_;
        caretToggle_ = plat_web_now() + BlinkTime;
        Mark(caretRect_);
    }

    // Canvas pixels to client pixels.
    Point ClientPoint(int x, int y) const { return {x / scale_, y / scale_}; }

    void TakeEvents() {
        int e[5];
        while (plat_web_next_event(e)) {
            switch (e[0]) {
            case KeyDown:
            case KeyUp: Key(e[0] == KeyDown, e[1], e[2] != 0, e[3] != 0, e[4] != 0); break;
            case MouseDown:
            case MouseUp: Button(e[0] == MouseDown, e[1], e[2], e[3]); break;
            case MouseMove: Move(e[2], e[3]); break;
            case Resize: Layout(); break;
            case Blur: buttons_ = 0; break;
            default: break;
            }
        }
    }

    void Key(bool down, int code, bool repeat, bool caps, bool numLock) {
        if (!main_ || code <= 0 || code > 255) return;
        SyncLockKeys(caps, numLock);
        // lparam: repeat count 1, bit 30 the key was down before, bit 31 it goes up.
        std::uint32_t lp = 1u | ((!down || repeat) ? 1u << 30 : 0u) | (down ? 0u : 1u << 31);
        QueueInput({main_, down ? MsgKeyDown : MsgKeyUp, std::uintptr_t(code), std::intptr_t(lp), Now()});
    }

    void Button(bool down, int button, int x, int y) {
        if (!main_ || button < 0 || button > 2) return;
        Point p = ClientPoint(x, y);
        bool inside = p.x >= 0 && p.y >= 0 && p.x < width_ && p.y < height_;
        if (down) {
            if (!inside) return;
            buttons_ |= kFlag[button];
            QueueInput({main_, kDown[button], buttons_, PackPoint(p.x, p.y), Now()});
        } else {
            if (!(buttons_ & kFlag[button])) return;  // pressed elsewhere
            buttons_ &= ~kFlag[button];
            QueueInput({main_, kUp[button], buttons_, PackPoint(p.x, p.y), Now()});
        }
    }

    void Move(int x, int y) {
        if (!main_) return;
        Point p = ClientPoint(x, y);
        bool inside = p.x >= 0 && p.y >= 0 && p.x < width_ && p.y < height_;
        if (!inside && !buttons_) return;
        QueueInput({main_, MsgMouseMove, buttons_, PackPoint(p.x, p.y), Now()});
    }

    Settings settings_;
    double start_;
    double lastYield_ = 0;
    Window* main_ = nullptr;
    int width_ = 0, height_ = 0, scale_ = 1;
    std::vector<std::uint32_t> rgba_;  // the canvas's pixels, bytes R, G, B, A
    Rect dirty_{};                     // client pixels not yet on the canvas
    bool caret_ = false, caretOn_ = false;
    Rect caretRect_{};
    double caretToggle_ = 0;
    std::uintptr_t buttons_ = 0;
};

}  // namespace

std::unique_ptr<Backend> MakeWebBackend(const Settings& s, std::string*) {
    return std::make_unique<WebBackend>(s);
}

}  // namespace plat
