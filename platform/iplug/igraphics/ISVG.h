#pragma once

#include <memory>

namespace iplug::igraphics
{

/** A loaded SVG document (shared, cheap to copy) with its intrinsic size in units. An ISVG
 *  built without a document is invalid and draws nothing. */
struct ISVG
{
    /** The renderer's document handle (opaque here). */
    std::shared_ptr<void> handle;
    float width = 0.f;
    float height = 0.f;

    bool IsValid() const { return handle != nullptr; }
    float W() const { return width; }
    float H() const { return height; }
};

} // namespace iplug::igraphics
