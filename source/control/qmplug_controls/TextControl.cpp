/*
 * Draws one string in a text style given by the caller. New text is compared before it is stored,
 * so repeated updates with the same words cause no redraw.
 */
#include "source/control/qmplug_controls/TextControl.h"

namespace qm::control
{

using iplug::igraphics::IGraphics;
using iplug::igraphics::IRECT;
using iplug::igraphics::IText;
using qm::design::color::Purpose;

TextControl::TextControl (const IRECT& bounds, const char* text, const IText& textStyle,
                          const qm::design::Style& s)
    : ControlBase (bounds, iplug::igraphics::kNoParameter, nullptr, s, "")
    , str (text ? text : "")
{
    SetIgnoreMouse (true);
    mText = textStyle;
}

void TextControl::setStr (const char* text)
{
    // Null becomes an empty string, which Draw then skips.
    const std::string next = text ? text : "";
    if (next == str)
        return;
    str = next;
    SetDirty (false, -1);
}

void TextControl::setupGraphics() { mText.mFGColor = style.colors.getColor (Purpose::Text); }

void TextControl::Draw (IGraphics& g)
{
    // While its text entry is open, the entry shows the text in place of this control.
    if (str.empty() || g.GetControlInTextEntry() == this)
        return;
    g.DrawText (mText, str.c_str(), mRECT, &mBlend);
}

} // namespace qm::control
