/*
 * Adds a click action, cursor changes and an underline to a plain text control. The mouse handlers
 * update the cursor and hover state, and Draw derives the colour from that state and places the
 * underline from the measured text and its alignment.
 */
#include "source/control/qmplug_controls/IURLControl.h"

#include <algorithm>

namespace qm::control
{

using iplug::igraphics::EAlign;
using iplug::igraphics::ECursor;
using iplug::igraphics::EVAlign;
using iplug::igraphics::IControl;
using iplug::igraphics::IGraphics;
using iplug::igraphics::IMouseMod;
using iplug::igraphics::IRECT;
using iplug::igraphics::IText;
using qm::design::color::Purpose;

IURLControl::IURLControl (const IRECT& bounds, const char* text, const IText& textStyle,
                          const qm::design::Style& s, const char* address)
    : TextControl (bounds, text, textStyle, s)
    , url (address ? address : "")
{
    SetIgnoreMouse (false);
}

void IURLControl::OnMouseDown (float, float, const IMouseMod&)
{
    if (IGraphics* ui = GetUI())
    {
        ui->OpenURL (url.c_str());
        // Opening an address can bring another window to the front before the button is released,
        // so the capture is given up here.
        ui->ReleaseMouseCapture();
    }
}

void IURLControl::OnMouseOver (float x, float y, const IMouseMod& mod)
{
    if (IGraphics* ui = GetUI())
        ui->SetMouseCursor (ECursor::HAND);
    // The base call keeps mMouseIsOver current, which Draw reads for the colour.
    IControl::OnMouseOver (x, y, mod);
}

void IURLControl::OnMouseOut()
{
    if (IGraphics* ui = GetUI())
        ui->SetMouseCursor (ECursor::ARROW);
    IControl::OnMouseOut();
}

void IURLControl::SetText (const IText& text) { mText = text; }

void IURLControl::Draw (IGraphics& g)
{
    const IRECT& r = mRECT;
    const auto color =
        style.colors.getColor (mMouseIsOver || pressed ? Purpose::LinkHover : Purpose::Text);
    // Overwritten on every draw, so a text colour given through SetText does not last.
    mText.mFGColor = color;
    if (str.empty())
        return;
    IRECT m;
    g.MeasureText (mText, str.c_str(), m);
    const float w = m.R - m.L;
    const float h = m.B - m.T;
    // Bottom alignment is the default case. In a rectangle of 100 by 20 at the origin, centred
    // text measured as (-20, -6, 20, 6) gets its line from x 30 to 70 at y 16; bottom-aligned text
    // gets it at 19.5.
    float y = r.B;
    if (mText.mVAlign == EVAlign::Top)
        y = r.T + h;
    else if (mText.mVAlign == EVAlign::Middle)
        y = r.MH() + m.B;
    // The font's box may be taller than the rectangle: the underline stays inside it, or the
    // clip to the drawing rectangle would hide it.
    y = std::min (y, r.B - 0.5f);
    float x1 = r.MW() + m.L;
    float x2 = r.MW() + m.R;
    if (mText.mAlign == EAlign::Near)
    {
        x1 = r.L;
        x2 = r.L + w;
    }
    else if (mText.mAlign == EAlign::Far)
    {
        x1 = r.R - w;
        x2 = r.R;
    }
    g.DrawLine (color, x1, y, x2, y, &mBlend, 1.f);
    g.DrawText (mText, str.c_str(), r, &mBlend);
}

} // namespace qm::control
