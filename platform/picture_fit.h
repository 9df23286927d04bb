// picture_fit.h - where a window's picture goes in a room of any size and
// pixel ratio, and where on-screen controls go beside it: the largest size
// that fits and stays sharp, up to a cap, and the controls' two groups
// beside the picture when the room is wider than tall, below it otherwise.
//
// Sizes of the room are in the room's own units (a page's CSS pixels) with
// `ratio` device pixels to the unit. The rule, in device pixels per pixel of
// the picture (its factor), with F the largest factor that fits:
//   - a whole factor, floor(F), where it fills at least 90% of F: every
//     pixel a square of whole device pixels;
//   - otherwise, when F >= 1, the picture drawn at a whole factor of at
//     least 2 (ceil(F)) and shown at F with nearest-neighbour scaling: each
//     pixel becomes floor(F) or ceil(F) device pixels, none is lost;
//   - below F = 1 the picture cannot be whole and sharp: it is drawn at 1 and
//     shown at F, smoothed, so that thin lines stay visible.
// F is capped at PictureFitCap; beyond it the picture is centred.
//
// Depends on: plat.h (Size). Does not: know any page, device or widget.
#pragma once

#include "plat.h"

namespace plat {

// Device pixels per picture pixel at most: a 634 x 468 picture at 4 is a
// canvas of 19 MB, presented whole in a few milliseconds.
constexpr int PictureFitCap = 4;
// A whole factor is kept while it fills at least this share of the fit.
constexpr double WholeFactorShare = 0.9;

struct FitRect {
    double x = 0, y = 0, width = 0, height = 0;
};

struct FitRoom {
    double width = 0, height = 0;  // the room, in its units
    double ratio = 1;              // device pixels per unit
    bool controls = false;         // leave room for on-screen controls
};

struct PictureFit {
    int factor = 1;       // the picture is drawn at this many pixels per pixel
    double shown = 1;     // device pixels per picture pixel as shown
    bool smooth = false;  // shown smaller than drawn: smoothed, not sharp
    FitRect picture;      // where it is shown, in the room's units
    bool portrait = false;
    double button = 0;    // a control's side, in the room's units
    // The controls' two groups: the left one (left, right) and the right
    // one (turn, drop, pause). Empty without controls.
    FitRect groups[2];
};

// The side of a control: big enough for a thumb, smaller than a fifth of
// the room's shorter side where the room allows.
constexpr double MinButton = 48, MaxButton = 88;

PictureFit FitPicture(Size picture, const FitRoom& room);

}  // namespace plat
