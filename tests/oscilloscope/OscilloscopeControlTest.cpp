// The oscilloscope control: layers by key, redraw and drain only while shown, disabling, theme.

#include "ScopeFixture.h"

#include <gtest/gtest.h>

using namespace scopetest;

namespace
{
/** A layer that logs what reaches it into a shared log. */
class ProbeLayer final : public IOscilloscopeComponent
{
public:
    ProbeLayer (std::string name, std::vector<std::string>& log)
        : name (std::move (name))
        , log (log)
    {
    }
    ~ProbeLayer() override { log.push_back (name + " destroyed"); }
    void setupGraphics (qm::design::Style const& style) override
    {
        log.push_back (name + " setup");
        // Kept so that a test can tell which palette arrived, not merely that a setup call was
        // made.
        accent = style.colors.getColor (Purpose::Accent);
    }
    void update() override { log.push_back (name + " update"); }
    void draw (ControlBase&, IRECT const& bounds, OscilloscopeSettings const&) override
    {
        log.push_back (name + " draw");
        drawnIn = bounds;
    }
    void setDisabled (bool disabled) override
    {
        log.push_back (name + (disabled ? " disabled" : " enabled"));
    }

    std::string name;
    // Shared by reference, so entries from several layers interleave in the order of the calls.
    std::vector<std::string>& log;
    IColor accent;
    IRECT drawnIn;
};

struct OneScope
{
    std::vector<std::string> log; // outlives the layers, which log their destruction
    IGEditorDelegate delegate;
    IGraphicsCairo g{delegate, 200, 100};
    DisplayInterface<2> feed{1000, {0.0, 0.0}};
    // The bounds are 100 units wide, and 0.2 s at 1000 Hz makes a window of 200 frames. The
    // graphics context owns the attached control, so this pointer is only borrowed.
    Oscilloscope<2>* scope = static_cast<Oscilloscope<2>*> (g.AttachControl (
        new Oscilloscope<2> ({10.f, 10.f, 110.f, 60.f}, feed, 1000.0, 0.2, 0.2, {})));

    // The returned pointer is good only if key was free: with a key in use the scope destroys the
    // new layer, and the result must not be dereferenced.
    ProbeLayer* add (std::uint32_t key, std::string const& name)
    {
        auto layer = std::make_unique<ProbeLayer> (name, log);
        // Taken before the move, which leaves layer null.
        auto* raw = layer.get();
        scope->addComponent (key, std::move (layer));
        return raw;
    }
};
} // namespace

TEST (Oscilloscope, BuildsItsProcessorFromTheBoundsAndStartsWithTheInitialSettings)
{
    OneScope s;
    auto const& p = s.scope->getProcessor();
    EXPECT_EQ (p.getWidth(), 100u);
    // With two points to a pixel, 200 frames spread over 2 x 100 points, one frame each.
    EXPECT_EQ (p.getSamplesPerPoint(), 1u); // 200 frames over 100 pixels
    EXPECT_EQ (p.getPoints(), 200u);
    EXPECT_EQ (s.scope->settings.channels, (std::vector<std::uint8_t>{0, 1}));
    EXPECT_EQ (s.scope->settings.rangeMin, -1.0);
    EXPECT_EQ (s.scope->settings.rangeMax, 1.0);
    EXPECT_FALSE (s.scope->settings.absolute || s.scope->settings.flip || s.scope->settings.split);
    EXPECT_EQ (s.scope->GetParamIdx(), kNoParameter);
    EXPECT_EQ (s.scope->numComponents(), 0u);

    DisplayInterface<1> mono (8, {1.0});
    // Only construction is checked here, so a feed of 8 frames will do although the window spans
    // 200.
    Oscilloscope<1> gr ({0.f, 0.f, 43.9f, 10.f}, mono, 1000.0, 0.2, 0.2, {});
    EXPECT_EQ (gr.settings.channels, (std::vector<std::uint8_t>{0}));
    EXPECT_EQ (gr.getProcessor().getWidth(), 43u) << "truncated";
}

TEST (Oscilloscope, LayersAreSetUpOnAddingAndDrawnByAscendingKey)
{
    OneScope s;
    s.add (2, "label");
    s.add (0, "grid");
    auto* traces = s.add (1, "traces");
    EXPECT_EQ (s.log, (std::vector<std::string>{"label setup", "grid setup", "traces setup"}));

    // A key in use keeps its first layer; the newcomer is set up, then destroyed.
    s.log.clear();
    s.add (1, "late");
    EXPECT_EQ (s.log, (std::vector<std::string>{"late setup", "late destroyed"}));
    EXPECT_EQ (s.scope->getComponent (1), traces);
    EXPECT_EQ (s.scope->numComponents(), 3u);

    s.log.clear();
    // One frame must run each layer's update directly before its own draw, rather than all updates
    // first.
    s.g.OnFrame();
    EXPECT_EQ (s.log, (std::vector<std::string>{"grid update", "grid draw", "traces update",
                                                "traces draw", "label update", "label draw"}));
    EXPECT_EQ (traces->drawnIn, (IRECT{10.f, 10.f, 110.f, 60.f}));
}

TEST (Oscilloscope, ThemeAndDisablingReachEveryLayerInKeyOrder)
{
    OneScope s;
    auto* grid = s.add (0, "grid");
    s.add (1, "traces");
    s.log.clear();
    auto const dark = qm::design::color::Palette (0xFF48C4FF, true);
    // New colours reach the layers through another setupGraphics call, hence the repeated "setup"
    // entries.
    s.scope->setColors (dark);
    EXPECT_EQ (s.log, (std::vector<std::string>{"grid setup", "traces setup"}));
    EXPECT_EQ (grid->accent, dark.getColor (Purpose::Accent));

    s.log.clear();
    s.scope->SetDisabled (true);
    EXPECT_EQ (s.log, (std::vector<std::string>{"grid disabled", "traces disabled"}));
    EXPECT_TRUE (s.scope->IsDisabled());
    // IControl's own SetDisabled would lower this weight and dim the whole control.
    EXPECT_EQ (s.scope->GetBlend()->mWeight, 1.f) << "the fades own the blend";
    s.scope->SetDisabled (false);
    EXPECT_FALSE (s.scope->IsDisabled());
}

TEST (Oscilloscope, AShownScopeRedrawsEveryFrameAndAHiddenOneLeavesItsFeed)
{
    OneScope s;
    s.add (0, "grid");
    EXPECT_TRUE (s.g.OnFrame());
    EXPECT_TRUE (s.scope->IsDirty()) << "dirty again on the next frame";
    EXPECT_TRUE (s.g.OnFrame());

    s.scope->Hide (true);
    // This frame runs before the log is cleared, so the later check covers only a frame that began
    // with the scope already hidden.
    s.g.OnFrame();
    EXPECT_FALSE (s.scope->IsDirty());
    for (int i = 0; i < 7; ++i)
        s.feed.offer ({0.5, 0.5});
    s.log.clear();
    s.g.OnFrame();
    EXPECT_TRUE (s.log.empty()) << "not drawn";
    EXPECT_EQ (s.feed.getPending(), 7u) << "not drained";

    s.scope->Hide (false);
    s.g.OnFrame();
    // Nothing is left over because a point takes one frame here; at five frames a point, two of
    // the seven would stay pending.
    EXPECT_EQ (s.feed.getPending(), 0u) << "the first draw takes everything, in whole points";
    EXPECT_EQ (s.scope->getProcessor().getMinMax (0).back(), (std::pair{0.5, 0.5}));
}

TEST (Oscilloscope, WithAManualOffsetItRedrawsOnlyWhenMarked)
{
    OneScope s;
    s.scope->getProcessor().setManualOffset (true);
    // Uses up the dirty state the new control starts with, so the next check shows that drawing
    // did not mark it again.
    s.g.OnFrame();
    EXPECT_FALSE (s.scope->IsDirty());
    // The argument only says whether to trigger the control's action; false still marks it dirty.
    s.scope->SetDirty (false);
    EXPECT_TRUE (s.scope->IsDirty());
}
