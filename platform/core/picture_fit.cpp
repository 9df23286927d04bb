// picture_fit.cpp - the picture's factor and place in a room, and the
// on-screen controls' groups beside or below it (picture_fit.h has the rule).
//
// Depends on: picture_fit.h. Does not: draw or place anything itself.
#include "picture_fit.h"

#include <algorithm>
#include <cmath>

namespace plat {
namespace {

// A control group: two buttons side by side under a bar half as high (the
// right group's pause).
struct GroupSize {
    double gap, margin, width, height;
};
GroupSize GroupOf(double button) {
    double gap = button / 8;
    return {gap, button / 4, 2 * button + gap, button * 1.5 + gap};
}

// A length of the room's units put on the nearest device pixel.
double Snap(double v, double ratio) { return std::round(v * ratio) / ratio; }

}  // namespace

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
        if (out.portrait) b = std::min(b, w / 5);  // both groups side by side
        GroupSize g = GroupOf(b);
        out.button = b;
        if (out.portrait) {
            double strip = g.height + 2 * g.margin;
            area.height = std::max(0.0, h - strip);
            double y = h - g.margin - g.height;
            out.groups[0] = {g.margin, y, g.width, g.height};
            out.groups[1] = {w - g.margin - g.width, y, g.width, g.height};
        } else {
            double column = g.width + 2 * g.margin;
            area = {column, 0, std::max(0.0, w - 2 * column), h};
            double y = std::max(g.margin, h - g.margin - g.height);
            out.groups[0] = {g.margin, y, g.width, g.height};
            out.groups[1] = {w - column + g.margin, y, g.width, g.height};
        }
    }

    double fit = std::min(area.width * ratio / pw, area.height * ratio / ph);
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
    const double sw = pw * out.shown / ratio, sh = ph * out.shown / ratio;
    out.picture = {Snap(area.x + (area.width - sw) / 2, ratio), Snap(area.y + (area.height - sh) / 2, ratio), sw,
                   sh};
    return out;
}

}  // namespace plat
