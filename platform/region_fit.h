// region_fit.h - a small screen's arrangement of a window's client area by
// the program's layout (screen_layout.h): the main region as large as the
// screen allows, the asides above it (upright, side by side in their order)
// or beside it (on its side: those left of the main region's middle on its
// left, the others on its right), and the on-screen controls under them
// (upright, one row) or in columns at either side; and, for the times the
// program shows its whole client area, where that goes in the same room.
//
// Each region is shown by the rule of picture_fit.h: the main one at the
// largest factor that fits (a whole factor where it fills 90% of it,
// otherwise drawn at a whole factor and shown by nearest neighbour); the
// asides at one whole factor, no larger than the main one's drawn factor,
// of at least 3/4 of a CSS pixel a pixel where the room allows. Where no
// arrangement keeps the main region at a device pixel a pixel or more the
// fit is not used and the whole client area is fitted as picture_fit.h says.
//
// Depends on: picture_fit.h, screen_layout.h. Does not: know any page.
#pragma once

#include "picture_fit.h"
#include "screen_layout.h"

#include <vector>

namespace plat {

struct RegionView {
    Rect source;      // client pixels
    FitRect shown;    // the room's units
    double scale = 1; // device pixels per client pixel as shown
};

struct RegionFit {
    bool used = false;  // false: show the whole client area by FitPicture
    bool portrait = false;
    int factor = 1;     // the client area is drawn at this factor
    RegionView main;
    std::vector<RegionView> asides;
    // The whole client area (while the layout's pixel says so), shown at
    // `whole.scale` device pixels a pixel, smoothed when below 1.
    RegionView whole;
    bool wholeSmooth = false;
    double button = 0;  // a key control's side
    FitRect controls[ControlCount];
};

RegionFit FitRegions(Size client, const ScreenLayout& layout, const FitRoom& room);

// Where the regions layout is used rather than the whole client area: with
// on-screen controls, in a room taller than wide or where the whole client
// area would be shown at less than one CSS pixel a pixel.
bool WantsRegions(const PictureFit& plain, const FitRoom& room);

}  // namespace plat
