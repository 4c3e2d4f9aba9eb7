#pragma once

// Value types of the graphics layer: rectangles, colours, text styles, patterns, blends, path
// options, cursors and mouse modifiers.

#include "platform/iplug/igraphics/IColor.h"
#include "platform/iplug/igraphics/IPattern.h"
#include "platform/iplug/igraphics/IRECT.h"
#include "platform/iplug/igraphics/IText.h"

#include <algorithm>
#include <string>
#include <vector>

namespace iplug::igraphics
{

/** How a drawing is combined with what lies under it. */
enum class EBlend
{
    Default, ///< source over
    Clobber, ///< replace
    SourceOver,
    SourceIn,
    SourceOut,
    SourceAtop,
    DestOver,
    DestIn,
    DestOut,
    DestAtop,
    Add,
    XOR
};

/** Blend method plus a weight 0..1 that scales the opacity of everything drawn with it. */
struct IBlend
{
    EBlend mMethod = EBlend::Default;
    float mWeight = 1.f;

    constexpr IBlend (EBlend method = EBlend::Default, float weight = 1.f)
        : mMethod (method)
        , mWeight (std::clamp (weight, 0.f, 1.f))
    {
    }
    constexpr bool operator== (const IBlend&) const = default;
};

/** The weight of an optional blend: 1 for none. */
constexpr float BlendWeight (const IBlend* blend) { return blend ? blend->mWeight : 1.f; }

/** Fill rule of a path. */
enum class EFillRule
{
    Winding,
    EvenOdd,
    Preserve ///< fills with Winding, kept for callers that pass it as a rule
};

/** Line ends of a stroke. */
enum class ELineCap
{
    Butt,
    Round,
    Square
};

/** Corners of a stroke. */
enum class ELineJoin
{
    Miter,
    Round,
    Bevel
};

/** Options of PathFill: rule, and whether the path is kept for a following call. */
struct IFillOptions
{
    EFillRule mFillRule = EFillRule::Winding;
    bool mPreserve = false;

    constexpr IFillOptions (bool preserve = false, EFillRule rule = EFillRule::Winding)
        : mFillRule (rule)
        , mPreserve (preserve)
    {
    }
};

/** Options of PathStroke: miter limit (ratio), path kept for a following call, caps, joins and
 *  a dash pattern (lengths in units, alternately on and off, starting at offset). */
struct IStrokeOptions
{
    struct DashOptions
    {
        std::vector<float> mArray;
        float mOffset = 0.f;

        /** Replaces the dash lengths (units) and the start offset. */
        void SetDash (std::initializer_list<float> lengths, float offset = 0.f)
        {
            mArray.assign (lengths);
            mOffset = offset;
        }
        /** Number of dash lengths; 0 is a solid line. */
        int GetCount() const { return static_cast<int> (mArray.size()); }
    };

    float mMiterLimit = 10.f;
    bool mPreserve = false;
    ELineCap mCapOption = ELineCap::Butt;
    ELineJoin mJoinOption = ELineJoin::Miter;
    DashOptions mDash;
};

/** Pointer shapes; the numbering is the one hosts and callers pass around (0 arrow, 1 text
 *  cursor, 11 hand). */
enum class ECursor
{
    ARROW = 0,
    IBEAM = 1,
    WAIT = 2,
    CROSS = 3,
    UPARROW = 4,
    SIZENWSE = 5,
    SIZENESW = 6,
    SIZEWE = 7,
    SIZENS = 8,
    SIZEALL = 9,
    INO = 10,
    HAND = 11,
    APPSTARTING = 12,
    HELP = 13
};

/** Mouse buttons and modifier keys of one mouse event: left, right, shift, control, alt
 *  (option), and the pen/touch flag. */
struct IMouseMod
{
    bool L = false;
    bool R = false;
    bool S = false;
    bool C = false;
    bool A = false;
    bool touch = false;

    constexpr IMouseMod (bool l = false, bool r = false, bool s = false, bool c = false,
                         bool a = false)
        : L (l)
        , R (r)
        , S (s)
        , C (c)
        , A (a)
    {
    }
    constexpr bool operator== (const IMouseMod&) const = default;
};

/** One pointer position with its modifiers, as the mouse dispatch receives it. */
struct IMouseInfo
{
    float x = 0.f;
    float y = 0.f;
    IMouseMod ms;
};

/** Virtual key codes of the keys the editor handles (the numbering hosts pass around). */
enum EVirtualKey
{
    kVK_NONE = 0x00,
    kVK_BACK = 0x08,
    kVK_TAB = 0x09,
    kVK_RETURN = 0x0D,
    kVK_ESCAPE = 0x1B,
    kVK_SPACE = 0x20,
    kVK_PRIOR = 0x21,
    kVK_NEXT = 0x22,
    kVK_END = 0x23,
    kVK_HOME = 0x24,
    kVK_LEFT = 0x25,
    kVK_UP = 0x26,
    kVK_RIGHT = 0x27,
    kVK_DOWN = 0x28,
    kVK_DELETE = 0x2E
};

/** One key press: the text it types (UTF-8, empty for keys that type nothing), its virtual key
 *  code (kVK_NONE for plain characters) and the shift, control and alt modifiers. */
struct IKeyPress
{
    std::string utf8;
    int VK = kVK_NONE;
    bool S = false;
    bool C = false;
    bool A = false;
};

} // namespace iplug::igraphics
