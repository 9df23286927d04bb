// cursors.cpp - the system's cursors for the layer's cursor shapes.
//
// Depends on the Windows API. Does not: set a cursor (the backend does at
// WM_SETCURSOR).
#include "win32_backend.h"

namespace plat::win32 {

HCURSOR CursorOf(CursorShape shape) {
    LPCWSTR id = IDC_ARROW;
    switch (shape) {
    case CursorShape::Arrow: id = IDC_ARROW; break;
    case CursorShape::Cross: id = IDC_CROSS; break;
    case CursorShape::IBeam: id = IDC_IBEAM; break;
    case CursorShape::Icon: id = IDC_ARROW; break;
    case CursorShape::Size: id = IDC_SIZEALL; break;
    case CursorShape::SizeNESW: id = IDC_SIZENESW; break;
    case CursorShape::SizeNS: id = IDC_SIZENS; break;
    case CursorShape::SizeNWSE: id = IDC_SIZENWSE; break;
    case CursorShape::SizeWE: id = IDC_SIZEWE; break;
    case CursorShape::UpArrow: id = IDC_UPARROW; break;
    case CursorShape::Wait: id = IDC_WAIT; break;
    }
    HCURSOR c = LoadCursorW(nullptr, id);
    return c ? c : LoadCursorW(nullptr, IDC_ARROW);
}

}  // namespace plat::win32
