// probe.cpp - a small program on the platform layer for the window tests.
//
// Opens one window with a menu of its own (its own resource table), a caret
// and a paint that shows the last thing it received, and prints on standard
// output, one line each and flushed at once, what its window procedure
// receives: key codes, characters, mouse buttons, sizes and menu commands,
// and the results of the boxes, dialogs and sounds the menu starts. Its Pad
// menu plugs in, works and pulls out a virtual game controller of SDL's. The scripts of
// this folder drive it under Xvfb with real key presses and clicks.
#include "plat.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace plat;

namespace {

// The number after each item comes back in MsgCommand and is a case label in Command, so the two
// must change together.
const char kMenu[] = R"(# The probe's menu
POPUP "&File"
    MENUITEM "&Hello" 101
    POPUP "&More"
        MENUITEM "&Deep" 102
        MENUITEM "D&eeper" 105
    END
    SEPARATOR
    MENUITEM "&Box" 103
    MENUITEM "E&xit" 104
END
POPUP "&Dialogs"
    MENUITEM "&Colour..." 201
    MENUITEM "&Font..." 202
    MENUITEM "&Open..." 203
    MENUITEM "&Save..." 204
    MENUITEM "&Error box" 205
    MENUITEM "&Warning box" 206
END
POPUP "&Sound"
    MENUITEM "&Wave" 301
    MENUITEM "&Missing" 302
END
POPUP "&Pad"
    MENUITEM "&1 Plug in" 401
    MENUITEM "&2 Press B" 402
    MENUITEM "&3 Release B" 403
    MENUITEM "&4 Hold left" 404
    MENUITEM "&5 Release left" 405
    MENUITEM "&6 Stick right" 406
    MENUITEM "&7 Stick to the centre" 407
    MENUITEM "&8 Pull out" 408
END
)";

// The probe's controller map.
const char kControllerMap[] = "b space\ndpleft left\ndpright right\nstart p\n";

// Wave 9: a tenth of a second of a 440 Hz square wave, 8-bit mono at 11025 Hz.
std::vector<unsigned char> MakeWave() {
    // Integer division gives 1102 samples; at one byte each, count is also the size of the data in
    // bytes.
    const int rate = 11025, count = rate / 10;
    std::vector<unsigned char> w;
    // Copies exactly four characters, which is why the tag "fmt " carries a trailing space.
    auto text = [&](const char* t) { w.insert(w.end(), t, t + 4); };
    // RIFF numbers are little-endian, so the low byte goes first whatever the host's byte order.
    auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) w.push_back(std::uint8_t(v >> (8 * i))); };
    auto u16 = [&](std::uint16_t v) { w.push_back(std::uint8_t(v)); w.push_back(std::uint8_t(v >> 8)); };
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the fmt chunk and 8 for
    // the data header make 36, plus 1102 samples is 1138.
    text("RIFF"); u32(36 + count); text("WAVE");
    // PCM, one channel. The byte rate equals the sample rate because a frame is a single byte.
    text("fmt "); u32(16); u16(1); u16(1); u32(rate); u32(rate); u16(1); u16(8);
    text("data"); u32(count);
    // The quotient counts half periods and its parity picks the level: i = 12 gives 10560 / 11025
    // = 0 (low), i = 13 gives 11440 / 11025 = 1 (high). 8-bit samples are unsigned around 0x80, so
    // the levels lie 0x30 either side of silence.
    for (int i = 0; i < count; ++i) w.push_back((i * 440 * 2 / rate) % 2 ? 0xB0 : 0x50);
    return w;
}
// Must stay above kEntries, which takes its data pointer and size during static initialisation;
// being const, it never reallocates under that pointer.
const std::vector<unsigned char> kWave = MakeWave();

// The text entries use sizeof less 1 to leave out the terminating NUL. Entry asks for menu 7 and
// Command plays wave 9 by these ids.
const ResourceEntry kEntries[] = {
    {ResourceType::Menu, 7, reinterpret_cast<const unsigned char*>(kMenu), sizeof kMenu - 1},
    {ResourceType::Wave, 9, kWave.data(), kWave.size()},
    {ResourceType::ControllerMap, 3, reinterpret_cast<const unsigned char*>(kControllerMap),
     sizeof kControllerMap - 1},
};
// The 3 is the number of entries in kEntries and has to follow it when one is added.
const ResourceTable kResources{kEntries, 3};

void Say(const std::string& line);

// A virtual game controller of SDL's, which the probe plugs in, works and
// pulls out itself (the layer sees it as any other controller).
SDL_Joystick* gPad = nullptr;
// Does nothing while a pad is open, so there is at most one. It starts the joystick subsystem
// itself because main may call it before RunProgram.
void PlugIn() {
    if (gPad) return;
    SDL_InitSubSystem(SDL_INIT_JOYSTICK);
    // Asking for the full set of axes and buttons lets Command use the SDL_CONTROLLER_ constants
    // directly as raw axis and button numbers.
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    gPad = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    Say(gPad ? "plugged in" : std::string("no virtual controller: ") + SDL_GetError());
}
// Detaching takes a device index, which can shift as devices come and go, so it is looked up again
// by instance id. That has to happen before the close, while gPad can still be asked for its id.
void PullOut() {
    if (!gPad) return;
    int index = -1;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == SDL_JoystickInstanceID(gPad)) index = i;
    SDL_JoystickClose(gPad);
    gPad = nullptr;
    if (index >= 0) SDL_JoystickDetachVirtual(index);
}

std::string gLast = "ready";
Colour gCustom[16] = {};
// Shared by the open and save dialogs, so what one leaves here is handed to the next.
char gFile[260] = "";

// Without the flush, output to a pipe or file would sit in the buffer and a waiting script would
// not see the line. It changes gLast but asks for no repaint; Show does that.
void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    gLast = line;
}

void Show(Window* w, const std::string& line) {
    Say(line);
    InvalidateRect(w, nullptr, true);
}

// The command is reported before it is carried out, so its line is out before a box or dialog
// opens; the result follows on a line of its own.
void Command(Window* w, int id) {
    Show(w, "command " + std::to_string(id));
    switch (id) {
    case 103:
        MessageBox(w, "Hello from the probe.\nThis box has two lines.", "Probe box", BoxIcon::Information);
        Show(w, "box done");
        break;
    case 104: DestroyWindow(w); break;
    case 201: {
        Colour c = MakeColour(0x12, 0x34, 0x56);
        bool ok = ChooseColourDialog(w, c, gCustom);
        char buf[64];
        std::snprintf(buf, sizeof buf, "colour %s 0x%06X", ok ? "ok" : "cancel", unsigned(c));
        Show(w, buf);
        break;
    }
    case 202: {
        LogFont lf;
        lf.height = -16;
        std::strcpy(lf.faceName, "Arial");
        bool ok = ChooseFontDialog(w, lf);
        Show(w, std::string("font ") + (ok ? "ok " : "cancel ") + lf.faceName + " " +
                    std::to_string(lf.height) + " " + std::to_string(lf.weight) + " " +
                    std::to_string(int(lf.italic)));
        break;
    }
    case 203:
    case 204: {
        FileDialog d;
        d.owner = w;
        d.filterDescription = "Bitmap Files (*.BMP)";
        d.filterPattern = "*.bmp";
        d.file = gFile;
        d.fileCapacity = sizeof gFile;
        d.defaultExtension = "bmp";
        // Saving asks before overwriting; opening offers to create a missing file and hides the
        // read-only choice.
        d.flags = id == 204 ? FileOverwritePrompt : FileCreatePrompt | FileHideReadOnly;
        bool ok = id == 204 ? GetSaveFileName(d) : GetOpenFileName(d);
        Show(w, std::string(id == 204 ? "save " : "open ") + (ok ? "ok " : "cancel ") + gFile);
        break;
    }
    case 205: MessageBox(w, "Something went wrong.", "Probe error", BoxIcon::Error); Show(w, "box done"); break;
    case 206: MessageBox(w, "Are you sure?", "Probe warning", BoxIcon::Warning); Show(w, "box done"); break;
    case 301: PlayWaveResource(nullptr, 9); Show(w, "sound done"); break;
    case 401: PlugIn(); break;
    // The pad commands act on gPad, so 401 comes first. A button stays down until its release
    // command sets it back to 0.
    case 402: SDL_JoystickSetVirtualButton(gPad, SDL_CONTROLLER_BUTTON_B, 1); break;
    case 403: SDL_JoystickSetVirtualButton(gPad, SDL_CONTROLLER_BUTTON_B, 0); break;
    case 404: SDL_JoystickSetVirtualButton(gPad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1); break;
    case 405: SDL_JoystickSetVirtualButton(gPad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0); break;
    // 32767 is the far right end of the axis range; 407 returns it to 0, the centre.
    case 406: SDL_JoystickSetVirtualAxis(gPad, SDL_CONTROLLER_AXIS_LEFTX, 32767); break;
    case 407: SDL_JoystickSetVirtualAxis(gPad, SDL_CONTROLLER_AXIS_LEFTX, 0); break;
    case 408: PullOut(); break;
    // kEntries has no wave 999, so this takes the path of a missing resource; the line printed is
    // the same as for 301.
    case 302: PlayWaveResource(nullptr, 999); Show(w, "sound done"); break;
    }
}

// Each reported message ends here with 0 and the rest go to DefWindowProc. Those reported through
// Say alone reach the window's text only at the next repaint.
std::intptr_t Proc(Window* w, std::uint32_t msg, std::uintptr_t wp, std::intptr_t lp) {
    switch (msg) {
    case MsgKeyDown: Show(w, "keydown " + std::to_string(wp)); return 0;
    case MsgKeyUp: Say("keyup " + std::to_string(wp)); return 0;
    case MsgChar: Show(w, "char " + std::to_string(wp)); return 0;
    case MsgCommand: Command(w, LowWord(wp)); return 0;
    case MsgLButtonDown: Show(w, "ldown " + std::to_string(LowWord(lp)) + " " + std::to_string(HighWord(lp))); return 0;
    case MsgLButtonUp: Say("lup " + std::to_string(LowWord(lp)) + " " + std::to_string(HighWord(lp))); return 0;
    case MsgRButtonDown: Show(w, "rdown " + std::to_string(LowWord(lp)) + " " + std::to_string(HighWord(lp))); return 0;
    case MsgMButtonDown: Show(w, "mdown " + std::to_string(LowWord(lp)) + " " + std::to_string(HighWord(lp))); return 0;
    case MsgSize: Say("size " + std::to_string(LowWord(lp)) + " " + std::to_string(HighWord(lp))); return 0;
    case MsgPaint: {
        PaintInfo pi;
        Dc* dc = BeginPaint(w, pi);
        Rect r = GetClientRect(w);
        FillRect(dc, r, GetStockBrush(StockBrush::White));
        Brush* band = CreateSolidBrush(MakeColour(0, 128, 0));
        FillRect(dc, Rect{0, 0, r.right, 24}, band);
        // The band's brush is made anew for every paint, so it is freed here; the white stock
        // brush is not ours to delete.
        DeleteBrush(band);
        SetBkMode(dc, BkTransparent);
        SetTextColour(dc, MakeColour(255, 255, 255));
        TextOut(dc, 6, 4, "Probe window", 12);
        SetTextColour(dc, 0);
        TextOut(dc, 20, 40, gLast.c_str(), int(gLast.size()));
        EndPaint(w, pi);
        return 0;
    }
    case MsgDestroy:
        Say("destroy");
        // Makes GetMessage in Entry return 0, which ends the loop with this exit code.
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(w, msg, wp, lp);
}

int Entry(Instance* inst) {
    WindowClass wc;
    wc.style = ClassHRedraw | ClassVRedraw | ClassOwnDc;
    wc.proc = Proc;
    wc.instance = inst;
    wc.cursor = LoadStandardCursor(CursorShape::Arrow);
    wc.background = GetStockBrush(StockBrush::White);
    wc.menuResource = 7;
    wc.name = "Probe";
    RegisterClass(wc);
    Window* w = CreateWindow("Probe", "Probe", StyleSysMenu | StyleMinimizeBox, UseDefault, UseDefault,
                             406, 352, nullptr, nullptr, inst);
    if (!w) return 3;
    ShowWindow(w, ShowNormal);
    UpdateWindow(w);
    CreateCaret(w, 2, 14);
    SetCaretPos(20, 60);
    ShowCaret(w);
    // Printed once the window is shown and painted and the caret is set, so a script can wait for
    // it before sending input.
    Say("ready");
    Msg m;
    for (;;) {
        int r = GetMessage(m);
        // 0 means quit, and the posted code becomes the result; a negative value is a failure and
        // gives 1, distinct from the 3 for a window that could not be created.
        if (r <= 0) return r == 0 ? int(m.wparam) : 1;
        // Turns key presses into the MsgChar messages behind the "char" lines; without it only
        // "keydown" and "keyup" would appear.
        TranslateMessage(m);
        DispatchMessage(m);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // PROBE_PAD=1: a controller is plugged in before the program starts.
    if (const char* pad = std::getenv("PROBE_PAD"); pad && std::strcmp(pad, "1") == 0) PlugIn();
    return RunProgram(argc, argv, kResources, Entry);
}
