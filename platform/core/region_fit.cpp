// region_fit.cpp - a small screen's arrangement of the program's regions and
// the on-screen controls around them (region_fit.h has the rule).
//
// Depends on: picture_fit.h (the factor rule, the control groups),
// screen_layout.h. Does not: place anything itself.
#include "region_fit.h"

#include <algorithm>
#include <cmath>

namespace plat {
namespace {

constexpr double Margin = 8;       // room's units: around everything
constexpr double Gap = 8;          // between regions, and between keys of a row
constexpr double MaxKey = 72;      // a key's side at most
constexpr double AsideShare = 0.75;  // CSS pixels a pixel the asides keep where they can
constexpr double MenuSide = 56;    // the menu's button at most

double Snap(double v, double ratio) { return std::round(v * ratio) / ratio; }

Rect Cut(const Rect& r, Size client) { return r.Intersect({0, 0, client.cx, client.cy}); }

// Where the regions and controls go for the asides' factor `a` and the main
// region's shown factor `s` (device pixels a pixel); false when they do not
// fit in the room. Fills `out` when it is given.
struct Arranger {
    double w = 0, h = 0, ratio = 1;
    bool portrait = false;
    Rect main;
    std::vector<Rect> asides;
    std::vector<bool> left;  // on its side: the aside goes left of the main region
    std::vector<bool> split; // the sides the layout gives them (`left` when they fit so)
    double key = 0, menu = 0;
    GroupSize group{};
    double column = 0;  // on its side: each controls' column

    double Len(int px, double f) const { return px * f / ratio; }

    // Upright: the asides' row.
    double RowWidth(int a) const {
        double x = 0;
        for (std::size_t i = 0; i < asides.size(); ++i) x += Len(asides[i].Width(), a) + (i ? Gap : 0);
        return x;
    }
    double RowHeight(int a) const {
        double y = 0;
        for (const Rect& r : asides) y = std::max(y, Len(r.Height(), a));
        return std::max(y, menu);
    }
    double Strip() const { return key + 2 * Margin; }
    // On its side: a column of asides (left or right of the main region).
    double SideWidth(int a, bool onLeft) const {
        double x = 0;
        for (std::size_t i = 0; i < asides.size(); ++i)
            if (left[i] == onLeft) x = std::max(x, Len(asides[i].Width(), a));
        return x;
    }
    double SideHeight(int a, bool onLeft) const {
        double y = 0;
        bool any = false;
        for (std::size_t i = 0; i < asides.size(); ++i)
            if (left[i] == onLeft) y += Len(asides[i].Height(), a) + (any ? Gap : 0), any = true;
        return y;
    }
    double Centre() const { return w - 2 * column; }
    double SideRoom(int a) const {
        double l = SideWidth(a, true), r = SideWidth(a, false);
        return l + r + (l > 0 ? Gap : 0) + (r > 0 ? Gap : 0);
    }

    // The largest shown factor of the main region with the asides at `a`
    // (0 when the asides do not fit).
    double MainFit(int a) const {
        if (portrait) {
            double across = w - 2 * Margin;
            if (!asides.empty() && RowWidth(a) + Gap + menu > across) return 0;
            double down = h - Strip() - Margin - RowHeight(a) - Gap;
            return std::max(0.0, std::min(down * ratio / main.Height(), across * ratio / main.Width()));
        }
        double down = h - 2 * Margin;
        if (SideHeight(a, true) > down || SideHeight(a, false) > down) return 0;
        double across = Centre() - SideRoom(a);
        return std::max(0.0, std::min(down * ratio / main.Height(), across * ratio / main.Width()));
    }
    bool Fits(int a, double s) const {
        const double e = 1e-9;
        if (portrait) {
            if (!asides.empty() && RowWidth(a) + Gap + menu > w - 2 * Margin + e) return false;
            if (Len(main.Width(), s) > w - 2 * Margin + e) return false;
            return Margin + RowHeight(a) + Gap + Len(main.Height(), s) + Strip() <= h + e;
        }
        double down = h - 2 * Margin + e;
        if (SideHeight(a, true) > down || SideHeight(a, false) > down || Len(main.Height(), s) > down) return false;
        return Len(main.Width(), s) + SideRoom(a) <= Centre() + e;
    }

    void Place(int a, double s, RegionFit& out) const {
        const double mw = Len(main.Width(), s), mh = Len(main.Height(), s);
        out.asides.clear();
        if (portrait) {
            const double top = RowHeight(a), block = top + Gap + mh;
            const double y0 = std::max(Margin, (h - Strip() - block) / 2);
            const double across = w - 2 * Margin - menu - Gap;
            double x = Margin + std::max(0.0, (across - RowWidth(a)) / 2);
            for (const Rect& r : asides) {
                const double rw = Len(r.Width(), a), rh = Len(r.Height(), a);
                out.asides.push_back({r, {Snap(x, ratio), Snap(y0 + (top - rh) / 2, ratio), rw, rh}, double(a)});
                x += rw + Gap;
            }
            out.main = {main, {Snap((w - mw) / 2, ratio), Snap(y0 + top + Gap, ratio), mw, mh}, s};
            // The keys' row: left, right, then pause in the middle, turn, drop.
            const double y = h - Margin - key;
            out.controls[ControlLeft] = {Margin, y, key, key};
            out.controls[ControlRight] = {Margin + key + Gap, y, key, key};
            out.controls[ControlTurn] = {w - Margin - 2 * key - Gap, y, key, key};
            out.controls[ControlDrop] = {w - Margin - key, y, key, key};
            const double inner = w - 2 * (Margin + 2 * key + 2 * Gap);
            const double pause = std::min(inner, 1.5 * key);
            out.controls[ControlPause] = {(w - pause) / 2, y, pause, key};
            out.controls[ControlMenu] = {w - Margin - menu, y0, menu, menu};
            out.whole.shown = {Margin, y0 + menu + Gap, w - 2 * Margin,
                               std::max(0.0, h - Strip() - (y0 + menu + Gap))};
            return;
        }
        const double lw = SideWidth(a, true), rw = SideWidth(a, false);
        const double content = lw + (lw > 0 ? Gap : 0) + mw + (rw > 0 ? Gap : 0) + rw;
        const double x0 = column + (Centre() - content) / 2;
        const double mx = x0 + lw + (lw > 0 ? Gap : 0);
        out.main = {main, {Snap(mx, ratio), Snap((h - mh) / 2, ratio), mw, mh}, s};
        double yl = (h - SideHeight(a, true)) / 2, yr = (h - SideHeight(a, false)) / 2;
        for (std::size_t i = 0; i < asides.size(); ++i) {
            const Rect& r = asides[i];
            const double aw = Len(r.Width(), a), ah = Len(r.Height(), a);
            double& y = left[i] ? yl : yr;
            const double x = left[i] ? x0 + (lw - aw) / 2 : mx + mw + Gap + (rw - aw) / 2;
            out.asides.push_back({r, {Snap(x, ratio), Snap(y, ratio), aw, ah}, double(a)});
            y += ah + Gap;
        }
        const FitRect l{group.margin, std::max(group.margin, h - group.margin - group.height), group.width, group.height};
        const FitRect r{w - column + group.margin, l.y, group.width, group.height};
        PlaceGroups(l, r, key, out.controls);
        out.controls[ControlMenu] = {group.margin, group.margin, menu, menu};
        out.whole.shown = {column, Margin, Centre(), h - 2 * Margin};
    }
};

}  // namespace

bool WantsRegions(const PictureFit& plain, const FitRoom& room) {
    const double ratio = room.ratio > 0 && std::isfinite(room.ratio) ? room.ratio : 1;
    return room.controls && (room.height > room.width || plain.shown / ratio < 1);
}

RegionFit FitRegions(Size client, const ScreenLayout& layout, const FitRoom& room) {
    RegionFit out;
    const double ratio = room.ratio > 0 && std::isfinite(room.ratio) ? room.ratio : 1;
    const double w = room.width > 0 && std::isfinite(room.width) ? room.width : 0;
    const double h = room.height > 0 && std::isfinite(room.height) ? room.height : 0;
    if (!layout.present || !room.controls || client.cx <= 0 || client.cy <= 0) return out;
    Arranger ar;
    ar.w = w;
    ar.h = h;
    ar.ratio = ratio;
    ar.portrait = h > w;
    ar.main = Cut(layout.main, client);
    if (ar.main.Empty()) return out;
    const double middle = (ar.main.left + ar.main.right) / 2.0;
    for (const Rect& r : layout.asides) {
        Rect c = Cut(r, client);
        if (c.Empty()) continue;
        ar.asides.push_back(c);
        ar.left.push_back((c.left + c.right) / 2.0 < middle);
    }
    ar.split = ar.left;
    if (ar.portrait) {
        // One row of keys: four squares and pause between them; the menu's
        // button at the end of the asides' row.
        ar.key = std::min(MaxKey, (w - 2 * Margin - 4 * Gap - MinTarget) / 4);
        ar.menu = MinTarget;
    } else {
        ar.key = std::clamp(std::min(w, h) / 7.5, MinTarget, MaxKey);
        ar.group = GroupOf(ar.key);
        ar.column = ar.group.width + 2 * ar.group.margin;
        ar.menu = std::clamp(ar.key * 0.75, MinTarget, MenuSide);
    }
    if (ar.key < MinTarget) return out;

    // The asides as large as they can be while the main region keeps its
    // largest factor, readable where the room allows; on its side, on the
    // sides the layout gives them, or else all left of the main region.
    const int readable = std::max(1, int(std::ceil(AsideShare * ratio - 1e-9)));
    for (int floor = readable; floor >= 1; --floor) {
        for (bool stacked : {false, true}) {
            if (stacked && ar.portrait) continue;
            ar.left = stacked ? std::vector<bool>(ar.asides.size(), true) : ar.split;
            const FitFactor f = FactorFor(ar.MainFit(floor));
            if (f.smooth || f.factor < floor) continue;
            int a = f.factor;
            while (a > floor && !ar.Fits(a, f.shown)) --a;
            if (!ar.Fits(a, f.shown)) continue;
            out.used = true;
            out.portrait = ar.portrait;
            out.factor = f.factor;
            out.button = ar.key;
            ar.Place(a, f.shown, out);
            // The whole client area, for the times the program shows it all.
            const FitRect area = out.whole.shown;
            const FitFactor wf = FactorFor(std::min(area.width * ratio / client.cx, area.height * ratio / client.cy));
            const double sw = client.cx * wf.shown / ratio, sh = client.cy * wf.shown / ratio;
            out.whole = {{0, 0, client.cx, client.cy},
                         {Snap(area.x + (area.width - sw) / 2, ratio), Snap(area.y + (area.height - sh) / 2, ratio), sw, sh},
                         wf.shown};
            out.wholeSmooth = wf.smooth;
            return out;
        }
    }
    return out;
}

}  // namespace plat
