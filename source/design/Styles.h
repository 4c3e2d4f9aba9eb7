#pragma once

// The named style presets and tab heading text of the editor.
#include "source/design/Style.h"

namespace qm::design
{
/** Tab heading text: "Abel-Regular", 24 units, Gray500, left-aligned, middle. */
inline const iplug::igraphics::IText TabHeadingText (24.f, color::Gray500, "Abel-Regular",
                                                     iplug::igraphics::EAlign::Near,
                                                     iplug::igraphics::EVAlign::Middle);

/** Three-cell tab switch: no label, value text in the label style on the control. */
inline const Style TabSwitchStyle{.labelText = DefaultLabelText,
                                  .valueText = DefaultLabelText,
                                  .labelSpacing = 0.f,
                                  .labelPosition = 3,
                                  .valuePosition = {4, 0},
                                  .showLabel = false};

/** Buttons and switches: label 14 units below, value below the label. */
inline const Style ButtonAndSwitchStyle{
    .labelSpacing = 14.f, .labelPosition = 3, .valuePosition = {3, 1}};

/** Gain-mode switch: label 20 units below, value below the label. */
inline const Style GainStageSwitchStyle{
    .labelSpacing = 20.f, .labelPosition = 3, .valuePosition = {3, 1}};

/** Oscilloscopes: left-aligned heading as label text, small left-bottom value text, neither
 *  label nor value drawn by the base. */
inline const Style OscilloscopeStyle{
    .labelText = DefaultHeadingText.WithAlign (iplug::igraphics::EAlign::Near),
    .valueText =
        iplug::igraphics::IText (14.f, color::Gray900, "Abel-Regular",
                                 iplug::igraphics::EAlign::Near, iplug::igraphics::EVAlign::Bottom),
    .labelSpacing = 0.f,
    .labelPosition = 3,
    .valuePosition = {3, 1},
    .showLabel = false,
    .showValue = false};

/** Level meters: one readout, 16-unit Gray900 value text below the meter, no label. */
inline const Style LevelMeterStyle{
    .valueText = iplug::igraphics::IText (16.f, color::Gray900, "Abel-Regular",
                                          iplug::igraphics::EAlign::Center,
                                          iplug::igraphics::EVAlign::Middle),
    .labelSpacing = 8.f,
    .labelPosition = 3,
    .valuePosition = {3, 0},
    .showLabel = false,
    .singleReadout = true};

/** Drop-downs: label 4 units above, value on the control. */
inline const Style DropDownStyle{.labelSpacing = 4.f, .labelPosition = 1, .valuePosition = {4, 0}};

/** Switches showing a symbol: label 14 units to the right, icon text on the control. */
inline const Style SymbolSwitchStyle{.valueText = DefaultIconText,
                                     .labelSpacing = 14.f,
                                     .labelPosition = 2,
                                     .valuePosition = {4, 0}};
} // namespace qm::design
