// picture_fit.h - where a window's picture goes in a room of any size and
// pixel ratio, and where on-screen controls go beside it: the largest size
// that fits and stays sharp, up to a cap, and the controls' two groups
// beside the picture when the room is wider than tall, below it otherwise,
// with the button that opens the page's menu.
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
// Depends on: backend.h (MaxScale), plat.h (Size). Does not: know any page,
// device or widget.
#pragma once

#include "backend.h"
#include "plat.h"

namespace plat {

// Device pixels per picture pixel at most: the desktop's cap, so that a
// large screen shows the picture as large as a desktop window would.
constexpr int PictureFitCap = MaxScale;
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

// The on-screen controls, in the order the page makes them: the keys' five
// and the button of the page's menu.
enum Control { ControlLeft, ControlRight, ControlPause, ControlTurn, ControlDrop, ControlMenu, ControlCount };
// The least side of anything a finger taps, in CSS pixels.
constexpr double MinTarget = 44;

// The whole-factor rule above for a largest factor `fit`: the factor drawn
// at, the factor shown at and whether it is shown smoothed.
struct FitFactor {
    int factor = 1;
    double shown = 1;
    bool smooth = false;
};
FitFactor FactorFor(double fit);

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
    FitRect controls[ControlCount];  // each control (empty without controls)
};

// The side of a control: big enough for a thumb, smaller than a fifth of
// the room's shorter side where the room allows.
constexpr double MinButton = 48, MaxButton = 88;

PictureFit FitPicture(Size picture, const FitRoom& room);

// The keys' five controls in the rectangles of the two groups, each a square
// of `button` but pause, a bar over the right group's squares at least
// MinTarget high.
void PlaceGroups(const FitRect& left, const FitRect& right, double button, FitRect controls[ControlCount]);
// A group's size for a button's side.
struct GroupSize {
    double gap, margin, width, height;
};
GroupSize GroupOf(double button);

}  // namespace plat
