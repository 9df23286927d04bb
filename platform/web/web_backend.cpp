// web_backend.cpp - the web backend: the program in a browser page, compiled
// to WebAssembly.
//
// The main window's frame goes to the page's canvas at the factor and place
// FitPicture gives for the browser window (with room for on-screen controls
// where the device has touch): the menu bar drawn by ui/ at that scale, the
// client area's pixels (Window::surface, the core's) each repeated factor x
// factor times, the caret inverted over them. Boxes and dialogs are panels
// drawn over the canvas, centred, under a caption strip; a new factor draws
// the open ones again at it (ui::ScreenDesktop::RescalePanels).
// On a touch screen the page brings its own desktop (page_desktop.h): the
// canvas holds the client area alone, the menu opens from a button of the
// page; and, for a program with a layout for small screens
// (screen_layout.h), a phone's page shows the regions FitRegions arranges,
// or the whole client area while the layout's watched pixel says so. A page
// that comes back from hidden while the program runs (it reads the clock
// between looks at its queue, waits for no typed keys and no box or menu is
// open) gets the layout's pause key; the layout's cues vibrate the phone.
// Changes are gathered as one rectangle of canvas pixels and put on the
// canvas before the program waits, sleeps or has run a while without
// yielding. The program's busy waits yield to the browser (Asyncify) in the
// idle poll, in sleeps and in spins on the tick count at least once a frame,
// so the page stays alive and the processor idle while the game waits. DOM
// events, gathered by library.js, become the layer's neutral events, handed
// to the core's Deliver: the frame's (keys with virtual-key codes, the keypad
// as Num Lock says, the mouse in canvas pixels), or the topmost panel's,
// which takes the keys and its own clicks. On-screen buttons and the Gamepad API's controllers go through
// controller.h, characters of the page's text field through the keys that
// type them; the page is told while the program waits for typed keys
// (SetTextInput), so that it can bring up a phone's keyboard.
// Waves play through WebAudio, a new cue cutting off the old. Files live in
// the browser's storage (pre.js); the file dialogs are the browser's own
// picker for opening and a download for saving.
//
// Depends on: library.js (the browser side), touch.js and sheet.js (the
// page's controls and its own desktop), clock.js (the program's time),
// emscripten, the core (backend.h, event.h, the fits and the program's
// layout), the screen base with its drawn desktop (ui/), which gives the
// bar, the frame's size and the panels' pixels. Does not: draw any widget but the panels' caption strips, or keep
// files.
#include "backend.h"
#include "controller.h"
#include "page_desktop.h"
#include "picture_fit.h"
#include "region_fit.h"
#include "registry/backends.h"
#include "screen/screen_backend.h"
#include "screen_layout.h"
#include "ui/ui.h"

#include <emscripten.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

extern "C" {
int plat_web_touch_screen();
void plat_web_room(double* out);
void plat_web_place(int width, int height, const double* fit, int count);
void plat_web_show_whole(int whole);
void plat_web_playing(int playing);
void plat_web_buzz(int ms);
void plat_web_text_entry(int on);
void plat_web_panels(int open);
void plat_web_present(const void* rgba, int x, int y, int w, int h);
int plat_web_next_event(void* out);
void plat_web_wait(int ms);
double plat_web_now();
double plat_web_play_time();
void plat_web_set_title(const char* text);
void plat_web_set_cursor(int shape);
void plat_web_play(const void* samples, int size, int rate, int channels, int bits);
void plat_web_stop_sound();
int plat_web_pick_file(char* path, int capacity);
void plat_web_download_on_close(const char* path);
}

namespace plat {
namespace {

// ms: the longest an idle poll sleeps when nothing comes (an event ends it at
// once): a frame of the display, so a program polling in a loop wakes the
// page about as often as the browser paints.
constexpr int IdleWait = 16;
constexpr double SpinYield = 12;     // ms: the longest the program runs without yielding (under a frame)
constexpr int CaptionHeight = 18;    // a panel's caption strip, in the layer's pixels
// The program runs (for the pause of a page that comes back): it read the
// clock and looked at its queue within this many ms, and did not spin on the
// clock more than MaxSpin times without a look (a delay that holds a screen).
constexpr double PlayingGap = 250;
constexpr int MaxSpin = 1000;

// What the page queues (PageEvent::kind); PlatEventKind in event_kinds.js
// holds the same numbers for library.js, touch.js and gamepad.js.
enum EventKind {
    KeyDown = 1, KeyUp, Text, ButtonDown, ButtonUp, Motion, Resize, Blur,
    ScreenKey,  // an on-screen button
    PadKey,     // a controller's button
    PadAxes,    // its left stick
    PadGone,    // a controller went
    Typed,      // a character of the page's text field
    Answered,   // the page's desktop answered its sheet or box
    MenuAsked,  // the page's button for the menu
    Returned,   // the page came back from hidden while the program ran
};

// One event as library.js queues it: eight numbers, whose meaning the kind
// gives.
struct PageEvent {
    int kind = 0;  // EventKind
    // KeyDown, KeyUp: the virtual-key code; ScreenKey: the button;
    // PadKey, PadAxes, PadGone: the controller.
    int code = 0;
    // KeyDown, KeyUp, Text, Typed: the character (0: none); ScreenKey: its
    // key; PadKey: the PadButton; PadAxes: the stick's x (-32768..32767);
    // Answered: the answer.
    int ch = 0;
    // Keys, Text and the mouse: Mod... bits, 16 for Caps Lock; ScreenKey,
    // PadKey: 1 pressed, 0 released; PadAxes: the stick's y.
    int mods = 0;
    // KeyDown: 1 when it repeats; the mouse: the button; ScreenKey: 1 for a
    // button whose press is one key press however long it is held.
    int detail = 0;
    int x = 0, y = 0;  // the mouse: canvas pixels
    int held = 0;      // the mouse: the buttons held (1 << button)
};
static_assert(sizeof(PageEvent) == 8 * sizeof(int), "library.js writes eight numbers");

// 0x00RRGGBB to the canvas's bytes R, G, B, A.
inline std::uint32_t Rgba(std::uint32_t p) { return 0xFF000000u | (p >> 16 & 0xFF) | (p & 0xFF00) | (p & 0xFF) << 16; }

std::string Utf8(unsigned c) {
    std::string s;
    if (c < 0x80) s += char(c);
    else if (c < 0x800) s += char(0xC0 | c >> 6), s += char(0x80 | (c & 0x3F));
    else s += char(0xE0 | c >> 12), s += char(0x80 | (c >> 6 & 0x3F)), s += char(0x80 | (c & 0x3F));
    return s;
}

class WebBackend final : public screen::ScreenBackend {
public:
    explicit WebBackend(const Settings& s) : settings_(s), start_(plat_web_play_time()) {
        if (plat_web_touch_screen()) page_ = std::make_unique<web::PageDesktop>(desktop);
    }

    Desktop& GetDesktop() override { return page_ ? static_cast<Desktop&>(*page_) : desktop; }

    Size DisplaySize() override { return {settings_.displayWidth, settings_.displayHeight}; }
    const char* SystemName() override { return "WebAssembly"; }

    // ---------------------------------------------------------------- clock

    // The program's time stands still while the page is hidden (clock.js).
    std::uint64_t Now() override { return std::uint64_t(plat_web_play_time() - start_); }

    std::uint32_t ReadTick() override {
        const double now = plat_web_now();
        lastTick_ = now;
        if (spin_ < MaxSpin) ++spin_;
        // A program spinning on the clock still lets the page live.
        if (now - lastYield_ >= SpinYield) Yield(0);
        return settings_.tick0 + Now();
    }

    void Sleep(std::uint32_t ms) override {
        Present();
        TellTextEntry();
        sleeping_ = true;
        TellPlaying();
        emscripten_sleep(ms);
        sleeping_ = false;
        lastYield_ = plat_web_now();
    }

    // ---------------------------------------------------------------- input

    void Pump(bool idle) override {
        lastPump_ = plat_web_now();
        spin_ = 0;
        TakeEvents();
        if (!idle) return;
        BlinkCaret();
        Yield(core::MayTakeEvents() ? std::max(1, UntilDue(IdleWait, false)) : 1);
        TakeEvents();
    }

    bool Wait() override {
        for (;;) {
            TakeEvents();
            if (MessageWaiting() || !core::MayTakeEvents()) return true;
            BlinkCaret();
            Yield(std::max(1, UntilDue(Caret().window ? int(screen::BlinkTime / 4) : 1000, false)));
        }
    }

    bool NextEvent(ui::Event& out, bool wait) override {
        for (;;) {
            PageEvent e;
            while (plat_web_next_event(&e))
                if (Translate(e, out)) return true;
            if (!wait) return false;
            Yield(1000);
        }
    }

    unsigned HeldButtons() override { return held_; }

    // ---------------------------------------------------------------- windows

    void WindowCreated(Window* w) override {
        if (main_) return;  // one canvas: the first window
        main_ = w;
        WindowChanged(w);
    }
    void WindowChanged(Window* w) override {
        if (w != main_) return;
        plat_web_set_title(ViewOf(w).title.c_str());
        Layout();
    }
    void WindowDestroyed(Window* w) override {
        if (w != main_) return;
        main_ = nullptr;
    }
    void SurfaceChanged(Window* w, const Rect& r) override {
        if (w == main_) MarkClient(r);
    }
    void CursorChanged(CursorShape shape) override { plat_web_set_cursor(int(shape)); }

    void ShowFrame(Window* w, const Bitmap* image) override {
        if (w != main_) return;
        tracking_ = image;
        MarkAll();
        Present();
    }

    void ShowFrameChange(Window* w, const Bitmap& image, const Rect& changed) override {
        if (w != main_) return;
        if (tracking_ != &image) MarkAll();
        tracking_ = &image;
        Mark(changed);
        Present();
    }

    // ---------------------------------------------------------------- panels

    int OpenPanel(Window*, const char* caption, Size size, bool) override {
        Panel& p = panels_.Open();
        p.caption = caption ? caption : "";
        p.size = size;
        plat_web_panels(!panels_.Empty());
        PlacePanels();
        return p.id;
    }
    void ShowPanel(int id, const Bitmap& pixels) override {
        if (Panel* p = panels_.Find(id)) {
            p->pixels = pixels;
            if (pixels.width != p->size.cx || pixels.height != p->size.cy) {
                Mark(p->outer);
                p->size = {pixels.width, pixels.height};
                PlacePanels();
            }
            Mark(p->outer);
            Present();
        }
    }
    void ClosePanel(int id) override {
        std::unique_ptr<Panel> p = panels_.Close(id);
        if (!p) return;
        plat_web_panels(!panels_.Empty());
        Mark(p->outer);
        Present();
    }

    // The browser's own picker opens a file (copied in under /tmp/opened);
    // a file saved goes out as a download once the program closes it.
    // A name buffer too small for any path gets the drawn dialog.
    bool SystemFileDialog(Window*, bool save, plat::FileDialog& d, Answer* answer) override {
        if (!d.file || d.fileCapacity < 2) return false;
        *answer = Answer::Cancel;
        if (!save) {
            Present();
            int n = plat_web_pick_file(d.file, int(d.fileCapacity));
            lastYield_ = plat_web_now();
            if (n > 0) *answer = Answer::Ok;
            return true;
        }
        std::string name = d.file;
        auto slash = name.find_last_of('/');
        if (slash != std::string::npos) name.erase(0, slash + 1);
        if (name.empty()) name = "untitled";
        std::string path = "/tmp/downloads/" + WithDefaultExtension(name, d.defaultExtension);
        if (path.size() + 1 > d.fileCapacity) return true;
        std::memcpy(d.file, path.c_str(), path.size() + 1);
        plat_web_download_on_close(d.file);
        *answer = Answer::Ok;
        return true;
    }

    // ---------------------------------------------------------------- sound

    void PlayWave(const WaveData* wave) override {
        if (!wave || (wave->bits != 8 && wave->bits != 16) || wave->channels < 1 || wave->channels > 2 ||
            wave->rate <= 0) {
            plat_web_stop_sound();
            return;
        }
        plat_web_play(wave->samples, int(wave->size), wave->rate, wave->channels, wave->bits);
        if (page_) Buzz(wave->samples);
    }

    void Shutdown() override {
        Present();
        plat_web_stop_sound();
    }

private:
    struct Panel {
        int id = 0;
        std::string caption;
        Size size;
        Bitmap pixels;
        Rect outer, inner;  // canvas pixels: with the caption strip, the panel's own
        ui::Painter strip;
    };

    // Lets the browser run (present the canvas, deliver events) for up to
    // `ms`; an event ends the wait early.
    void Yield(int ms) {
        Present();
        TellTextEntry();
        TellPlaying();
        plat_web_wait(ms);
        lastYield_ = plat_web_now();
    }

    // Whether the program runs now: it reads the clock between looks at
    // its queue, sleeps not, spins on the clock not, waits for no typed keys,
    // and no box, dialog or menu is open.
    bool Playing() const {
        const double now = plat_web_now();
        return !sleeping_ && spin_ < MaxSpin && now - lastTick_ < PlayingGap && now - lastPump_ < PlayingGap &&
               Pausable();
    }
    // What must still hold when the page's word that the program ran comes
    // back (its timing is the page's to judge: a busy browser may resume the
    // program late).
    bool Pausable() const {
        return main_ && !TextInputWanted() && ModalDepth() == 0 && panels_.Empty() && !(page_ && page_->Open());
    }
    // The page learns it as it changes, for a page that comes back from
    // hidden (the program's own look at its queue may come long after).
    void TellPlaying() {
        if (!page_) return;
        bool playing = Playing();
        if (playing == toldPlaying_) return;
        toldPlaying_ = playing;
        plat_web_playing(playing);
    }

    // The layout's cue for the wave whose samples play, if any.
    void Buzz(const unsigned char* samples) {
        const ScreenLayout& layout = ProgramScreenLayout();
        for (const ScreenLayout::Buzz& b : layout.buzzes) {
            std::size_t size = 0;
            const unsigned char* data = FindResource(MainInstance(), ResourceType::Wave, b.wave, &size);
            WaveData w;
            if (data && ParseWave(data, size, w) && w.samples == samples) {
                plat_web_buzz(b.ms);
                return;
            }
        }
    }

    // The page learns whether the program waits for typed keys only when it
    // yields: between two keys of a line the wait ends and begins again
    // without the program yielding.
    void TellTextEntry() {
        bool typing = TextInputWanted() && main_;
        if (typing == toldTyping_) return;
        toldTyping_ = typing;
        plat_web_text_entry(typing);
    }

    double Clock() override { return plat_web_now(); }
    bool Shows(Window* w) override { return main_ && w == main_; }
    void MarkClient(Window* w, const Rect& r) override {
        if (w == main_) MarkClient(r);
    }

    // ---------------------------------------------------------------- canvas

    // The canvas's bar: none with the page's desktop (its menu opens from a
    // button of the page).
    int Bar() const { return page_ || !main_ ? 0 : desktop.BarHeight(main_); }
    // The client rectangle r as canvas pixels.
    Rect OnCanvas(const Rect& r) const { return r.Scaled(Scale()).Offset(0, Bar()); }

    void Layout() {
        if (!main_) return;
        const Size client = ViewOf(main_).size;
        Size one = page_ ? client : desktop.FrameOwnSize(main_);
        double room[4];
        plat_web_room(room);
        const FitRoom fitRoom{room[0], room[1], room[2], room[3] != 0};
        const PictureFit fit = FitPicture(one, fitRoom);
        const ScreenLayout& layout = ProgramScreenLayout();
        regions_ = RegionFit();
        if (page_ && layout.present && WantsRegions(fit, fitRoom)) regions_ = FitRegions(client, layout, fitRoom);
        const int before = Scale();
        desktop.SetScale(regions_.used ? regions_.factor : fit.factor);
        const int k = Scale();
        if (page_) {
            width_ = std::max(client.cx, 1) * k;
            height_ = std::max(client.cy, 1) * k;
        } else {
            Size d = desktop.FrameSize(main_);
            width_ = d.cx;
            height_ = d.cy;
        }
        rgba_.assign(std::size_t(width_) * std::size_t(height_), 0xFF000000u);

        // What the page is told (library.js, plat_web_place): [0] 1 with the
        // regions; [1..4] the canvas's box in CSS pixels and [5..8] the part
        // of it shown, in canvas pixels (width 0: all); [9..12] the box while
        // the whole client area shows; [13], [14] smoothed in each; [15]
        // upright; [16] a key control's side; [17..40] the six controls
        // (width 0: none); [41] the asides, then for each its canvas
        // rectangle and where it shows.
        std::vector<double> place(42, 0.0);
        auto put = [&place](std::size_t at, double x, double y, double w, double h) {
            place[at] = x, place[at + 1] = y, place[at + 2] = w, place[at + 3] = h;
        };
        const FitRect* controls = fit.controls;
        if (regions_.used) {
            const RegionView& m = regions_.main;
            const double css = m.scale / room[2] / k;  // CSS pixels a canvas pixel
            place[0] = 1;
            put(1, m.shown.x - m.source.left * k * css, m.shown.y - m.source.top * k * css, width_ * css,
                height_ * css);
            const Rect src = OnCanvas(m.source);
            put(5, src.left, src.top, src.Width(), src.Height());
            const FitRect& w = regions_.whole.shown;
            put(9, w.x, w.y, w.width, w.height);
            place[13] = 0;
            place[14] = regions_.wholeSmooth;
            place[15] = regions_.portrait;
            place[16] = regions_.button;
            controls = regions_.controls;
            place[41] = double(regions_.asides.size());
            for (const RegionView& a : regions_.asides) {
                const Rect r = OnCanvas(a.source);
                for (double v : {double(r.left), double(r.top), double(r.Width()), double(r.Height()), a.shown.x,
                                 a.shown.y, a.shown.width, a.shown.height})
                    place.push_back(v);
            }
        } else {
            const FitRect& p = fit.picture;
            put(1, p.x, p.y, p.width, p.height);
            put(9, p.x, p.y, p.width, p.height);
            place[13] = place[14] = fit.smooth;
            place[15] = fit.portrait;
            place[16] = fit.button;
        }
        if (fitRoom.controls)
            for (int i = 0; i < ControlCount; ++i) {
                if (i == ControlMenu && (!page_ || !ViewOf(main_).hasMenu)) continue;
                put(17 + std::size_t(i) * 4, controls[i].x, controls[i].y, controls[i].width, controls[i].height);
            }
        plat_web_place(width_, height_, place.data(), int(place.size()));
        shownWhole_ = -1;
        PlacePanels();
        MarkAll();
        // Open boxes and dialogs come back through ShowPanel at the new
        // scale's size, and are placed again there.
        if (Scale() != before) desktop.RescalePanels();
    }

    // With the regions: the whole client area while the layout's watched
    // pixel is not its colour (a title over everything), the regions else.
    void ShowMode() {
        if (!regions_.used) return;
        const ScreenLayout& layout = ProgramScreenLayout();
        const Bitmap& s = ViewOf(main_).surface;
        int whole = 0;
        if (layout.watched) {
            const Point p = layout.watch;
            whole = p.x < 0 || p.y < 0 || p.x >= s.width || p.y >= s.height ||
                    s.px[std::size_t(p.y) * std::size_t(s.width) + std::size_t(p.x)] != layout.colour;
        }
        if (whole == shownWhole_) return;
        shownWhole_ = whole;
        plat_web_show_whole(whole);
    }

    void PlacePanels() {
        int top = 0;
        for (auto& p : panels_) {
            int strip = CaptionHeight * Scale();
            int w = p->size.cx, h = p->size.cy + strip;
            int x = std::max(0, (width_ - w) / 2), y = std::max(0, (height_ - h) / 2) + top;
            p->outer = {x, y, x + w, y + h};
            p->inner = {x, y + strip, x + w, y + h};
            p->strip.Resize(std::max(1, w / Scale()), CaptionHeight, Scale());
            p->strip.Fill({0, 0, p->strip.Width(), CaptionHeight}, ui::colour::Select);
            p->strip.Text(4, (CaptionHeight - p->strip.TextHeight()) / 2, p->caption, ui::colour::SelectText,
                          ui::UiFont(Scale(), true));
            top += 8 * Scale();  // a box over a dialog sits a little lower
            Mark(p->outer);
        }
    }

    void Mark(const Rect& r) {
        dirty_ = dirty_.Union(r.Intersect({0, 0, width_, height_}));
    }
    void MarkAll() { Mark({0, 0, width_, height_}); }
    void MarkClient(const Rect& r) {
        if (main_) Mark(OnCanvas(r));
    }

    // Puts what changed on the canvas: the bar, the client area (or the
    // menu's tracking image), the caret, then the panels over them.
    void Present() {
        if (!main_ || dirty_.Empty() || rgba_.empty()) return;
        ShowMode();
        Rect d = dirty_;
        dirty_ = {};
        const int k = Scale(), bar = Bar();
        if (tracking_) {
            CopyDevice(*tracking_, d, 0, 0);
        } else {
            if (bar && d.top < bar) CopyDevice(desktop.Bar(main_), {d.left, d.top, d.right, std::min(d.bottom, bar)}, 0, 0);
            const Bitmap& s = ViewOf(main_).surface;
            if (s.width * k == width_ && s.height * k + bar == height_ && d.bottom > bar) {
                Rect c{d.left / k, (std::max(d.top, bar) - bar) / k, (d.right + k - 1) / k,
                       (d.bottom - bar + k - 1) / k};
                Rect shown = OnCanvas(c);
                Enlarge(s, c, k, rgba_.data(), width_ * 4, width_, height_, shown.left, shown.top);
                if (Caret().window && Caret().on) ForEach(OnCanvas(Caret().rect.Intersect(c)), [](std::uint32_t& p) { p ^= 0xFFFFFFu; });
                ForEach(shown, [](std::uint32_t& p) { p = Rgba(p); });
                d = d.Union(shown);
            }
        }
        for (auto& p : panels_) {
            if (!d.Meets(p->outer)) continue;
            if (p->strip.Pixels()) CopyDevice(*p->strip.Pixels(), p->outer, p->outer.left, p->outer.top);
            CopyDevice(p->pixels, p->inner, p->inner.left, p->inner.top);
            d = d.Union(p->outer);
        }
        d = d.Intersect({0, 0, width_, height_});
        plat_web_present(rgba_.data(), d.left, d.top, d.right - d.left, d.bottom - d.top);
    }

    // Calls f on each canvas pixel of r.
    template <class F> void ForEach(const Rect& r, F f) {
        for (int y = r.top; y < r.bottom; ++y)
            for (std::uint32_t *p = Row(y) + r.left, *end = Row(y) + r.right; p < end; ++p) f(*p);
    }

    std::uint32_t* Row(int y) { return rgba_.data() + std::size_t(y) * std::size_t(width_); }

    // The canvas rectangle `to` from device pixels `src` whose top-left sits
    // at canvas (ox, oy).
    void CopyDevice(const Bitmap& src, Rect to, int ox, int oy) {
        to = to.Intersect({ox, oy, ox + src.width, oy + src.height}).Intersect({0, 0, width_, height_});
        for (int y = to.top; y < to.bottom; ++y) {
            const std::uint32_t* s = src.px.data() + std::size_t(y - oy) * std::size_t(src.width);
            std::uint32_t* row = Row(y);
            for (int x = to.left; x < to.right; ++x) row[x] = Rgba(s[x - ox]);
        }
    }

    // ---------------------------------------------------------------- events

    // A DOM event as ui/ takes it, addressed to the topmost panel (keys, and
    // the mouse over it) or else to the frame. False when it is for nobody.
    bool Translate(const PageEvent& e, ui::Event& out) {
        out = ui::Event{};
        out.time = Now();
        if (e.kind == Resize) {
            Layout();
            out.kind = ui::Event::Expose;
            out.window = main_;
            return main_ != nullptr;
        }
        if (e.kind == Blur) {
            held_ = 0;
            out.kind = ui::Event::FocusLost;
            out.window = main_;
            return main_ != nullptr;
        }
        if (e.kind >= ScreenKey) return false;  // TakeEvents carries these out
        out.mods = unsigned(e.mods);
        Panel* top = panels_.Top();
        switch (e.kind) {
        case KeyDown:
        case KeyUp:
            out.kind = e.kind == KeyDown ? ui::Event::KeyDown : ui::Event::KeyUp;
            out.vk = e.code;
            out.ch = e.ch > 0 && e.ch < 128 ? e.ch : 0;
            out.repeat = e.detail != 0;
            break;
        case Text:
            if (!top || e.ch <= 0) return false;
            out.kind = ui::Event::Text;
            out.text = Utf8(unsigned(e.ch));
            break;
        case ButtonDown:
        case ButtonUp:
        case Motion:
            out.kind = e.kind == ButtonDown ? ui::Event::ButtonDown
                       : e.kind == ButtonUp ? ui::Event::ButtonUp : ui::Event::Motion;
            out.button = e.detail;
            out.x = e.x;
            out.y = e.y;
            held_ = unsigned(e.held);
            out.held = held_;
            break;
        default: return false;
        }
        bool mouse = out.kind == ui::Event::ButtonDown || out.kind == ui::Event::ButtonUp ||
                     out.kind == ui::Event::Motion;
        if (top && (!mouse || top->inner.Contains(Point{out.x, out.y}))) {
            out.panel = top->id;
            out.x -= top->inner.left;
            out.y -= top->inner.top;
            return true;
        }
        out.window = main_;
        // The frame counts from the top of its bar, which the canvas does
        // not show with the page's desktop.
        if (mouse && page_ && main_) out.y += desktop.BarHeight(main_);
        return main_ != nullptr && out.kind != ui::Event::Text;
    }

    void TakeEvents() {
        PageEvent e;
        while (core::MayTakeEvents() && plat_web_next_event(&e)) {
            if (e.kind == KeyDown || e.kind == KeyUp) SyncLockKeys((e.mods & 16) != 0);
            if (e.kind >= ScreenKey) {
                TakeDeviceEvent(e);
                continue;
            }
            ui::Event ev;
            if (Translate(e, ev)) core::Deliver(ev);
        }
    }

    // An on-screen button, a controller or the page's text field, as keys.
    void TakeDeviceEvent(const PageEvent& e) {
        switch (e.kind) {
        case ScreenKey:
            if (e.detail) {
                if (e.mods) ScreenKeyTap(e.ch);
            } else if (e.mods) {
                ScreenKeyDown(e.code, e.ch);
            } else {
                ScreenKeyUp(e.code);
            }
            break;
        case Answered:
            if (page_) page_->Answered(e.ch);
            break;
        case MenuAsked:
            if (page_) page_->AskMenu(main_);
            break;
        case Returned:
            if (page_ && ProgramScreenLayout().pauseKey && Pausable()) ScreenKeyTap(ProgramScreenLayout().pauseKey);
            break;
        case PadKey:
            if (e.ch < 0 || e.ch >= PadButtonCount) break;
            if (e.mods) PadButtonDown(e.code, PadButton(e.ch));
            else PadButtonUp(e.code, PadButton(e.ch));
            break;
        case PadAxes: PadStick(e.code, e.ch, e.mods); break;
        case PadGone: PadRemoved(e.code); break;
        case Typed: {
            int code = 0;
            bool shift = false;
            if (e.ch == '\b') code = vk::Back;
            else if (e.ch == '\r') code = vk::Return;
            else if (e.ch <= 0 || e.ch >= 128 || !TypedKey(char(e.ch), code, shift)) break;
            if (shift) Key(vk::Shift, true, true, 0);
            Key(code, true, shift, code == vk::Back || code == vk::Return ? 0 : e.ch);
            Key(code, false, shift, 0);
            if (shift) Key(vk::Shift, false, false, 0);
            break;
        }
        default: break;
        }
    }

    // A key of the keyboard pressed or released (Shift held when `shift`),
    // and the character it types (0: none), as library.js queues the
    // keyboard's own.
    void Key(int key, bool down, bool shift, int ch) {
        const int mods = shift ? int(ui::ModShift) : 0;
        PageEvent keyEvent{down ? KeyDown : KeyUp, key, ch >= 'A' && ch <= 'Z' ? ch + 32 : ch, mods};
        ui::Event ev;
        if (Translate(keyEvent, ev)) core::Deliver(ev);
        if (ch && Translate(PageEvent{Text, 0, ch, mods}, ev)) core::Deliver(ev);
    }

    Settings settings_;
    double start_;
    double lastYield_ = 0;
    Window* main_ = nullptr;
    int width_ = 0, height_ = 0;               // the canvas, in its pixels
    std::vector<std::uint32_t> rgba_;          // the canvas's pixels, bytes R, G, B, A
    Rect dirty_{};                             // canvas pixels not yet presented
    const Bitmap* tracking_ = nullptr;         // the menu's image while it is tracked
    screen::PanelStack<Panel> panels_;
    unsigned held_ = 0;
    bool toldTyping_ = false;  // the page was told the program waits for typed keys
    std::unique_ptr<web::PageDesktop> page_;  // on a touch screen
    RegionFit regions_;        // the regions shown, when used
    int shownWhole_ = -1;      // the page was told: 1 the whole client area, 0 the regions
    // What tells whether the program runs (Playing).
    double lastTick_ = -1e9, lastPump_ = -1e9;
    int spin_ = 0;             // clock reads since the last look at the queue
    bool sleeping_ = false;
    bool toldPlaying_ = false;
};

}  // namespace

std::unique_ptr<Backend> MakeWebBackend(const Settings& s, std::string*) {
    return std::make_unique<WebBackend>(s);
}

}  // namespace plat
