// cursor.cpp - the standard cursor shapes and the current cursor, with the
// log line of each change of shape.
//
// Depends on: the log, the backend's CursorChanged.
#include "core.h"

namespace plat {
namespace {

struct ShapeName { CursorShape shape; const char* name; };
constexpr ShapeName kShapes[] = {
    {CursorShape::Arrow, "arrow"},       {CursorShape::Cross, "cross"},
    {CursorShape::IBeam, "ibeam"},       {CursorShape::Icon, "icon"},
    {CursorShape::Size, "size"},         {CursorShape::SizeNESW, "sizenesw"},
    {CursorShape::SizeNS, "sizens"},     {CursorShape::SizeNWSE, "sizenwse"},
    {CursorShape::SizeWE, "sizewe"},     {CursorShape::UpArrow, "uparrow"},
    {CursorShape::Wait, "wait"},
};
constexpr int kShapeCount = int(sizeof kShapes / sizeof kShapes[0]);

Cursor gCursors[kShapeCount];
Cursor* gCurrent = nullptr;

int IndexOf(CursorShape s) {
    int i = int(s);
    return i >= 0 && i < kShapeCount ? i : 0;
}

}  // namespace

void core::ResetCursor() {
    for (int i = 0; i < kShapeCount; ++i) gCursors[i].shape = kShapes[i].shape;
    gCurrent = &gCursors[0];
}

Cursor* LoadStandardCursor(CursorShape shape) {
    int i = IndexOf(shape);
    gCursors[i].shape = kShapes[i].shape;
    return &gCursors[i];
}

Cursor* SetCursor(Cursor* c) {
    if (!gCurrent) core::ResetCursor();
    Cursor* previous = gCurrent;
    if (c && c->shape != gCurrent->shape) {
        Log("cursor %s", kShapes[IndexOf(c->shape)].name);
        TheBackend().CursorChanged(c->shape);
    }
    if (c) gCurrent = c;
    return previous;
}

}  // namespace plat
