#pragma once

#include "platform/iplug/igraphics/IRECT.h"

#include <cstddef>
#include <vector>

namespace iplug::igraphics
{

/** The area one frame repaints: a few rectangles of whole device pixels (their union), so that
 *  the space between separate dirty controls stays untouched. A rectangle inside another one is
 *  dropped; past MaxRects rectangles the region becomes their bounding box. [main thread] */
class DirtyRegion
{
public:
    static constexpr std::size_t MaxRects = 16;

    /** Adds r (device pixels, whole numbers); empty or degenerate rectangles add nothing. */
    void add (const IRECT& r);
    void clear() noexcept { rects.clear(); }
    bool empty() const noexcept { return rects.empty(); }
    /** True when r (same coordinates) shares an area with one of the rectangles. */
    bool intersects (const IRECT& r) const noexcept;
    /** The smallest rectangle holding the region. */
    IRECT bounds() const noexcept;
    const std::vector<IRECT>& getRects() const noexcept { return rects; }

private:
    std::vector<IRECT> rects;
};

} // namespace iplug::igraphics
