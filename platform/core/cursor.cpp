// cursor.cpp - the standard cursor shapes and the current cursor, with the
// log line of each change of shape.
//
// Depends on: the log, the backend's CursorChanged.
#include "core.h"

namespace plat {
namespace {

struct ShapeName { CursorShape shape; const char* name; };
constexpr ShapeName Shapes[] = {
    {CursorShape::Arrow, "arrow"},       {CursorShape::Cross, "cross"},
    {CursorShape::IBeam, "ibeam"},       {CursorShape::Icon, "icon"},
    {CursorShape::Size, "size"},         {CursorShape::SizeNESW, "sizenesw"},
    {CursorShape::SizeNS, "sizens"},     {CursorShape::SizeNWSE, "sizenwse"},
    {CursorShape::SizeWE, "sizewe"},     {CursorShape::UpArrow, "uparrow"},
    {CursorShape::Wait, "wait"},
};
constexpr int ShapeCount = int(sizeof Shapes / sizeof Shapes[0]);

struct CursorState {
    Cursor stock[ShapeCount];
    Cursor* current = nullptr;
};
CursorState& State() {
    static CursorState* s = new CursorState;
    return *s;
}

int IndexOf(CursorShape s) {
    int i = int(s);
    return i >= 0 && i < ShapeCount ? i : 0;
}

}  // namespace

void core::ResetCursor() {
    for (int i = 0; i < ShapeCount; ++i) State().stock[i].shape = Shapes[i].shape;
    State().current = &State().stock[0];
}

Cursor* LoadStandardCursor(CursorShape shape) {
    int i = IndexOf(shape);
    State().stock[i].shape = Shapes[i].shape;
    return &State().stock[i];
}

Cursor* SetCursor(Cursor* c) {
    if (!State().current) core::ResetCursor();
    Cursor* previous = State().current;
    if (c && c->shape != State().current->shape) {
        Log("cursor %s", Shapes[IndexOf(c->shape)].name);
        TheBackend().CursorChanged(c->shape);
    }
    if (c) State().current = c;
    return previous;
}

}  // namespace plat
