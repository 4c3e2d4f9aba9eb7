// A host thread restores states, changes the sample rate and processes audio while the GUI
// thread runs the editor's frame loop: every editor step of the restore, the recall and the
// reset reaches the controls on the GUI thread only.

#include "platform/iplug/igraphics/IGraphics.h"
#include "source/control/qmplug_controls/SignalMeter.h"
#include "src/ControlTag.h"
#include "src/Lumenfold.h"
#include "tests/state/TempHome.h"
#include "tests/support/MemoryStream.h"
#include "tools/lumenfold-snapshot/OffscreenEditor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
using lumenfold::snapshot::Look;
using lumenfold::snapshot::OffscreenEditor;

std::vector<std::uint8_t> stateOf (qm::Lumenfold& plugin)
{
    qm::test::MemoryStream stream;
    EXPECT_EQ (static_cast<Steinberg::Vst::IComponent&> (plugin).getState (&stream),
               Steinberg::kResultOk);
    return stream.bytes;
}

/** Two different states: themes, scales, bypass, gain modes and parameters. */
std::array<std::vector<std::uint8_t>, 2> twoStates()
{
    Look a;
    a.theme = 3;
    a.scale = 1;
    a.gainMode = qm::state::GainMode::Normalize;
    a.thresholdDecibels = -9.0;
    Look b;
    b.theme = 7;
    b.scale = 4;
    b.bypassed = true;
    b.driveDecibels = 5.0;
    OffscreenEditor first (a, LUMENFOLD_DEFAULT_RESOURCES);
    OffscreenEditor second (b, LUMENFOLD_DEFAULT_RESOURCES);
    return {stateOf (first.plugin()), stateOf (second.plugin())};
}
} // namespace

TEST (EditorRace, RestoresAndRateChangesFromTheHostThreadWhileTheEditorDraws)
{
    qm::test::TempHome home;
    auto const states = twoStates();
    OffscreenEditor editor ({}, LUMENFOLD_DEFAULT_RESOURCES);
    std::atomic<bool> done{false};

    // The host's thread: set-up, state and audio calls (never at once), as a host makes them.
    std::thread host (
        [&]
        {
            std::vector<double> music (2 * 2048, 0.0);
            for (std::size_t i = 0; i < music.size(); ++i)
                music[i] = 0.9 * ((i / 2) % 64 < 32 ? 1.0 : -1.0);
            double const rates[] = {44100.0, 96000.0, 48000.0};
            for (int round = 0; round < 12; ++round)
            {
                qm::test::MemoryStream stream;
                stream.bytes = states[static_cast<std::size_t> (round % 2)];
                EXPECT_EQ (
                    static_cast<Steinberg::Vst::IComponent&> (editor.plugin()).setState (&stream),
                    Steinberg::kResultOk);
                editor.process (music.data(), 2048);
                editor.setSampleRate (rates[round % 3]);
                editor.process (music.data(), 2048);
            }
            done.store (true);
        });
    // The GUI thread: the frame loop, with the host's editor work handed over to it.
    int frames = 0;
    while (! done.load() || frames < 10)
    {
        editor.frame();
        ++frames;
    }
    host.join();
    editor.frame();

    // The last restore (the second state) and the last rate (48000 Hz x 4) are shown.
    auto& g = editor.graphics();
    EXPECT_FLOAT_EQ (g.GetDrawScale(), 1.3f);
    EXPECT_EQ (g.GetControlWithTag (qm::tagOf (qm::ControlTag::BypassButton))->GetValue(), 1.0);
    auto* meter = dynamic_cast<qm::control::SignalMeter<2>*> (
        g.GetControlWithTag (qm::tagOf (qm::ControlTag::InputMeter)));
    ASSERT_NE (meter, nullptr);
    EXPECT_EQ (meter->getSampleRate(), 192000.0);
}
