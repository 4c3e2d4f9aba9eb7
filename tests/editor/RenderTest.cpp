// The whole editor drawn offscreen while music plays, at every scale, in a light and a dark
// theme: colours at the places the layout gives them.

#include "EditorFixture.h"

#include "source/control/qmplug_controls/KnobControl.h"
#include "source/control/qmplug_controls/SignalMeter.h"
#include "src/Themes.h"

#include <cmath>
#include <string>

namespace lumenfold::test
{
namespace
{
using namespace qm::control;
using qm::design::color::Purpose;

struct RenderCase
{
    int theme;
    int scale;
};
} // namespace

class Render : public EditorTest, public ::testing::WithParamInterface<RenderCase>
{
protected:
    void SetUp() override
    {
        auto look = lumenfold::snapshot::demoLook();
        look.theme = GetParam().theme;
        look.scale = GetParam().scale;
        open (look);
        editor->play (40);
    }
    IColor color (Purpose p) const { return qm::params::Themes[GetParam().theme].getColor (p); }
    /** The pixel of r nearest to colour c, as a distance. */
    int nearest (IRECT const& r, IColor const& c)
    {
        float const s = g().GetDrawScale();
        int best = 255;
        for (int y = static_cast<int> (r.T * s); y < static_cast<int> (std::ceil (r.B * s)); ++y)
            for (int x = static_cast<int> (r.L * s); x < static_cast<int> (std::ceil (r.R * s));
                 ++x)
                best = std::min (best, colorDistance (g().GetPixel (x, y), c));
        return best;
    }
};

TEST_P (Render, TheEditorShowsItsPartsInTheThemesColours)
{
    float const factors[] = {0.75f, 0.8f, 1.f, 1.15f, 1.3f, 1.5f};
    ASSERT_FLOAT_EQ (g().GetDrawScale(), factors[GetParam().scale]);
    EXPECT_EQ (g().WidthPixels(), static_cast<int> (std::ceil (1040.f * g().GetDrawScale())));

    auto const background = color (Purpose::Background);
    EXPECT_LE (colorDistance (pixel (10, 70), background), 2) << "panel";
    // Header: from the accent colour at its left edge to the background at its right edge.
    EXPECT_LE (colorDistance (pixel (2, 4), color (Purpose::Accent)), 4) << "header, left";
    EXPECT_LE (colorDistance (pixel (1037, 4), background), 4) << "header, right";
    EXPECT_LE (nearest ({40, 12, 170, 36}, IColor (255, 255, 255, 255)), 8) << "product name";

    // Both meters show the music's level from the bottom of their bars.
    for (auto tag : {ControlTag::InputMeter, ControlTag::OutputMeter})
    {
        IRECT const bar = tagged<SignalMeter<2>> (tag)->getBarRect (0);
        EXPECT_LE (nearest (bar.GetFromBottom (16.f), color (Purpose::AccentStrong)), 4)
            << "meter " << qm::tagOf (tag);
    }
    // The three oscilloscopes draw the music's traces: channel 0 in the strong accent, channel 1
    // (over it) in the accent.
    EXPECT_LE (nearest ({100, 300, 500, 350}, color (Purpose::Accent)), 4) << "input";
    EXPECT_LE (nearest ({540, 100, 950, 174}, color (Purpose::AccentStrong)), 4) << "G.R.";
    EXPECT_LE (nearest ({540, 200, 950, 350}, color (Purpose::Accent)), 4) << "output";

    // Tabs: the selected cell in the strong accent, the others inactive.
    EXPECT_LE (nearest ({180, 60, 240, 84}, color (Purpose::AccentStrong)), 8) << "Limiter";
    EXPECT_LE (nearest ({268, 60, 324, 84}, color (Purpose::TextInactive)), 8) << "Settings";
    EXPECT_GT (nearest ({268, 60, 324, 84}, color (Purpose::AccentStrong)), 8) << "Settings";

    // Threshold -6 dB: the line at 352 - 256 x 14/20 = 172.8 across the gap between the input
    // meter and the input oscilloscope, and the handle, drawn over the oscilloscope.
    auto const text = color (Purpose::Text);
    int const contrast = colorDistance (background, text);
    EXPECT_LT (nearest ({66, 170, 78, 176}, text), contrast / 2) << "threshold line";
    EXPECT_GT (nearest ({66, 160, 78, 166}, text), contrast * 9 / 10) << "nothing above it";
    IRECT const handle = tagged<ControlBase> (ControlTag::ThresholdSlider)->getControlRect();
    EXPECT_FLOAT_EQ (handle.MH(), 172.8f);
    EXPECT_LE (colorDistance (pixel (handle.MW(), handle.MH()), background), 3) << "handle face";

    // Knobs: centres empty (not hovered), each value arc in the accent colour.
    for (auto tag : {ControlTag::DriveKnob, ControlTag::NormalizeKnob, ControlTag::PreserveKnob})
    {
        auto* knob = tagged<KnobControl> (tag);
        IRECT const r = knob->getControlRect();
        EXPECT_LE (colorDistance (pixel (r.MW(), r.MH()), background), 2) << "knob centre";
        // The arc starts at 225 degrees (lower left); at 240 degrees it is lit for any value
        // past the first sixteenth.
        float const radius = knob->getRadius() - 0.5f * knob->getTrackWidth();
        float const a = 240.f * 3.14159265f / 180.f;
        float const x = r.MW() + radius * std::sin (a);
        float const y = r.MH() - radius * std::cos (a);
        EXPECT_LE (nearest ({x - 1, y - 1, x + 1, y + 1}, color (Purpose::Accent)), 24)
            << "arc of knob " << qm::tagOf (tag);
    }
}

INSTANTIATE_TEST_SUITE_P (ThemesAndScales, Render,
                          ::testing::Values (RenderCase{0, 0}, RenderCase{0, 1}, RenderCase{0, 2},
                                             RenderCase{0, 3}, RenderCase{0, 4}, RenderCase{0, 5},
                                             RenderCase{4, 0}, RenderCase{4, 1}, RenderCase{4, 2},
                                             RenderCase{4, 3}, RenderCase{4, 4}, RenderCase{4, 5}),
                          [] (auto const& info)
                          {
                              return std::string (info.param.theme == 0 ? "light" : "dark") +
                                     "_scale" + std::to_string (info.param.scale);
                          });
} // namespace lumenfold::test
