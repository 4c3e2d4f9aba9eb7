// The editor's layout: every control in attach (drawing) order with its tag, rectangle,
// parameter, texts, style, action and tab group, and the header and About drawings.

#include "src/LumenfoldEditor.h"

#include "platform/iplug/igraphics/IGraphics.h"
#include "source/control/buttons/ButtonControl.h"
#include "source/control/buttons/SwitchControl.h"
#include "source/control/oscilloscope/Oscilloscopes.h"
#include "source/control/qmplug_controls/CustomDrawControl.h"
#include "source/control/qmplug_controls/GainModeSwitch.h"
#include "source/control/qmplug_controls/GroupControl.h"
#include "source/control/qmplug_controls/IURLControl.h"
#include "source/control/qmplug_controls/KnobControl.h"
#include "source/control/qmplug_controls/LineControl.h"
#include "source/control/qmplug_controls/PopupControl.h"
#include "source/control/qmplug_controls/ScopeSlider.h"
#include "source/control/qmplug_controls/SignalMeter.h"
#include "source/control/qmplug_controls/TextControl.h"
#include "source/control/qmplug_controls/TextMultiSwitchControl.h"
#include "source/design/Styles.h"
#include "src/Action.h"
#include "src/ControlTag.h"
#include "src/Lumenfold.h"
#include "src/Params.h"
#include "src/State.h"
#include "src/Tabs.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <string>

namespace qm
{
namespace
{
using namespace iplug::igraphics;
using namespace qm::control;
using qm::design::Style;
using qm::design::color::Purpose;

// Attacher puts each control it attaches under this one group name; the panel background is
// attached without it.
constexpr char const* ThemeGroup = "ThemeGroup";
constexpr double WindowSeconds = 2.8;
// Five steps fill the window: 2.8 / 5 = 0.56 s between two time lines of the grid.
constexpr double TimeStepSeconds = WindowSeconds / 5.0;
constexpr char const* AboutText = "Quellmark - Lumenfold v1.0.1";
constexpr char const* ManualText = "Read the manual...";
// U+F0C7 of the icon font: a floppy disk.
constexpr char const* StoreGlyph = "\xEF\x83\x87";

/** A rectangle of size w x h centred at (x, y). */
IRECT centredAt (float x, float y, float w, float h)
{
    // The y axis points down, so the top is y minus half the height: centredAt (448, 400, 56, 56)
    // gives left 420, top 372, right 476, bottom 428.
    return {x - w * 0.5f, y - h * 0.5f, x + w * 0.5f, y + h * 0.5f};
}

/** A rectangle of size w x h centred in r. */
IRECT centredIn (IRECT const& r, float w, float h) { return centredAt (r.MW(), r.MH(), w, h); }

/** The drawn width of str in text's style. */
float measure (IGraphics const& g, IText const& text, char const* str)
{
    // MeasureText fills this rectangle too, but only the returned width is used: the callers place
    // the text themselves through textRect.
    IRECT measured;
    return g.MeasureText (text, str, measured);
}

/** The rectangle of a text t units wide in text's style: width max(t, 1), height the style's
 *  size (the width again when that is not positive), centred at (x, y). */
IRECT textRect (IText const& text, float t, float x, float y)
{
    // The lower bound keeps the rectangle from collapsing when a text measures 0 units wide.
    auto const w = std::max (t, 1.f);
    return centredAt (x, y, w, text.mSize > 0.f ? text.mSize : w);
}

/** Attaches controls to one graphics context under "ThemeGroup", adding tab members to their
 *  group. */
class Attacher
{
public:
    explicit Attacher (IGraphics& g)
        : g (g)
    {
    }
    // Chosen when a ControlTag is passed, so that the control can be found by that tag later;
    // tagOf turns it into the int that the other overload hands to the context.
    template <class C>
    C* attach (std::unique_ptr<C> control, ControlTag tag, GroupControl* tab = nullptr)
    {
        return attach (std::move (control), tagOf (tag), tab);
    }
    // Reads the raw pointer before ownership moves to the graphics context. The returned pointer
    // and the one given to the tab's group own nothing and are valid only as long as the context
    // keeps the control. Without a tag the control gets kNoTag, and without a tab it belongs to no
    // page.
    template <class C>
    C* attach (std::unique_ptr<C> control, int tag = kNoTag, GroupControl* tab = nullptr)
    {
        C* attached = control.get();
        g.AttachControl (std::unique_ptr<IControl> (std::move (control)), tag, ThemeGroup);
        if (tab != nullptr)
            tab->addControl (attached);
        return attached;
    }

private:
    // Borrowed: the one Attacher is a local of attachGraphics, so the reference ends with that
    // call.
    IGraphics& g;
};

// Builds all five knobs, so a change here alters each of them. The action is empty because the
// knob is bound to a host parameter by its index; controls built with kNoParameter have to act
// through their callback instead.
std::unique_ptr<KnobControl> knob (IRECT const& bounds, int param, char const* label)
{
    return std::make_unique<KnobControl> (
        bounds, param, [] (IControl*) {}, Style(), label, std::pair{225.f, 495.f}, nullptr, 4.0);
}

// N is the channel count of the feed: 2 for the input and output scopes, 1 for gain reduction. The
// grid and the signal drawer refer back to the scope that owns them. That stays valid on return,
// since moving the unique_ptr doesn't move the scope itself.
template <std::uint8_t N>
std::unique_ptr<Oscilloscope<N>> scope (IRECT const& bounds, DisplayInterface<N>& feed, double rate,
                                        double ampStepDecibels, char const* name)
{
    auto s = std::make_unique<Oscilloscope<N>> (bounds, feed, rate, WindowSeconds, WindowSeconds,
                                                qm::design::OscilloscopeStyle);
    s->addComponent (0,
                     std::make_unique<OscilloscopeGrid<N>> (*s, TimeStepSeconds, ampStepDecibels));
    s->addComponent (1, std::make_unique<SignalDrawer<N>> (*s));
    s->addComponent (2, std::make_unique<ScopeLabel> (name, 96.f, 0.f));
    return s;
}

// The array of channel names has to match the meter's two channels. The rate is the oversampled
// one, as for the scopes.
std::unique_ptr<SignalMeter<2>> meter (IRECT const& bounds, DisplayInterface<2>& feed, double rate)
{
    return std::make_unique<SignalMeter<2>> (bounds, kNoParameter, feed, rate, EDirection::Vertical,
                                             qm::design::LevelMeterStyle,
                                             std::array<std::string, 2>{"L", "R"});
}

// Adds the items in table order, so a menu position equals the table index that the state record
// stores: "100 %" is item 2 of ScaleLabels, the default scaleSelection.
template <std::size_t Size>
std::unique_ptr<IPopupMenu> menuOf (char const* title, std::array<char const*, Size> const& items)
{
    auto menu = std::make_unique<IPopupMenu> (title);
    for (auto const* item : items)
        menu->AddItem (item);
    return menu;
}

// The cast doesn't clamp, so the field must already hold a valid position of the menu it is used
// for.
unsigned short selection (std::atomic<int> const& field)
{
    return static_cast<unsigned short> (field.load());
}
} // namespace

// Works from the back to the front: background, header, meters and scopes, tab switch and slider,
// then the three pages. Each page's group is created first, its members are attached with a
// pointer to it, and the group itself is attached last. The unique_ptr is empty after that move,
// so a new member has to go in before it.
void LumenfoldEditor::attachGraphics (IGraphics* graphics)
{
    IGraphics& g = *graphics;
    g.AttachPanelBackground (
        IPattern (qm::design::color::DefaultColors.getColor (Purpose::Background)));
    // Loaded before any control is built, because the About texts are measured further down and
    // their widths depend on the font.
    g.LoadFont ("Roboto-Regular", "Roboto-Regular.ttf");
    g.LoadFont ("Montserrat-Medium", "Montserrat-Medium.ttf");
    g.LoadFont ("Abel-Regular", "Abel-Regular.ttf");
    g.LoadFont ("forkawesome", "forkawesome-webfont.ttf");
    g.EnableMouseOver (true);
    // The header and About drawings each capture their own copy, as they run long after this local
    // is gone.
    ISVG const logo = g.LoadSVG ("QuellmarkLogo.svg", "px", 72.f);
    auto const w = static_cast<float> (g.Width());
    auto const h = static_cast<float> (g.Height());
    // The displays are built for the oversampled rate, not the host's: 48000 Hz gives 4 x 48000 =
    // 192000 Hz.
    auto const rate = qm::params::overSampledRate (plugin.getSampleRate());
    auto& state = plugin.getState();
    Attacher a (g);
    Style const plain;

    IRECT const header (0.f, 0.f, w, 48.f);
    // With w = 1040 the logo is a 38-unit square from x 970 to 1008, ending 32 units before the
    // window's right edge.
    IRECT const headerLogo = centredIn (IRECT (w - 70.f, 0.f, w - 32.f, 48.f), 38.f, 38.f);
    a.attach (std::make_unique<CustomDrawControl> (
                  header,
                  [header, logo, headerLogo] (CustomDrawControl* c, IGraphics& gr)
                  {
                      // Colours are read from the control's style at each draw rather than
                      // captured, so a changed style shows at the next redraw.
                      auto const& colors = c->getStyle().colors;
                      gr.PathRect (header);
                      gr.PathFill (IPattern::CreateLinearGradient (
                          header, EDirection::Horizontal,
                          {{colors.getColor (Purpose::Accent), 0.f},
                           {colors.getColor (Purpose::Background), 1.f}}));
                      IText const title (24.f, COLOR_WHITE, "Montserrat-Medium", EAlign::Near,
                                         EVAlign::Middle);
                      gr.DrawText (title, "Lumenfold", header.GetReducedFromLeft (32.f));
                      gr.DrawSVG (logo, headerLogo);
                  },
                  plain),
              ControlTag::Header);

    // The displays mirror each other about the middle of the window: the input meter and scope
    // take x 32..64 and 80..512, the output pair 976..1008 and 528..960.
    a.attach (meter (IRECT (32.f, 96.f, 64.f, 352.f), plugin.getInputMeterFeed(), rate),
              ControlTag::InputMeter);
    a.attach (
        scope<2> (IRECT (80.f, 96.f, 512.f, 352.f), plugin.getInputScopeFeed(), rate, 3.0, "Input"),
        ControlTag::InputScope);
    a.attach (meter (IRECT (w - 64.f, 96.f, w - 32.f, 352.f), plugin.getOutputMeterFeed(), rate),
              ControlTag::OutputMeter);
    // Shares the right half with the output scope: 80 units high, a gap of 16, then 160, which
    // together match the input scope's 256. Its grid steps by 1 dB instead of 3.
    a.attach (scope<1> (IRECT (w - 512.f, 96.f, w - 80.f, 176.f), plugin.getGainReductionFeed(),
                        rate, 1.0, "G.R."),
              ControlTag::GainReductionScope);
    a.attach (scope<2> (IRECT (w - 512.f, 192.f, w - 80.f, 352.f), plugin.getOutputScopeFeed(),
                        rate, 3.0, "Output"),
              ControlTag::OutputScope);
    // This callback and those below capture the editor, so it must outlive the controls.
    a.attach (std::make_unique<TextMultiSwitchControl<3>> (
                  IRECT (168.f, 56.f, 424.f, 88.f), kNoParameter,
                  std::array<std::string, 3>{Tabs[0], Tabs[1], Tabs[2]},
                  [this] (IControl* c) { action::selectTab (plugin, c); },
                  qm::design::TabSwitchStyle, ""),
              ControlTag::TabSwitch);
    // Lies over the input meter and scope and reaches 8 units above and below them. It is attached
    // after both, so it draws on top.
    a.attach (std::make_unique<ScopeSlider> (
                  IRECT (32.f, 88.f, 512.f, 360.f), 48.f, Lumenfold::ParamThreshold,
                  [] (IControl*) {}, plain, "threshold"),
              ControlTag::ThresholdSlider);

    // The three pages share the window's lower band.
    IRECT const band (32.f, h - 128.f, w - 32.f, h);
    // All three pages put their title in this same rectangle, centred at (64, 416).
    IRECT const heading = centredIn (IRECT (32.f, h - 128.f, 96.f, h), 64.f, 24.f);
    auto limiter = std::make_unique<GroupControl> (band, nullptr, plain);
    auto settings = std::make_unique<GroupControl> (band, nullptr, plain);
    auto about = std::make_unique<GroupControl> (band, nullptr, plain);

    // Limiter tab.
    a.attach (
        std::make_unique<TextControl> (heading, tabs::Limiter, qm::design::TabHeadingText, plain),
        kNoTag, limiter.get());
    // Attached without a group, so the divider at x = 520 belongs to no tab and doesn't follow the
    // tab switch.
    a.attach (std::make_unique<LineControl> (IRECT (w / 2.f, h - 96.f, w / 2.f, h - 32.f), plain,
                                             Purpose::Grid));
    // The row is laid out from right to left, each rectangle derived from its neighbour: centres
    // at x 448, 368, 288, 224 and 160, all at y 400. Moving this one moves the gain mode switch,
    // two knobs and the bypass button with it.
    IRECT const normalize = centredIn (IRECT (416.f, h - 112.f, 480.f, h - 48.f), 56.f, 56.f);
    IRECT const gainMode = centredAt (normalize.MW() - 80.f, normalize.MH(), 56.f, 16.f);
    IRECT const compensate = centredAt (gainMode.MW() - 80.f, gainMode.MH(), 56.f, 56.f);
    IRECT const drive = compensate.GetTranslated (-64.f, 0.f);
    IRECT const bypass = centredAt (drive.MW() - 64.f, drive.MH(), 28.f, 28.f);
    a.attach (knob (normalize, Lumenfold::ParamNormalize, "normalize"), ControlTag::NormalizeKnob,
              limiter.get());
    a.attach (std::make_unique<GainModeSwitch> (
                  gainMode, kNoParameter,
                  [this] (IControl* c) { action::GainMode::control (c, plugin); },
                  qm::design::GainStageSwitchStyle, "gain mode"),
              ControlTag::GainModeSwitch, limiter.get());
    a.attach (knob (compensate, Lumenfold::ParamCompensate, "compensate"),
              ControlTag::CompensateKnob, limiter.get());
    a.attach (knob (drive, Lumenfold::ParamDrive, "drive"), ControlTag::DriveKnob, limiter.get());
    a.attach (std::make_unique<ButtonControl> (
                  bypass, kNoParameter,
                  [this] (IControl* c) { action::Bypass::control (c, plugin); },
                  qm::design::ButtonAndSwitchStyle, "bypass"),
              ControlTag::BypassButton, limiter.get());
    // Ends up centred at y 400, level with the knobs; the latency text 32 units lower sits at 432.
    IRECT const model = centredAt (w - 416.f, h - 64.f, 128.f, 16.f).GetTranslated (0.f, -16.f);
    auto models = menuOf ("model", qm::params::LimiterModels);
    // The separator and the disabled line follow the models, so that the models' positions still
    // equal the activeLimiterModel index.
    models->AddSeparator();
    models->AddItem ("more limiter models coming soon...", -1, IPopupMenu::Item::kDisabled);
    a.attach (std::make_unique<PopupControl> (
                  model, kNoParameter, std::move (models), selection (state.activeLimiterModel),
                  [this] (int i) { action::LimiterModel::control (plugin, i); },
                  qm::design::DropDownStyle, "model"),
              kNoTag, limiter.get());
    // A placeholder until onUIOpen writes the latency text from the state record.
    a.attach (std::make_unique<TextControl> (model.GetTranslated (0.f, 32.f), "latency: 0ms",
                                             qm::design::DefaultValueText, plain),
              ControlTag::LatencyText, limiter.get());
    IRECT const preserve = centredIn (IRECT (w - 336.f, h - 88.f, w - 272.f, h - 72.f), 56.f, 56.f);
    a.attach (knob (preserve, Lumenfold::ParamPreserve, "preserve"), ControlTag::PreserveKnob,
              limiter.get());
    a.attach (knob (preserve.GetTranslated (64.f, 0.f), Lumenfold::ParamSaturate, "saturate"),
              ControlTag::SaturateKnob, limiter.get());
    // Called once all the members are in the group and before the move below empties the pointer.
    limiter->showGroup();
    a.attach (std::move (limiter), ControlTag::LimiterGroup);

    // Settings tab.
    a.attach (
        std::make_unique<TextControl> (heading, tabs::Settings, qm::design::TabHeadingText, plain),
        kNoTag, settings.get());
    // The theme menu is placed 144 units to the left of this one: the 128-unit width plus a gap of
    // 16.
    IRECT const scale = centredAt (416.f, h - 64.f, 128.f, 16.f);
    a.attach (std::make_unique<PopupControl> (
                  scale, kNoParameter, menuOf ("scales", qm::params::ScaleLabels),
                  selection (state.scaleSelection),
                  [this] (int i) { action::setScale (plugin, i, true); }, qm::design::DropDownStyle,
                  "scale"),
              kNoTag, settings.get());
    a.attach (std::make_unique<PopupControl> (
                  scale.GetTranslated (-144.f, 0.f), kNoParameter,
                  menuOf ("themes", qm::params::ThemeLabels), selection (state.themeSelection),
                  [this] (int i) { action::setTheme (plugin, i, true); }, qm::design::DropDownStyle,
                  "theme"),
              kNoTag, settings.get());
    auto store = std::make_unique<SwitchControl> (
        centredAt (w - 464.f, h - 64.f, 28.f, 28.f), kNoParameter, 1,
        [this] (IControl*) { storeDefault(); }, qm::design::SymbolSwitchStyle, "store default");
    // The glyph has to be set before the switch is moved into the context on the next line.
    store->setValueStr (StoreGlyph);
    a.attach (std::move (store), kNoTag, settings.get());
    a.attach (std::move (settings), ControlTag::SettingsGroup);

    // Runs along the top edge of the output scope at y 192. It is attached after the scope and so
    // draws over it, and it belongs to no tab.
    a.attach (std::make_unique<LineControl> (IRECT (w - 512.f, 192.f, w - 80.f, 192.f), plain,
                                             Purpose::Frame));

    // About tab.
    a.attach (
        std::make_unique<TextControl> (heading, tabs::About, qm::design::TabHeadingText, plain),
        kNoTag, about.get());
    auto const& labelText = qm::design::DefaultLabelText;
    auto const aboutWidth = measure (g, labelText, AboutText);
    // Centring at 416 minus half the width pins the right edge to x 416, 16 units before the logo.
    // A text 120 wide is centred at 356 and spans 296..416.
    IRECT const aboutText = textRect (labelText, aboutWidth, 416.f - aboutWidth * 0.5f, h - 64.f);
    IRECT const aboutLogo (432.f, h - 88.f, 480.f, h - 40.f);
    a.attach (std::make_unique<CustomDrawControl> (
                  IRECT (128.f, h - 128.f, 480.f, h),
                  [logo, aboutLogo, aboutText] (CustomDrawControl* c, IGraphics& gr)
                  {
                      IBlend const* blend = c->GetBlend();
                      gr.DrawSVG (logo, aboutLogo, blend);
                      // Must be the style measured above, or the text no longer fits its
                      // rectangle; changing the colour doesn't affect the width.
                      IText text = qm::design::DefaultLabelText;
                      text.mFGColor = c->getStyle().colors.getColor (Purpose::Text);
                      gr.DrawText (text, AboutText, aboutText, blend);
                  },
                  plain),
              kNoTag, about.get());
    auto const manualWidth = measure (g, labelText, ManualText);
    // The reverse of the About text: adding half the width pins the left edge to x 560 whatever
    // the text's length, and the padding then widens the link by 4 units on each side.
    IRECT const link = textRect (labelText, manualWidth, w - 480.f + manualWidth * 0.5f, h - 64.f)
                           .GetHPadded (4.f);
    a.attach (std::make_unique<IURLControl> (link, ManualText, labelText, plain, ManualUrl), kNoTag,
              about.get());
    a.attach (std::move (about), ControlTag::AboutGroup);
}

// Runs from the store switch's callback. It takes the current parameter values first and writes
// them together with the state record; a standard exception from either step ends here instead of
// reaching the GUI code that made the call.
void LumenfoldEditor::storeDefault()
{
    try
    {
        auto const automation = plugin.fromParams();
        qm::state::storeSettingsToDisk (plugin.getState(), automation);
    }
    catch (std::exception const&)
    {
        // Nothing is shown and nothing retried; the state record is unchanged.
    }
}
} // namespace qm
