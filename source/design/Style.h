#pragma once

#include "platform/iplug/igraphics/IText.h"
#include "source/design/Colors.h"
#include "source/design/Palette.h"

#include <cstdint>

namespace qm::design
{
namespace color
{
/** The default palette: the light palette of the light blue seed 0xFF48C4FF. */
inline const Palette DefaultColors (0xFF48C4FF, false);
} // namespace color

/** Label text: "Abel-Regular", 18 units, black, centred, middle. */
inline const iplug::igraphics::IText DefaultLabelText (18.f, color::DefaultTextColor,
                                                       "Abel-Regular",
                                                       iplug::igraphics::EAlign::Center,
                                                       iplug::igraphics::EVAlign::Middle);
/** Heading text: "Abel-Regular", 22 units, Gray500, centred, middle. */
inline const iplug::igraphics::IText DefaultHeadingText (22.f, color::Gray500, "Abel-Regular",
                                                         iplug::igraphics::EAlign::Center,
                                                         iplug::igraphics::EVAlign::Middle);
/** Value text: "Abel-Regular", 15 units, black, centred, middle. */
inline const iplug::igraphics::IText DefaultValueText (15.f, color::DefaultTextColor,
                                                       "Abel-Regular",
                                                       iplug::igraphics::EAlign::Center,
                                                       iplug::igraphics::EVAlign::Middle);
/** Icon text: the icon font "forkawesome", 12 units, black, centred, middle. */
inline const iplug::igraphics::IText DefaultIconText (12.f, color::DefaultTextColor, "forkawesome",
                                                      iplug::igraphics::EAlign::Center,
                                                      iplug::igraphics::EVAlign::Middle);

/** Where a control's value field goes. */
struct ValuePosition
{
    /** 1 directly above the reference rectangle, 3 directly below it, anything else on it. */
    int position = 3;
    /** Non-zero: the reference is the control's label rectangle; zero: the control itself. */
    std::int32_t relativeToLabel = 1;

    bool operator== (const ValuePosition&) const = default;
};

/** The look of one control: a plain aggregate that every control copies. */
struct Style
{
    /** The control's palette. */
    color::Palette colors = color::DefaultColors;
    /** Text style of the label. */
    iplug::igraphics::IText labelText = DefaultLabelText;
    /** Text style of the value field; its size is the field's height when placed above or below. */
    iplug::igraphics::IText valueText = DefaultValueText;
    /** Thickness of outlines, frames and lines, in units. */
    float lineWidth = 1.f;
    /** Gap between the control and its label, in units. */
    float labelSpacing = 0.f;
    /** Label placement: 0 left, 1 above, 2 right, 3 below, 4 centred; other values act as 3. */
    int labelPosition = 3;
    /** Placement of the value field. */
    ValuePosition valuePosition{};
    /** The label is drawn. */
    bool showLabel = true;
    /** The value field is drawn. */
    bool showValue = true;
    /** Duration of fades and resize animations, milliseconds. */
    int animationMs = 150;
    /** The level meter shows one readout for both channels. */
    bool singleReadout = false;
};
} // namespace qm::design
