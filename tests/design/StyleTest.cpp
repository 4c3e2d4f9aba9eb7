/*
 * Pins the default style, the text styles, the named presets and a sample of the colour constants
 * to literal values, so a changed default shows up as a failed test. The tests only read the
 * library's objects, so they share no state and can run in any order. Three of them walk a local
 * table in which a row pairs one object with the values expected of it, and a single loop body
 * then applies the same checks to each row.
 */
#include "source/design/Styles.h"

#include <gtest/gtest.h>

using iplug::igraphics::EAlign;
using iplug::igraphics::EVAlign;
using iplug::igraphics::IColor;
using iplug::igraphics::IText;
using qm::design::Style;
namespace color = qm::design::color;

// A Style built without arguments must already be complete. The colours and texts are compared
// with the shared defaults, while the numbers and flags are literals, so editing a default in the
// library can't slip through unnoticed.
TEST (Style, DefaultStyleDrawsLabelBelowAndValueBelowLabel)
{
    const Style style;
    EXPECT_EQ (style.colors, color::DefaultColors);
    EXPECT_EQ (style.labelText, qm::design::DefaultLabelText);
    EXPECT_EQ (style.valueText, qm::design::DefaultValueText);
    EXPECT_EQ (style.lineWidth, 1.f);
    EXPECT_EQ (style.labelSpacing, 0.f);
    EXPECT_EQ (style.labelPosition, 3);
    EXPECT_EQ (style.valuePosition, (qm::design::ValuePosition{3, 1}));
    EXPECT_TRUE (style.showLabel);
    EXPECT_TRUE (style.showValue);
    EXPECT_EQ (style.animationMs, 150);
    EXPECT_FALSE (style.singleReadout);
}

TEST (Style, DefaultTextStyles)
{
    struct Case
    {
        const char* name;
        // Held by reference, so the checks read the named text style itself and a row makes no
        // copy of it.
        const IText& text;
        const char* font;
        float size;
        IColor colour;
        EAlign align;
    };
    const Case cases[] = {
        {"label", qm::design::DefaultLabelText, "Abel-Regular", 18.f, color::DefaultTextColor,
         EAlign::Center},
        {"heading", qm::design::DefaultHeadingText, "Abel-Regular", 22.f, color::Gray500,
         EAlign::Center},
        {"value", qm::design::DefaultValueText, "Abel-Regular", 15.f, color::DefaultTextColor,
         EAlign::Center},
        {"icon", qm::design::DefaultIconText, "forkawesome", 12.f, color::DefaultTextColor,
         EAlign::Center},
        {"tab heading", qm::design::TabHeadingText, "Abel-Regular", 24.f, color::Gray500,
         EAlign::Near},
    };
    for (const auto& c : cases)
    {
        // The checks below are the same lines for every row, so without this trace a failure
        // wouldn't tell which text style it belongs to.
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.text.mFont, c.font);
        EXPECT_EQ (c.text.mSize, c.size);
        EXPECT_EQ (c.text.mFGColor, c.colour);
        EXPECT_EQ (c.text.mAlign, c.align);
        EXPECT_EQ (c.text.mVAlign, EVAlign::Middle);
        EXPECT_EQ (c.text.mAngle, 0.f);
        // The text entry colours must stay at the graphics library's own defaults; these styles
        // set only the font, size, colour and alignment that the table lists.
        EXPECT_EQ (c.text.mTextEntryBGColor, iplug::igraphics::DEFAULT_TEXTENTRY_BGCOLOR);
        EXPECT_EQ (c.text.mTextEntryFGColor, iplug::igraphics::DEFAULT_TEXTENTRY_FGCOLOR);
    }
    // IColor takes alpha first, so this is opaque black. The table compares against
    // DefaultTextColor by name, and only this line fixes its actual value.
    EXPECT_EQ (color::DefaultTextColor, IColor (255, 0, 0, 0));
}

TEST (Style, NamedPresets)
{
    // Holds only the fields in which the presets differ from one another. What they have in common
    // is checked against constants in the loop.
    struct Case
    {
        const char* name;
        const Style& style;
        float labelSpacing;
        int labelPosition;
        qm::design::ValuePosition valuePosition;
        bool showLabel;
        bool showValue;
        bool singleReadout;
    };
    // Layout values are pinned even where the part is hidden: the level meter shows no label, yet
    // its label spacing must be 8.
    const Case cases[] = {
        {"tab switch", qm::design::TabSwitchStyle, 0.f, 3, {4, 0}, false, true, false},
        {"button", qm::design::ButtonAndSwitchStyle, 14.f, 3, {3, 1}, true, true, false},
        {"gain stage", qm::design::GainStageSwitchStyle, 20.f, 3, {3, 1}, true, true, false},
        {"oscilloscope", qm::design::OscilloscopeStyle, 0.f, 3, {3, 1}, false, false, false},
        {"level meter", qm::design::LevelMeterStyle, 8.f, 3, {3, 0}, false, true, true},
        {"drop-down", qm::design::DropDownStyle, 4.f, 1, {4, 0}, true, true, false},
        {"symbol switch", qm::design::SymbolSwitchStyle, 14.f, 2, {4, 0}, true, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Colours, line width and animation time have no column, because each preset listed must
        // keep the value of the default style.
        EXPECT_EQ (c.style.colors, color::DefaultColors);
        EXPECT_EQ (c.style.lineWidth, 1.f);
        EXPECT_EQ (c.style.labelSpacing, c.labelSpacing);
        EXPECT_EQ (c.style.labelPosition, c.labelPosition);
        EXPECT_EQ (c.style.valuePosition, c.valuePosition);
        EXPECT_EQ (c.style.showLabel, c.showLabel);
        EXPECT_EQ (c.style.showValue, c.showValue);
        EXPECT_EQ (c.style.animationMs, 150);
        EXPECT_EQ (c.style.singleReadout, c.singleReadout);
    }
}

// Compares preset texts with the shared text styles where they are reused, and with literals where
// a preset has its own.
TEST (Style, PresetTextStyles)
{
    EXPECT_EQ (qm::design::TabSwitchStyle.valueText, qm::design::DefaultLabelText);
    EXPECT_EQ (qm::design::SymbolSwitchStyle.valueText, qm::design::DefaultIconText);
    EXPECT_EQ (qm::design::DropDownStyle.valueText, qm::design::DefaultValueText);

    // This label has the size and colour of DefaultHeadingText, 22 and Gray500, but is aligned
    // Near instead of Center.
    const IText& scopeLabel = qm::design::OscilloscopeStyle.labelText;
    EXPECT_EQ (scopeLabel.mSize, 22.f);
    EXPECT_EQ (scopeLabel.mFGColor, color::Gray500);
    EXPECT_EQ (scopeLabel.mAlign, EAlign::Near);

    // Comparing whole IText objects also covers the font and the vertical alignment, which the
    // field checks on the label above leave out.
    const IText& scopeValue = qm::design::OscilloscopeStyle.valueText;
    EXPECT_EQ (scopeValue,
               IText (14.f, color::Gray900, "Abel-Regular", EAlign::Near, EVAlign::Bottom));
    const IText& meterValue = qm::design::LevelMeterStyle.valueText;
    EXPECT_EQ (meterValue,
               IText (16.f, color::Gray900, "Abel-Regular", EAlign::Center, EVAlign::Middle));
}

TEST (Style, ColourConstantsSpotChecks)
{
    struct Case
    {
        IColor colour;
        int r, g, b;
    };
    const Case cases[] = {
        {color::Gray50, 0xFA, 0xFB, 0xFD},        {color::Gray500, 0xA6, 0xA7, 0xA9},
        {color::Gray900, 0x27, 0x28, 0x29},       {color::Blue500, 0x22, 0xA5, 0xE2},
        {color::DarkBlue800, 0x00, 0x4C, 0x63},   {color::Red50, 0xFF, 0xEA, 0xED},
        {color::DarkRed900, 0x66, 0x00, 0x1A},    {color::Orange400, 0xFF, 0xA6, 0x0C},
        {color::DarkPurple300, 0xB5, 0x6E, 0xAE}, {color::DarkTeal100, 0xB6, 0xDA, 0xD2},
        {color::Green700, 0x00, 0x9A, 0x33},      {color::Gold200, 0xF8, 0xEC, 0x92},
        {color::Pink600, 0xD8, 0x1B, 0x60},       {color::Gray140, 0xF3, 0xF5, 0xF6},
        {color::Gray850, 0x38, 0x39, 0x3A},       {color::PinkA100, 0xFF, 0x80, 0xAB},
        {color::PinkA700, 0xC5, 0x11, 0x62},
    };
    // The expected colour is built with alpha 255, so a constant with the right channels but some
    // transparency fails too. Gray50, for example, must equal IColor (255, 250, 251, 253).
    for (const auto& c : cases)
        EXPECT_EQ (c.colour, IColor (255, c.r, c.g, c.b));
}
