// plat.h - the platform layer's one public header.
//
// Our stand-in for the desktop services the graphics package and the game rely
// on: windows with window procedures, the thread's message queue, painting,
// caret and cursors, menus built from menu resources, the modal message box,
// the common dialogs (colour, font, open, save), the drawing device (device
// contexts, bitmaps, pens, brushes, mix modes, raster operations, shapes,
// fills, clipping, device-independent pixels), fonts and text, wave playback,
// the compiled-in resource table and the kernel services (tick count, sleep,
// calendar time, the C runtime's random generator, exit).
//
// Depends on: the C++ standard library only; nothing of what the
// implementation uses shows here. It runs on one of several backends, chosen
// by PLAT_BACKEND: sdl (SDL2, the desktop's default), web (the WebAssembly
// build's), win32 (the Windows build's) or headless (no screen, input from
// a script). Menus, the message box and the dialogs are drawn by the
// layer's own widgets (ui/) on the frames a backend shows, or brought by the
// backend (win32 has the system's own; headless answers them from its
// script). Text is FreeType's, its faces found through fontconfig
// on the desktop and in a fixed table in the WebAssembly build.
// Does not: draw anything by itself, own any game or package state.
//
// Names and numbers are our own. Where the package depends on a number
// (virtual-key codes, message parameters packed in 16-bit halves, mix-mode
// and raster-operation codes, stock-object numbers) the layer uses the
// numbering the package expects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat {

// ---------------------------------------------------------------- basic types

using Colour = std::uint32_t;  // 0x00BBGGRR: red in the lowest byte
constexpr Colour InvalidColour = 0xFFFFFFFFu;  // GetPixel outside the clip
constexpr Colour MakeColour(int r, int g, int b) {
    return Colour(r & 0xFF) | Colour(g & 0xFF) << 8 | Colour(b & 0xFF) << 16;
}

struct Point { int x = 0, y = 0; };
struct Size { int cx = 0, cy = 0; };
// Right and bottom are exclusive.
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;

    bool Empty() const { return right <= left || bottom <= top; }
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    // r lies wholly inside this rectangle.
    bool Contains(const Rect& r) const {
        return r.left >= left && r.top >= top && r.right <= right && r.bottom <= bottom;
    }
    // The common part; the empty rectangle {} when there is none.
    Rect Intersect(const Rect& r) const {
        Rect c{left > r.left ? left : r.left, top > r.top ? top : r.top, right < r.right ? right : r.right,
               bottom < r.bottom ? bottom : r.bottom};
        return c.Empty() ? Rect{} : c;
    }
    bool Meets(const Rect& r) const { return !Intersect(r).Empty(); }
    // The smallest rectangle holding both; an empty one adds nothing.
    Rect Union(const Rect& r) const {
        if (r.Empty()) return *this;
        if (Empty()) return r;
        return {left < r.left ? left : r.left, top < r.top ? top : r.top, right > r.right ? right : r.right,
                bottom > r.bottom ? bottom : r.bottom};
    }
    Rect Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    Rect Scaled(int k) const { return {left * k, top * k, right * k, bottom * k}; }
    bool operator==(const Rect&) const = default;
};

// Opaque handles. Every one of them is owned by the layer.
struct Instance;  // a module: owner of a resource table
struct Window;
struct Dc;
struct Bitmap;
struct Pen;
struct Brush;
struct Font;
struct Menu;
struct Icon;
struct Cursor;

// ---------------------------------------------------------------- program entry

// The table of resources compiled into a program: each entry the bytes of
// one file (a BMP file for a bitmap, BMP files back to back for an icon, the
// menu text below for a menu, a RIFF WAVE file for a wave, the controller map
// text for a controller map). A program writes the table itself, e.g. from
// byte arrays of its files.
enum class ResourceType : std::uint16_t {
    Bitmap = 2, Icon = 3, Menu = 4, Wave = 10,
    // The program's controller map: which key each button of a game
    // controller gives. Its text has one button a line, '#' starting a
    // comment: "BUTTON KEY", BUTTON one of a b x y back start leftshoulder
    // rightshoulder dpup dpdown dpleft dpright, KEY a key name (a letter or
    // digit, left, right, up, down, space, enter, escape, ...). The left
    // stick acts as the D-pad. The layer uses the map with the lowest number;
    // without one, controllers give nothing.
    ControllerMap = 256,
    // The program's layout for small screens: the regions of its client
    // area that a phone's page shows, arranged for its screen (the guide of
    // the package has its text). Without one, a page shows the whole client
    // area.
    ScreenLayout = 257,
};
struct ResourceEntry {
    ResourceType type;
    std::uint16_t id;
    const unsigned char* data;
    std::size_t size;
};
struct ResourceTable {
    const ResourceEntry* entries;
    std::size_t count;
};

// Reads the settings (PLAT_BACKEND and the headless settings), starts the
// backend, makes an Instance for `resources` and runs `entry` with it. An
// unusable setting or script, or no display for the sdl backend, is reported
// on standard error and ends the process with status 2 before `entry` runs.
// The result of `entry` becomes the exit status (through Exit).
int RunProgram(int argc, char** argv, const ResourceTable& resources,
               int (*entry)(Instance* instance));

// The instance RunProgram made (null before it).
Instance* MainInstance();

// What the program runs on, for a person to read: "SDL2 on Linux" on the
// desktop (and headless), "WebAssembly" in a web page, "Win32 on Windows"
// with the Windows build's own backend.
const char* SystemName();

// The folder that holds the running program's executable; empty where the
// system does not tell (in a browser page).
std::string ExecutableFolder();

// Ends the process with `status`: the log gets `exit STATUS` (the status as a
// shell sees it, 0..255), stdio files are flushed and closed.
[[noreturn]] void Exit(int status);

// ---------------------------------------------------------------- kernel

std::uint32_t GetTickCount();  // milliseconds, wraps at 2^32
void Sleep(std::uint32_t ms);
std::int64_t Time();  // calendar time, seconds since 1970
// The C runtime's generator: state = state * 214013 + 2531011 (mod 2^32),
// result (state >> 16) & 0x7FFF. Unseeded it starts from state 1.
void SeedRandom(std::uint32_t seed);
int Random();  // 0..32767
constexpr int RandomMax = 32767;
int MulDiv(int number, int numerator, int denominator);  // rounded, halves away from 0

// ---------------------------------------------------------------- files

// Reads at most `limit` bytes from the start of the file `path`. Only a
// regular file is read: a folder, a pipe or a device (also through a link)
// fails as a missing file does, and nothing waits on one. `forWriting`: the
// file is opened for reading and writing and created empty when missing, so
// that a file that cannot be written fails too.
bool ReadFileStart(const char* path, std::size_t limit, std::string& out, bool forWriting);

// A file replaced whole: the new content goes to a temporary file beside the
// file (beside a symbolic link's target, which is what gets replaced), gets
// the old file's group and permissions, is flushed to the disk and renamed
// over the old file. The old file stays as it was until then, and after any
// failure. Where no file can be made beside it, or the new one cannot get
// the old one's group, the file is rewritten in place, its old content
// written back when that fails; a device or a pipe is written in place too.
// Begin: null when the file can be neither replaced nor rewritten, with the
// reason in *why. Finish and Abandon end the replacement; Finish is false,
// with the reason, when the new content could not be written.
struct FileReplacement;
FileReplacement* BeginFileReplacement(const char* path, std::string* why);
bool FinishFileReplacement(FileReplacement* r, const void* bytes, std::size_t size, std::string* why);
void AbandonFileReplacement(FileReplacement* r);

// Reads the start of `path` (as ReadFileStart for writing), hands it to
// `change` and replaces the file with what that returns, holding an
// exclusive lock from the read to the replacement that every process
// updating the file this way waits for: updates follow one another, each
// from the content the last one left. The lock is waited for at most
// FileLockWaitMs (Wait), not at all (Try), or that long and then the update
// goes on without it (WaitThenWithout); where the file system has no locks
// the update always goes on without one. When the file has changed between
// the read and the replacement (an update without the lock ran meanwhile),
// the update starts again from the file as it is then: `change` is called
// once more, with that content. CannotOpen: the file cannot be
// opened or is no regular file, and nothing was changed; CannotWrite: the
// replacement failed (reason in *why) and the file is as it was; Busy:
// another update held the lock all along, and nothing was changed.
constexpr std::uint32_t FileLockWaitMs = 2000;
enum class FileLock { Wait, Try, WaitThenWithout };
enum class FileUpdate { Done, CannotOpen, CannotWrite, Busy };
FileUpdate UpdateFile(const char* path, std::size_t limit,
                      const std::function<std::string(const std::string&)>& change, std::string* why,
                      FileLock lock = FileLock::Wait);

// ---------------------------------------------------------------- resources

// Bytes of resource (type, id) of `instance`, or null when there is none.
const unsigned char* FindResource(Instance* instance, ResourceType type, int id,
                                  std::size_t* size);
// A bitmap resource (BMP file bytes) as a device bitmap, or null.
Bitmap* LoadBitmapResource(Instance* instance, int id);
// The bytes of a whole BMP file as a device bitmap, read as bitmap resources
// are (the "BM" mark and one plane required; 1 to 32 bits, run-length
// encoded at 4 and 8 bits), or null.
Bitmap* BitmapFromBmpFile(const unsigned char* data, std::size_t size);
// A BMP file read as a picture: the first BmpHeadSize bytes hold its headers,
// from which BmpBytesUsed tells how many bytes of the file it uses at most
// (a reader need read no further). BitmapFromBmpBytes then makes the bitmap
// from those bytes, the pixels decoded straight into it: any header mark and
// plane count, sides up to 32767, colour tables of up to 256 entries. Null
// when it cannot, with the reason in *why: a compression or depth it does not
// read (Unsupported), or a file short, damaged or too large (Failed).
enum class BmpRead { Ok, Unsupported, Failed };
constexpr std::size_t BmpHeadSize = 54;
std::uint64_t BmpBytesUsed(const unsigned char* head, std::size_t size);
Bitmap* BitmapFromBmpBytes(const unsigned char* data, std::size_t size, BmpRead* why);
// An icon resource, or null. Icon resources hold one or more 32-bit BMP files
// (alpha in the top byte) back to back, one per size.
Icon* LoadIconResource(Instance* instance, int id);
enum class StockIcon { Application };
Icon* LoadStockIcon(StockIcon which);
// A menu resource, or null. Its text has one statement a line, keywords in
// capitals, texts in double quotes (escapes \" \\ \t \n; '&' marks the
// mnemonic), '#' starting a comment, a comma allowed between a text and its
// number:
//   POPUP "&Game"
//       MENUITEM "&Restart Game", 40004
//       SEPARATOR
//   END
// Malformed text gives null.
Menu* LoadMenuResource(Instance* instance, int id);
void DestroyMenu(Menu* menu);

// ---------------------------------------------------------------- messages

enum : std::uint32_t {
    MsgNull = 0,
    MsgCreate,       // sent by CreateWindow before it returns
    MsgDestroy,      // sent by DestroyWindow
    MsgSize,         // wparam: SizeRestored / SizeMinimized; lparam: w | h << 16
    MsgSetFocus,
    MsgKillFocus,
    MsgPaint,        // generated by the queue when a window has an update region
    MsgEraseBackground,  // wparam: the Dc* to erase; sent by BeginPaint when asked
    MsgClose,        // the user closes the window; the default destroys it
    MsgQuit,         // wparam: exit code; taken by GetMessage as "quit"
    MsgSetCursor,    // the mouse moved over the window; the default sets the class cursor
    MsgKeyDown,      // wparam: virtual-key code; lparam: repeat count | scan << 16
    MsgKeyUp,
    MsgChar,         // wparam: character code 1..255 (8-bit)
    MsgCommand,      // wparam: command number in the low 16 bits
    MsgMouseMove,    // lparam: x | y << 16 (client pixels); wparam: button flags
    MsgLButtonDown,
    MsgLButtonUp,
    MsgMButtonDown,
    MsgMButtonUp,
    MsgRButtonDown,
    MsgRButtonUp,
    MsgMenuBar,      // the user activated the menu bar (a click on it, Alt, F10);
                     // wparam: 0 keyboard, else 1 + the popup's index; the
                     // default procedure tracks the menu modally, and a chosen
                     // item posts MsgCommand with its number
    MsgUser = 0x400,
};
enum : std::uintptr_t { SizeRestored = 0, SizeMinimized = 1 };

inline std::intptr_t PackPoint(int x, int y) {
    return std::intptr_t((std::uint32_t(x) & 0xFFFF) | (std::uint32_t(y) & 0xFFFF) << 16);
}
inline int LowWord(std::uintptr_t v) { return int(v & 0xFFFF); }
inline int HighWord(std::uintptr_t v) { return int((v >> 16) & 0xFFFF); }

struct Msg {
    Window* window = nullptr;
    std::uint32_t message = MsgNull;
    std::uintptr_t wparam = 0;
    std::intptr_t lparam = 0;
    std::uint32_t time = 0;  // tick count when it was queued
};

using WindowProc = std::intptr_t (*)(Window* w, std::uint32_t msg, std::uintptr_t wparam,
                                     std::intptr_t lparam);

// Virtual-key codes.
namespace vk {
enum : int {
    Back = 8, Tab = 9, Clear = 12, Return = 13, Shift = 16, Control = 17, Menu = 18,
    Pause = 19, Capital = 20, Escape = 27, Space = 32, Prior = 33, Next = 34, End = 35,
    Home = 36, Left = 37, Up = 38, Right = 39, Down = 40, Insert = 45, Delete = 46,
    Key0 = 48,  // '0'..'9' are 48..57
    KeyA = 65,  // 'A'..'Z' are 65..90
    Numpad0 = 96,  // 96..105
    Multiply = 106, Add = 107, Separator = 108, Subtract = 109, Decimal = 110, Divide = 111,
    F1 = 112,  // F1..F24 are 112..135
    NumLock = 144, Scroll = 145,
    OemSemicolon = 186, OemPlus = 187, OemComma = 188, OemMinus = 189, OemPeriod = 190,
    OemSlash = 191, OemTilde = 192, OemOpenBracket = 219, OemBackslash = 220,
    OemCloseBracket = 221, OemQuote = 222,
};
}  // namespace vk

// Mouse-move wparam flags.
enum : std::uintptr_t { ButtonLeftFlag = 1, ButtonRightFlag = 2, ButtonMiddleFlag = 16 };

// Posts to the queue (window may be null: a thread message). Never fails.
void PostMessage(Window* w, std::uint32_t msg, std::uintptr_t wparam, std::intptr_t lparam);
// Calls the window procedure at once and returns its result.
std::intptr_t SendMessage(Window* w, std::uint32_t msg, std::uintptr_t wparam, std::intptr_t lparam);
void PostQuitMessage(int exitCode);
// Takes the next message without waiting: posted messages first, then the
// quit message, then input (keys, mouse), then a paint when nothing else
// waits. false when there is none.
bool PeekMessage(Msg& out, bool remove = true);
// Waits for the next message. Returns 0 for the quit message (out.wparam holds
// its exit code), -1 when waiting failed, 1 otherwise.
int GetMessage(Msg& out);
// A key-down with a character posts the character message.
bool TranslateMessage(const Msg& m);
std::intptr_t DispatchMessage(const Msg& m);

// ---------------------------------------------------------------- windows

enum : std::uint32_t { ClassVRedraw = 0x1, ClassHRedraw = 0x2, ClassOwnDc = 0x20 };
enum : std::uint32_t { StyleSysMenu = 0x80000, StyleMinimizeBox = 0x20000 };
constexpr int UseDefault = int(0x80000000u);

struct WindowClass {
    std::uint32_t style = 0;
    WindowProc proc = nullptr;
    Instance* instance = nullptr;
    Icon* icon = nullptr;
    Icon* smallIcon = nullptr;
    Cursor* cursor = nullptr;
    Brush* background = nullptr;
    int menuResource = 0;  // 0: no menu
    const char* name = "";
};
bool RegisterClass(const WindowClass& wc);

// Outer size w x h; the client area is that less the frame (3 px each side)
// and, in height, caption, menu bar and frame (52 px): 640 x 500 -> 634 x 448.
constexpr int FrameWidth = 3;
constexpr int NonClientHeight = 52;
Window* CreateWindow(const char* className, const char* title, std::uint32_t style, int x, int y,
                     int w, int h, Window* parent, Menu* menu, Instance* instance);
bool DestroyWindow(Window* w);
bool IsWindow(Window* w);
enum : int { ShowHide = 0, ShowNormal = 1, ShowMinimized = 2, ShowMinimize = 6, ShowRestore = 9 };
bool ShowWindow(Window* w, int command);
bool IsMinimized(Window* w);
Rect GetClientRect(Window* w);
Instance* GetWindowInstance(Window* w);
const char* GetWindowTitle(Window* w);
std::intptr_t DefWindowProc(Window* w, std::uint32_t msg, std::uintptr_t wparam, std::intptr_t lparam);

// ---------------------------------------------------------------- painting

struct PaintInfo {
    Dc* dc = nullptr;
    bool erase = false;
    Rect paint;  // the update rectangle
};
// rect null: the whole client area.
bool InvalidateRect(Window* w, const Rect* rect, bool erase);
// Sends the paint message at once when the window has an update region.
bool UpdateWindow(Window* w);
// The paint's Dc is clipped to the update region; the region is validated.
Dc* BeginPaint(Window* w, PaintInfo& info);
void EndPaint(Window* w, const PaintInfo& info);
// The window's device context (one per window of a ClassOwnDc class, kept).
Dc* GetDc(Window* w);
void ReleaseDc(Window* w, Dc* dc);

// ---------------------------------------------------------------- caret and cursors

bool CreateCaret(Window* w, int width, int height);  // solid
bool SetCaretPos(int x, int y);
bool ShowCaret(Window* w);
bool HideCaret(Window* w);
bool DestroyCaret();

// The program waits for typed keys (true) or no longer (false): a backend
// may offer an on-screen keyboard meanwhile. Nothing else changes. Returns
// what was said before, for a wait inside another to put back.
bool SetTextInput(bool waiting);

enum class CursorShape {
    Arrow, Cross, IBeam, Icon, Size, SizeNESW, SizeNS, SizeNWSE, SizeWE, UpArrow, Wait
};
Cursor* LoadStandardCursor(CursorShape shape);
Cursor* SetCursor(Cursor* c);  // returns the previous cursor

// ---------------------------------------------------------------- boxes and dialogs

enum class BoxIcon { None, Error, Warning, Information };
enum : int { IdOk = 1, IdCancel = 2 };
// Modal: runs its own loop, dispatching to the other windows, until
// dismissed. One OK button. Returns IdOk.
int MessageBox(Window* owner, const char* text, const char* caption, BoxIcon icon);

// Colour dialog. `colour` is the start colour and, on OK, the result; the 16
// custom colours are read and updated. Returns true on OK.
bool ChooseColourDialog(Window* owner, Colour& colour, Colour customColours[16]);

// Logical font description.
struct LogFont {
    int height = 0;       // < 0: character height in pixels; > 0: cell height
    int width = 0;
    int escapement = 0;   // tenths of degrees, counter-clockwise
    int orientation = 0;
    int weight = 0;       // 0 default, 400 normal, 700 bold
    std::uint8_t italic = 0, underline = 0, strikeOut = 0, charSet = 0;
    std::uint8_t outPrecision = 0, clipPrecision = 0, quality = 0, pitchAndFamily = 0;
    char faceName[32] = {};
};
// Font dialog on `font` (face, size, bold, italic). Returns true on OK, then
// `font` holds the choice.
bool ChooseFontDialog(Window* owner, LogFont& font);

struct FileDialog {
    Window* owner = nullptr;
    const char* filterDescription = nullptr;  // "Bitmap Files (*.BMP)"
    const char* filterPattern = nullptr;      // "*.bmp"
    char* file = nullptr;                     // in: start name; out: chosen path
    std::size_t fileCapacity = 0;
    const char* defaultExtension = nullptr;   // "bmp": added when none is typed
    std::uint32_t flags = 0;
};
enum : std::uint32_t { FileOverwritePrompt = 0x0002, FileHideReadOnly = 0x0004,
                       FileCreatePrompt = 0x2000 };
bool GetOpenFileName(FileDialog& d);
bool GetSaveFileName(FileDialog& d);

// ---------------------------------------------------------------- sound

// Plays wave resource `id` of `instance` (null: the main instance)
// asynchronously, cutting off a sound still playing. A missing resource plays
// the short default sound. Never fails: with no audio device it is silent.
bool PlayWaveResource(Instance* instance, int id);

// ---------------------------------------------------------------- drawing device

Dc* CreateInfoDc(const char* device);  // "Display"
Dc* CreateCompatibleDc(Dc* dc);        // a memory context with a 1 x 1 bitmap
bool DeleteDc(Dc* dc);                 // false for a window's own context (it stays)
enum class DeviceCap { HorzRes, VertRes, LogPixelsX, LogPixelsY, BitsPixel, Planes };
int GetDeviceCaps(Dc* dc, DeviceCap cap);

// Bitmaps. Device bitmaps are 32-bit 0x00RRGGBB.
Bitmap* CreateCompatibleBitmap(Dc* dc, int width, int height);
struct BitmapInfoHeader {  // the 40-byte information header of a BMP file
    std::uint32_t size = 40;
    std::int32_t width = 0;
    std::int32_t height = 0;  // > 0 bottom-up, < 0 top-down
    std::uint16_t planes = 1;
    std::uint16_t bitCount = 0;  // 1, 4, 8, 16, 24, 32
    std::uint32_t compression = 0;  // 0 none, 1 RLE8, 2 RLE4, 3 bit fields
    std::uint32_t sizeImage = 0;
    std::int32_t xPelsPerMeter = 0, yPelsPerMeter = 0;
    std::uint32_t clrUsed = 0, clrImportant = 0;
};
struct RgbQuad { std::uint8_t blue = 0, green = 0, red = 0, reserved = 0; };
struct BitmapInfo {
    BitmapInfoHeader header;
    std::uint32_t masks[3] = {0, 0, 0};  // red, green, blue masks for bit fields
    RgbQuad colours[256];
};
// A device bitmap from device-independent pixels. `bits` holds `bitsSize`
// bytes; rows are padded to 4 bytes, or, with compression 1 (8 bits) or 2
// (4 bits), a run-length stream up to its end-of-bitmap mark. Null when the
// description is unusable or the bits are too short.
Bitmap* CreateDibBitmap(Dc* dc, const BitmapInfo& info, std::size_t colourCount,
                        const void* bits, std::size_t bitsSize);
// A BMP file of info.header's width, height and bitCount, holding the first
// colourCount entries of info.colours and `pixels` (`size` bytes: rows
// bottom-up, each padded to BmpRowBytes, as GetDibBits gives them; cut or
// zero-padded to the rows' size). BmpMaxSide is the widest and tallest a BMP
// file holds.
std::vector<std::uint8_t> BmpFileBytes(const BitmapInfo& info, std::size_t colourCount, const void* pixels,
                                       std::size_t size);
std::uint64_t BmpRowBytes(std::int64_t width, int bitCount);
constexpr int BmpMaxSide = 32767;
// Reads `lines` scan lines from `start` (counted from the bottom) of `bmp` as
// device-independent pixels in info.header's format (bitCount 1..32; for 8
// bits and fewer the colour table is filled). Returns the number of lines
// written, 0 on failure. bits may be null: then only the header is completed.
int GetDibBits(Dc* dc, Bitmap* bmp, int start, int lines, void* bits, std::size_t bitsSize,
               BitmapInfo& info);
struct BitmapDims { int width, height, widthBytes, planes, bitsPixel; };
BitmapDims GetBitmapDims(Bitmap* bmp);
Bitmap* SelectBitmap(Dc* dc, Bitmap* bmp);  // returns the one selected before
bool DeleteBitmap(Bitmap* bmp);

// Pens.
enum : int { PenSolid = 0, PenDash, PenDot, PenDashDot, PenDashDotDot, PenNull, PenInsideFrame };
Pen* CreatePen(int style, int width, Colour c);
enum class StockPen { Black, White, Null };
Pen* GetStockPen(StockPen which);
Pen* SelectPen(Dc* dc, Pen* pen);
bool DeletePen(Pen* pen);  // stock pens are never deleted

// Brushes.
enum : int { HatchHorizontal = 0, HatchVertical, HatchFDiagonal, HatchBDiagonal, HatchCross,
             HatchDiagCross };
Brush* CreateSolidBrush(Colour c);
Brush* CreateHatchBrush(int hatch, Colour c);
Brush* CreatePatternBrush(Bitmap* bmp8x8);  // copies the pixels
enum class StockBrush { White, Black, Null };
Brush* GetStockBrush(StockBrush which);
Brush* SelectBrush(Dc* dc, Brush* brush);
bool DeleteBrush(Brush* brush);

// Attributes. Each setter returns the previous value (SetRop2: 0 when the
// mode is rejected, which leaves it as it was).
enum : int { Rop2Black = 1, Rop2NotMergePen, Rop2MaskNotPen, Rop2NotCopyPen, Rop2MaskPenNot,
             Rop2Not, Rop2XorPen, Rop2NotMaskPen, Rop2MaskPen, Rop2NotXorPen, Rop2Nop,
             Rop2MergeNotPen, Rop2CopyPen, Rop2MergePenNot, Rop2MergePen, Rop2White };
int SetRop2(Dc* dc, int mode);
int GetRop2(Dc* dc);
enum : int { BkTransparent = 1, BkOpaque = 2 };
int SetBkMode(Dc* dc, int mode);
Colour SetBkColour(Dc* dc, Colour c);
Colour SetTextColour(Dc* dc, Colour c);
Colour GetTextColour(Dc* dc);
enum : int { FillAlternate = 1, FillWinding = 2 };
int SetPolyFillMode(Dc* dc, int mode);
enum : int { GraphicsCompatible = 1, GraphicsAdvanced = 2 };
int SetGraphicsMode(Dc* dc, int mode);
bool ResetWorldTransform(Dc* dc);  // to identity

// Clipping: one rectangle per context; null removes it. Drawing never
// writes outside the selected bitmap whatever the clip and coordinates.
void SelectClipRect(Dc* dc, const Rect* rect);
Rect GetClipBox(Dc* dc);

// Drawing.
bool MoveTo(Dc* dc, int x, int y, Point* old = nullptr);
Point GetCurrentPosition(Dc* dc);
bool LineTo(Dc* dc, int x, int y);  // the last pixel is left out
Colour SetPixel(Dc* dc, int x, int y, Colour c);  // ignores the mix mode
Colour GetPixel(Dc* dc, int x, int y);            // InvalidColour outside the clip
bool FillRect(Dc* dc, const Rect& r, Brush* brush);
bool Ellipse(Dc* dc, int left, int top, int right, int bottom);
bool Arc(Dc* dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
         int yEnd);
bool Polygon(Dc* dc, const Point* points, int count);
bool FloodFill(Dc* dc, int x, int y, Colour border);  // fills up to the border colour
// Ternary raster operations: the high word of the code is the operation's
// index 0..255 (bit pattern over pattern 0xF0, source 0xCC, destination 0xAA).
enum : std::uint32_t {
    RopSrcCopy = 0x00CC0020, RopSrcPaint = 0x00EE0086, RopSrcAnd = 0x008800C6,
    RopSrcInvert = 0x00660046, RopSrcErase = 0x00440328, RopNotSrcCopy = 0x00330008,
    RopNotSrcErase = 0x001100A6, RopMergeCopy = 0x00C000CA, RopMergePaint = 0x00BB0226,
    RopPatCopy = 0x00F00021, RopPatPaint = 0x00FB0A09, RopPatInvert = 0x005A0049,
    RopDstInvert = 0x00550009, RopBlackness = 0x00000042, RopWhiteness = 0x00FF0062,
};
bool BitBlt(Dc* dst, int x, int y, int w, int h, Dc* src, int sx, int sy, std::uint32_t rop);

// ---------------------------------------------------------------- text

Font* CreateFont(const LogFont& lf);  // null only when no font at all exists
enum class StockFont { OemFixed = 10, AnsiFixed = 11, AnsiVariable = 12, System = 13,
                       SystemFixed = 16 };
Font* GetStockFont(StockFont which);
Font* SelectFont(Dc* dc, Font* font);
bool DeleteFont(Font* font);  // stock fonts are never deleted
bool GetLogFont(Font* font, LogFont& out);
// Top-left of the text at (x, y), in the text colour, anti-aliased, turned
// by the font's escapement; the background as the mode says.
bool TextOut(Dc* dc, int x, int y, const char* text, int length);
Size GetTextExtent(Dc* dc, const char* text, int length);
struct TextMetrics {
    int height = 0, ascent = 0, descent = 0, internalLeading = 0, externalLeading = 0;
    int aveCharWidth = 0, maxCharWidth = 0, weight = 0;
    bool italic = false;
};
bool GetTextMetrics(Dc* dc, TextMetrics& out);

}  // namespace plat
