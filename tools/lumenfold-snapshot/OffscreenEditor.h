#pragma once

// OffscreenEditor: a Lumenfold instance that processes audio with its editor open offscreen.

#include "src/Lumenfold.h"

#include <memory>
#include <string>
#include <vector>

namespace iplug::igraphics
{
class IGraphics;
}

namespace lumenfold::snapshot
{
/** What the editor shows: the state record's selections and the parameter values (by default
 *  those of a new instance without a settings file). */
struct Look
{
    /** Theme index 0..8. */
    int theme = 0;
    /** Scale index 0..5 (factors 0.75, 0.8, 1, 1.15, 1.3, 1.5). */
    int scale = 2;
    bool bypassed = false;
    qm::state::GainMode gainMode = qm::state::GainMode::Compensate;
    double driveDecibels = 0.0;
    double thresholdDecibels = -1.0;
    double normalizeDecibels = -1.0;
    double compensateDecibels = 0.0;
    double preservePercent = 50.0;
    double saturatePercent = 0.0;
};

/** The look of the README's picture: the limiter at work on the demo piece. */
Look demoLook();

/**
 * The plug-in as a host runs it (initialised, set up at `sampleRate` with blocks of at most
 * `maxBlock` frames, active and processing), with its editor opened through its own graphics
 * factory and layout, offscreen, on a clock of its own: every frame advances it by 1/60 s, so
 * the same calls always give the same picture. The calling thread is the audio thread and the
 * GUI thread at once. [one thread]
 */
class OffscreenEditor
{
public:
    /** Frame period of the editor, milliseconds. */
    static constexpr double FrameMs = 1000.0 / 60.0;

    /** `resources`: the folder of fonts and logo. Throws std::runtime_error when the plug-in
     *  refuses the set-up or makes no editor. */
    OffscreenEditor (Look const& look, std::string const& resources, double sampleRate = 48000.0,
                     int maxBlock = 512);
    ~OffscreenEditor();
    OffscreenEditor (OffscreenEditor const&) = delete;
    OffscreenEditor& operator= (OffscreenEditor const&) = delete;

    /** Processes `frames` frames of interleaved stereo `input` (in blocks of the set-up's
     *  largest size), handing `changes` (host automation) to the first block. */
    void process (double const* input, std::size_t frames,
                  Steinberg::Vst::IParameterChanges* changes = nullptr);
    /** Sets processing up again at a new host rate (stopped, set up, started), as a host does
     *  when its rate changes. Throws std::runtime_error when refused. */
    void setSampleRate (double sampleRate);
    /** One frame of the editor: runs the waiting GUI tasks and the frame loop, then advances
     *  the clock. True when something was drawn. */
    bool frame();
    /** For each of `frames` editor frames: processes the next 1/60 s of the built-in demo
     *  piece (looping), then runs the frame. */
    void play (int frames);

    qm::Lumenfold& plugin() noexcept { return *instance; }
    /** The open editor's graphics context. */
    iplug::igraphics::IGraphics& graphics() const;
    double sampleRate() const noexcept { return rate; }

private:
    void start (double sampleRate);

    std::unique_ptr<qm::Lumenfold> instance;
    std::vector<double> demo;
    std::vector<double> left;
    std::vector<double> right;
    std::vector<double> outLeft;
    std::vector<double> outRight;
    std::size_t demoPosition = 0;
    double rate;
    int block;
    double nowMs = 0.0;
};
} // namespace lumenfold::snapshot
