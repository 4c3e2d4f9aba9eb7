#pragma once

#include "platform/iplug/igraphics/IColor.h"

#include <string>

namespace iplug::igraphics
{

/** Horizontal text alignment inside a rectangle: near (left), centred, far (right). */
enum class EAlign
{
    Near,
    Center,
    Far
};

/** Vertical text alignment inside a rectangle. */
enum class EVAlign
{
    Top,
    Middle,
    Bottom
};

/** Default text size in units. */
inline constexpr float DEFAULT_TEXT_SIZE = 14.f;
/** Font name used when a text style names none. */
inline constexpr const char* DEFAULT_FONT = "Roboto-Regular";

/** A text style: font name (as registered with IGraphics::LoadFont), size in units (the
 *  font's em height), colour, alignments, angle in degrees (clockwise) and the colours of a text
 *  entry opened with this style. Plain value type. */
struct IText
{
    std::string mFont = DEFAULT_FONT;
    float mSize = DEFAULT_TEXT_SIZE;
    IColor mFGColor = DEFAULT_TEXT_FGCOLOR;
    IColor mTextEntryBGColor = DEFAULT_TEXTENTRY_BGCOLOR;
    IColor mTextEntryFGColor = DEFAULT_TEXTENTRY_FGCOLOR;
    float mAngle = 0.f;
    EAlign mAlign = EAlign::Center;
    EVAlign mVAlign = EVAlign::Middle;

    IText() = default;
    /** Full form; the font name is copied (null means DEFAULT_FONT). */
    IText (float size, const IColor& color, const char* fontID = nullptr,
           EAlign align = EAlign::Center, EVAlign valign = EVAlign::Middle, float angle = 0.f,
           const IColor& textEntryBGColor = DEFAULT_TEXTENTRY_BGCOLOR,
           const IColor& textEntryFGColor = DEFAULT_TEXTENTRY_FGCOLOR)
        : mFont (fontID ? fontID : DEFAULT_FONT)
        , mSize (size)
        , mFGColor (color)
        , mTextEntryBGColor (textEntryBGColor)
        , mTextEntryFGColor (textEntryFGColor)
        , mAngle (angle)
        , mAlign (align)
        , mVAlign (valign)
    {
    }
    /** Size, alignment and default colour. */
    IText (float size, EAlign align, const IColor& color = DEFAULT_TEXT_FGCOLOR)
        : IText (size, color, nullptr, align)
    {
    }

    bool operator== (const IText&) const = default;

    /** Copies with one field replaced. */
    IText WithFGColor (const IColor& c) const
    {
        IText t = *this;
        t.mFGColor = c;
        return t;
    }
    IText WithSize (float size) const
    {
        IText t = *this;
        t.mSize = size;
        return t;
    }
    IText WithAlign (EAlign align) const
    {
        IText t = *this;
        t.mAlign = align;
        return t;
    }
    IText WithVAlign (EVAlign valign) const
    {
        IText t = *this;
        t.mVAlign = valign;
        return t;
    }
    IText WithFont (const char* fontID) const
    {
        IText t = *this;
        t.mFont = fontID ? fontID : DEFAULT_FONT;
        return t;
    }
};

/** The framework's default text style: Roboto-Regular, 14 units, black, centred, middle. */
inline const IText DEFAULT_TEXT{};

} // namespace iplug::igraphics
