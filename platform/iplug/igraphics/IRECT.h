#pragma once

#include <algorithm>
#include <cmath>

namespace iplug::igraphics
{

/** Horizontal or vertical layout direction; Horizontal is 1. */
enum class EDirection
{
    Vertical = 0,
    Horizontal = 1
};

/** An axis-aligned rectangle in editor units (scale 1.0): left, top, right, bottom; y grows down.
 *  A rectangle whose four coordinates are all zero counts as empty. Plain value type. */
struct IRECT
{
    float L = 0.f;
    float T = 0.f;
    float R = 0.f;
    float B = 0.f;

    constexpr IRECT() = default;
    /** Rectangle from its four edges (no ordering is enforced). */
    constexpr IRECT (float l, float t, float r, float b)
        : L (l)
        , T (t)
        , R (r)
        , B (b)
    {
    }

    /** Rectangle of width w and height h with its top left corner at (x, y). */
    static constexpr IRECT MakeXYWH (float x, float y, float w, float h)
    {
        return {x, y, x + w, y + h};
    }

    /** Width in units. */
    constexpr float W() const { return R - L; }
    /** Height in units. */
    constexpr float H() const { return B - T; }
    /** Horizontal centre. */
    constexpr float MW() const { return 0.5f * (L + R); }
    /** Vertical centre. */
    constexpr float MH() const { return 0.5f * (T + B); }
    /** Area in square units. */
    constexpr float Area() const { return W() * H(); }

    /** True when all four coordinates are zero. */
    constexpr bool Empty() const { return L == 0.f && T == 0.f && R == 0.f && B == 0.f; }
    /** True when the rectangle covers no area (zero or negative width or height). */
    constexpr bool Degenerate() const { return W() <= 0.f || H() <= 0.f; }

    constexpr bool operator== (const IRECT&) const = default;

    /** True when the point lies inside: not empty and L <= x < R, T <= y < B. */
    constexpr bool Contains (float x, float y) const
    {
        return ! Empty() && x >= L && x < R && y >= T && y < B;
    }
    /** True when the point lies inside or on an edge. */
    constexpr bool ContainsEdge (float x, float y) const
    {
        return ! Empty() && x >= L && x <= R && y >= T && y <= B;
    }
    /** True when other lies wholly inside this rectangle (edges included). */
    constexpr bool Contains (const IRECT& other) const
    {
        return ! Empty() && ! other.Empty() && other.L >= L && other.R <= R && other.T >= T &&
               other.B <= B;
    }
    /** True when the two rectangles share an area of non-zero size. */
    constexpr bool Intersects (const IRECT& other) const
    {
        return ! Empty() && ! other.Empty() && L < other.R && other.L < R && T < other.B &&
               other.T < B;
    }
    /** The common area, or an empty rectangle when there is none. */
    constexpr IRECT Intersect (const IRECT& other) const
    {
        if (! Intersects (other))
            return {};
        return {std::max (L, other.L), std::max (T, other.T), std::min (R, other.R),
                std::min (B, other.B)};
    }
    /** Smallest rectangle holding both; an empty operand yields the other one. */
    constexpr IRECT Union (const IRECT& other) const
    {
        if (Empty())
            return other;
        if (other.Empty())
            return *this;
        return {std::min (L, other.L), std::min (T, other.T), std::max (R, other.R),
                std::max (B, other.B)};
    }

    /** Grows (positive) or shrinks (negative) every edge by padding units. */
    constexpr IRECT GetPadded (float padding) const
    {
        return {L - padding, T - padding, R + padding, B + padding};
    }
    /** Moves each edge outwards by its own amount (negative moves inwards). */
    constexpr IRECT GetPadded (float padL, float padT, float padR, float padB) const
    {
        return {L + padL, T + padT, R + padR, B + padB};
    }
    /** Grows left and right by padding. */
    constexpr IRECT GetHPadded (float padding) const { return {L - padding, T, R + padding, B}; }
    /** Grows top and bottom by padding. */
    constexpr IRECT GetVPadded (float padding) const { return {L, T - padding, R, B + padding}; }
    /** Rectangle of width 2 x padding centred horizontally, full height. */
    constexpr IRECT GetMidHPadded (float padding) const
    {
        return {MW() - padding, T, MW() + padding, B};
    }
    /** Rectangle of height 2 x padding centred vertically, full width. */
    constexpr IRECT GetMidVPadded (float padding) const
    {
        return {L, MH() - padding, R, MH() + padding};
    }

    /** Top strip of height h. */
    constexpr IRECT GetFromTop (float h) const { return {L, T, R, T + h}; }
    /** Bottom strip of height h. */
    constexpr IRECT GetFromBottom (float h) const { return {L, B - h, R, B}; }
    /** Left strip of width w. */
    constexpr IRECT GetFromLeft (float w) const { return {L, T, L + w, B}; }
    /** Right strip of width w. */
    constexpr IRECT GetFromRight (float w) const { return {R - w, T, R, B}; }
    /** The rest after removing a top strip of height h. */
    constexpr IRECT GetReducedFromTop (float h) const { return {L, T + h, R, B}; }
    /** The rest after removing a bottom strip of height h. */
    constexpr IRECT GetReducedFromBottom (float h) const { return {L, T, R, B - h}; }
    /** The rest after removing a left strip of width w. */
    constexpr IRECT GetReducedFromLeft (float w) const { return {L + w, T, R, B}; }
    /** The rest after removing a right strip of width w. */
    constexpr IRECT GetReducedFromRight (float w) const { return {L, T, R - w, B}; }

    /** Rectangle of w x h centred on this one's centre. */
    constexpr IRECT GetCentredInside (float w, float h) const
    {
        return {MW() - 0.5f * w, MH() - 0.5f * h, MW() + 0.5f * w, MH() + 0.5f * h};
    }
    /** Square of side size centred on this one's centre. */
    constexpr IRECT GetCentredInside (float size) const { return GetCentredInside (size, size); }
    /** Other rectangle's size centred on this one's centre. */
    constexpr IRECT GetCentredInside (const IRECT& other) const
    {
        return GetCentredInside (other.W(), other.H());
    }
    /** Largest square centred inside. */
    constexpr IRECT GetCentredSquare() const { return GetCentredInside (std::min (W(), H())); }

    /** Moved by (dx, dy). */
    constexpr IRECT GetTranslated (float dx, float dy) const
    {
        return {L + dx, T + dy, R + dx, B + dy};
    }
    /** Moved down by dy. */
    constexpr IRECT GetVShifted (float dy) const { return GetTranslated (0.f, dy); }
    /** Moved right by dx. */
    constexpr IRECT GetHShifted (float dx) const { return GetTranslated (dx, 0.f); }
    /** Every coordinate multiplied by scale (about the origin). */
    constexpr IRECT GetScaled (float scale) const
    {
        return {L * scale, T * scale, R * scale, B * scale};
    }
    /** Width and height multiplied by scale about the centre. */
    constexpr IRECT GetScaledAboutCentre (float scale) const
    {
        return GetCentredInside (W() * scale, H() * scale);
    }
    /** Expanded outwards to whole numbers. */
    IRECT GetPixelAligned() const
    {
        return {std::floor (L), std::floor (T), std::ceil (R), std::ceil (B)};
    }
    /** Expanded outwards to whole multiples of 1 / scale (device pixels at that scale). */
    IRECT GetPixelAligned (float scale) const
    {
        return GetScaled (scale).GetPixelAligned().GetScaled (1.f / scale);
    }

    /** Cell index of n equal columns (0-based). */
    constexpr IRECT SubRectHorizontal (int n, int index) const
    {
        const float w = W() / static_cast<float> (n);
        return {L + w * static_cast<float> (index), T, L + w * static_cast<float> (index + 1), B};
    }
    /** Cell index of n equal rows (0-based). */
    constexpr IRECT SubRectVertical (int n, int index) const
    {
        const float h = H() / static_cast<float> (n);
        return {L, T + h * static_cast<float> (index), R, T + h * static_cast<float> (index + 1)};
    }
    /** Cell (row, col) of a grid of nRows x nCols equal cells. */
    constexpr IRECT GetGridCell (int row, int col, int nRows, int nCols) const
    {
        return SubRectVertical (nRows, row).SubRectHorizontal (nCols, col);
    }
    /** Fraction frac (0..1) of the width, from the left (or from the right). */
    constexpr IRECT FracRectHorizontal (float frac, bool fromRight = false) const
    {
        return fromRight ? GetFromRight (W() * frac) : GetFromLeft (W() * frac);
    }
    /** Fraction frac (0..1) of the height, from the bottom (or from the top). */
    constexpr IRECT FracRectVertical (float frac, bool fromTop = false) const
    {
        return fromTop ? GetFromTop (H() * frac) : GetFromBottom (H() * frac);
    }

    /** In-place forms of the helpers above. */
    constexpr void Pad (float padding) { *this = GetPadded (padding); }
    constexpr void Translate (float dx, float dy) { *this = GetTranslated (dx, dy); }
    constexpr void Scale (float scale) { *this = GetScaled (scale); }
    /** Removes a top strip of height h and returns it. */
    constexpr IRECT ReduceFromTop (float h)
    {
        const IRECT strip = GetFromTop (h);
        T += h;
        return strip;
    }
    /** Removes a bottom strip of height h and returns it. */
    constexpr IRECT ReduceFromBottom (float h)
    {
        const IRECT strip = GetFromBottom (h);
        B -= h;
        return strip;
    }
    /** Removes a left strip of width w and returns it. */
    constexpr IRECT ReduceFromLeft (float w)
    {
        const IRECT strip = GetFromLeft (w);
        L += w;
        return strip;
    }
    /** Removes a right strip of width w and returns it. */
    constexpr IRECT ReduceFromRight (float w)
    {
        const IRECT strip = GetFromRight (w);
        R -= w;
        return strip;
    }
};

} // namespace iplug::igraphics
