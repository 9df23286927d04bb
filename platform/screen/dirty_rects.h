// dirty_rects.h - the client rectangles of a window changed and not yet
// presented: kept apart up to `most`, joined into their bounding box beyond
// that. One inside another already held adds nothing. Shared by the
// backends that present a window's surface in parts (sdl/, win32/).
//
// Depends on: plat.h's Rect. Does not: present anything.
#pragma once

#include "plat.h"

#include <cstddef>
#include <vector>

namespace plat::screen {

class DirtyRects {
public:
    explicit DirtyRects(std::size_t most) : most_(most) {}
    void Add(const Rect& r);
    bool Empty() const { return list_.empty(); }
    const std::vector<Rect>& List() const { return list_; }
    Rect Bounds() const;
    void Clear() { list_.clear(); }

private:
    std::size_t most_;
    std::vector<Rect> list_;
};

}  // namespace plat::screen
