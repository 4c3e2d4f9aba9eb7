#include "src/Lumenfold.h"

#include "source/dsp/FilteredSmoother.h"
#include "source/dsp/FiniteCopy.h"
#include "source/dsp/MultiBufferView.h"
#include "platform/iplug/igraphics/IGraphics.h"
#include "src/Action.h"
#include "src/Params.h"
#include "src/ParameterDeclarations.h"
#include "src/Parameters.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <memory>
#include <stdexcept>
#include <thread>

namespace qm
{
namespace
{
constexpr double ScopeSeconds = 2.9;
constexpr double MeterSeconds = 0.25;
// ln 10 / 20 cut to 13 decimals: the form of "drive" and "compensate".
constexpr double NaturalDecibels = 0.1151292546497;

// A four-character code, first character in the most significant byte.
constexpr int fourCC (char const (&code)[5])
{
    return static_cast<int> ((static_cast<unsigned> (static_cast<unsigned char> (code[0])) << 24) |
                             (static_cast<unsigned> (static_cast<unsigned char> (code[1])) << 16) |
                             (static_cast<unsigned> (static_cast<unsigned char> (code[2])) << 8) |
                             static_cast<unsigned> (static_cast<unsigned char> (code[3])));
}

double naturalGain (double decibels) { return std::exp (decibels * NaturalDecibels); }
double decimalGain (double decibels) { return std::pow (10.0, 0.05 * decibels); }

iplug::Config makeConfig()
{
    iplug::Config config;
    config.nParams = Lumenfold::NumParams;
    config.nPresets = 1;
    config.channelIOStr = "2-2";
    config.pluginName = "Lumenfold";
    config.productName = "Lumenfold";
    config.mfrName = "Quellmark";
    config.vendorVersion = 0x00010001;
    config.uniqueID = fourCC ("Lmfd");
    config.mfrID = fourCC ("Qmrk");
    config.latency = 0;
    config.plugDoesMidiIn = false;
    config.plugDoesMidiOut = false;
    config.plugDoesMPE = false;
    config.plugDoesChunks = false;
    config.plugType = 0;
    config.plugHasUI = true;
    config.plugWidth = 1040;
    config.plugHeight = 480;
    config.plugMinWidth = 520;
    config.plugMaxWidth = 2080;
    config.plugMinHeight = 240;
    config.plugMaxHeight = 960;
    config.plugHostResize = false;
    config.bundleID = "com.Quellmark.vst3.Lumenfold";
    return config;
}

// The input gain, settled at 1.0; glide receives its smoother (owned by the gain).
qm::dsp::Gain<double> makeDriveGain (double sampleRate, std::size_t maxBlockSize,
                                     qm::dsp::FilteredSmoother<double>*& glide)
{
    auto smoother = std::make_unique<qm::dsp::FilteredSmoother<double>> (
        1.0, qm::dsp::smootherCoefficient (sampleRate));
    glide = smoother.get();
    return qm::dsp::Gain<double> (std::move (smoother), maxBlockSize, 1.0);
}
} // namespace

Lumenfold::ModelAccess::ModelAccess (ResetGate& g) noexcept
    : gate (g)
{
    // seq_cst on both sides: either the reset sees this access, or this access sees the reset.
    gate.inside.fetch_add (1);
    admitted = ! gate.closed.load();
    if (! admitted)
        gate.inside.fetch_sub (1);
}

Lumenfold::ModelAccess::~ModelAccess()
{
    if (admitted)
        gate.inside.fetch_sub (1); // seq_cst: the reset waits for this to reach 0
}

void Lumenfold::closeGate()
{
    resetGate.closed.store (true); // seq_cst: pairs with the load in ModelAccess
    while (resetGate.inside.load() != 0)
        std::this_thread::yield();
}

void Lumenfold::openGate() { resetGate.closed.store (false); }

std::size_t Lumenfold::scopeCapacity (double rate)
{
    return static_cast<std::size_t> (std::ceil (qm::params::overSampledRate (rate) * ScopeSeconds));
}

std::size_t Lumenfold::meterCapacity (double rate)
{
    return static_cast<std::size_t> (qm::params::overSampledRate (rate) * MeterSeconds);
}

Lumenfold::Lumenfold (iplug::InstanceInfo const& info)
    : iplug::IPlugVST3 (info, makeConfig())
    , editor (*this)
    , maxBlockSize (static_cast<std::size_t> (std::max (GetBlockSize(), 0)))
    , sampleRate (GetSampleRate())
    , inputScopeFeed (scopeCapacity (sampleRate), {0.0, 0.0})
    , outputScopeFeed (scopeCapacity (sampleRate), {0.0, 0.0})
    , inputMeterFeed (meterCapacity (sampleRate), {0.0, 0.0})
    , outputMeterFeed (meterCapacity (sampleRate), {0.0, 0.0})
    , gainReductionFeed (scopeCapacity (sampleRate), {1.0})
    , processBuffer (static_cast<std::size_t> (MaxNChannels (iplug::kInput)), maxBlockSize)
    , gainReduction (qm::params::oversampling (sampleRate) * maxBlockSize, 1.0)
    , preLimiterSignal (qm::params::oversampling (sampleRate) * maxBlockSize, Frame{})
    , postLimiterSignal (qm::params::oversampling (sampleRate) * maxBlockSize, Frame{})
    , driveGain (makeDriveGain (sampleRate, maxBlockSize, driveGlide))
{
    initLimiters();
    initParams();
    mMakeGraphicsFunc = [this]
    {
        return iplug::igraphics::MakeGraphics (*this, LumenfoldEditor::Width,
                                               LumenfoldEditor::Height, 60, 1.f);
    };
    mLayoutFunc = [this] (iplug::igraphics::IGraphics* g) { editor.attachGraphics (g); };
    adoptSettingsFile();
}

// The controls hold references to the display feeds: the editor goes first.
Lumenfold::~Lumenfold() { CloseEditor(); }

void Lumenfold::adoptSettingsFile()
{
    try
    {
        auto const json = qm::state::loadStateJsonFromDisk();
        auto record = qm::state::fromJson (json);
        if (! record.validate())
            return;
        state = std::move (record);
        auto const& automation = json.at ("automation");
        GetParam (ParamPreserve)->Set (automation.at ("Sr1:preserve").get<double>());
        GetParam (ParamSaturate)->Set (automation.at ("Sr1:saturate").get<double>());
    }
    catch (std::exception const&)
    {
        // The first failure ends the adoption; what was adopted stays.
    }
}

void Lumenfold::initLimiters()
{
    auto const rate = sampleRate.load();
    auto const block = maxBlockSize.load();
    qm::dsp::SorrelOne model (rate, static_cast<std::size_t> (MaxNChannels (iplug::kInput)), block,
                              preLimiterSignal, postLimiterSignal, gainReduction);
    latencies.clear();
    latencies.push_back (model.latency());
    auto const largest = *std::max_element (latencies.begin(), latencies.end());
    bypassDelay.emplace (
        2, latencies.at (static_cast<std::size_t> (state.activeLimiterModel.load())), largest);
    limiters.clear();
    limiters.push_back (std::move (model));
}

static_assert (Lumenfold::NumParams == qm::params::ParameterCount);

void Lumenfold::initParams() { qm::params::declareParameters (*this); }

void Lumenfold::OnReset()
{
    auto const block = static_cast<std::size_t> (std::max (GetBlockSize(), 0));
    auto const rate = GetSampleRate();
    if (block == maxBlockSize.load() && rate == sampleRate.load())
        return;

    {
        closeGate();
        // Reopens the gate also when a rebuild throws (memory exhausted), so later edits still
        // arrive.
        struct Reopen
        {
            Lumenfold& plugin;
            ~Reopen() { plugin.openGate(); }
        } reopen{*this};
        maxBlockSize.store (block);
        sampleRate.store (rate);

        auto const scope = scopeCapacity (rate);
        inputScopeFeed.reset (scope);
        outputScopeFeed.reset (scope);
        gainReductionFeed.reset (scope);
        auto const meter = meterCapacity (rate);
        inputMeterFeed.reset (meter);
        outputMeterFeed.reset (meter);

        auto const frames = qm::params::oversampling (rate) * block;
        processBuffer = qm::dsp::MultiChannelBuffer<double> (
            static_cast<std::size_t> (MaxNChannels (iplug::kInput)), block);
        gainReduction.assign (frames, 1.0);
        preLimiterSignal.assign (frames, Frame{});
        postLimiterSignal.assign (frames, Frame{});
        initLimiters();
        driveGain = makeDriveGain (rate, block, driveGlide);
        processedSinceBuild.store (false);
    } // the gate opens here, before the recall sends every value to the new objects

    editor.onSampleRateChange (rate);
    onStateRecall();
}

void Lumenfold::OnActivate (bool active)
{
    // The models' histories (delay lines, resamplers, running sums and their resynchronisation
    // phase, smoothers) would otherwise carry over from before the deactivation.
    if (! active || ! processedSinceBuild.load())
        return;
    clearHistories();
    onStateRecall (false);
}

void Lumenfold::clearHistories() noexcept
{
    // In place: hosts activate from their audio thread too (Ardour after every export), so
    // nothing here allocates, frees or waits. Other threads only push into the queues and
    // atomics, which stay as they are; the work vectors and feeds are overwritten by every block.
    for (auto& model : limiters)
        model.clear();
    bypassDelay->perform (qm::dsp::ClearBuffers{});
    // Back to the input gain of a reset: settled at 1.0, the recall sends the drive again.
    driveGlide->restart (1.0);
    driveGain.push (qm::dsp::SetGain<double>{1.0});
    processedSinceBuild.store (false);
}

void Lumenfold::onStateRecall (bool showInEditor)
{
    auto const mode = action::GainMode::getValue (*this);
    action::GainMode::updateProcessor (*this, mode);
    auto const model = action::LimiterModel::getValue (*this);
    action::LimiterModel::updateProcessor (*this, model);
    // The whole recalled state, gain mode and latency included, on the GUI thread.
    if (showInEditor)
        editor.onStateRecall();
    for (int i = 0; i < NumParams; ++i)
    {
        OnParamChange (i, iplug::kReset, -1);
        if (showInEditor)
            OnParamChangeUI (i, iplug::kReset);
    }
}

void Lumenfold::OnParamChangeUI (int index, iplug::EParamSource) { editor.onParamChangeUI (index); }

void Lumenfold::OnUIOpen()
{
    editor.onUIOpen();
    for (int i = 0; i < NumParams; ++i)
        SendParameterValueFromDelegate (i, GetParam (i)->GetNormalized(), true);
}

std::size_t Lumenfold::getLatencyForLimiter (std::size_t index) const
{
    ModelAccess access (resetGate);
    if (! access || index >= latencies.size())
        return reportedLatency.load();
    return latencies[index];
}

void Lumenfold::selectLimiterModel (std::size_t index)
{
    std::size_t latency = 0;
    {
        ModelAccess access (resetGate);
        if (! access || index >= latencies.size() || ! bypassDelay)
            return;
        latency = latencies[index];
        bypassDelay->push (qm::dsp::SetDelaySamples{latency});
    }
    reportedLatency.store (latency);
    SetLatency (static_cast<int> (latency));
}

void Lumenfold::pushOutputGain (double linear)
{
    withActiveLimiter ([&] (qm::dsp::SorrelOne& model)
                       { model.push (qm::dsp::SetOutputGain<double>{linear}); });
}

void Lumenfold::OnParamChange (int index, iplug::EParamSource, int)
{
    auto value = [this] (int i) { return GetParam (i)->Value(); };
    auto const mode = state.gainMode.load();
    switch (index)
    {
        case ParamDrive:
        {
            ModelAccess access (resetGate);
            if (access)
                driveGain.push (qm::dsp::SetGain<double>{naturalGain (value (ParamDrive))});
            break;
        }
        case ParamThreshold:
        {
            {
                ModelAccess access (resetGate);
                if (access && ! limiters.empty())
                {
                    auto const threshold = decimalGain (value (ParamThreshold));
                    for (auto& model : limiters)
                        model.push (qm::dsp::SetThreshold<double>{threshold});
                }
            }
            if (mode == qm::state::GainMode::Normalize)
                pushOutputGain (decimalGain (value (ParamNormalize) - value (ParamThreshold)));
            break;
        }
        case ParamNormalize:
            if (mode == qm::state::GainMode::Normalize)
                pushOutputGain (decimalGain (value (ParamNormalize) - value (ParamThreshold)));
            break;
        case ParamCompensate:
            if (mode == qm::state::GainMode::Compensate)
                pushOutputGain (naturalGain (value (ParamCompensate)));
            break;
        case ParamPreserve:
            action::SorrelOnePreservation::update (*this);
            break;
        case ParamSaturate:
            action::SorrelOneSaturation::update (*this);
            break;
        default:
            break;
    }
}

void Lumenfold::ProcessBlock (double** inputs, double** outputs, int nFrames)
{
    auto const n = static_cast<std::size_t> (std::max (nFrames, 0));
    auto const outputCount = NChannelsConnected (iplug::kOutput);
    if (NChannelsConnected (iplug::kInput) != 2 || outputCount != 2)
    {
        for (int c = 0; c < outputCount; ++c)
            if (outputs != nullptr && outputs[c] != nullptr)
                std::fill (outputs[c], outputs[c] + n, 0.0);
        return;
    }

    // Relaxed: only the activation that follows a deactivation reads it, never concurrently.
    if (! processedSinceBuild.load (std::memory_order_relaxed))
        processedSinceBuild.store (true, std::memory_order_relaxed);
    auto& model = limiters[static_cast<std::size_t> (state.activeLimiterModel.load())];
    driveGain.update();
    model.update();
    bypassDelay->update();

    bool const bypassed = state.bypassed.load();
    if (bypassed != lastBypassed)
    {
        if (bypassed)
            bypassDelay->perform (qm::dsp::ClearBuffers{});
        lastBypassed = bypassed;
    }

    qm::dsp::MultiBufferView<double> const inputView (2, inputs, n);
    qm::dsp::MultiBufferView<double> outputView (2, outputs, n);
    // A sample that is not finite is silence from here on, so no state can turn non-finite.
    if (auto const nonFinite = qm::dsp::copyFinite (inputView, processBuffer, n); nonFinite != 0)
        nonFiniteInputSamples.fetch_add (nonFinite, std::memory_order_relaxed); // a tally only
    if (bypassed)
    {
        bypassDelay->process ({n, &processBuffer, &outputView, nullptr});
        return;
    }
    driveGain.process ({n, &processBuffer, &processBuffer, nullptr});
    model.process ({n, &processBuffer, &outputView, nullptr});
    offerDisplayFrames (qm::params::oversampling (sampleRate.load()) * n);
}

void Lumenfold::offerDisplayFrames (std::size_t oversampledFrames) noexcept
{
    // Every oversampled frame in order, one bulk enqueue per feed; a full feed drops what does
    // not fit. Each feed sees the frames in the same order as frame-by-frame offers would give.
    inputScopeFeed.offer (preLimiterSignal.data(), oversampledFrames);
    inputMeterFeed.offer (preLimiterSignal.data(), oversampledFrames);
    outputScopeFeed.offer (postLimiterSignal.data(), oversampledFrames);
    outputMeterFeed.offer (postLimiterSignal.data(), oversampledFrames);
    gainReductionFeed.offer (gainReduction.data(), oversampledFrames);
}

nlohmann::json Lumenfold::fromParams() const
{
    auto automation = nlohmann::json::object();
    for (int i = 0; i < NumParams; ++i)
        automation[GetParam (i)->GetName()] = GetParam (i)->Value();
    return automation;
}

void Lumenfold::updateParams (nlohmann::json const& automation)
{
    auto const values = qm::state::readParameterValues (automation);
    if (! values)
        throw std::invalid_argument ("an automation value is not a finite number");
    applyParameterValues (*values);
}

void Lumenfold::applyParameterValues (qm::state::ParameterValues const& values)
{
    for (int i = 0; i < NumParams; ++i)
        if (auto const& value = values[static_cast<std::size_t> (i)])
            GetParam (i)->Set (*value);
}

bool Lumenfold::SerializeState (iplug::IByteChunk& chunk) const
{
    auto const bytes = qm::state::encodePayload (state, fromParams());
    chunk.PutBytes (bytes.data(), static_cast<int> (bytes.size()));
    return true;
}

int Lumenfold::UnserializeState (iplug::IByteChunk const& chunk, int startPos)
{
    if (startPos < 0 || startPos > chunk.Size())
        return -1;
    auto const available = static_cast<std::size_t> (chunk.Size() - startPos);
    auto decoded = qm::state::decodePayload ({chunk.GetData() + startPos, available});
    // Without the framework's bypass word behind the payload the restore would be reported as a
    // failure after the state was adopted: fail before anything changes instead.
    if (! decoded || available - decoded->length < sizeof (std::int32_t))
        return -1;
    state = std::move (decoded->record);
    applyParameterValues (decoded->parameters);
    onStateRecall();
    // Within int range: no longer than the chunk.
    return startPos + static_cast<int> (decoded->length);
}
} // namespace qm
