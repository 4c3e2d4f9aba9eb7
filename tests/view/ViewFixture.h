#pragma once

// What the editor-window suites share: a private Xvfb server per suite, a bundle loaded into the
// VST3 host, and a connection of the test's own that moves the pointer and presses the button
// through the server (XTest), as a user would.

#include "XvfbServer.h"

#include "platform/iplug/igraphics/IColor.h"
#include "tools/vst3host/Vst3Host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>

// Last: Xlib's macros (None, Bool) clash with names of the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace viewtest
{
using namespace std::chrono_literals;
using qm::vst3host::EditorWindow;

/** A colour as the window's captured pixels hold it, 0xRRGGBB. */
inline std::uint32_t rgb (const iplug::igraphics::IColor& c)
{
    return (static_cast<std::uint32_t> (c.R) << 16) | (static_cast<std::uint32_t> (c.G) << 8) |
           static_cast<std::uint32_t> (c.B);
}

/** The file descriptors this process holds open. */
inline int openDescriptors()
{
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator ("/proc/self/fd"))
        ++n;
    return n;
}

class ViewFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { startServer (false); }
    static void TearDownTestSuite() { server.reset(); }
    static void startServer (bool withoutSharedMemory)
    {
        server = std::make_unique<XvfbServer> (withoutSharedMemory);
        if (! server->display().empty())
            ::setenv ("DISPLAY", server->display().c_str(), 1);
    }

    /** Loads the bundle at path and opens the test's own connection; without a server the test
     *  is skipped, and fails on CI. The caller's SetUp goes on only when this returns true. */
    bool openBundle (const char* path)
    {
        if (server->display().empty())
        {
            // In lambdas: the failure or the skip stops the test, and this returns.
            if (std::getenv ("CI") != nullptr)
                [] { FAIL() << "Xvfb could not be started (apt-get install xvfb)"; }();
            else
                [] { GTEST_SKIP() << "Xvfb could not be started"; }();
            return false;
        }
        module = std::make_unique<qm::vst3host::Module> (path);
        plugin = std::make_unique<qm::vst3host::Plugin> (
            *module, qm::vst3host::Plugin::findAudioClass (*module));
        input = XOpenDisplay (nullptr);
        [this] { ASSERT_NE (input, nullptr); }();
        return input != nullptr;
    }
    void TearDown() override
    {
        if (input != nullptr)
            XCloseDisplay (input);
        plugin.reset();
        module.reset();
    }

    /** Moves the pointer to (x, y) of the editor's own window, through the server. */
    void moveTo (const EditorWindow& w, int x, int y)
    {
        Window child = 0;
        int rootX = 0;
        int rootY = 0;
        XTranslateCoordinates (input, w.editorWindow(), DefaultRootWindow (input), x, y, &rootX,
                               &rootY, &child);
        XTestFakeMotionEvent (input, -1, rootX, rootY, CurrentTime);
        XFlush (input);
    }
    void button (bool press)
    {
        XTestFakeButtonEvent (input, 1, press ? True : False, CurrentTime);
        XFlush (input);
    }
    void click (EditorWindow& w, int x, int y)
    {
        moveTo (w, x, y);
        w.pump (30ms);
        button (true);
        w.pump (30ms);
        button (false);
        w.pump (60ms);
    }
    /** Runs the host's loop until done() holds, for at most limit; returns done(). */
    template <class Done>
    static bool pumpUntil (EditorWindow& w, Done done,
                           std::chrono::milliseconds limit = std::chrono::milliseconds (2000))
    {
        for (auto waited = 0ms; waited < limit && ! done(); waited += 20ms)
            w.pump (20ms);
        return done();
    }

    static inline std::unique_ptr<XvfbServer> server;
    std::unique_ptr<qm::vst3host::Module> module;
    std::unique_ptr<qm::vst3host::Plugin> plugin;
    Display* input = nullptr;
};
} // namespace viewtest
