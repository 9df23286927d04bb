// picture_fit.cpp - the picture's factor and place in a room, and the
// on-screen controls' groups beside or below it (picture_fit.h has the rule).
//
// Depends on: picture_fit.h. Does not: draw or place anything itself.
#include "picture_fit.h"

#include <algorithm>
#include <cmath>

namespace plat {
namespace {

// A length of the room's units put on the nearest device pixel.
double Snap(double v, double ratio) { return std::round(v * ratio) / ratio; }

// The bar of the right group's pause.
double BarOf(double button) { return std::max(button / 2, MinTarget); }

}  // namespace

// A control group: two buttons side by side under a bar (the right group's
// pause).
GroupSize GroupOf(double button) {
    double gap = button / 8;
    return {gap, button / 4, 2 * button + gap, button + gap + BarOf(button)};
}

void PlaceGroups(const FitRect& left, const FitRect& right, double button, FitRect controls[ControlCount]) {
    const double gap = button / 8, bar = BarOf(button);
    auto square = [&](const FitRect& g, bool second) {
        return FitRect{g.x + (second ? button + gap : 0), g.y + g.height - button, button, button};
    };
    controls[ControlLeft] = square(left, false);
    controls[ControlRight] = square(left, true);
    controls[ControlTurn] = square(right, false);
    controls[ControlDrop] = square(right, true);
    controls[ControlPause] = {right.x, right.y, right.width, bar};
}

FitFactor FactorFor(double fit) {
    FitFactor out;
    fit = std::min(fit, double(PictureFitCap));
    const double whole = std::floor(fit);
    if (whole >= 1 && whole >= WholeFactorShare * fit) {
        out.factor = int(whole);
        out.shown = whole;
    } else if (fit >= 1) {
        out.factor = std::max(2, int(std::ceil(fit)));
        out.shown = fit;
    } else {
        out.factor = 1;
        out.shown = std::max(fit, 0.0);
        out.smooth = true;
    }
    return out;
}

PictureFit FitPicture(Size picture, const FitRoom& room) {
    PictureFit out;
    const double ratio = room.ratio > 0 && std::isfinite(room.ratio) ? room.ratio : 1;
    const double w = room.width > 0 && std::isfinite(room.width) ? room.width : 0;
    const double h = room.height > 0 && std::isfinite(room.height) ? room.height : 0;
    const double pw = std::max(picture.cx, 1), ph = std::max(picture.cy, 1);
    out.portrait = h > w;

    // The part of the room the picture may take.
    FitRect area{0, 0, w, h};
    if (room.controls) {
        double b = std::clamp(std::min(w, h) / 5, MinButton, MaxButton);
        // Upright, both groups side by side with the menu's button between
        // (a gap of an eighth of a button each side).
        if (out.portrait) b = std::min(b, (w - MinTarget) / 5);
        GroupSize g = GroupOf(b);
        out.button = b;
        double menu = std::clamp(b * 0.75, MinTarget, b);
        if (out.portrait) menu = std::max(0.0, std::min(menu, w - 5 * b));
        if (out.portrait) {
            double strip = g.height + 2 * g.margin;
            area.height = std::max(0.0, h - strip);
            double y = h - g.margin - g.height;
            out.groups[0] = {g.margin, y, g.width, g.height};
            out.groups[1] = {w - g.margin - g.width, y, g.width, g.height};
            out.controls[ControlMenu] = {(w - menu) / 2, h - g.margin - menu, menu, menu};
        } else {
            double column = g.width + 2 * g.margin;
            area = {column, 0, std::max(0.0, w - 2 * column), h};
            double y = std::max(g.margin, h - g.margin - g.height);
            out.groups[0] = {g.margin, y, g.width, g.height};
            out.groups[1] = {w - column + g.margin, y, g.width, g.height};
            out.controls[ControlMenu] = {g.margin, g.margin, menu, menu};
        }
        PlaceGroups(out.groups[0], out.groups[1], b, out.controls);
    }

    const double fit = std::min(area.width * ratio / pw, area.height * ratio / ph);
    const FitFactor f = FactorFor(fit);
    out.factor = f.factor;
    out.shown = f.shown;
    out.smooth = f.smooth;
    const double sw = pw * out.shown / ratio, sh = ph * out.shown / ratio;
    out.picture = {Snap(area.x + (area.width - sw) / 2, ratio), Snap(area.y + (area.height - sh) / 2, ratio), sw,
                   sh};
    return out;
}

}  // namespace plat
