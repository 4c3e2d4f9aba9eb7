/*
 * Draws a mock panel of knobs, buttons, meters and a header strip. buildDemo loads the fonts and
 * the logo, then attaches the controls. Once attached, a knob, button or meter creates its label
 * and value text in OnInit, and a knob also takes its starting position from the delegate's
 * normalised value there. Draw then works from controlRect, the style colours and the control's
 * blend. The knob and button gradients are prepared beforehand in setupGraphics, because they are
 * tied to the position and colours of the control.
 */
#include "tools/lumenfold-snapshot/DemoControls.h"

#include <cmath>
#include <cstdio>

namespace lumenfold::snapshot
{

using namespace iplug::igraphics;
using qm::design::Style;
using qm::design::color::Purpose;

// Maps the normalised value linearly onto the dB range and prints two decimals. For "drive", 0 +
// 0.25 * (24 - 0) gives "6.00", or "6.00 dB" with the label; for "threshold", -24 + 0.7 * 24 gives
// "-7.20". An index outside params, negative ones included, gives an empty string.
std::string DemoDelegate::GetParamDisplay (int paramIdx, bool withLabel) const
{
    if (paramIdx < 0 || paramIdx >= static_cast<int> (params.size()))
        return {};
    const Param& p = params[static_cast<std::size_t> (paramIdx)];
    char text[32];
    std::snprintf (text, sizeof (text), "%.2f", p.minDb + p.normalized * (p.maxDb - p.minDb));
    return withLabel ? std::string (text) + " dB" : std::string (text);
}

// An index outside params gives an empty optional, so a caller can tell "no such parameter" from a
// real value of 0.
std::optional<double> DemoDelegate::GetParamNormalized (int paramIdx) const
{
    if (paramIdx < 0 || paramIdx >= static_cast<int> (params.size()))
        return {};
    return params[static_cast<std::size_t> (paramIdx)].normalized;
}

DemoKnob::DemoKnob (const IRECT& bounds, int paramIdx, const Style& s, const std::string& label)
    : ControlBase (bounds, paramIdx, nullptr, s, label)
{
    // The square must be set before setupGraphics(), which takes the gradient's centre and radius
    // from it.
    controlRect = bounds.GetCentredSquare();
    setupGraphics();
    SetDblAsSingleClick (true);
}

// The gradient is built in absolute coordinates, so it has to be rebuilt whenever controlRect or
// the style colours change. Its radius is half the square while Draw fills a disc of only a
// quarter, so the disc's rim shows the halfway blend, not the pure background colour.
void DemoKnob::setupGraphics()
{
    const IRECT& c = controlRect;
    centreGradient =
        IPattern::CreateRadialGradient (c.MW(), c.MH(), 0.5f * c.W(),
                                        {{style.colors.getColor (Purpose::Hover), 0.f},
                                         {style.colors.getColor (Purpose::Background), 1.f}});
}

void DemoKnob::OnInit()
{
    attachLabel (GetUI(), labelStr);
    attachValueField (style.valuePosition);
    // Without a delegate, or with an index it does not know, the knob keeps the value it already
    // has.
    if (GetDelegate())
        if (auto v = GetDelegate()->GetParamNormalized (GetParamIdx()))
            SetValue (*v);
}

// Sizes follow from the square: a side of 80 gives r = 40, a track 8 wide centred on radius 36,
// and a disc of radius 20. The pointer runs from 6 to 18, so it stays inside the disc. The accent
// arc comes after the full grid arc because it covers the part up to the value.
void DemoKnob::Draw (IGraphics& g)
{
    const IRECT& c = controlRect;
    const float r = 0.5f * c.W();
    const float track = 0.2f * r;
    // The sweep is 270 degrees: value 0 gives 225, 0.25 gives 292.5 and 1 gives 495, the end of
    // the grid arc.
    const float angle = 225.f + 270.f * static_cast<float> (GetValue());
    g.PathCircle (c.MW(), c.MH(), 0.5f * r);
    g.PathFill (centreGradient, {}, &mBlend);
    g.DrawArc (style.colors.getColor (Purpose::Grid), c.MW(), c.MH(), r - 0.5f * track, 225.f,
               495.f, &mBlend, track);
    g.DrawArc (style.colors.getColor (Purpose::Accent), c.MW(), c.MH(), r - 0.5f * track, 225.f,
               angle, &mBlend, track);
    g.DrawCircle (style.colors.getColor (Purpose::Outline), c.MW(), c.MH(), 0.5f * r, &mBlend,
                  style.lineWidth);
    g.DrawRadialLine (style.colors.getColor (Purpose::Outline), c.MW(), c.MH(), angle, 0.15f * r,
                      0.45f * r, &mBlend, 2.f * style.lineWidth);
    drawLabel (g);
    drawValue (g);
}

DemoButton::DemoButton (const IRECT& bounds, const Style& s, const std::string& label,
                        const std::string& value)
    : ControlBase (bounds, kNoParameter, nullptr, s, label)
{
    controlRect = bounds.GetCentredSquare();
    valueStr = value;
    SetValue (1.0);
    setupGraphics();
}

// The radius is the full side of the square, so even the corners, about 0.71 of a side from the
// centre, do not reach the plain background colour.
void DemoButton::setupGraphics()
{
    const IRECT& c = controlRect;
    onGradient =
        IPattern::CreateRadialGradient (c.MW(), c.MH(), c.W(),
                                        {{style.colors.getColor (Purpose::Accent), 0.f},
                                         {style.colors.getColor (Purpose::Background), 1.f}});
}

void DemoButton::OnInit()
{
    attachLabel (GetUI(), labelStr);
    attachValueField (style.valuePosition);
}

void DemoButton::Draw (IGraphics& g)
{
    // The face is inset by one unit on each side, which leaves room for the outline's stroke
    // within controlRect.
    const IRECT face = controlRect.GetPadded (-1.f);
    g.PathRoundRect (face, 0.2f * face.W());
    g.PathFill (onGradient, {}, &mBlend);
    g.DrawRoundRect (style.colors.getColor (Purpose::Outline), face, 0.2f * face.W(), &mBlend,
                     style.lineWidth);
    drawLabel (g);
    drawValue (g);
}

DemoMeter::DemoMeter (const IRECT& bounds, const Style& s, const std::string& label, float lvl)
    : ControlBase (bounds, kNoParameter, nullptr, s, label)
    , level (lvl)
{
}

void DemoMeter::OnInit()
{
    char text[16];
    // The floor of 1e-6 keeps log10 away from zero, so a silent meter reads "-120.0" and not minus
    // infinity. A level of 0.8 reads "-1.9" and 0.4 reads "-8.0".
    std::snprintf (text, sizeof (text), "%.1f", 20.0 * std::log10 (std::max (1e-6f, level)));
    valueStr = text;
    attachLabel (GetUI(), labelStr);
    attachValueField (style.valuePosition);
}

void DemoMeter::Draw (IGraphics& g)
{
    const IRECT& c = controlRect;
    g.FillRect (style.colors.getColor (Purpose::Track), c, &mBlend);
    // The bar's height is proportional to the linear level, not to the decibels of the readout:
    // 0.4 fills 40 % of the height.
    g.FillRect (style.colors.getColor (Purpose::AccentStrong), c.FracRectVertical (level), &mBlend);
    g.DrawHorizontalLine (style.colors.getColor (Purpose::Outline), c, 0.9f, &mBlend,
                          style.lineWidth);
    drawLabel (g);
    drawValue (g);
}

DemoHeader::DemoHeader (const IRECT& bounds, const Style& s, ISVG svg)
    : ControlBase (bounds, kNoParameter, nullptr, s, "")
    , logo (std::move (svg))
{
    SetIgnoreMouse (true);
}

void DemoHeader::Draw (IGraphics& g)
{
    const IRECT& c = controlRect;
    g.PathRect (c);
    g.PathFill (
        IPattern::CreateLinearGradient (c, EDirection::Horizontal,
                                        {{style.colors.getColor (Purpose::Accent), 0.f},
                                         {style.colors.getColor (Purpose::Background), 1.f}}),
        {}, &mBlend);
    const IText title (30.f, style.colors.getColor (Purpose::Text), "Montserrat-Medium",
                       EAlign::Near, EVAlign::Middle);
    g.DrawText (title, "Lumenfold", c.GetReducedFromLeft (20.f), &mBlend);
    // The logo sits in a square as wide as the header is high, inset by 6: a header 60 high gives
    // 48 x 48.
    g.DrawSVG (logo, c.GetFromRight (c.H()).GetPadded (-6.f), &mBlend);
}

void buildDemo (IGraphics& g)
{
    // Fonts are loaded before any control is attached, and the ID given here is the name that text
    // styles must use, as the header's title does.
    for (const char* font : {"Roboto-Regular", "Abel-Regular", "Montserrat-Medium"})
        g.LoadFont (font, font);
    g.LoadFont ("forkawesome", "forkawesome-webfont");
    const ISVG logo = g.LoadSVG ("QuellmarkLogo.svg", "px", 72.f);

    g.AttachPanelBackground (
        IPattern (qm::design::color::DefaultColors.getColor (Purpose::Background)));
    g.AttachControl (new DemoHeader (IRECT (0.f, 0.f, 1040.f, 60.f), Style(), logo), 0,
                     "ThemeGroup");

    // One knob per label position, each with its value below the label.
    const char* names[] = {"Left", "Above", "Right", "Below", "Centred"};
    for (int i = 0; i < 5; ++i)
    {
        Style s;
        s.labelPosition = i;
        s.labelSpacing = 6.f;
        const float x = 60.f + 190.f * static_cast<float> (i);
        const IRECT bounds (x + 40.f, 130.f, x + 120.f, 210.f);
        // DemoDelegate holds three parameters, so i % 3 keeps the index valid: the five knobs use
        // 0, 1, 2, 0, 1, and the first and fourth show the same value.
        g.AttachControl (new DemoKnob (bounds, i % 3, s, names[i]), kNoTag, "ThemeGroup");
    }

    // Value-field positions on buttons.
    const std::pair<int, int> values[] = {{3, 1}, {1, 1}, {4, 0}, {3, 0}, {1, 0}};
    for (int i = 0; i < 5; ++i)
    {
        Style s;
        s.labelSpacing = 14.f;
        s.valuePosition = {values[i].first, values[i].second};
        const float x = 100.f + 190.f * static_cast<float> (i);
        g.AttachControl (new DemoButton (IRECT (x, 310.f, x + 50.f, 360.f), s, "Bypass", "On"),
                         kNoTag, "ThemeGroup");
    }

    // Two meters, the second one faded to 60 %.
    Style meterStyle;
    meterStyle.labelSpacing = 4.f;
    meterStyle.valuePosition = {3, 1};
    g.AttachControl (new DemoMeter (IRECT (960.f, 90.f, 990.f, 400.f), meterStyle, "L", 0.8f),
                     kNoTag, "ThemeGroup");
    auto* faded =
        g.AttachControl (new DemoMeter (IRECT (1000.f, 90.f, 1030.f, 400.f), meterStyle, "R", 0.4f),
                         kNoTag, "ThemeGroup");
    // Works because every drawing call in DemoMeter::Draw passes mBlend along.
    faded->SetBlend (IBlend (EBlend::Default, 0.6f));
}

} // namespace lumenfold::snapshot
