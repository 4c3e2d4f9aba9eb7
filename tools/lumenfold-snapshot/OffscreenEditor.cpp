/*
 * Plays host to one plug-in instance: it brings the instance up, feeds it audio, runs its editor
 * and shuts it down. The constructor stores the wanted look before processing is set up, then
 * opens the editor on a clock that reads nowMs. play() ties sound and picture together: it works
 * out from nowMs which samples belong to the next editor frame, sends them through process() and
 * calls frame(), which draws and moves nowMs on. Because only frame() advances time, results do
 * not depend on how fast the machine runs.
 */
#include "tools/lumenfold-snapshot/OffscreenEditor.h"

#include "platform/iplug/igraphics/IGraphics.h"
#include "tools/lumenfold-render/DemoSignal.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace lumenfold::snapshot
{
// Fields not set here keep Look's defaults, so theme 0, scale 2 and a drive of 0 dB remain.
Look demoLook()
{
    Look look;
    look.gainMode = qm::state::GainMode::Normalize;
    look.thresholdDecibels = -6.0;
    look.preservePercent = 30.0;
    look.saturatePercent = 12.5;
    return look;
}

OffscreenEditor::OffscreenEditor (Look const& look, std::string const& resources, double sampleRate,
                                  int maxBlock)
    : instance (std::make_unique<qm::Lumenfold> (iplug::InstanceInfo{}))
    , demo (qm::render::makeDemoSignal (sampleRate, qm::render::demoSeconds))
    , left (static_cast<std::size_t> (maxBlock))
    , right (static_cast<std::size_t> (maxBlock))
    , outLeft (static_cast<std::size_t> (maxBlock))
    , outRight (static_cast<std::size_t> (maxBlock))
    , rate (sampleRate)
    , block (maxBlock)
{
    auto& p = *instance;
    if (p.initialize (nullptr) != Steinberg::kResultOk)
        throw std::runtime_error ("the plug-in did not initialise");
    auto& state = p.getState();
    state.themeSelection.store (look.theme);
    state.scaleSelection.store (look.scale);
    state.bypassed.store (look.bypassed);
    state.gainMode.store (look.gainMode);
    // The position in this array is the parameter index, so the order must match the plug-in's
    // parameters and there must be an entry for each of the NumParams indexes.
    double const values[] = {look.driveDecibels,     look.thresholdDecibels,
                             look.normalizeDecibels, look.compensateDecibels,
                             look.preservePercent,   look.saturatePercent};
    for (int i = 0; i < qm::Lumenfold::NumParams; ++i)
        p.GetParam (i)->Set (values[i]);

    // The set-up's reset recalls the state: every value above reaches the processor.
    Steinberg::Vst::SpeakerArrangement in = Steinberg::Vst::SpeakerArr::kStereo;
    Steinberg::Vst::SpeakerArrangement out = Steinberg::Vst::SpeakerArr::kStereo;
    if (p.setBusArrangements (&in, 1, &out, 1) != Steinberg::kResultTrue)
        throw std::runtime_error ("the plug-in refused the buses");
    start (sampleRate);

    // The plug-in's own factory, on this editor's clock from the first animation on.
    auto factory = p.mMakeGraphicsFunc;
    // The wrapper keeps a copy of the original factory and sets the clock before the graphics are
    // handed over, so no animation starts on another time base. The clock captures this, which
    // ties the open editor to this object's address; copying is deleted in the class.
    p.mMakeGraphicsFunc = [factory, this]
    {
        auto g = factory();
        if (g)
            g->SetClock ([this] { return nowMs; });
        return g;
    };
    // The folder has to be known before OpenEditor(), as fonts and logo are loaded while the
    // editor is built.
    p.SetResourceFolder (resources);
    if (p.OpenEditor() == nullptr)
        throw std::runtime_error ("the plug-in made no editor");
}

// Undoes the set-up in reverse: the editor closes first, while the clock it reads still exists,
// then processing stops, the plug-in is deactivated and finally terminated.
OffscreenEditor::~OffscreenEditor()
{
    auto& p = *instance;
    p.CloseEditor();
    p.setProcessing (false);
    p.setActive (false);
    p.terminate();
}

// Expects an inactive plug-in, since VST 3 allows setupProcessing only then. The 64-bit sample
// size must agree with the channelBuffers64 used in process(). The rate is stored only after the
// plug-in has accepted it.
void OffscreenEditor::start (double sampleRate)
{
    auto& p = *instance;
    Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample64, block,
                                       sampleRate};
    if (p.setupProcessing (setup) != Steinberg::kResultOk ||
        p.setActive (true) != Steinberg::kResultOk)
        throw std::runtime_error ("the plug-in refused the set-up");
    p.setProcessing (true);
    rate = sampleRate;
}

void OffscreenEditor::setSampleRate (double sampleRate)
{
    instance->setProcessing (false);
    instance->setActive (false);
    start (sampleRate);
    // The piece is generated again because its samples belong to one rate, and the position
    // returns to 0 because the old index would mean another moment. The editor's clock runs on.
    demo = qm::render::makeDemoSignal (sampleRate, qm::render::demoSeconds);
    demoPosition = 0;
}

iplug::igraphics::IGraphics& OffscreenEditor::graphics() const
{
    auto* g = instance->GetUI();
    if (g == nullptr)
        throw std::logic_error ("the editor is closed");
    return *g;
}

// Splits the input into blocks: with a largest block of 512, 1200 frames become 512, 512 and 176.
// The input must hold 2 * frames values, left before right. The output buffers are overwritten by
// each block and not handed back. With zero frames the plug-in is not called, so changes are not
// delivered either.
void OffscreenEditor::process (double const* input, std::size_t frames,
                               Steinberg::Vst::IParameterChanges* changes)
{
    auto const largest = static_cast<std::size_t> (block);
    for (std::size_t start = 0; start < frames; start += largest)
    {
        auto const n = std::min (largest, frames - start);
        for (std::size_t i = 0; i < n; ++i)
        {
            left[i] = input[2 * (start + i)];
            right[i] = input[2 * (start + i) + 1];
        }
        double* ins[2] = {left.data(), right.data()};
        double* outs[2] = {outLeft.data(), outRight.data()};
        Steinberg::Vst::AudioBusBuffers inputBus{};
        inputBus.numChannels = 2;
        inputBus.channelBuffers64 = ins;
        Steinberg::Vst::AudioBusBuffers outputBus{};
        outputBus.numChannels = 2;
        outputBus.channelBuffers64 = outs;
        Steinberg::Vst::ProcessData data{};
        data.processMode = Steinberg::Vst::kRealtime;
        data.symbolicSampleSize = Steinberg::Vst::kSample64;
        data.numSamples = static_cast<Steinberg::int32> (n);
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &inputBus;
        data.outputs = &outputBus;
        data.inputParameterChanges = start == 0 ? changes : nullptr;
        instance->process (data);
    }
}

// Waiting tasks and parameter changes are handled before OnFrame(), so their effects can appear in
// the same picture. The clock moves only afterwards, so the whole frame sees a single time.
bool OffscreenEditor::frame()
{
    auto& p = *instance;
    bool drawn = false;
    {
        iplug::IEditorDelegate::UIBusyScope busy (p);
        p.RunUITasks();
        p.FlushParamChangesToUI();
        drawn = graphics().OnFrame();
    }
    nowMs += FrameMs;
    return drawn;
}

void OffscreenEditor::play (int frames)
{
    auto const total = demo.size() / 2;
    for (int f = 0; f < frames; ++f)
    {
        // Whole frames per editor frame, spread so that no sample is lost over a second.
        auto const end = static_cast<std::size_t> (std::llround ((nowMs + FrameMs) * rate * 0.001));
        // This equals the previous frame's end, because frame() adds the same FrameMs to nowMs, so
        // rounding leaves neither gap nor overlap. At 32000 Hz the frames take 533, 534 and 533
        // samples, 1600 in all.
        auto const begin = static_cast<std::size_t> (std::llround (nowMs * rate * 0.001));
        auto n = end - begin;
        while (n > 0)
        {
            // A chunk stops at the end of the piece. With 800 frames wanted and 300 left, it plays
            // 300, wraps to position 0 and then plays 500.
            auto const chunk = std::min (n, total - demoPosition);
            process (demo.data() + 2 * demoPosition, chunk);
            demoPosition = (demoPosition + chunk) % total;
            n -= chunk;
        }
        frame();
    }
}
} // namespace lumenfold::snapshot
