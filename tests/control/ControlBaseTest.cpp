/*
 * Exercises ControlBase on a Cairo graphics context: placement of label and value field, what gets
 * drawn, fades, resizes, reset clicks, hover and recolouring. The fixture holds the delegate, the
 * context at scale 2 and a clock that stands still until a test writes nowMs. A test attaches a
 * TestControl, whose OnInit places its fields, then moves nowMs and calls OnFrame to let
 * animations and drawing catch up. Results are read back as rectangles, as strings recorded by
 * DrawText, or as pixels of the rendered bitmap.
 */
#include "platform/iplug/igraphics/IGraphicsCairo.h"
#include "source/control/ControlBase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

using namespace iplug::igraphics;
using qm::control::ControlBase;
using qm::control::FadeState;
using qm::design::Style;
using qm::design::color::Purpose;

namespace
{
/** Parameter 0 shows "25 dB"; there is no other parameter. */
class OneParamDelegate : public IGEditorDelegate
{
public:
    // An index other than 0 gives empty text instead of failing, so a control linked to index 3
    // ends up drawing an empty string.
    std::string GetParamDisplay (int paramIdx, bool withLabel) const override
    {
        if (paramIdx != 0)
            return {};
        return withLabel ? "25 dB" : "25";
    }
};

/** Records every string drawn, with its rectangle. */
class RecordingGraphics : public IGraphicsCairo
{
public:
    using IGraphicsCairo::IGraphicsCairo;
    // Records the call and then forwards it, so tests can check both strings and pixels. A null
    // str is stored as "", because building a std::string from null is undefined.
    void DrawText (const IText& text, const char* str, const IRECT& bounds,
                   const IBlend* blend) override
    {
        texts.push_back ({str ? str : "", bounds});
        IGraphicsCairo::DrawText (text, str, bounds, blend);
    }
    struct Drawn
    {
        std::string str;
        IRECT bounds;
    };
    // Grows from frame to frame; a test clears it just before the frame it wants to inspect.
    std::vector<Drawn> texts;
};

/** The smallest ControlBase user: a body in controlRect (optional), label, value, Alt-click
 *  reset, press tracking. */
class TestControl : public ControlBase
{
public:
    TestControl (const IRECT& bounds, const Style& s, const std::string& label,
                 int paramIdx = kNoParameter)
        : ControlBase (bounds, paramIdx, nullptr, s, label)
    {
    }
    // Runs while the control is being attached. The label goes first because a value field placed
    // relative to the label needs the label's rectangle.
    void OnInit() override
    {
        attachLabel (GetUI(), labelStr);
        attachValueField (style.valuePosition);
    }
    // The body is filled with mBlend, so the weight of a fade can be read from its pixels. Label
    // and value come afterwards and therefore lie on top of it.
    void Draw (IGraphics& g) override
    {
        if (drawBody)
            g.FillRect (COLOR_BLACK, controlRect, &mBlend);
        drawLabel (g);
        drawValue (g);
    }
    // An Alt press returns before pressed is set, with or without a handler. The handler is tested
    // first because calling an empty std::function throws.
    void OnMouseDown (float, float, const IMouseMod& mod) override
    {
        if (mod.A)
        {
            if (resetHandler)
                resetHandler();
            return;
        }
        pressed = true;
        // False asks for a redraw without running the action function.
        SetDirty (false);
    }
    // Counts calls so that a test can tell how often a recolouring triggers the setup.
    void setupGraphics() override { ++setupCalls; }

    // Off by default: a black body would pass isDarkGray and be mistaken for label ink.
    bool drawBody = false;
    int setupCalls = 0;
};

// The delegate is declared before the context because the context is built from it; members are
// destroyed in reverse order, so the delegate also outlives the context.
struct ControlBaseTest : ::testing::Test
{
    OneParamDelegate delegate;
    RecordingGraphics g{delegate, 400, 300, 60, 2.f};
    double nowMs = 0.0;
    // 100 x 60 units centred on (200, 130). At least 100 units stay free on every side, which
    // leaves room for a label or value field in any tested position.
    static constexpr IRECT bounds{150.f, 100.f, 250.f, 160.f};

    ControlBaseTest()
    {
        // The lambda reads nowMs at every call, so assigning nowMs is enough to move time for all
        // animations.
        g.SetClock ([this] { return nowMs; });
        g.AddResourcePath (LUMENFOLD_TEST_RESOURCES);
        // Fonts are loaded before any control is attached, since placing a label means measuring
        // its text.
        g.LoadFont ("Abel-Regular", "Abel-Regular");
        g.LoadFont ("Roboto-Regular", "Roboto-Regular");
        g.AttachPanelBackground (IPattern (COLOR_WHITE));
    }
    // The context takes ownership of the new control, so tests must not delete the returned
    // pointer. Label and value rectangles are already set on return, because OnInit has run by
    // then.
    TestControl* add (const Style& s, const std::string& label = "Drive",
                      int paramIdx = kNoParameter)
    {
        return static_cast<TestControl*> (
            g.AttachControl (new TestControl (bounds, s, label, paramIdx)));
    }
    // Measures from an empty rectangle at the origin, so the result is relative to (0, 0) and
    // callers translate it to where the text belongs.
    IRECT measured (const IText& text, const std::string& str) const
    {
        IRECT r;
        g.MeasureText (text, str.c_str(), r);
        return r;
    }
    /** Device-pixel bounding box (in units) of pixels that pass the test. */
    template <typename Pred>
    IRECT inkBox (Pred isInk) const
    {
        // Pixels are converted back to units by dividing by the scale: at scale 2, pixel column
        // 301 covers 150.5 to 151.
        const float s = g.GetDrawScale();
        IRECT box;
        for (int y = 0; y < g.HeightPixels(); ++y)
            for (int x = 0; x < g.WidthPixels(); ++x)
                if (isInk (g.GetPixel (x, y)))
                {
                    const IRECT px (static_cast<float> (x) / s, static_cast<float> (y) / s,
                                    static_cast<float> (x + 1) / s, static_cast<float> (y + 1) / s);
                    // Union with an empty rectangle returns the other one, so the first hit sets
                    // the box instead of stretching it from the origin. Without a hit the box
                    // stays empty, which callers test for.
                    box = box.Union (px);
                }
        return box;
    }
};

// The tolerance absorbs float rounding from adding up offsets; the text names the failing case,
// since callers check several cases in a loop.
void expectNear (const IRECT& got, const IRECT& expected, const std::string& what)
{
    EXPECT_NEAR (got.L, expected.L, 1e-3f) << what;
    EXPECT_NEAR (got.T, expected.T, 1e-3f) << what;
    EXPECT_NEAR (got.R, expected.R, 1e-3f) << what;
    EXPECT_NEAR (got.B, expected.B, 1e-3f) << what;
}

// Accepts nearly neutral colours darker than 160. The white panel and the lightest antialiased
// edge pixels fail, so the ink box can come out slightly smaller than the glyphs.
bool isDarkGray (const IColor& c)
{
    return c.A > 0 && c.R < 160 && std::abs (c.R - c.G) < 24 && std::abs (c.R - c.B) < 24;
}
// Blue must exceed red by more than 60. Greys and white have a difference near 0, so just the blue
// value text counts, even with a label nearby.
bool isBluish (const IColor& c) { return c.A > 0 && c.B - c.R > 60; }

// Each side of inner may stick out by up to the tolerance, which allows for antialiasing and
// whole-pixel boxes.
bool within (const IRECT& inner, const IRECT& outer, float tolerance)
{
    return inner.L >= outer.L - tolerance && inner.T >= outer.T - tolerance &&
           inner.R <= outer.R + tolerance && inner.B <= outer.B + tolerance;
}
} // namespace

// Compares the label rectangle with one computed here from the measured text, then checks that the
// rendered ink really falls there.
TEST_F (ControlBaseTest, LabelIsPlacedByPositionAndSpacingAndDrawnThere)
{
    struct Case
    {
        int position;
        const char* name;
    };
    const Case cases[] = {{0, "left"},  {1, "above"},   {2, "right"},
                          {3, "below"}, {4, "centred"}, {7, "other acts as below"}};
    for (const auto& c : cases)
    {
        // Removing all controls takes the panel along, so a white one is attached again. It also
        // covers the previous case's label, which would otherwise count as ink.
        g.RemoveAllControls();
        g.AttachPanelBackground (IPattern (COLOR_WHITE));
        Style s;
        s.labelPosition = c.position;
        s.labelSpacing = 6.f;
        s.showValue = false;
        TestControl* control = add (s);
        const IRECT m = measured (s.labelText, "Drive");
        const IRECT& k = bounds;
        // These defaults are the "below" placement and serve positions 3 and 7. With spacing 6 the
        // label's top lies at 160 + 6 = 166. The branches put its right edge at 144 for left, its
        // bottom at 94 for above and its left edge at 256 for right.
        float dx = k.MW();
        float dy = k.B + 6.f + m.B;
        if (c.position == 0)
            dx = k.L - 6.f - m.R, dy = k.MH();
        else if (c.position == 1)
            dy = k.T - 6.f - m.B;
        else if (c.position == 2)
            dx = k.R + 6.f + m.R, dy = k.MH();
        else if (c.position == 4)
            dy = k.MH();
        const IRECT expected = m.GetTranslated (dx, dy);
        expectNear (control->getLabelRect(), expected, c.name);
        // The drawing rectangle must grow to hold the label, or the label would be clipped, while
        // the mouse area stays the original bounds.
        EXPECT_TRUE (control->GetRECT().Contains (control->getLabelRect())) << c.name;
        EXPECT_EQ (control->GetTargetRECT(), bounds) << c.name << ": hit rectangle unchanged";

        ASSERT_TRUE (g.OnFrame());
        // The process id and the position make the name unique, so test processes running side by
        // side do not overwrite or delete each other's file.
        const auto png = std::filesystem::temp_directory_path() /
                         ("lumenfold-label-" + std::to_string (::getpid()) + "-" +
                          std::to_string (c.position) + ".png");
        EXPECT_TRUE (g.WritePNG (png.string()));
        std::filesystem::remove (png);
        const IRECT ink = inkBox (isDarkGray);
        ASSERT_FALSE (ink.Empty()) << c.name << ": label drawn";
        EXPECT_TRUE (within (ink, expected, 1.f)) << c.name << ": ink inside the label rectangle";
        // Lying inside the rectangle would also hold for a single stray dot; demanding half the
        // width shows that the word itself was drawn.
        EXPECT_GT (ink.W(), 0.5f * expected.W()) << c.name;
    }
}

// Runs above, below and centred against both possible references, the label and the control's own
// bounds.
TEST_F (ControlBaseTest, ValueFieldIsPlacedAboveBelowOrOnItsReference)
{
    struct Case
    {
        int position;
        int relativeToLabel;
    };
    const Case cases[] = {{3, 1}, {1, 1}, {4, 1}, {3, 0}, {1, 0}, {4, 0}};
    for (const auto& c : cases)
    {
        g.RemoveAllControls();
        g.AttachPanelBackground (IPattern (COLOR_WHITE));
        Style s;
        s.labelSpacing = 4.f;
        s.valuePosition = {c.position, c.relativeToLabel};
        // Blue separates the value from the grey label, so isBluish finds the value's ink alone.
        s.valueText.mFGColor = COLOR_BLUE;
        // Built by hand instead of through add(), so that the value string is set before the
        // control is attached.
        auto* control = new TestControl (bounds, s, "Drive");
        control->setValueStr ("-1.5");
        g.AttachControl (control);
        const std::string name = "position " + std::to_string (c.position) + ", relative " +
                                 std::to_string (c.relativeToLabel);

        const IRECT label = control->getLabelRect();
        // q decides the vertical place, while d, covering control and label together, decides the
        // width. Relative to the control, position 3 gives a strip from 160 to 160 + h and
        // position 1 one from 100 - h to 100; position 4 takes q unchanged.
        const IRECT q = c.relativeToLabel ? label : bounds;
        const IRECT d = bounds.Union (label);
        const float h = s.valueText.mSize;
        IRECT expected = q;
        if (c.position == 3)
            expected = {d.L, q.B, d.R, q.B + h};
        else if (c.position == 1)
            expected = {d.L, q.T - h, d.R, q.T};
        expectNear (control->getValueRect(), expected, name);
        // Exact equality: the drawing rectangle holds control, label and value field and nothing
        // more.
        EXPECT_EQ (control->GetRECT(), d.Union (expected)) << name;

        g.OnFrame();
        const IRECT ink = inkBox (isBluish);
        ASSERT_FALSE (ink.Empty()) << name << ": value drawn";
        // Glyphs may reach a little beyond a strip as high as the text size.
        EXPECT_TRUE (within (ink, expected, 3.f)) << name;
        EXPECT_NEAR (ink.MW(), expected.MW(), 2.f) << name << ": centred in the field";
    }
}

// The style starts with the label off, yet attaching turns it on. The second attach moves the
// label from above to below, and the drawing rectangle must keep the old area, so it reaches past
// 100 at the top and past 160 at the bottom.
TEST_F (ControlBaseTest, AttachingNeverShrinksAndSwitchesTheLabelOn)
{
    Style s;
    s.showLabel = false;
    s.labelPosition = 1;
    TestControl* control = add (s);
    EXPECT_TRUE (control->getStyle().showLabel);
    const IRECT first = control->GetRECT();
    control->getStyle().labelPosition = 3;
    control->attachLabel (&g, "Drive");
    EXPECT_TRUE (control->GetRECT().Contains (first));
    EXPECT_LT (control->GetRECT().T, bounds.T);
    EXPECT_GT (control->GetRECT().B, bounds.B);
}

TEST_F (ControlBaseTest, ZeroHeightOrSwitchedOffFieldsAreNotDrawn)
{
    Style s;
    // A control whose OnInit never attaches label or value field.
    struct Bare : TestControl
    {
        using TestControl::TestControl;
        // Skipping both attach calls leaves the label and value rectangles unset while Draw still
        // calls drawLabel and drawValue.
        void OnInit() override {}
    };
    g.RemoveAllControls();
    g.AttachControl (new Bare (bounds, s, "Never"));
    g.texts.clear();
    g.OnFrame();
    EXPECT_TRUE (g.texts.empty()) << "an unattached label or value is never drawn";

    Style off;
    off.showValue = false;
    auto* c = add (off);
    c->setValueStr ("hidden");
    g.texts.clear();
    g.OnFrame();
    // The Bare control is still attached here, so a count of one shows again that it draws no
    // text, and that the hidden value is skipped rather than drawn empty. The assertion guards the
    // read of texts[0].
    ASSERT_EQ (g.texts.size(), 1u);
    EXPECT_EQ (g.texts[0].str, "Drive");
}

// Index 0 has a display text and index 3 has none. The second control therefore draws an empty
// string: a linked control does not fall back to another text.
TEST_F (ControlBaseTest, LinkedParameterTextWinsOverValueStr)
{
    TestControl* linked = add (Style(), "Drive", 0);
    linked->setValueStr ("ignored");
    TestControl* unknown = add (Style(), "Other", 3);
    g.texts.clear();
    g.OnFrame();
    std::vector<std::string> strings;
    for (const auto& t : g.texts)
        strings.push_back (t.str);
    // Strings come in attach order, label before value within a control, which is why texts[1] is
    // the linked control's value.
    EXPECT_EQ (strings, (std::vector<std::string>{"Drive", "25 dB", "Other", ""}));
    EXPECT_EQ (g.texts[1].bounds, linked->getValueRect());
    (void) unknown;
}

TEST_F (ControlBaseTest, FadeOutAndInFollowTheClock)
{
    Style s;
    // Without label and value just the black body is drawn, so the centre pixel depends on the
    // blend weight alone.
    s.showLabel = false;
    s.showValue = false;
    TestControl* c = add (s);
    c->drawBody = true;
    // Converts the centre from units to device pixels at scale 2: (200, 130) becomes (400, 260).
    const auto centrePixel = [&] {
        return g.GetPixel (static_cast<int> (bounds.MW() * 2.f),
                           static_cast<int> (bounds.MH() * 2.f));
    };
    struct Step
    {
        double ms;
        float weight;
        FadeState state;
    };

    c->fadeOut (false);
    EXPECT_EQ (c->getFadeState(), FadeState::FadingOut);
    for (const Step& step :
         {Step{0.0, 1.f, FadeState::FadingOut}, Step{75.0, 0.5f, FadeState::FadingOut},
          Step{150.0, 0.f, FadeState::Hidden}})
    {
        nowMs = step.ms;
        g.OnFrame();
        EXPECT_FLOAT_EQ (c->GetBlend()->mWeight, step.weight) << "fade-out at " << step.ms;
        EXPECT_EQ (c->getFadeState(), step.state) << step.ms;
        // Black at weight w over white leaves 255 * (1 - w): at 75 of 150 ms the weight is 0.5 and
        // red is about 127.5.
        EXPECT_NEAR (centrePixel().R, 255.f * (1.f - step.weight), 2.f) << step.ms;
    }
    EXPECT_FALSE (c->IsHidden()) << "hide-at-end false keeps the control shown";
    EXPECT_FALSE (c->GetAnimationFunction());

    // The long pause shows that a fade-in counts from its own call, not from the end of the
    // fade-out: at 1075 it is halfway.
    nowMs = 1000.0;
    c->fadeIn();
    for (const Step& step :
         {Step{1000.0, 0.f, FadeState::FadingIn}, Step{1075.0, 0.5f, FadeState::FadingIn},
          Step{1150.0, 1.f, FadeState::Visible}})
    {
        nowMs = step.ms;
        g.OnFrame();
        EXPECT_FLOAT_EQ (c->GetBlend()->mWeight, step.weight) << "fade-in at " << step.ms;
        EXPECT_EQ (c->getFadeState(), step.state) << step.ms;
        EXPECT_NEAR (centrePixel().R, 255.f * (1.f - step.weight), 2.f) << step.ms;
    }
}

TEST_F (ControlBaseTest, FadeOutWithHideAtEndHidesAndFadeInShowsAgain)
{
    TestControl* c = add (Style());
    c->fadeOut (true);
    // Past the 150 ms duration, so one frame must land exactly on the end state.
    nowMs = 200.0;
    g.OnFrame();
    EXPECT_TRUE (c->IsHidden());
    EXPECT_EQ (c->getFadeState(), FadeState::Hidden);
    c->fadeOut (true);
    EXPECT_FALSE (c->GetAnimationFunction()) << "fadeOut on a hidden control does nothing";
    // No frame runs before the checks: the hidden flag has to clear in the call itself, while the
    // opacity still needs the animation.
    c->fadeIn();
    EXPECT_FALSE (c->IsHidden()) << "the hidden flag clears at once";
    EXPECT_EQ (c->getFadeState(), FadeState::FadingIn);
}

TEST_F (ControlBaseTest, FadeRulesKeepSavedOpacityAndYieldToResizes)
{
    TestControl* c = add (Style());
    // An opacity other than 1 shows whether a fade returns to the control's own weight or to full.
    c->SetBlend (IBlend (EBlend::Default, 0.8f));
    c->fadeIn();
    EXPECT_FALSE (c->GetAnimationFunction()) << "fadeIn on a visible control only unhides";

    c->fadeOut (false);
    EXPECT_FLOAT_EQ (c->getSavedOpacity(), 0.8f);
    nowMs = 150.0;
    g.OnFrame();
    c->fadeIn();
    // Halfway through the fade-in that began at 150 ms, the weight is 0.8 * 0.5 = 0.4. The next
    // fadeOut must not save this passing value, or each interrupted fade would leave the control
    // fainter.
    nowMs = 225.0;
    g.OnFrame();
    EXPECT_FLOAT_EQ (c->GetBlend()->mWeight, 0.4f);
    c->fadeOut (false);
    EXPECT_FLOAT_EQ (c->getSavedOpacity(), 0.8f) << "from fading in, the saved opacity stays";
    // The clock has not moved, so progress is 0 and the weight jumps from 0.4 back to the saved
    // 0.8.
    nowMs = 225.0;
    g.OnFrame();
    EXPECT_FLOAT_EQ (c->GetBlend()->mWeight, 0.8f) << "the fade-out restarts from it";

    // A resize during a fade jumps at once; the fade goes on.
    const IRECT target (10.f, 10.f, 60.f, 40.f);
    const IRECT label = c->getLabelRect();
    // No frame follows, so the checks see what resize does by itself: both rectangles jump to the
    // target, while the inner rectangles and the running fade stay as they were.
    c->resize (target);
    EXPECT_EQ (c->GetRECT(), target);
    EXPECT_EQ (c->GetTargetRECT(), target);
    EXPECT_FALSE (c->isResizing());
    EXPECT_EQ (c->getControlRect(), bounds);
    EXPECT_EQ (c->getLabelRect(), label);
    EXPECT_EQ (c->getFadeState(), FadeState::FadingOut);
}

TEST_F (ControlBaseTest, FadesDuringAResizeTakeEffectAtOnce)
{
    TestControl* c = add (Style());
    const IRECT start = c->GetRECT();
    // A pure shift by 100 units keeps the numbers simple: after 75 of 150 ms the left edge has
    // moved by 50.
    const IRECT target = start.GetTranslated (100.f, 0.f);
    c->resize (target);
    ASSERT_TRUE (c->isResizing());
    nowMs = 75.0;
    g.OnFrame();
    EXPECT_FLOAT_EQ (c->GetRECT().L, start.L + 50.f);

    // The resize occupies the control's single animation function. The fade therefore goes
    // straight to its end state within the call, and the resize keeps running.
    c->fadeOut (true);
    EXPECT_EQ (c->getFadeState(), FadeState::Hidden);
    EXPECT_FLOAT_EQ (c->GetBlend()->mWeight, 0.f);
    EXPECT_TRUE (c->IsHidden());
    c->fadeIn();
    EXPECT_EQ (c->getFadeState(), FadeState::Visible);
    EXPECT_FLOAT_EQ (c->GetBlend()->mWeight, 1.f);

    // The end time still counts from the resize's start at 0, so the two fade calls at 75 ms
    // neither restarted nor delayed it.
    nowMs = 150.0;
    g.OnFrame();
    EXPECT_EQ (c->GetRECT(), target) << "the resize finishes normally";
    EXPECT_FALSE (c->isResizing());
    EXPECT_FALSE (c->GetAnimationFunction());
}

TEST_F (ControlBaseTest, AltClickCallsTheResetHandler)
{
    TestControl* c = add (Style());
    int resets = 0;
    c->registerResetHandler ([&] { ++resets; });
    // The flags are left, right, shift, control and alt, so this is a left press with Alt held.
    const IMouseMod alt (true, false, false, false, true);
    g.OnMouseDown (bounds.MW(), bounds.MH(), alt);
    g.OnMouseUp (bounds.MW(), bounds.MH(), alt);
    EXPECT_EQ (resets, 1);
    EXPECT_FALSE (c->isPressed());

    int replaced = 0;
    c->registerResetHandler ([&] { ++replaced; });
    // Moving the clock on keeps this press from pairing with the earlier one as a double click.
    nowMs += 1000.0;
    g.OnMouseDown (bounds.MW(), bounds.MH(), alt);
    EXPECT_EQ (resets, 1);
    EXPECT_EQ (replaced, 1) << "a new handler replaces the old one";

    nowMs += 1000.0;
    g.OnMouseDown (bounds.MW(), bounds.MH(), {});
    EXPECT_TRUE (c->isPressed());
    EXPECT_EQ (replaced, 1) << "a plain click does not reset";
}

// Calls OnMouseUp on the control directly, so the point is judged by the control itself and not by
// the context's own hit test. The right edge counts as outside because IRECT is half-open there.
TEST_F (ControlBaseTest, MouseUpKeepsHoverOnlyInsideTheDrawingRectangle)
{
    TestControl* c = add (Style());
    g.EnableMouseOver (true);
    g.OnMouseOver (bounds.MW(), bounds.MH(), {});
    ASSERT_TRUE (c->GetMouseIsOver());
    c->OnMouseUp (bounds.MW(), bounds.MH(), {});
    EXPECT_TRUE (c->GetMouseIsOver());
    c->OnMouseUp (c->GetRECT().R, bounds.MH(), {});
    EXPECT_FALSE (c->GetMouseIsOver()) << "the right edge is outside";
}

TEST_F (ControlBaseTest, SetDisabledKeepsTheBlendAndSetColorsRecolours)
{
    TestControl* c = add (Style());
    c->SetBlend (IBlend (EBlend::Default, 0.7f));
    c->SetDisabled (true);
    EXPECT_TRUE (c->IsDisabled());
    EXPECT_FLOAT_EQ (c->GetBlend()->mWeight, 0.7f);

    const qm::design::color::Palette dark (0xFF48C4FF, true);
    // Kept for comparison: setColors gives the value text new entry colours but must leave the
    // label's entry background alone.
    const IColor labelEntryBG = c->getStyle().labelText.mTextEntryBGColor;
    // Attaching may already have run the setup, so the test compares against this count instead of
    // a fixed number.
    const int calls = c->setupCalls;
    c->setColors (dark);
    const Style& s = c->getStyle();
    EXPECT_EQ (s.labelText.mFGColor, dark.getColor (Purpose::Text));
    EXPECT_EQ (s.valueText.mFGColor, dark.getColor (Purpose::Text));
    EXPECT_EQ (s.valueText.mTextEntryBGColor, dark.getColor (Purpose::Background));
    EXPECT_EQ (s.valueText.mTextEntryFGColor, dark.getColor (Purpose::Text));
    EXPECT_EQ (s.labelText.mTextEntryBGColor, labelEntryBG);
    EXPECT_EQ (s.colors.getColor (Purpose::Background), dark.getColor (Purpose::Background));
    EXPECT_EQ (c->setupCalls, calls + 1);
    EXPECT_TRUE (c->IsDirty());
}

// The clock stays at 0, so elapsed time and duration are both 0 at the first frame. The fade must
// still finish there instead of waiting for time to pass or working with 0 / 0.
TEST_F (ControlBaseTest, ZeroDurationFadesEndAtTheFirstFrame)
{
    Style s;
    s.animationMs = 0;
    TestControl* c = add (s);
    c->fadeOut (true);
    g.OnFrame();
    EXPECT_EQ (c->getFadeState(), FadeState::Hidden);
    EXPECT_TRUE (c->IsHidden());
    EXPECT_FALSE (c->GetAnimationFunction());
}
