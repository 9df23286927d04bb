// qrv.h - the graphics package QRV: its one public header.
//
// QRV gives a program one fixed-size window with a menu bar and an off-screen
// back buffer (BackDc) that every drawing operation draws into; each paint
// message copies the back buffer to the window. Positions are world
// coordinates (floats, y upward) mapped onto a device viewport that is also
// the clip rectangle; an optional affine transformation stack applies before
// the mapping. The window procedure turns keys and mouse messages into a key
// ring and a mouse state that the input operations read.
//
// The header's sections: the window, device and back buffer; the window
// procedure and input; world coordinates, viewport and clipping; the
// transformation stack; drawing primitives, colours and fill styles;
// diagnostics; pictures and BMP files; fonts and text; point markers; runtime
// services (random numbers, time, ticks, sleep, sounds, quit, exit, data
// files). The package's guide is qrv.md in share/doc/qrv.
//
// How a program starts: main hands its resource table (the bitmaps, icon 104
// and menu 111 it compiled in; {nullptr, 0} for none) and its entry function
// to plat::RunProgram (plat.h), which starts the platform layer (the desktop,
// or the scripted headless backend that PLAT_BACKEND=headless picks) and
// calls the entry with the program's instance; the entry's result becomes
// the exit status. The entry fills a QrvParams with that instance, calls
// InitGraphics, draws, reads input, and ends in CloseGraphics (or any message
// pump that meets the quit message):
//
//   static int Entry(plat::Instance* instance) {
//       QrvParams params;
//       params.Instance = instance;
//       InitGraphics(params);
//       MovePen(20, 40);
//       WriteText("Hello");
//       CloseGraphics();
//       return 0;
//   }
//   int main(int argc, char** argv) {
//       return plat::RunProgram(argc, argv, plat::ResourceTable{nullptr, 0}, Entry);
//   }
//
// Depends on: the platform layer (plat.h) only.
// Does not: know anything of the game; menu commands are handed to whatever
// handler the program registers with SetMenuCommandHandler.
//
// All state is global and there is one window per program. Nothing of the
// package may be used before InitGraphics. Fatal conditions show ShowError's
// box and end the process; no operation returns an error code.
//
// Choices this package makes where the behaviour could go several ways:
//  - Key ring: when 255 bytes wait unread, further keys are dropped (a
//    two-byte extended key is stored whole or not at all), so the ring never
//    reads as empty by overflow. A character message of code 0 is dropped.
//  - ReadLine takes the capacity of the caller's buffer (terminating NUL
//    included); characters beyond capacity - 1 are neither stored nor echoed,
//    and the line still ends at Enter.
//  - While the window is minimised, MaxX and MaxY keep the size from before,
//    so nothing drawn meanwhile is lost; restoring shows it.
//  - SetWorldWindow with zero width or zero height changes nothing: the
//    previous world window and mapping stay in force (and UpdateMapping never
//    divides by a zero extent: such an axis keeps its scale and offset).
//  - RoundToInt saturates: values beyond the int range give INT_MAX / INT_MIN,
//    and not-a-number gives 0.
//  - DrawArc under a transformation with a step below 1 degree uses 1 degree.
//  - Negative fill-style, pen-style and mix-mode numbers are reduced to a
//    non-negative remainder (-1 is fill style 8, pen style 6, mix mode 15).
//    A mix mode that reduces to 0 is rejected by the platform; DrawMode then
//    keeps the mode that stays in force.
//  - ShowError's exit status goes to plat::Exit, so -1 reaches a shell as 255.
//  - SetViewport's range checks print "Assertion failed: COND, file qrvv1,
//    line N" on standard error and carry on, in every build type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "plat.h"
// In an install: the folder the install put the package's data in.
#if __has_include("qrv_installed.h")
#include "qrv_installed.h"
#endif

// ================================================================ window, device and back buffer

// The set-up record: construct, fill (at least Instance), pass to InitGraphics.
struct QrvParams {
    plat::Instance* Instance = nullptr;  // owner of icon 104 and menu 111
    std::int32_t Width = 640;            // outer width, frame included
    std::int32_t Height = 480;           // outer height
    std::int32_t Unused1 = 0;            // not read by the package
    std::int32_t Unused2 = 0;            // not read by the package
    std::uint32_t BackgroundColour = 0xFFFFFF;  // 0x00BBGGRR; fills the back buffer at start
    std::int32_t Unused3 = 8;            // not read by the package
    char Title[84] = "QRV TEST";         // caption, and the window class name
    std::int32_t ShowState = 1;          // plat::ShowNormal
};

// Opens the window (clamping params.Width/Height to the display, in the
// caller's record) and the back buffer, sets every default; returns 1.
// Width or Height <= 0: ShowError "Window height must be > 0 and window width
// must be > 0", status -1.
int InitGraphics(QrvParams& params);
// Runs the message loop until the quit message, then releases the device
// contexts and drawing objects, and returns.
void CloseGraphics();
// Largest device column (MaxX - 1) and row (MaxY), and the character cell of
// the current text font.
void GetScreenInfo(float& maxColumn, float& maxRow, int& cellWidth, int& cellHeight);
// What the program runs on, for a person to read: "SDL2 on Linux" on the
// desktop, "WebAssembly" in a web page.
const char* GetSystemName();
// Paints columns 0..MaxX-1, rows 0..MaxY-1 of the back buffer white; only
// invalidates.
void ClearScreen();
// Spins on the tick count (wrap-safe) without processing messages.
void Delay(std::uint32_t milliseconds);

extern plat::Window* MainWindow;
extern plat::Dc* ScreenDc;      // the window's own device context
extern plat::Dc* BackDc;        // memory context holding BackBitmap; all drawing goes here
extern plat::Bitmap* BackBitmap;  // (MaxX + 1) x (MaxY + 2) at start-up, never resized
extern std::int32_t MaxX;       // client width
extern std::int32_t MaxY;       // client height - 1: the largest device row
extern std::uint32_t CopyMode;  // raster operation of the repaint; 0xCC0020 (source copy)
extern plat::TextMetrics CaretMetrics;  // sizes the echo caret

// Drawing attributes (all refer to BackDc).
extern plat::Pen* CurrentPen;
extern std::int32_t PenStyle;   // 0..6, start 0
extern std::int32_t PenWidth;   // start 1
extern plat::Brush* CurrentBrush;
extern std::int32_t FillStyle;  // 0..8 or 99 (user pattern)
extern plat::Bitmap* PatternBitmap;  // 8 x 8, behind the pattern brush
extern std::uint8_t ColourRed, ColourGreen, ColourBlue;
extern std::int32_t DrawMode;   // mix mode: 13 copy pen (start), 7 exclusive-or pen
extern std::uint32_t CustomColours[16];  // kept between colour dialogs
extern float PenX, PenY;        // current position, world
extern std::int32_t PenDeviceX, PenDeviceY;  // current position, device pixels
extern std::int32_t FontNumber;  // selected text font; -1 the stroke font; start 0
extern std::int32_t StrokeCellWidth, StrokeCellHeight;  // stroke-font cell, pixels

// ================================================================ window procedure and input

// Event kinds of PollEvent.
enum : int { EventNone = 0, EventKey = 1, EventButton = 2, EventMove = 3 };

// Key codes: a character 1..255, or 256 * the virtual-key code of an extended
// key (Page Up..Down 33..40, keypad / function keys / Num Lock / Scroll Lock
// 96..145).
enum : int {
    KeyPageUp = 8448, KeyPageDown = 8704, KeyEnd = 8960, KeyHome = 9216,
    KeyLeft = 9472, KeyUp = 9728, KeyRight = 9984, KeyDown = 10240,
    KeyEnter = 13, KeyBackspace = 8, KeyEscape = 27,
};

// The package's window procedure: keys into the key ring, the mouse state,
// repaints from the back buffer, menu commands to the handler below.
std::intptr_t QrvWindowProc(plat::Window* window, std::uint32_t message, std::uintptr_t wparam,
                            std::intptr_t lparam);
// Every command message's number (low 16 bits) goes to this handler before
// the message goes on to the default window procedure. Null: none.
void SetMenuCommandHandler(void (*handler)(int command));

// Handles at most one message without waiting; returns and stores the kind.
// Ends the program with status 0 on the quit message.
int PollEvent(int& kind);
// Waits for the next key code; echo != 0 shows a caret and draws a printable
// character with WriteText. Quit message: status 0.
int GetKey(int echo);
// Reads a line up to Enter into buffer (NUL-terminated, without the Enter);
// at most capacity - 1 characters are stored (see the choices above).
void ReadLine(int echo, char* buffer, int capacity);
// The same into a character array whose size the compiler knows:
//   char name[20]; ReadLine(1, name);
template <std::size_t N>
void ReadLine(int echo, char (&buffer)[N]) {
    static_assert(N > 0 && N <= 0x7FFFFFFF, "a line buffer of 1 to INT_MAX characters");
    ReadLine(echo, buffer, int(N));
}
// Waits for a button message (MouseEvent 1); reports the world position
// (untransformed) and the three button states, resetting released (2) ones.
void WaitMouseClick(float& x, float& y, int& left, int& middle, int& right);
// As WaitMouseClick, but a move also ends the wait; spins on an empty queue.
int WaitMouseEvent(float& x, float& y, int& left, int& middle, int& right);
// 0 arrow, 1 cross, 2 I-beam, 3 icon, 4 size, 5 NE-SW, 6 N-S, 7 NW-SE, 8 W-E,
// 9 up arrow, 10 wait; anything else the arrow.
void SetCursorShape(int shape);

extern std::uint8_t KeyBuffer[256];
extern std::uint8_t KeyWriteIndex;
extern std::uint8_t KeyReadIndex;
extern std::int32_t MouseX, MouseY;
extern std::int32_t LeftButton, MiddleButton, RightButton;  // 0 up, 1 pressed, 2 released
extern std::int32_t MouseEvent;  // 0 none, 1 button, 2 move

// ================================================================ world coordinates, viewport, clipping

// Viewport in device pixels (y counted upward from row MaxY); also the clip
// rectangle of BackDc (edges included).
void SetViewport(int left, int right, int bottom, int top);
// The world rectangle the viewport shows (zero width or height: no change).
void SetWorldWindow(float left, float right, float bottom, float top);
// World point to device pixel, through the transformation when active.
void WorldToScreen(float x, float y, int& dx, int& dy);
// The same without the transformation.
void MapToDevice(float x, float y, int& dx, int& dy);
// Device pixel to world point (no transformation, no rounding).
void ScreenToWorld(int dx, int dy, float& x, float& y);
// Pixel distance of two mapped world points, truncated.
int DeviceDistance(float x1, float y1, float x2, float y2);
// v + 0.5 truncated toward zero; saturating, NaN gives 0.
int RoundToInt(float v);
// ScaleX, OffsetX, ScaleY, OffsetY from the viewport and the world window.
void UpdateMapping();

extern float sx1, sx2, sy1, sy2;  // viewport
extern float wx1, wx2, wy1, wy2;  // world window (start 0, 1, 0, 1)
extern float ScaleX, OffsetX, ScaleY, OffsetY;

// ================================================================ transformation stack

// A world point (x, y) maps to (a x + c y + e, b x + d y + f).
struct TransformMatrix {
    float a, b, c, d, e, f;
};

// The identity, the stack emptied, the transformation off.
void ResetTransformation();
// Positive angles turn clockwise (world y is upward). Each of these three
// composes so that the operation called last acts first.
void Rotate(int degrees);
void Scale(float sx, float sy);
void Translate(float tx, float ty);
// Push with all 20 slots in use: ShowError "To many transformations in
// transformation stack", status 0. Pop of the base: ShowError "Cannot pop last
// transformation from tramsformation stack", status 0.
void PushTransformation();
void PopTransformation();
// Applies the current transformation to the point.
void TransformPoint(float& x, float& y);

constexpr int TransformDepth = 20;
extern TransformMatrix TransformStack[TransformDepth];
extern std::int32_t TransformTop;
extern std::int32_t TransformActive;

// ================================================================ drawing primitives, colours, fill styles

// Colour values are 0x00BBGGRR.
std::uint32_t PackColour(int red, int green, int blue);
void SetColour(std::uint32_t colour);
std::uint32_t GetColour();  // the current colour
// The colour dialog; a cancelled dialog keeps the current colour.
std::uint32_t ChooseColour();
void SetPenStyle(int style);  // 0 solid .. 6 inside frame, reduced mod 7
void SetPenWidth(int width);  // pixels
// 0..5 hatches, 6 hollow, 7 solid, 8 the default black-and-white pattern
// (then FillStyle reads 99); reduced mod 9.
void SetFillStyle(int style);
// An 8 x 8 user pattern, row by row; its colours are fixed when it is made.
void SetFillPattern(const std::uint32_t values[64]);
// The same from int colour values (0x00BBGGRR; the top byte is ignored).
void SetFillPattern(const int values[64]);
void SetDrawMode(int mode);  // mix mode, reduced mod 16
// The raster operation that copies the back buffer to the window.
void SetCopyMode(std::uint32_t rop);
void SetBackground(int mode, std::uint32_t colour);  // mode 2 opaque, else transparent
// Makes the pen again from PenStyle, PenWidth and the colour.
void RebuildPen();

// The current position; a line from it (both ends drawn) that moves it;
// one pixel in the current colour (also moving it).
void MovePen(float x, float y);
void DrawLineTo(float x, float y);
void PlotPixel(float x, float y);
// 0xFFFFFF outside the clip rectangle.
std::uint32_t GetPixelColour(float x, float y);
// Angles in degrees, counter-clockwise from the world x axis.
void DrawArc(float x, float y, float radius, int step, int start, int end);
// Outlined with the pen, filled with the brush.
void DrawCircle(float x, float y, float radius);
// (x1, y1) is the top-left corner in world terms; corners are not reordered.
void FillRectangle(float x1, float y1, float x2, float y2);
// values: x0, y0, x1, y1, ...; count of values (at least 6, else ShowError
// "The number of values in a polygon array must be > 5 (3 points)", status
// -1); mode 1 alternate, 2 winding.
void DrawPolygon(const float* values, int count, int mode);
// Fills around the point up to the border colour.
void FloodFill(float x, float y, std::uint32_t border);
// The current position in device pixels, and its world y.
int GetPenDeviceX();
int GetPenDeviceY();
float GetPenY();
float DegreesToRadians(float degrees);

// ================================================================ diagnostics

// The package's modal error box (caption "QRV Windows version 1", error
// icon), then the end of the process with `status`.
[[noreturn]] void ShowError(const char* text, int status);
// The same box without ending the program.
void ShowErrorBox(const char* text);
// Trace writes the calls whose level is below `level`; TraceOff sets 0.
void SetTraceLevel(int level);
void TraceOff();
// Empties "QRVTRACE.DAT" in the working directory.
void ClearTrace();
// Appends the formatted text to "QRVTRACE.DAT" when level < TraceLevel.
void Trace(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

extern std::int32_t TraceLevel;  // start 0: nothing of level >= 0 is written

// ================================================================ pictures
//
// BMP files that LoadPictureFile and OpenPictureFile read (the platform's BMP
// codec checks each file whole before anything is made, and decodes it
// straight into the picture's bitmap, so a picture costs its 32-bit pixels
// plus the file's bytes while it loads):
//  - the 12-byte OS/2 core header and the 40-byte information header with
//    all its longer versions (52, 56, 108 and 124 bytes and any other size
//    from 40 on); the "BM" mark and the planes field are not tested;
//  - 1, 4 and 8 bits with a colour table of up to 256 entries (a shorter
//    table ends where the pixel offset says the pixels begin);
//  - 8-bit and 4-bit run-length compression (RLE8, RLE4), as ImageMagick
//    writes by default for palette images of more than 16 colours: runs,
//    literal runs, deltas, ends of line and the end of the bitmap; pixels the
//    stream skips take colour 0 of the table;
//  - 16 bits (5-5-5, or bit-field masks such as 5-6-5) and 32 bits (8-8-8,
//    or masks), channels scaled to 0..255 (5 bits v as v << 3 | v >> 2, as
//    ImageMagick reads them), and 24 bits;
//  - bottom-up and top-down rows (top-down uncompressed only), widths and
//    heights of 1 to 32767.
// Refused with ShowError and status -1: a file that ends before its headers,
// table or pixels, impossible sizes, more than 256 colours, or a run-length
// stream that leaves the image ("Out of memory for writing bitmap"); other
// bit counts, JPEG or PNG inside, or an unknown header ("Could not read
// bitmap: its compression or bit depth is not supported").
//
// Files SavePicture writes: "BM", a 14-byte file header (file size, pixel
// offset), the 40-byte information header (width, positive height, 1 plane,
// the bit count, no compression, the image size, resolution and colour
// counts 0), the colour table for 1, 4 and 8 bits (4 bytes per entry: blue,
// green, red, 0), then the rows from the bottom up, each padded to a multiple
// of 4 bytes. On the layer's 32-bit display that is a 32-bit file without a
// table: pixel offset 54, 4 bytes per pixel (blue, green, red, 0).

// A bitmap held in a memory device context of its own.
struct Picture {
    plat::Dc* context = nullptr;
    plat::Bitmap* bitmap = nullptr;
    std::int32_t height = 0;
    std::int32_t width = 0;
};

// Bitmap resource (low 16 bits of `resource`) of MainWindow's module; a
// missing resource leaves an empty picture (0 x 0) that draws nothing.
void LoadPicture(Picture& picture, unsigned int resource);
// Copies the picture into the back buffer with its top-left at the mapped
// point, and repaints that rectangle at once.
void DrawPicture(float x, float y, const Picture& picture);
// Deletes the context and the bitmap and empties the record: a freed picture
// is never drawn again, and a second free does nothing.
void FreePicture(Picture& picture);
// A new picture from the back buffer; (x1, y1) is the top-left corner on
// screen. Returns 1. No bitmap: ShowError "Copypicture Error- no memory
// left", status 0.
int CopyPicture(float x1, float y1, float x2, float y2, Picture& picture);
// Save dialog, then a BMP file (32 bits on a 32-bit display). A file that
// cannot be opened: ShowError "Could not open file for saving bitmap"; a
// failed query or write: "Out of memory for writing bitmap"; status -1.
void SavePicture(const Picture& picture);
// Reads a BMP file (an untrusted one: the files read are listed above); the
// name may be PictureFileName itself. A file that cannot be opened: ShowError
// "Could not open file for reading bitmap"; a short read or a damaged file:
// "Out of memory for writing bitmap"; a kind not read: "Could not read
// bitmap: its compression or bit depth is not supported"; status -1.
void LoadPictureFile(Picture& picture, const char* fileName);
// Open dialog, then as LoadPictureFile.
void OpenPictureFile(Picture& picture);

extern char PictureFileName[260];
extern plat::FileDialog PictureFileDialog;

// ================================================================ fonts and text

// 0..17 the numbered fonts (10, 11, 12, 13, 16 stock; 14 Arial Bold), -1 the
// stroke font from "Tavs1.f"; the number is reduced mod 18 with its sign, and
// a remainder of -17..-2 selects the font of its absolute value.
void SelectFont(int number);
// The size of the numbered fonts (start 12).
void SetFontSize(int points);
// The (negative) character height in pixels of `points` on dc.
int PointsToHeight(plat::Dc* dc, int points);
// Text turned counter-clockwise.
void SetTextAngle(int degrees);
// The font dialog on FontRecord; selects the font chosen (or the same one
// when cancelled). Returns 1, or 0 when that font gives no metrics.
int ChooseFontDialog();
// The stroke font scaled by xMul / xDiv across and yMul / yDiv up.
void SetStrokeScale(int xMul, int xDiv, int yMul, int yDiv);
// One glyph of the stroke font with its origin at world (x, y); the low byte
// of code selects it.
void DrawStrokeChar(float x, float y, float sx, float sy, int code);
// Loads "Tavs1.f" (SelectFont with -1), the first found of: the working
// directory, the executable's folder, the package's data folder as seen from
// a program installed beside it (bin/../share/qrv), the data folder the
// package was installed into (QRV_STROKE_FONT in the CMake package,
// `pkg-config --variable=strokefont qrv`). Missing: ShowError "Cannot find
// file: Tavs1.fon in same directory as application", status 0.
void LoadStrokeFont();
// Draws at the current position and advances PenDeviceX.
void WriteText(const char* text);

extern std::int32_t FontSize;   // start 12
extern std::int32_t TextAngle;  // start 0
extern plat::LogFont FontRecord;
extern plat::Font* CurrentFont;
extern char StrokeGlyphs[255][40];  // entry k - 1: the glyph of character code k
extern float StrokeScaleXMul, StrokeScaleXDiv, StrokeScaleYMul, StrokeScaleYDiv;  // start 1

// ================================================================ point markers

// Kind reduced mod 10 (a negative remainder draws nothing but repaints).
void DrawMarker(float x, float y, int kind);
// A line in device pixels, both ends drawn.
void MarkerStroke(int x1, int y1, int x2, int y2);

// ================================================================ runtime services

// Plays wave resource `id` of the program asynchronously, cutting off a
// sound still playing (a missing resource plays the default sound).
void PlaySoundResource(int id);
// The C runtime's random generator: 0..32767, and its seed.
int QrvRandom();
void QrvSeedRandom(unsigned seed);
// Calendar time, seconds since 1970.
long long QrvTime();
// The platform's millisecond tick count (wraps at 2^32).
std::uint32_t QrvTickCount();
// Sleeps without handling messages.
void QrvSleep(std::uint32_t milliseconds);
// Posts the quit message with `exitCode`; the next message loop to meet it
// ends the program (CloseGraphics returns instead).
void QrvPostQuitMessage(int exitCode);
// Ends the process with `status` (the platform's exit: stdio flushed, the
// status logged in headless runs).
[[noreturn]] void QrvExit(int status);
// A program's own data file: the start of it read safely (only a regular
// file, at most `limit` bytes, opened for reading and writing and created
// when missing), and an update under a lock shared with other copies of the
// program that replaces the file whole (plat::ReadFileStart, plat::UpdateFile);
// `change` may be called more than once, each time with the file as it is.
bool QrvReadDataFile(const char* path, std::size_t limit, std::string& out);
plat::FileUpdate QrvUpdateDataFile(const char* path, std::size_t limit,
                                   const std::function<std::string(const std::string&)>& change,
                                   std::string* why, plat::FileLock lock = plat::FileLock::Wait);
