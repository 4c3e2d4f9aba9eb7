// The editor view of a bundle in this host's view mode, under a private Xvfb server.

#include "plug/ViewTestPlug.h"

#include "platform/iplug/igraphics/IGraphicsX11.h"
#include "tools/vst3host/Vst3Host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <thread>
#include <filesystem>
#include <memory>

// Last: Xlib's macros (None, Bool) clash with names of the headers above.
#include "ViewFixture.h"

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

using namespace std::chrono_literals;
using qm::vst3host::Capture;
using qm::vst3host::EditorWindow;
using viewtest::openDescriptors;
using viewtest::rgb;

namespace
{
// Opens the bundle afresh for each test. The helpers pump the window's events until a picture
// appears, because drawing happens some time after the action that causes it.
class EditorView : public viewtest::ViewFixture
{
protected:
    void SetUp() override { openBundle (VIEWTEST_BUNDLE); }

    static bool shows (EditorWindow& w, int x, int y, const iplug::igraphics::IColor& c)
    {
        return pumpUntil (w, [&] { return w.capture().at (x, y) == rgb (c); });
    }
    /** The first row of the bar's column that shows the fill colour. */
    static int barTop (const EditorWindow& w)
    {
        // Takes one capture for the whole scan, so the rows belong to the same picture. Without
        // any fill colour the result is the capture's height.
        const Capture c = w.capture();
        int y = 0;
        while (y < c.height && c.at (70, y) != rgb (viewtest::kFillColor))
            ++y;
        return y;
    }
    /** Waits until the bar shows normalised value v (its top edge within a pixel). */
    static bool showsBar (EditorWindow& w, double v)
    {
        // The bar spans rows 20 to 180 from the top: 1 gives 20, 0.25 gives 140 and 0 gives 180.
        const double top = 180.0 - 160.0 * v;
        return pumpUntil (w, [&] { return std::abs (barTop (w) - top) <= 1.0; });
    }
};
} // namespace

/** The same on a server without shared memory (a remote display): XPutImage. */
class EditorViewWithoutSharedMemory : public EditorView
{
protected:
    // Hides the base fixture's function of the same name, so googletest starts this suite's server
    // with the other setting.
    static void SetUpTestSuite() { startServer (true); }
};

namespace
{
/** The number of pixels of the window that differ from the plug-in's layout drawn offscreen. */
int differenceFromOffscreen (const Capture& shown)
{
    // A new plug-in at its default values, so the count means something only while the shown
    // editor is at its defaults and original size too.
    viewtest::ViewTestPlug offscreen;
    auto g = offscreen.mMakeGraphicsFunc();
    g->AddResourcePath (std::string (VIEWTEST_BUNDLE) + "/Contents/Resources");
    offscreen.mLayoutFunc (g.get());
    // What the plug-in's OnUIOpen shows.
    for (int i = 0; i < offscreen.NParams(); ++i)
        g->SendParameterValueFromDelegate (i, offscreen.GetParam (i)->GetNormalized());
    // Draws the layout; the pixels read below come from this frame.
    g->OnFrame();
    int differing = 0;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x)
            differing += shown.at (x, y) != rgb (g->GetPixel (x, y));
    return differing;
}
} // namespace

TEST_F (EditorViewWithoutSharedMemory, ShowsTheSamePictureThroughPutImage)
{
    // Confirms the premise: with the extension present the test would not exercise the other
    // drawing path.
    ASSERT_FALSE (XShmQueryExtension (input));
    EditorWindow w (*plugin);
    ASSERT_TRUE (shows (w, 5, 5, viewtest::kPanelColor));
    // One pixel of the right colour does not prove that the whole picture has arrived, so allow a
    // little longer before comparing all of it.
    w.pump (50ms);
    EXPECT_EQ (differenceFromOffscreen (w.capture()), 0);
    click (w, 210, 100);
    EXPECT_TRUE (shows (w, 210, 100, viewtest::kToggleOnColor));
}

TEST_F (EditorView, ShowsTheSamePictureAsTheOffscreenRender)
{
    EditorWindow w (*plugin);
    EXPECT_EQ (w.size().getWidth(), 400);
    EXPECT_EQ (w.size().getHeight(), 200);
    // One timer and one event handler are registered with the host's frame while the editor is
    // open; the open and close test expects both to be gone after detaching.
    EXPECT_EQ (w.frame().timerCount(), 1);
    EXPECT_EQ (w.frame().eventHandlerCount(), 1);
    ASSERT_TRUE (shows (w, 5, 5, viewtest::kPanelColor));
    w.pump (50ms);
    const Capture shown = w.capture();
    ASSERT_EQ (shown.width, 400);
    ASSERT_EQ (shown.height, 200);

    EXPECT_EQ (differenceFromOffscreen (shown), 0);
    EXPECT_EQ (shown.at (5, 5), rgb (viewtest::kPanelColor));
    EXPECT_EQ (shown.at (210, 100), rgb (viewtest::kToggleOffColor));
}

TEST_F (EditorView, AClickFlipsTheToggleAndADragMovesTheParameterTheHostSees)
{
    EditorWindow w (*plugin);
    w.pump (60ms);
    click (w, 210, 100);
    EXPECT_TRUE (shows (w, 210, 100, viewtest::kToggleOnColor));
    click (w, 210, 100);
    EXPECT_TRUE (shows (w, 210, 100, viewtest::kToggleOffColor))
        << "a quick second click flips back";

    auto& host = plugin->handler();
    EXPECT_EQ (host.editCount(), 0) << "the toggle is linked to no parameter";
    const double before = plugin->controller()->getParamNormalized (0);
    EXPECT_NEAR (before, 60.0 / 72.0, 1e-9) << "gain 0 dB in -60..12 dB";
    // The bar is 160 units high: 32 units down lower it by 0.2.
    moveTo (w, 70, 60);
    // Lets the editor handle the move before the press, so that the drag starts at row 60.
    w.pump (30ms);
    button (true);
    w.pump (30ms);
    // Four steps of 8 rows end at row 92, so the drag arrives as several moves and not as one
    // jump.
    for (int step = 1; step <= 4; ++step)
    {
        moveTo (w, 70, 60 + 8 * step);
        w.pump (30ms);
    }
    button (false);
    // The release is handled only while events are pumped, so wait for the end of the edit before
    // reading the counts.
    EXPECT_TRUE (pumpUntil (w, [&] { return host.endCount() > 0; }));
    EXPECT_GT (host.editCount(), 0);
    // However many edits the moves cause, the host must see them enclosed in a single begin and
    // end.
    EXPECT_EQ (host.beginCount(), 1);
    EXPECT_EQ (host.endCount(), 1);
    EXPECT_EQ (host.lastEditId(), 0u);
    EXPECT_NEAR (host.lastEditValue(), before - 0.2, 1e-6);
    // The controller must hold the value that the host was told, about 0.6333 here.
    EXPECT_NEAR (plugin->controller()->getParamNormalized (0), host.lastEditValue(), 1e-12);
    // The bar's fill now starts 0.2 x 160 = 32 units lower.
    EXPECT_TRUE (showsBar (w, before - 0.2)) << "top at row " << barTop (w);
}

TEST_F (EditorView, HostAutomationReachesTheOpenEditorWithinAFrame)
{
    EditorWindow w (*plugin);
    w.pump (60ms);
    // From the host's side: the controller and the processor's parameter queue.
    plugin->controller()->setParamNormalized (0, 0.25);
    // The top edge is expected at row 180 - 160 * 0.25 = 140.
    EXPECT_TRUE (showsBar (w, 0.25)) << "top at row " << barTop (w);
    plugin->setup (48000.0, 256, Steinberg::Vst::kSample32);
    plugin->start();
    // The queued change travels with the next process call, so it has to be queued before that
    // call.
    plugin->queueParameter (0, 0.75);
    std::vector<float> left (256), right (256);
    float* channels[] = {left.data(), right.data()};
    // Input and output are the same buffers, so the block is processed in place.
    plugin->process (std::span<float* const> (channels, 2), std::span<float* const> (channels, 2),
                     256);
    // Automation on the audio thread reaches the editor at a later frame.
    EXPECT_TRUE (showsBar (w, 0.75)) << "top at row " << barTop (w);
    EXPECT_DOUBLE_EQ (plugin->controller()->getParamNormalized (0), 0.75);
    plugin->stop();
}

TEST_F (EditorView, AScaleChangeAsksTheHostToResizeAndTheNextOpeningKeepsIt)
{
    {
        // The inner scope closes this editor before the next one opens, so the second must get its
        // size from what the plug-in remembers.
        EditorWindow w (*plugin);
        w.pump (60ms);
        // This click takes the scale from 1 to 1.5, so the 400 x 200 view becomes 600 x 300.
        click (w, 340, 60);
        EXPECT_TRUE (pumpUntil (w, [&] { return w.frame().resizeRequests() > 0; }));
        EXPECT_EQ (w.frame().resizeRequests(), 1);
        EXPECT_EQ (w.size().getWidth(), 600);
        EXPECT_EQ (w.size().getHeight(), 300);
        // The toggle's test point moves with the scale, from (210, 100) to (315, 150).
        EXPECT_TRUE (shows (w, 210 * 3 / 2, 100 * 3 / 2, viewtest::kToggleOffColor));
        const Capture shown = w.capture();
        EXPECT_EQ (shown.width, 600);
        EXPECT_EQ (shown.height, 300);
    }
    EditorWindow again (*plugin);
    EXPECT_EQ (again.size().getWidth(), 600) << "getSize before attached: the remembered scale";
    // The view already opens at the remembered size, so it has nothing to ask of the host.
    EXPECT_EQ (again.frame().resizeRequests(), 0);
    EXPECT_TRUE (shows (again, 5, 5, viewtest::kPanelColor));
    EXPECT_EQ (again.capture().width, 600);
    // The same control now lies at (510, 90); clicking it again returns to the original width.
    click (again, 340 * 3 / 2, 60 * 3 / 2);
    EXPECT_TRUE (pumpUntil (again, [&] { return again.size().getWidth() == 400; }));
}

TEST_F (EditorView, OpeningAndClosingFiftyTimesLeavesNoWindowTimerOrConnection)
{
    {
        // The first opening loads fonts and the like once for the process.
        EditorWindow warmUp (*plugin);
        warmUp.pump (20ms);
    }
    // Taken after the warm-up so that resources loaded once do not count as leaks.
    const int descriptors = openDescriptors();
    for (int i = 0; i < 50; ++i)
    {
        EditorWindow w (*plugin);
        w.pump (20ms);
        ASSERT_EQ (w.childWindowCount(), 1);
        ASSERT_EQ (w.frame().timerCount(), 1);
        // Detaches explicitly, while w still exists, so that its window and frame can be examined
        // afterwards.
        w.detach();
        // Waits until the server has handled the requests sent on this connection before the child
        // windows are counted.
        XSync (w.display(), False);
        ASSERT_EQ (w.childWindowCount(), 0) << "opening " << i;
        ASSERT_EQ (w.frame().timerCount(), 0);
        ASSERT_EQ (w.frame().eventHandlerCount(), 0);
    }
    // Compared once after the loop: a single descriptor left behind per opening would add up to
    // 50.
    EXPECT_EQ (openDescriptors(), descriptors) << "every X connection was closed";
}

TEST_F (EditorView, AParentWindowThatDoesNotExistFailsTheAttachmentWithoutAnXError)
{
    Steinberg::IPtr<Steinberg::IPlugView> view (plugin->controller()->createView ("editor"), true);
    ASSERT_TRUE (view);
    // The callback answers resize requests with false; this frame serves only to show whether a
    // failed attachment leaves a timer behind.
    auto frame = Steinberg::IPtr<qm::vst3host::PlugFrame> (
        new qm::vst3host::PlugFrame ([] (Steinberg::IPlugView*, Steinberg::ViewRect&)
                                     { return false; }),
        true);
    view->setFrame (frame.get());
    // Xlib's default handler would end the process on the BadWindow error.
    EXPECT_EQ (view->attached (reinterpret_cast<void*> (0x7fffff0ul), "X11EmbedWindowID"),
               Steinberg::kResultFalse);
    EXPECT_EQ (frame->timerCount(), 0);
    // HWND is the Windows window type, which this view must refuse.
    EXPECT_EQ (view->attached (nullptr, "HWND"), Steinberg::kResultFalse);
    view->setFrame (nullptr);
    // The plug-in opens again afterwards.
    EditorWindow w (*plugin);
    EXPECT_TRUE (shows (w, 5, 5, viewtest::kPanelColor));
}

TEST_F (EditorView, APlugInWithoutAGraphicsFactoryHasNoView)
{
    // Without a graphics factory createView returns null; the bundle's plug-in below shows the
    // opposite case and that a view name other than "editor" gives none.
    viewtest::ViewTestPlug plain;
    plain.mMakeGraphicsFunc = nullptr;
    EXPECT_EQ (plain.createView ("editor"), nullptr);
    Steinberg::IPtr<Steinberg::IPlugView> view (plugin->controller()->createView ("editor"), true);
    EXPECT_TRUE (view);
    EXPECT_EQ (plugin->controller()->createView ("other"), nullptr);
}

TEST_F (EditorView, LinksOpenWithXdgOpenAsOneArgumentWithoutAShell)
{
    namespace fs = std::filesystem;
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    const fs::path folder =
        fs::temp_directory_path() / ("view-test-" + std::to_string (::getpid()));
    fs::create_directories (folder);
    const fs::path record = folder / "arguments";
    {
        // The enclosing scope closes the script before it is run, since Linux refuses to execute a
        // file that is still open for writing.
        std::ofstream script (folder / "xdg-open");
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << record.string() << "\"\n";
    }
    fs::permissions (folder / "xdg-open", fs::perms::owner_all);
    // Copies the old value, because the pointer from getenv may not survive setenv. The new folder
    // goes in front so that its xdg-open is found first.
    const std::string path = std::getenv ("PATH") != nullptr ? std::getenv ("PATH") : "";
    ::setenv ("PATH", (folder.string() + ":" + path).c_str(), 1);

    viewtest::ViewTestPlug plug;
    auto g = plug.mMakeGraphicsFunc();
    const Window parent =
        XCreateSimpleWindow (input, DefaultRootWindow (input), 0, 0, 400, 200, 0, 0, 0);
    XMapWindow (input, parent);
    // Makes sure the server has created the window before the backend is built on its id.
    XSync (input, False);
    g->SetBackend (std::make_unique<iplug::igraphics::IGraphicsX11> (*g, parent));
    // A shell would act on the ampersand, the $(...) and the semicolon; passed directly, the text
    // stays one argument.
    const std::string url = "https://example.com/manual?a=1&b=$(touch pwned); echo";
    EXPECT_TRUE (g->OpenURL (url.c_str()));
    EXPECT_FALSE (g->OpenURL ("--help")) << "would read as an option";
    EXPECT_FALSE (g->OpenURL (""));
    // The child runs on its own; wait for what it recorded, at most two seconds.
    std::string recorded;
    // The search starts at index 2, past the newline that follows the count "1", so the loop waits
    // for the newline that ends the address.
    for (int i = 0; i < 100 && recorded.find ('\n', 2) == std::string::npos; ++i)
    {
        std::this_thread::sleep_for (20ms);
        std::ifstream in (record);
        std::stringstream text;
        text << in.rdbuf();
        recorded = text.str();
    }
    EXPECT_EQ (recorded, "1\n" + url + "\n");
    // A shell would have run the touch command and left this file in the working directory.
    EXPECT_FALSE (fs::exists ("pwned"));
    // The graphics context and its backend must go before the parent window they draw into.
    g.reset();
    XDestroyWindow (input, parent);
    ::setenv ("PATH", path.c_str(), 1);
    fs::remove_all (folder);
}
