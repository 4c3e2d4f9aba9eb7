// Lumenfold's editor in this host's view mode under a private Xvfb server: the bundle's view
// against the same editor drawn offscreen, clicks, a knob drag and repeated openings.

#include "platform/iplug/igraphics/IGraphics.h"
#include "platform/iplug/igraphics/IGraphicsPopupMenu.h"
#include "source/design/Palette.h"
#include "src/Themes.h"
#include "tests/state/TempHome.h"
#include "tools/lumenfold-snapshot/OffscreenEditor.h"
#include "tools/vst3host/Vst3Host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>

// Last: Xlib's macros (None, Bool) clash with names of the headers above.
#include "ViewFixture.h"

#include <X11/Xlib.h>

using namespace std::chrono_literals;
using iplug::igraphics::IColor;
using lumenfold::snapshot::OffscreenEditor;
using qm::vst3host::Capture;
using qm::vst3host::EditorWindow;
using viewtest::openDescriptors;
using viewtest::rgb;

namespace
{
/** Device pixels of the window that differ from the offscreen editor's image. */
int differences (Capture const& shown, iplug::igraphics::IGraphics const& g)
{
    if (shown.width != g.WidthPixels() || shown.height != g.HeightPixels())
        return shown.width * shown.height;
    int differing = 0;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x)
            differing += shown.at (x, y) != rgb (g.GetPixel (x, y));
    return differing;
}

IColor background (int theme)
{
    return qm::params::Themes[static_cast<std::size_t> (theme)].getColor (
        qm::design::color::Purpose::Background);
}
} // namespace

class LumenfoldView : public viewtest::ViewFixture
{
protected:
    void SetUp() override
    {
        if (! openBundle (LUMENFOLD_BUNDLE))
            return;
        // As the offscreen editor is set up: 48 kHz, blocks of 512, running.
        plugin->setup (48000.0, 512, Steinberg::Vst::kSample64);
        plugin->start();
    }
    /** As the fixture's, for at most three seconds. */
    template <class Done>
    static bool pumpUntil (EditorWindow& w, Done done)
    {
        return ViewFixture::pumpUntil (w, done, 3000ms);
    }
    /** Waits until the window shows exactly what g shows; returns the pixels left differing. */
    static int settlesOn (EditorWindow& w, iplug::igraphics::IGraphics const& g)
    {
        int left = 0;
        pumpUntil (w, [&] { return (left = differences (w.capture(), g)) == 0; });
        return left;
    }
    /** The offscreen editor of a new instance, as the view's instance starts. */
    static std::unique_ptr<OffscreenEditor> offscreen()
    {
        auto e = std::make_unique<OffscreenEditor> (lumenfold::snapshot::Look{},
                                                    LUMENFOLD_BUNDLE "/Contents/Resources");
        e->frame();
        return e;
    }

    qm::test::TempHome home;
};

TEST_F (LumenfoldView, TheWindowShowsTheOffscreenPictureAndTheTabAndThemeClicksChangeIt)
{
    EditorWindow w (*plugin);
    EXPECT_EQ (w.size().getWidth(), 1040);
    EXPECT_EQ (w.size().getHeight(), 480);
    auto reference = offscreen();
    auto& g = reference->graphics();
    EXPECT_EQ (settlesOn (w, g), 0) << "the window at its opening";

    // The Settings tab, in the window and offscreen (its fade over, 150 ms).
    click (w, 296, 72);
    g.OnMouseDown (296, 72, {true});
    g.OnMouseUp (296, 72, {true});
    for (int i = 0; i < 15; ++i)
        reference->frame();
    EXPECT_EQ (settlesOn (w, g), 0) << "the Settings page";

    // The theme drop-down opens its menu at the press; "teal (dark)" is item 6.
    click (w, 272, 416);
    g.OnMouseDown (272, 416, {true});
    g.OnMouseUp (272, 416, {true});
    auto const* menu = g.GetInWindowPopupMenu();
    ASSERT_NE (menu, nullptr);
    auto const item = menu->GetItemRECT (6);
    click (w, static_cast<int> (item.MW()), static_cast<int> (item.MH()));
    EXPECT_TRUE (pumpUntil (w, [&] { return w.capture().at (10, 70) == rgb (background (6)); }));
    EXPECT_EQ (w.capture().at (1030, 470), rgb (background (6)));
}

TEST_F (LumenfoldView, ADragOnTheDriveKnobChangesTheParameterTheHostSees)
{
    EditorWindow w (*plugin);
    w.pump (100ms);
    auto& host = plugin->handler();
    double const before = plugin->controller()->getParamNormalized (0);
    EXPECT_NEAR (before, 10.0 / 30.0, 1e-9) << "drive 0 dB in -10..20 dB";
    moveTo (w, 224, 400);
    w.pump (30ms);
    button (true);
    w.pump (30ms);
    for (int step = 1; step <= 4; ++step)
    {
        moveTo (w, 224, 400 - 10 * step);
        w.pump (30ms);
    }
    button (false);
    EXPECT_TRUE (pumpUntil (w, [&] { return host.endCount() > 0; }));
    EXPECT_EQ (host.beginCount(), 1);
    EXPECT_EQ (host.endCount(), 1);
    EXPECT_EQ (host.lastEditId(), 0u);
    EXPECT_GT (host.lastEditValue(), before + 0.05);
    EXPECT_NEAR (plugin->controller()->getParamNormalized (0), host.lastEditValue(), 1e-12);
}

TEST_F (LumenfoldView, MissingFontsAndLogoAreReportedAndTheEditorStillDraws)
{
    namespace fs = std::filesystem;
    // A copy of the bundle without one font and the logo.
    fs::path const copy = fs::path (home.path().string()) / "Lumenfold.vst3";
    fs::copy (LUMENFOLD_BUNDLE, copy, fs::copy_options::recursive);
    fs::remove (copy / "Contents" / "Resources" / "Abel-Regular.ttf");
    fs::remove (copy / "Contents" / "Resources" / "QuellmarkLogo.svg");
    qm::vst3host::Module partial (copy.string());
    qm::vst3host::Plugin instance (partial, qm::vst3host::Plugin::findAudioClass (partial));
    ::testing::internal::CaptureStderr();
    {
        EditorWindow w (instance);
        EXPECT_TRUE (
            pumpUntil (w, [&] { return w.capture().at (10, 70) == rgb (background (0)); }));
        w.pump (50ms);
    }
    std::string const report = ::testing::internal::GetCapturedStderr();
    EXPECT_NE (report.find ("Abel-Regular.ttf"), std::string::npos) << report;
    EXPECT_NE (report.find ("QuellmarkLogo.svg"), std::string::npos) << report;
    EXPECT_EQ (report.find ("Roboto-Regular.ttf"), std::string::npos) << "found: not reported";

    // Without any resource folder: one report, and the editor opens.
    fs::remove_all (copy / "Contents" / "Resources");
    ::testing::internal::CaptureStderr();
    {
        EditorWindow w (instance);
        EXPECT_TRUE (
            pumpUntil (w, [&] { return w.capture().at (10, 70) == rgb (background (0)); }));
    }
    EXPECT_NE (::testing::internal::GetCapturedStderr().find ("Contents/Resources"),
               std::string::npos);
}

TEST_F (LumenfoldView, OpeningAndClosingFiftyTimesLeavesNoWindowTimerOrConnection)
{
    {
        EditorWindow warmUp (*plugin);
        warmUp.pump (20ms);
    }
    int const descriptors = openDescriptors();
    for (int i = 0; i < 50; ++i)
    {
        EditorWindow w (*plugin);
        w.pump (20ms);
        ASSERT_EQ (w.childWindowCount(), 1);
        ASSERT_EQ (w.frame().timerCount(), 1);
        w.detach();
        XSync (w.display(), False);
        ASSERT_EQ (w.childWindowCount(), 0) << "opening " << i;
        ASSERT_EQ (w.frame().timerCount(), 0);
        ASSERT_EQ (w.frame().eventHandlerCount(), 0);
    }
    EXPECT_EQ (openDescriptors(), descriptors) << "every X connection was closed";
}
