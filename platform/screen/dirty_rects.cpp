// dirty_rects.cpp - the client rectangles of a window changed and not yet
// presented (dirty_rects.h).
#include "dirty_rects.h"

namespace plat::screen {

void DirtyRects::Add(const Rect& r) {
    if (r.Empty()) return;
    for (const Rect& d : list_)
        if (d.Contains(r)) return;
    if (list_.size() >= most_) list_.assign(1, Bounds().Union(r));
    else list_.push_back(r);
}

Rect DirtyRects::Bounds() const {
    Rect all;
    for (const Rect& d : list_) all = all.Union(d);
    return all;
}

}  // namespace plat::screen
