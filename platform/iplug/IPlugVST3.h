#pragma once

// IPlugVST3: one object that is at once the VST3 component, audio processor and edit controller.
//
// API overview for a plug-in class derived from it:
//   Construction   IPlugVST3 (InstanceInfo, Config): creates Config::nParams parameters (declare
//                  them with GetParam (i)->InitGain / InitDouble ...), one "in-out" bus pair from
//                  Config::channelIOStr, the latency, and the host-bypass parameter (id 65536).
//   Overrides      ProcessBlock (double** in, double** out, int n)  audio thread, n <= GetBlockSize
//                  OnReset()           after setupProcessing stored rate/block; on stop processing
//                  OnActivate (bool)   setActive
//                  OnParamChange (idx, source, offset)   thread of the change (audio: kHost)
//                  OnParamChangeUI (idx, source)         never the audio thread
//                  SerializeState (chunk) / UnserializeState (chunk, pos)  host state thread
//                  OnUIOpen / OnUIClose / OnRestoreState / CreateEditorView  editor hooks
//   Queries        GetSampleRate (48000 until set-up), GetBlockSize (0 until set-up),
//                  NChannelsConnected (kInput/kOutput, inside ProcessBlock), GetLatency,
//                  GetHostBypassed, GetParam, NParams
//   Actions        SetLatency (restarts the host's latency only on a change),
//                  SendParameterValueFromDelegate, SendParameterValueFromUI (+ Begin/End gesture),
//                  FlushParamChangesToUI (main thread: OnParamChangeUI for automation values)
//
// The framework converts 32-bit host buffers to 64-bit, splits blocks longer than the set-up
// maximum, copies inputs aside when the host processes in place, flushes denormals during a block
// (flush-to-zero and denormals-are-zero through qm::cpu::DenormalStopper, the 32-bit conversions
// included, the host's control register restored when process returns), applies the last point of
// each parameter queue before a block, and serves the host's bypass by passing the input through
// its own delay of the reported latency (ProcessBlock is not called then; the delay is fed in every
// block, so switching is seamless). A latency set while the host processes takes effect at the next
// block through a lock-free hand-over. The state stream is the plug-in's chunk followed by a 32-bit
// host-bypass word in machine byte order; the controller's own state is empty. No exception leaves
// an interface method: each returns an error code.

#include "platform/iplug/Config.h"
#include "platform/iplug/HostBypassDelay.h"
#include "platform/iplug/IByteChunk.h"
#include "platform/iplug/IEditorDelegate.h"
#include "platform/iplug/IParam.h"
#include "platform/iplug/IPlugConstants.h"
#include "platform/vst3/AudioProcessor.h"
#include "platform/vst3/Component.h"
#include "platform/vst3/EditController.h"
#include "platform/vst3/FUnknownImpl.h"
#include "platform/vst3/PlugView.h"

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace iplug
{
/** The sample type of ProcessBlock. */
using sample = double;

namespace detail
{
/** IComponent whose getState/setState forward to names of their own (they share signatures with
 * IEditController's). */
class ComponentStateAdapter : public Steinberg::Vst::IComponent
{
public:
    Steinberg::tresult PLUGIN_API setState (Steinberg::IBStream* state) final
    {
        return componentSetState (state);
    }
    Steinberg::tresult PLUGIN_API getState (Steinberg::IBStream* state) final
    {
        return componentGetState (state);
    }

protected:
    virtual Steinberg::tresult componentSetState (Steinberg::IBStream* state) = 0;
    virtual Steinberg::tresult componentGetState (Steinberg::IBStream* state) = 0;
    ~ComponentStateAdapter() = default;
};

/** IEditController whose getState/setState forward to names of their own. */
class ControllerStateAdapter : public Steinberg::Vst::IEditController
{
public:
    Steinberg::tresult PLUGIN_API setState (Steinberg::IBStream* state) final
    {
        return controllerSetState (state);
    }
    Steinberg::tresult PLUGIN_API getState (Steinberg::IBStream* state) final
    {
        return controllerGetState (state);
    }

protected:
    virtual Steinberg::tresult controllerSetState (Steinberg::IBStream* state) = 0;
    virtual Steinberg::tresult controllerGetState (Steinberg::IBStream* state) = 0;
    ~ControllerStateAdapter() = default;
};
} // namespace detail

/** The framework base of a VST3 plug-in (see the overview above). */
class IPlugVST3
    : public Steinberg::FUnknownImpl<detail::ComponentStateAdapter, Steinberg::Vst::IAudioProcessor,
                                     detail::ControllerStateAdapter>,
      public IEditorDelegate
{
public:
    /** Builds the framework side from config; host's creating thread. */
    IPlugVST3 (const InstanceInfo& info, const Config& config);
    ~IPlugVST3() override;

    // ---- Plug-in overrides -------------------------------------------------------------------

    /** Processes n (0..GetBlockSize()) frames; arrays hold max(in, out) channel pointers, and
     * unconnected channels point at silence or scratch. Audio thread; no allocation or lock.
     * The default copies inputs to outputs. */
    virtual void ProcessBlock (sample** inputs, sample** outputs, int nFrames);
    /** Called after setupProcessing has stored rate and block size, and when processing stops. */
    virtual void OnReset() {}
    /** Called on setActive. */
    virtual void OnActivate (bool /*active*/) {}
    /** Appends the plug-in's state to chunk; false = failure. Default: the parameter values. */
    virtual bool SerializeState (IByteChunk& chunk) const;
    /** Restores from chunk at startPos; returns the position behind the plug-in's data or a
     * negative value on failure. Default: the parameter values. */
    virtual int UnserializeState (const IByteChunk& chunk, int startPos);
    /** Creates the editor view (IPlugView with one reference), or null for none. Main thread.
     * Default: the X11 editor view when a graphics factory is installed. */
    virtual Steinberg::IPlugView* CreateEditorView();

    // ---- Queries and actions for the plug-in --------------------------------------------------

    /** Host sample rate in Hz (48000 until set-up). Any thread. */
    double GetSampleRate() const noexcept { return sampleRate.load (std::memory_order_relaxed); }
    /** Maximum frames per ProcessBlock (0 until set-up). Any thread. */
    int GetBlockSize() const noexcept { return blockSize.load (std::memory_order_relaxed); }
    /** Channels the host connected for the block being processed (audio thread); outside a
     * block, the channels of the configured bus. */
    int NChannelsConnected (ERoute direction) const noexcept;
    /** Configured channels of the input (kInput) or output (kOutput) bus. */
    int MaxNChannels (ERoute direction) const noexcept;
    /** Reported latency in samples. Any thread. */
    int GetLatency() const noexcept { return latency.load (std::memory_order_relaxed); }
    /** Sets the reported latency (>= 0); when it changes and the host gave a component handler,
     * asks it to restart with kLatencyChanged. Not the audio thread. */
    void SetLatency (int samples);
    /** The host's bypass state. Any thread. */
    bool GetHostBypassed() const noexcept { return hostBypassed.load (std::memory_order_relaxed); }
    /** Serialises every parameter value as a double, in index order. */
    bool SerializeParams (IByteChunk& chunk) const;
    /** Reads values written by SerializeParams; returns the next position or -1. */
    int UnserializeParams (const IByteChunk& chunk, int startPos);
    /** Configuration names. */
    const char* GetPluginName() const noexcept { return pluginName.c_str(); }
    const char* GetMfrName() const noexcept { return mfrName.c_str(); }
    int GetPluginVersion() const noexcept { return vendorVersion; }

    void BeginInformHostOfParamChangeFromUI (int paramIdx) override;
    void EndInformHostOfParamChangeFromUI (int paramIdx) override;

    // ---- IPluginBase ------------------------------------------------------------------------
    Steinberg::tresult PLUGIN_API initialize (Steinberg::FUnknown* context) override;
    Steinberg::tresult PLUGIN_API terminate() override;

    // ---- IComponent ---------------------------------------------------------------------------
    Steinberg::tresult PLUGIN_API getControllerClassId (Steinberg::TUID classId) override;
    Steinberg::tresult PLUGIN_API setIoMode (Steinberg::Vst::IoMode mode) override;
    Steinberg::int32 PLUGIN_API getBusCount (Steinberg::Vst::MediaType type,
                                             Steinberg::Vst::BusDirection dir) override;
    Steinberg::tresult PLUGIN_API getBusInfo (Steinberg::Vst::MediaType type,
                                              Steinberg::Vst::BusDirection dir,
                                              Steinberg::int32 index,
                                              Steinberg::Vst::BusInfo& bus) override;
    Steinberg::tresult PLUGIN_API getRoutingInfo (Steinberg::Vst::RoutingInfo& inInfo,
                                                  Steinberg::Vst::RoutingInfo& outInfo) override;
    Steinberg::tresult PLUGIN_API activateBus (Steinberg::Vst::MediaType type,
                                               Steinberg::Vst::BusDirection dir,
                                               Steinberg::int32 index,
                                               Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API setActive (Steinberg::TBool state) override;

    // ---- IAudioProcessor ----------------------------------------------------------------------
    Steinberg::tresult PLUGIN_API setBusArrangements (Steinberg::Vst::SpeakerArrangement* inputs,
                                                      Steinberg::int32 numIns,
                                                      Steinberg::Vst::SpeakerArrangement* outputs,
                                                      Steinberg::int32 numOuts) override;
    Steinberg::tresult PLUGIN_API
    getBusArrangement (Steinberg::Vst::BusDirection dir, Steinberg::int32 index,
                       Steinberg::Vst::SpeakerArrangement& arr) override;
    Steinberg::tresult PLUGIN_API
    canProcessSampleSize (Steinberg::int32 symbolicSampleSize) override;
    Steinberg::uint32 PLUGIN_API getLatencySamples() override;
    Steinberg::tresult PLUGIN_API setupProcessing (Steinberg::Vst::ProcessSetup& setup) override;
    Steinberg::tresult PLUGIN_API setProcessing (Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API process (Steinberg::Vst::ProcessData& data) override;
    Steinberg::uint32 PLUGIN_API getTailSamples() override;

    // ---- IEditController ----------------------------------------------------------------------
    Steinberg::tresult PLUGIN_API setComponentState (Steinberg::IBStream* state) override;
    Steinberg::int32 PLUGIN_API getParameterCount() override;
    Steinberg::tresult PLUGIN_API getParameterInfo (Steinberg::int32 paramIndex,
                                                    Steinberg::Vst::ParameterInfo& info) override;
    Steinberg::tresult PLUGIN_API getParamStringByValue (Steinberg::Vst::ParamID id,
                                                         Steinberg::Vst::ParamValue valueNormalized,
                                                         Steinberg::Vst::String128 string) override;
    Steinberg::tresult PLUGIN_API
    getParamValueByString (Steinberg::Vst::ParamID id, Steinberg::Vst::TChar* string,
                           Steinberg::Vst::ParamValue& valueNormalized) override;
    Steinberg::Vst::ParamValue PLUGIN_API normalizedParamToPlain (
        Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue valueNormalized) override;
    Steinberg::Vst::ParamValue PLUGIN_API plainParamToNormalized (
        Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue plainValue) override;
    Steinberg::Vst::ParamValue PLUGIN_API getParamNormalized (Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API setParamNormalized (Steinberg::Vst::ParamID id,
                                                      Steinberg::Vst::ParamValue value) override;
    Steinberg::tresult PLUGIN_API
    setComponentHandler (Steinberg::Vst::IComponentHandler* handler) override;
    Steinberg::IPlugView* PLUGIN_API createView (Steinberg::FIDString name) override;

protected:
    Steinberg::tresult componentSetState (Steinberg::IBStream* state) override;
    Steinberg::tresult componentGetState (Steinberg::IBStream* state) override;
    Steinberg::tresult controllerSetState (Steinberg::IBStream* state) override;
    Steinberg::tresult controllerGetState (Steinberg::IBStream* state) override;
    void InformHostOfParamChange (int paramIdx, double normalizedValue) override;

private:
    void allocateProcessBuffers (int maxFrames);
    void prepareBypassDelay();
    void handOverBypassDelay();
    void adoptPendingBypassDelay() noexcept;
    void applyParameterChanges (Steinberg::Vst::IParameterChanges* changes) noexcept;
    void processChunk (Steinberg::Vst::ProcessData& data, int offset, int n, bool is64);
    void restartComponent (Steinberg::int32 flags) noexcept;

    std::string pluginName;
    std::string mfrName;
    int vendorVersion = 0;
    int inChannels = 2;
    int outChannels = 2;

    std::atomic<double> sampleRate{48000.0};
    std::atomic<int> blockSize{0};
    std::atomic<int> latency{0};
    std::atomic<bool> hostBypassed{false};
    std::atomic<Steinberg::Vst::IComponentHandler*> componentHandler{nullptr};
    int initializeCount = 0;

    // Audio-thread state, sized in setupProcessing.
    int connectedIn = 0;
    int connectedOut = 0;
    bool inBlock = false;
    std::vector<double> inputStore;
    std::vector<double> outputStore;
    std::vector<double> silence;
    std::vector<sample*> inputPointers;
    std::vector<sample*> outputPointers;
    // The bypass delay in use (audio thread), one built for a new latency and waiting for the
    // audio thread to take it, and two slots for delays it gave back, which a non-audio thread
    // frees. Two: a delay given back just after a hand-over emptied the slots still leaves room
    // to take the one it published.
    std::unique_ptr<HostBypassDelay> bypassDelay;
    std::atomic<HostBypassDelay*> pendingBypassDelay{nullptr};
    std::array<std::atomic<HostBypassDelay*>, 2> retiredBypassDelays{};
    void freeRetiredBypassDelays() noexcept;
    // Set by an activation: the audio thread clears the delay in use at its next block.
    std::atomic<bool> bypassClearRequested{false};
};
} // namespace iplug
