// A host thread changes the sample rate (resetting the feeds as the plug-in does, then telling
// the scopes) while the main thread runs the frame loop and the audio thread offers frames.
// Under ThreadSanitizer this shows the hand-over is race-free; in any build, that no point was
// read from outside a feed's ring.

#include "platform/iplug/igraphics/IGraphicsCairo.h"
#include "source/control/DisplayInterface.h"
#include "source/control/oscilloscope/Oscilloscopes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace iplug::igraphics;
using namespace qm::control;

namespace
{
std::size_t scopeFrames (double rate) { return static_cast<std::size_t> (std::ceil (2.9 * rate)); }

/** The audio side: offers blocks into both feeds until told to stop; parks while the host
 *  resets the feeds, as the plug-in's reset keeps its audio thread out. */
class AudioThread
{
public:
    AudioThread (DisplayInterface<2>& signal, DisplayInterface<1>& reduction)
        : worker ([this, &signal, &reduction] { run (signal, reduction); })
    {
    }
    ~AudioThread()
    {
        stop.store (true);
        worker.join();
    }
    /** Runs f while the audio thread is parked. [host thread] */
    template <typename F>
    void whileParked (F&& f)
    {
        hold.store (true); // seq_cst: the audio thread parks before its next block
        while (! parked.load())
            std::this_thread::yield();
        f();
        hold.store (false);
        while (parked.load())
            std::this_thread::yield();
    }

private:
    void run (DisplayInterface<2>& signal, DisplayInterface<1>& reduction)
    {
        while (! stop.load())
        {
            if (hold.load())
            {
                parked.store (true);
                while (hold.load())
                    std::this_thread::yield();
                parked.store (false);
                continue;
            }
            for (int i = 0; i < 512; ++i)
            {
                signal.offer ({0.5, 0.5});
                reduction.offer ({2.0});
            }
            std::this_thread::yield();
        }
    }

    std::atomic<bool> stop{false};
    std::atomic<bool> hold{false};
    std::atomic<bool> parked{false};
    std::thread worker;
};

/** Every pair holds only values the feed can contain: its initial value or the offered one. */
template <std::uint8_t N>
void expectOnlyFeedValues (Oscilloscope<N> const& scope, double initial, double offered)
{
    for (std::size_t c = 0; c < N; ++c)
        for (auto const& [low, high] : scope.getProcessor().getMinMax (c))
            for (auto const v : {low, high})
                ASSERT_TRUE (v == initial || v == offered) << v;
}
} // namespace

TEST (OscilloscopeRateChange, FromTheHostThreadWhileDrawingAndOffering)
{
    IGEditorDelegate delegate;
    IGraphicsCairo g (delegate, 1040, 480);
    DisplayInterface<2> signalFeed (scopeFrames (192000.0), {0.0, 0.0});
    DisplayInterface<1> reductionFeed (scopeFrames (192000.0), {1.0});
    auto* signal = static_cast<Oscilloscope<2>*> (g.AttachControl (new Oscilloscope<2> (
        {80.f, 96.f, 512.f, 352.f}, signalFeed, 192000.0, 2.8, 2.8, qm::design::Style{})));
    auto* reduction = static_cast<Oscilloscope<1>*> (g.AttachControl (new Oscilloscope<1> (
        {528.f, 96.f, 960.f, 176.f}, reductionFeed, 192000.0, 2.8, 2.8, qm::design::Style{})));
    signal->addComponent (1, std::make_unique<SignalDrawer<2>> (*signal));
    reduction->addComponent (1, std::make_unique<SignalDrawer<1>> (*reduction));
    reduction->settings.absolute = true;
    reduction->settings.rangeMin = 1.0;
    reduction->settings.rangeMax = 2.51188643150958;

    std::atomic<int> frames{0};
    std::atomic<bool> hostDone{false};
    constexpr int Changes = 12;
    {
        AudioThread audio (signalFeed, reductionFeed);
        std::thread host (
            [&]
            {
                for (int k = 1; k <= Changes; ++k)
                {
                    auto const rate = k % 2 ? 176400.0 : 192000.0;
                    audio.whileParked (
                        [&]
                        {
                            signalFeed.reset (scopeFrames (rate));
                            reductionFeed.reset (scopeFrames (rate));
                        });
                    signal->setSampleRate (rate);
                    reduction->setSampleRate (rate);
                    // Let the frame loop meet both the new feeds and the new rate.
                    auto const seen = frames.load();
                    while (frames.load() < seen + 2)
                        std::this_thread::yield();
                }
                hostDone.store (true);
            });
        while (! hostDone.load())
        {
            g.OnFrame();
            frames.fetch_add (1);
        }
        host.join();
        g.OnFrame();
    }

    EXPECT_GE (frames.load(), 2 * Changes);
    EXPECT_DOUBLE_EQ (signal->getProcessor().getSampleRate(), 192000.0);
    EXPECT_DOUBLE_EQ (reduction->getProcessor().getSampleRate(), 192000.0);
    EXPECT_EQ (signal->getProcessor().getSamplesPerPoint(), 623u);
    EXPECT_EQ (reduction->getProcessor().getPoints(), 862u);
    expectOnlyFeedValues (*signal, 0.0, 0.5);
    expectOnlyFeedValues (*reduction, 1.0, 2.0);
}
