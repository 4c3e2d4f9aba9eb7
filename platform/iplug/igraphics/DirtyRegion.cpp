/*
 * Keeps a short list in which no rectangle contains another: add filters each arrival against
 * those held, and the queries simply scan what is left.
 */
#include "platform/iplug/igraphics/DirtyRegion.h"

#include <algorithm>

namespace iplug::igraphics
{

void DirtyRegion::add (const IRECT& r)
{
    if (r.Empty() || r.Degenerate())
        return;
    for (const IRECT& held : rects)
        if (held.Contains (r))
            return;
    std::erase_if (rects, [&r] (const IRECT& held) { return r.Contains (held); });
    rects.push_back (r);
    // The seventeenth rectangle triggers the merge. bounds() must run first, because assign
    // replaces the list it reads.
    if (rects.size() > MaxRects)
    {
        const IRECT all = bounds();
        rects.assign (1, all);
    }
}

bool DirtyRegion::intersects (const IRECT& r) const noexcept
{
    return std::any_of (rects.begin(), rects.end(),
                        [&r] (const IRECT& held) { return held.Intersects (r); });
}

IRECT DirtyRegion::bounds() const noexcept
{
    IRECT all;
    for (const IRECT& held : rects)
        all = all.Union (held);
    return all;
}

} // namespace iplug::igraphics
