// Tests of the desktop's widgets (platform/ui) on a screen in memory: the
// menu bar with an open popup and submenu, the message box and the dialogs
// at scales 1, 2 and 3 (each drawn sharp at its size, not enlarged; the
// client area enlarged pixel by pixel), boxes and dialogs taking a new
// scale while they are open, the bar, its tracking and its clicks sharing
// the frame's scale up to the layer's cap, a frame's input in device pixels
// reaching the program in its own, and the keys and clicks of a dialog
// reaching the controls they are for. The images are written as PPM
// files into the test's working folder (ui_*.ppm) for a person to look at.
#include <gtest/gtest.h>

#include "headless_env.h"
#include "ui_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using namespace plat;
using testsupport::HeadlessEnv;
using testsupport::ScreenBackend;

namespace {

const char kMenuText[] = R"(POPUP "&File"
    MENUITEM "&Hello" 101
    POPUP "&More"
        MENUITEM "&Deep" 102
        MENUITEM "D&eeper" 105
    END
    SEPARATOR
    MENUITEM "&Box" 103
END
POPUP "&Dialogs"
    MENUITEM "&Colour..." 201
END
)";
const ResourceEntry kEntries[] = {
    {ResourceType::Menu, 7, reinterpret_cast<const unsigned char*>(kMenuText), sizeof kMenuText - 1}};
const ResourceTable kResources{kEntries, 1};

std::intptr_t Proc(Window* w, std::uint32_t msg, std::uintptr_t wp, std::intptr_t lp) {
    return DefWindowProc(w, msg, wp, lp);
}

// A shown window with the menu above, its 400 x 300 client area white.
Window* MenuWindow() {
    WindowClass wc;
    wc.proc = Proc;
    wc.instance = MainInstance();
    wc.background = GetStockBrush(StockBrush::White);
    wc.menuResource = 7;
    wc.name = "UiTest";
    RegisterClass(wc);
    Window* w = CreateWindow("UiTest", "Ui", StyleSysMenu, 0, 0, 406, 352, nullptr, nullptr, MainInstance());
    ShowWindow(w, ShowNormal);
    UpdateWindow(w);
    return w;
}

ui::Event Mouse(ui::Event::Kind kind, int x, int y, Window* w = nullptr) {
    ui::Event e;
    e.kind = kind;
    e.window = w;
    e.x = x, e.y = y;
    return e;
}
ui::Event Key(ui::Event::Kind kind, int vk, unsigned mods = 0, Window* w = nullptr) {
    ui::Event e;
    e.kind = kind;
    e.window = w;
    e.vk = vk;
    e.mods = mods;
    return e;
}

std::uint32_t At(const Bitmap& b, int x, int y) { return b.px[std::size_t(y) * std::size_t(b.width) + std::size_t(x)]; }

// The s x s blocks (aligned to the origin) of a rectangle of device pixels
// that are not of one colour. An image only enlarged has none.
int MixedBlocks(const Bitmap& b, Rect r, int s) {
    int mixed = 0;
    for (int y = r.top; y + s <= r.bottom; y += s)
        for (int x = r.left; x + s <= r.right; x += s) {
            bool one = true;
            for (int dy = 0; dy < s && one; ++dy)
                for (int dx = 0; dx < s && one; ++dx) one = At(b, x + dx, y + dy) == At(b, x, y);
            mixed += !one;
        }
    return mixed;
}

// The height of the dark pixels (text, smoothed) in a rectangle of device pixels.
int InkHeight(const Bitmap& b, Rect r) {
    int top = r.bottom, bottom = r.top;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            std::uint32_t p = At(b, x, y);
            if ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF) < 3 * 96)
                top = std::min(top, y), bottom = std::max(bottom, y + 1);
        }
    return std::max(0, bottom - top);
}

struct MenuShot {
    Bitmap image;
    int command = -1;
    int shown = 0;
    Bitmap before;  // the image shown before the last
    Rect change;    // where the last differs from it, as reported
};

// Opens File with the keyboard's menu-bar message, moves to More and into
// its submenu, and lets the tracking run out of events.
MenuShot OpenMenu(int s) {
    HeadlessEnv env("", kResources);
    ScreenBackend* screen = ScreenBackend::Install(s, kResources);
    Window* w = MenuWindow();
    screen->menuEvents = {Mouse(ui::Event::Motion, 30 * s, 50 * s, w),
                          Mouse(ui::Event::Motion, 110 * s, 50 * s, w)};
    MenuShot shot;
    shot.command = int(SendMessage(w, MsgMenuBar, 1, 0));
    shot.image = screen->lastFrame;
    shot.shown = screen->framesShown;
    shot.before = screen->frameBefore;
    shot.change = screen->lastChange;
    EXPECT_EQ(screen->framesRestored, 1) << "the window's own pixels are shown again after tracking";
    testsupport::WritePpm("ui_menu_scale" + std::to_string(s) + ".ppm", shot.image);
    return shot;
}

TEST(UiMenu, EachScaleDrawsTheBarAndPopupsSharpOverTheEnlargedClientArea) {
    MenuShot one = OpenMenu(1);
    for (int s : {1, 2, 3}) {
        SCOPED_TRACE("scale " + std::to_string(s));
        MenuShot shot = s == 1 ? one : OpenMenu(s);
        const Bitmap& b = shot.image;
        ASSERT_EQ(b.width, 400 * s);
        ASSERT_EQ(b.height, 320 * s);
        // More is lit in the popup, Deep in the submenu.
        EXPECT_EQ(At(b, 8 * s, 50 * s), 0x000080u);
        EXPECT_EQ(At(b, 90 * s, 50 * s), 0x000080u);
        // The popup's raised edge: a light grey then a white line, each s pixels wide.
        for (int k = 0; k < s; ++k) {
            EXPECT_EQ(At(b, 1 * s + k, 80 * s), 0xDFDFDFu);
            EXPECT_EQ(At(b, 2 * s + k, 80 * s), 0xFFFFFFu);
        }
        EXPECT_EQ(At(b, 3 * s, 80 * s), 0xC0C0C0u);
        // The last image (More lit, its submenu open; the two moves come in
        // one batch) differs from the first (Hello lit) only inside the
        // rectangle reported with it.
        ASSERT_EQ(shot.shown, 2);
        ASSERT_EQ(shot.before.px.size(), b.px.size());
        int outside = 0, inside = 0;
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x) {
                bool in = x >= shot.change.left && x < shot.change.right && y >= shot.change.top &&
                          y < shot.change.bottom;
                bool differs = At(b, x, y) != At(shot.before, x, y);
                (in ? inside : outside) += differs;
            }
        EXPECT_EQ(outside, 0);
        EXPECT_GT(inside, 0);
        EXPECT_LT(shot.change.bottom, b.height / 2) << "the client area below the popups is not reported";
        // The client area below the popups: the window's white pixels.
        EXPECT_EQ(MixedBlocks(b, {0, 200 * s, b.width, b.height}, s), 0);
        EXPECT_EQ(At(b, 200 * s, 250 * s), 0xFFFFFFu);
        if (s > 1) {
            // Text set at the scaled size has detail finer than s pixels, and
            // is about s times as tall as at scale 1.
            EXPECT_GT(MixedBlocks(b, {0, 0, b.width, 20 * s}, s), 10);
            int h1 = InkHeight(one.image, {60, 2, 200, 18});
            int hs = InkHeight(b, {60 * s, 2 * s, 200 * s, 18 * s});
            EXPECT_GE(hs, s * h1 - s);
            EXPECT_LE(hs, s * h1 + s);
        }
    }
}

struct PanelRun {
    const char* name;
    void (*open)(Window*);
    const char* caption;
};

void OpenBox(Window* w) { MessageBox(w, "Hello from the test.\nTwo lines.", "Box", BoxIcon::Information); }
void OpenColour(Window* w) {
    Colour c = 0x563412, custom[16] = {};
    ChooseColourDialog(w, c, custom);
}
void OpenFont(Window* w) {
    LogFont lf;
    lf.height = -16;
    std::strcpy(lf.faceName, "Arial");
    ChooseFontDialog(w, lf);
}
// An open or save dialog of w's that puts the name chosen into `file`.
template <std::size_t N>
FileDialog FileInto(Window* w, char (&file)[N]) {
    FileDialog d;
    d.owner = w;
    d.file = file;
    d.fileCapacity = N;
    return d;
}
void OpenSave(Window* w) {
    char file[260] = "";
    FileDialog d = FileInto(w, file);
    GetSaveFileName(d);
}

const PanelRun kPanels[] = {
    {"box", OpenBox, "Box"},
    {"colour", OpenColour, "Colour"},
    {"font", OpenFont, "Font"},
    {"save", OpenSave, "Save As"},
};

// The panel a box or dialog showed at scale s, closed with Escape.
ScreenBackend::PanelShot ShowPanel(const PanelRun& run, int s) {
    HeadlessEnv env("", kResources);
    ScreenBackend* screen = ScreenBackend::Install(s, kResources);
    Window* w = MenuWindow();
    screen->panelEvents = {Key(ui::Event::KeyDown, vk::Escape)};
    run.open(w);
    EXPECT_EQ(screen->panels.size(), 1u);
    if (screen->panels.empty()) return {};
    EXPECT_FALSE(screen->panels[0].open) << "closed when the dialog ended";
    EXPECT_TRUE(screen->panelEvents.empty());
    testsupport::WritePpm(std::string("ui_") + run.name + "_scale" + std::to_string(s) + ".ppm",
                          screen->panels[0].pixels);
    return screen->panels[0];
}

TEST(UiPanels, BoxesAndDialogsGrowWithTheScaleAndKeepTheirTextSharp) {
    for (const PanelRun& run : kPanels) {
        SCOPED_TRACE(run.name);
        ScreenBackend::PanelShot one = ShowPanel(run, 1);
        EXPECT_EQ(one.caption, run.caption);
        for (int s : {2, 3}) {
            SCOPED_TRACE("scale " + std::to_string(s));
            ScreenBackend::PanelShot p = ShowPanel(run, s);
            EXPECT_EQ(p.pixels.width, p.size.cx);
            EXPECT_EQ(p.pixels.height, p.size.cy);
            // The layout is the scale-1 one; text measured at the larger size
            // may make a box a pixel or two wider.
            EXPECT_GE(p.size.cx, s * one.size.cx);
            EXPECT_LE(p.size.cx, s * one.size.cx + 4 * s);
            EXPECT_EQ(p.size.cy % s, 0);
            EXPECT_GT(MixedBlocks(p.pixels, {0, 0, p.pixels.width, p.pixels.height}, s), 50);
            // The face colour at the top-left corner, as at scale 1.
            EXPECT_EQ(At(p.pixels, 0, 0), At(one.pixels, 0, 0));
        }
    }
}

// A box or dialog open while the screen's scale changes is drawn again at
// the new scale, sharp, at its size times that scale, and takes its clicks
// there: a click on the box's OK as it is drawn now closes it; the dialogs
// are closed with Escape.
TEST(UiPanels, OpenPanelsTakeANewScale) {
    const int s = 3;
    for (const PanelRun& run : kPanels) {
        SCOPED_TRACE(run.name);
        const ScreenBackend::PanelShot one = ShowPanel(run, 1);
        HeadlessEnv env("", kResources);
        ScreenBackend* screen = ScreenBackend::Install(1, kResources);
        Window* w = MenuWindow();
        screen->rescaleTo = s;
        // OK: in the middle, 23 pixels high, 12 above the box's bottom edge.
        const int x = s * one.size.cx / 2, y = s * (one.size.cy - 12 - 11);
        if (run.open == OpenBox)
            screen->panelEvents = {Mouse(ui::Event::ButtonDown, x, y), Mouse(ui::Event::ButtonUp, x, y)};
        else
            screen->panelEvents = {Key(ui::Event::KeyDown, vk::Escape)};
        run.open(w);
        ASSERT_EQ(screen->panels.size(), 1u);
        EXPECT_FALSE(screen->panels[0].open);
        EXPECT_TRUE(screen->panelEvents.empty());
        const Bitmap& p = screen->panels[0].pixels;
        EXPECT_EQ(p.width, s * one.size.cx);
        EXPECT_EQ(p.height, s * one.size.cy);
        EXPECT_GT(MixedBlocks(p, {0, 0, p.width, p.height}, s), 50);
    }
}

// The columns of a bitmap's rows y0..y1 that hold dark pixels (text).
std::vector<bool> InkColumns(const Bitmap& b, int y0, int y1) {
    std::vector<bool> ink(std::size_t(b.width), false);
    for (int x = 0; x < b.width; ++x) ink[std::size_t(x)] = InkHeight(b, {x, y0, x + 1, y1}) > 0;
    return ink;
}

TEST(UiFrame, BarMenusAndClicksShareTheScaleUpToTheCap) {
    for (int s : {9, MaxScale}) {
        SCOPED_TRACE("scale " + std::to_string(s));
        HeadlessEnv env("", kResources);
        ScreenBackend* screen = ScreenBackend::Install(s, kResources);
        Window* w = MenuWindow();
        ui::Frame* f = screen->Frame(w);
        ASSERT_NE(f, nullptr);
        // The bar spans the frame, at its scale: no strip of it is left undrawn.
        const Bitmap& bar = f->Bar();
        ASSERT_EQ(bar.width, f->DeviceSize().cx);
        ASSERT_EQ(bar.height, f->BarHeight());
        EXPECT_EQ(At(bar, bar.width - 1, bar.height / 2), ui::colour::Face);
        // The titles' text: File, then Dialogs after the widest gap.
        std::vector<bool> ink = InkColumns(bar, 0, bar.height);
        int first = int(std::find(ink.begin(), ink.end(), true) - ink.begin());
        int gapEnd = first, widest = 0;
        for (int x = first, run = 0; x < bar.width; ++x) {
            if (ink[std::size_t(x)]) {
                if (run > widest) widest = run, gapEnd = x;
                run = 0;
            } else {
                ++run;
            }
        }
        ASSERT_GT(gapEnd, first);
        // The text is set at the scale: about s times as tall as at scale 1 (11 px).
        EXPECT_GE(InkHeight(bar, {0, 0, bar.width, bar.height}), 8 * s);
        // A click just inside Dialogs as drawn opens Dialogs.
        Msg m;
        while (PeekMessage(m, true)) {
        }
        EXPECT_TRUE(f->Input(Mouse(ui::Event::ButtonDown, gapEnd + 2 * s, bar.height / 2, w)));
        ASSERT_TRUE(PeekMessage(m, false));
        EXPECT_EQ(m.message, MsgMenuBar);
        EXPECT_EQ(m.wparam, 2u);
        // Its tracking shows the frame at the same scale, Dialogs lit where it is drawn.
        SendMessage(w, MsgMenuBar, 2, 0);
        ASSERT_EQ(screen->lastFrame.width, f->DeviceSize().cx);
        ASSERT_EQ(screen->lastFrame.height, f->DeviceSize().cy);
        EXPECT_EQ(At(screen->lastFrame, gapEnd - 3 * s, bar.height / 2), ui::colour::Select);
    }
}

TEST(UiFrame, DevicePixelsReachTheProgramInItsOwn) {
    HeadlessEnv env("", kResources);
    ScreenBackend* screen = ScreenBackend::Install(2, kResources);
    Window* w = MenuWindow();
    ui::Frame* f = screen->Frame(w);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->BarHeight(), 40);
    EXPECT_EQ(f->DeviceSize().cx, 800);
    EXPECT_EQ(f->DeviceSize().cy, 640);
    Msg m;
    while (PeekMessage(m, true)) {
    }
    // A click in the client area, and one on the Dialogs title of the bar.
    ui::Event down = Mouse(ui::Event::ButtonDown, 101, 40 + 61, w);
    down.held = 1;
    EXPECT_FALSE(f->Input(down));
    EXPECT_TRUE(f->Input(Mouse(ui::Event::ButtonDown, 2 * 50, 2 * 10, w)));
    ASSERT_TRUE(PeekMessage(m, true));
    EXPECT_EQ(m.message, MsgLButtonDown);
    EXPECT_EQ(LowWord(std::uintptr_t(m.lparam)), 50);
    EXPECT_EQ(HighWord(std::uintptr_t(m.lparam)), 30);
    EXPECT_EQ(m.wparam, ButtonLeftFlag);
    ASSERT_TRUE(PeekMessage(m, true));
    EXPECT_EQ(m.message, MsgMenuBar);
    EXPECT_EQ(m.wparam, 2u);
    // Alt pressed and released alone opens the bar; with a mnemonic, its
    // title. Alt that opens the menu is the menu's: the program gets no key
    // of it (a program that waits for a key after any key-down would wait on
    // through the menu's command). Alt with another key is a key.
    EXPECT_FALSE(f->Input(Key(ui::Event::KeyDown, vk::Menu, ui::ModAlt, w)));
    EXPECT_TRUE(f->Input(Key(ui::Event::KeyUp, vk::Menu, 0, w)));
    EXPECT_FALSE(f->Input(Key(ui::Event::KeyDown, vk::Menu, ui::ModAlt, w)));
    EXPECT_TRUE(f->Input(Key(ui::Event::KeyDown, 'D', ui::ModAlt, w)));
    EXPECT_FALSE(f->Input(Key(ui::Event::KeyUp, vk::Menu, 0, w)));
    EXPECT_FALSE(f->Input(Key(ui::Event::KeyDown, vk::Menu, ui::ModAlt, w)));
    EXPECT_FALSE(f->Input(Key(ui::Event::KeyDown, 'Q', ui::ModAlt, w)));
    EXPECT_FALSE(f->Input(Key(ui::Event::KeyUp, vk::Menu, 0, w)));
    std::vector<std::pair<std::uint32_t, std::uintptr_t>> got;
    while (PeekMessage(m, true))
        if (m.message != MsgPaint) got.emplace_back(m.message, m.wparam);
    std::vector<std::pair<std::uint32_t, std::uintptr_t>> want = {
        {MsgMenuBar, 0}, {MsgMenuBar, 2}, {MsgKeyDown, vk::Menu}, {MsgKeyDown, 'Q'}, {MsgKeyUp, vk::Menu}};
    EXPECT_EQ(got, want);
}

// ------------------------------------------------ dialogs' keys and mouse

// At scale 2: events in device pixels, twice the dialog's own.
constexpr int kS = 2;

ui::Event Press(int vk, unsigned mods = 0) {
    ui::Event e = Key(ui::Event::KeyDown, vk, mods);
    if ((vk >= vk::KeyA && vk <= vk::KeyA + 25) || (vk >= vk::Key0 && vk <= vk::Key0 + 9))
        e.ch = vk >= vk::KeyA ? vk - vk::KeyA + 'a' : vk;
    return e;
}
ui::Event Typed(const char* text) {
    ui::Event e;
    e.kind = ui::Event::Text;
    e.text = text;
    return e;
}
// A press (clicks in a row), a move or a release of the left button at
// (x, y) of the dialog's own pixels.
ui::Event Pointer(ui::Event::Kind kind, int x, int y, int clicks = 1) {
    ui::Event e = Mouse(kind, x * kS, y * kS);
    e.clicks = clicks;
    return e;
}
ui::Event Wheel(int steps) {
    ui::Event e;
    e.kind = ui::Event::Wheel;
    e.wheel = steps;
    return e;
}

// The font dialog on Arial of 12 points: "cancel", or what it gave.
std::string FontAnswer(Window* w) {
    LogFont lf;
    lf.height = -16;
    std::strcpy(lf.faceName, "Arial");
    if (!ChooseFontDialog(w, lf)) return "cancel";
    return std::string(lf.faceName) + " " + std::to_string(lf.height) + " " + std::to_string(lf.weight) +
           (lf.italic ? " italic" : "");
}

// The colour dialog on 0x563412 with custom colour 3 set: "cancel", or the
// colour it gave; then the first custom colour.
std::string ColourAnswer(Window* w) {
    Colour c = 0x563412, custom[16] = {};
    custom[3] = MakeColour(1, 2, 3);
    char answer[40];
    if (ChooseColourDialog(w, c, custom)) std::snprintf(answer, sizeof answer, "%06X", unsigned(c));
    else std::snprintf(answer, sizeof answer, "cancel");
    return answer + std::string(custom[0] ? ", custom 0 set" : "");
}

// The open dialog, asking no questions, with "bmp" as the default
// extension, in a folder that holds ui_open_me.bmp: "cancel", or the name.
std::string OpenAnswer(Window* w) {
    std::ofstream("ui_open_me.bmp") << "BM";
    char file[260] = "";
    FileDialog d = FileInto(w, file);
    d.defaultExtension = "bmp";
    return GetOpenFileName(d) ? file : "cancel";
}

struct DialogCase {
    const char* what;
    std::string (*open)(Window*);
    std::vector<ui::Event> events;  // every one taken before the dialog ends
    const char* want;
    std::size_t panels = 1;         // the dialog and the boxes it opened
};

TEST(UiDialogs, KeysAndTheMouseReachTheControlsTheyAreFor) {
    using E = ui::Event;
    const int Tab = vk::Tab, Enter = vk::Return, Back = vk::Back;
    // The font dialog's Tab order: the face field, the faces, the size
    // field, the sizes, Bold, Italic, OK, Cancel (labels take no focus).
    const DialogCase cases[] = {
        {"Alt with a check box's mnemonic turns it, from inside a text field", FontAnswer,
         {Press(vk::KeyA + 1, ui::ModAlt), Press(Enter)}, "Arial -16 700"},
        {"a letter without Alt in a text field is text, not a mnemonic", FontAnswer,
         {Press(vk::KeyA + 1), Typed("b"), Press(Enter)}, "Arialb -16 400"},
        {"Tab goes into the list; Down selects the next face; Enter on a list activates it", FontAnswer,
         {Press(Tab), Press(vk::Down), Press(Enter)}, "Courier New -16 400"},
        {"Shift+Tab wraps to the last button, which Space pushes", FontAnswer,
         {Press(Tab, ui::ModShift), Press(vk::Space)}, "cancel"},
        {"a digits-only field keeps the digits of what is typed", FontAnswer,
         {Press(Tab), Press(Tab), Press(Back), Press(Back), Typed("2x4"), Press(Enter)}, "Arial -32 400"},
        {"a label's mnemonic gives the focus to the field after it", FontAnswer,
         {Press(vk::KeyA + 18, ui::ModAlt), Press(Back), Press(Back), Typed("9"), Press(Enter)},
         "Arial -12 400"},
        {"Space turns the focused check box; Enter there pushes the default button", FontAnswer,
         {Press(Tab), Press(Tab), Press(Tab), Press(Tab), Press(vk::Space), Press(Enter)}, "Arial -16 700"},
        {"End, Home and Down in the sizes list, then Enter", FontAnswer,
         {Press(Tab), Press(Tab), Press(Tab), Press(vk::End), Press(vk::Home), Press(vk::Down), Press(Enter)},
         "Arial -12 400"},
        {"a button released over it gives its command", FontAnswer,
         {Pointer(E::ButtonDown, 330, 220), Pointer(E::ButtonUp, 330, 220)}, "Arial -16 400"},
        {"a button pressed and released off it gives none", FontAnswer,
         {Pointer(E::ButtonDown, 330, 220), Pointer(E::Motion, 300, 220), Pointer(E::ButtonUp, 300, 220),
          Press(vk::Escape)},
         "cancel"},
        {"a double click on a row of the sizes list chooses it", FontAnswer,
         {Pointer(E::ButtonDown, 220, 48 + 2 + 6 * 16 + 8, 2)}, "Arial -21 400"},
        {"the wheel scrolls the focused list, as far as its last row", FontAnswer,
         {Press(Tab), Wheel(-3), Pointer(E::ButtonDown, 50, 48 + 2 + 8, 2)}, "Courier New -16 400"},
        {"a click on a check box turns it and takes the focus from the field", FontAnswer,
         {Pointer(E::ButtonDown, 280, 58), Press(vk::KeyA + 1), Press(Enter)}, "Arial -16 700 italic"},
        {"a double click on a basic colour chooses it", ColourAnswer,
         {Pointer(E::ButtonDown, 15, 30, 2)}, "8080FF"},
        {"a double click on a custom colour chooses it", ColourAnswer,
         {Pointer(E::ButtonDown, 10 + 3 * 26 + 5, 190, 2)}, "030201"},
        {"a button's mnemonic pushes it and leaves the focus in the field", ColourAnswer,
         {Press(vk::KeyA, ui::ModAlt), Press(Back), Typed("7"), Press(Enter)}, "563411, custom 0 set"},
        {"a name typed without an extension gets the default one", OpenAnswer,
         {Typed("ui_open_me"), Press(Enter)}, "ui_open_me.bmp"},
        {"a file to open that is not there is said in a box, and the dialog stays", OpenAnswer,
         {Typed("not_there.bmp"), Press(Enter), Press(Enter), Press(vk::Escape)}, "cancel", 2},
    };
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessEnv env("", kResources);
        ScreenBackend* screen = ScreenBackend::Install(kS, kResources);
        Window* w = MenuWindow();
        screen->panelEvents.assign(c.events.begin(), c.events.end());
        EXPECT_EQ(c.open(w), c.want);
        EXPECT_TRUE(screen->panelEvents.empty()) << screen->panelEvents.size() << " events left";
        EXPECT_EQ(screen->panels.size(), c.panels);
    }
}

}  // namespace
