// state.cpp - the core's global state with its start values.
//
// Window and device, drawing attributes and current position, key ring and
// mouse, mapping, transformation stack and trace level. Everything not given
// a value here starts at zero. The media files define their own globals.
// Depends on: qrv.h. Does not: run any code.
#include "qrv.h"

// Window and device.
plat::Window* MainWindow = nullptr;
plat::Dc* ScreenDc = nullptr;
plat::Dc* BackDc = nullptr;
plat::Bitmap* BackBitmap = nullptr;
std::int32_t MaxX = 0;
std::int32_t MaxY = 0;
std::uint32_t CopyMode = plat::RopSrcCopy;
plat::TextMetrics CaretMetrics;

// Drawing attributes and current position.
plat::Pen* CurrentPen = nullptr;
std::int32_t PenStyle = plat::PenSolid;
std::int32_t PenWidth = 1;
plat::Brush* CurrentBrush = nullptr;
std::int32_t FillStyle = 0;
plat::Bitmap* PatternBitmap = nullptr;
std::uint8_t ColourRed = 0, ColourGreen = 0, ColourBlue = 0;
std::int32_t DrawMode = plat::Rop2CopyPen;
std::uint32_t CustomColours[16] = {};
float PenX = 0, PenY = 0;
std::int32_t PenDeviceX = 0, PenDeviceY = 0;
std::int32_t FontNumber = 0;
std::int32_t StrokeCellWidth = 0, StrokeCellHeight = 0;

// Key ring and mouse.
std::uint8_t KeyBuffer[256] = {};
std::uint8_t KeyWriteIndex = 0;
std::uint8_t KeyReadIndex = 0;
std::int32_t MouseX = 0, MouseY = 0;
std::int32_t LeftButton = 0, MiddleButton = 0, RightButton = 0;
std::int32_t MouseEvent = 0;

// Mapping.
float sx1 = 0, sx2 = 0, sy1 = 0, sy2 = 0;
float wx1 = 0, wx2 = 1.0f, wy1 = 0, wy2 = 1.0f;
float ScaleX = 0, OffsetX = 0, ScaleY = 0, OffsetY = 0;

// Transformation stack.
TransformMatrix TransformStack[TransformDepth] = {};
std::int32_t TransformTop = 0;
std::int32_t TransformActive = 0;

// Diagnostics.
std::int32_t TraceLevel = 0;
