#pragma once

#include "platform/iplug/igraphics/IColor.h"
#include "platform/iplug/igraphics/IRECT.h"

#include <initializer_list>
#include <vector>

namespace iplug::igraphics
{

/** Kind of paint a pattern describes. */
enum class EPatternType
{
    Solid,
    Linear,
    Radial
};

/** What a gradient shows outside its 0..1 range: the end colours, nothing, a repeat, a mirror. */
enum class EPatternExtend
{
    Pad,
    None,
    Repeat,
    Reflect
};

/** One colour stop of a gradient: colour and offset 0..1 along the gradient. */
struct IColorStop
{
    IColor mColor;
    float mOffset = 0.f;

    constexpr IColorStop() = default;
    constexpr IColorStop (const IColor& color, float offset)
        : mColor (color)
        , mOffset (offset)
    {
    }
    constexpr bool operator== (const IColorStop&) const = default;
};

/** A paint for fills and strokes: a solid colour, a linear gradient from (x1, y1) to (x2, y2) or
 *  a radial gradient around (x1, y1) with radius r, in editor units. Stops are kept in the order
 *  given. A gradient without stops paints nothing. Plain value type (holds a vector). */
struct IPattern
{
    EPatternType mType = EPatternType::Solid;
    EPatternExtend mExtend = EPatternExtend::Pad;
    std::vector<IColorStop> mStops;
    float mX1 = 0.f;
    float mY1 = 0.f;
    float mX2 = 0.f;
    float mY2 = 0.f;
    float mRadius = 0.f;

    /** An empty pattern of the given type (no stops). */
    explicit IPattern (EPatternType type = EPatternType::Solid)
        : mType (type)
    {
    }
    /** A solid pattern of one colour. */
    IPattern (const IColor& color)
        : mType (EPatternType::Solid)
        , mStops{{color, 0.f}}
    {
    }

    bool operator== (const IPattern&) const = default;

    /** Linear gradient from (x1, y1) to (x2, y2). */
    static IPattern CreateLinearGradient (float x1, float y1, float x2, float y2,
                                          std::initializer_list<IColorStop> stops = {})
    {
        IPattern p (EPatternType::Linear);
        p.mX1 = x1;
        p.mY1 = y1;
        p.mX2 = x2;
        p.mY2 = y2;
        p.mStops.assign (stops);
        return p;
    }
    /** Linear gradient across a rectangle: left to right at its vertical middle (Horizontal)
     *  or top to bottom at its horizontal middle (Vertical). */
    static IPattern CreateLinearGradient (const IRECT& bounds, EDirection direction,
                                          std::initializer_list<IColorStop> stops = {})
    {
        if (direction == EDirection::Horizontal)
            return CreateLinearGradient (bounds.L, bounds.MH(), bounds.R, bounds.MH(), stops);
        return CreateLinearGradient (bounds.MW(), bounds.T, bounds.MW(), bounds.B, stops);
    }
    /** Radial gradient around (x, y) with radius r (units, > 0 to paint). */
    static IPattern CreateRadialGradient (float x, float y, float r,
                                          std::initializer_list<IColorStop> stops = {})
    {
        IPattern p (EPatternType::Radial);
        p.mX1 = x;
        p.mY1 = y;
        p.mRadius = r;
        p.mStops.assign (stops);
        return p;
    }

    /** Appends a stop (offset 0..1). */
    void AddStop (const IColor& color, float offset) { mStops.emplace_back (color, offset); }
    /** Number of stops. */
    int NStops() const { return static_cast<int> (mStops.size()); }
    /** Stop i (0 <= i < NStops()). */
    const IColorStop& GetStop (int i) const { return mStops[static_cast<std::size_t> (i)]; }
    /** The first stop's colour, or transparent when there is none. */
    IColor GetFirstColor() const { return mStops.empty() ? COLOR_TRANSPARENT : mStops[0].mColor; }
};

} // namespace iplug::igraphics
