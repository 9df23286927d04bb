// transform.cpp - the transformation stack.
//
// Twenty affine matrices; the one in slot TransformTop applies to every world
// point that WorldToScreen maps while TransformActive is set. Rotate, Scale
// and Translate compose onto the current matrix so that the operation called
// last acts first on the drawing's own coordinates.
// Depends on: qrv.h (ShowError).
// Does not: undo the transformation for mouse positions (ScreenToWorld).
#include "qrv.h"

#include <cmath>

namespace {

constexpr TransformMatrix Identity{1, 0, 0, 1, 0, 0};

TransformMatrix& Current() { return TransformStack[TransformTop]; }

// Cosines and sines this close to zero are taken as zero, so that right
// angles turn exactly.
float SnapToZero(float v) { return std::fabs(v) < 0.0001f ? 0.0f : v; }

}  // namespace

void ResetTransformation() {
    TransformTop = 0;
    TransformActive = 0;
    for (TransformMatrix& m : TransformStack) m = TransformMatrix{0, 0, 0, 0, 0, 0};
    TransformStack[0] = Identity;
}

void Rotate(int degrees) {
    TransformActive = 1;
    const float t = float(double(degrees) * (3.141592654 / 180));
    const float co = SnapToZero(float(std::cos(double(t))));
    const float si = SnapToZero(float(std::sin(double(t))));
    TransformMatrix& m = Current();
    const TransformMatrix old = m;
    m.a = co * old.a - si * old.c;
    m.b = co * old.b - si * old.d;
    m.c = si * old.a + co * old.c;
    m.d = si * old.b + co * old.d;
}

void Scale(float sx, float sy) {
    TransformActive = 1;
    TransformMatrix& m = Current();
    m.a = sx * m.a;
    m.b = sx * m.b;
    m.c = sy * m.c;
    m.d = sy * m.d;
}

void Translate(float tx, float ty) {
    TransformActive = 1;
    TransformMatrix& m = Current();
    m.e = tx * m.a + ty * m.c + m.e;
    m.f = tx * m.b + ty * m.d + m.f;
}

void PushTransformation() {
    if (TransformTop >= TransformDepth - 1)
        ShowError("To many transformations in transformation stack", 0);
    ++TransformTop;
    TransformStack[TransformTop] = TransformStack[TransformTop - 1];
}

void PopTransformation() {
    if (TransformTop <= 0)
        ShowError("Cannot pop last transformation from tramsformation stack", 0);
    --TransformTop;
}

void TransformPoint(float& x, float& y) {
    const TransformMatrix& m = Current();
    const float inX = x, inY = y;
    x = m.a * inX + m.c * inY + m.e;
    y = m.b * inX + m.d * inY + m.f;
}
