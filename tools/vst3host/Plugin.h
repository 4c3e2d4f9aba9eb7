#pragma once

// One plug-in instance hosted the way a DAW hosts it: component, processor, controller.

#include "platform/vst3/AudioProcessor.h"
#include "platform/vst3/EditController.h"
#include "tools/vst3host/HostObjects.h"
#include "tools/vst3host/Module.h"
#include "tools/vst3host/ParameterChanges.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qm::vst3host
{
/** A parameter as the controller describes it, with UTF-8 texts. */
struct Parameter
{
    Steinberg::Vst::ParamID id = 0;
    std::string title;
    std::string shortTitle;
    std::string units;
    /** 0 continuous, 1 toggle, n: n + 1 steps. */
    Steinberg::int32 stepCount = 0;
    double defaultNormalized = 0.0;
    Steinberg::int32 unitId = 0;
    /** Steinberg::Vst::ParameterInfo::ParameterFlags bits. */
    Steinberg::int32 flags = 0;
};

/** A bus as the component describes it. */
struct Bus
{
    std::string name;
    Steinberg::int32 channelCount = 0;
    Steinberg::Vst::BusType busType = 0;
    std::uint32_t flags = 0;
};

/**
 * One instance of a class of an open module, initialised with this host's context and
 * component handler. Set-up, activation, state and parameter calls belong to the main
 * thread; process() to one audio thread at a time. Destruction stops, deactivates,
 * terminates and releases in the order hosts use.
 */
class Plugin
{
public:
    /** Largest channel count per bus that process() passes. */
    static constexpr int maxChannels = 32;

    /** Creates and initialises class `info` of `module`; throws HostError. */
    Plugin (const Module& module, const ClassInfo& info, std::string hostName = "qm vst3host");
    ~Plugin();
    Plugin (const Plugin&) = delete;
    Plugin& operator= (const Plugin&) = delete;

    /** The first class of category "Audio Module Class" (and named `name` unless empty). */
    static ClassInfo findAudioClass (const Module& module, std::string_view name = {});

    /** The component (always present). */
    Steinberg::Vst::IComponent* component() const noexcept { return componentPtr.get(); }
    /** The audio processor (always present). */
    Steinberg::Vst::IAudioProcessor* processor() const noexcept { return processorPtr.get(); }
    /** The edit controller: the component itself or a separate object. */
    Steinberg::Vst::IEditController* controller() const noexcept { return controllerPtr.get(); }
    /** True when the controller is a separate object. */
    bool hasSeparateController() const noexcept { return separateController; }
    /** The handler the controller reports edits and restart requests to. */
    ComponentHandler& handler() const noexcept { return *handlerPtr.get(); }

    /** The buses of one media type and direction. */
    std::vector<Bus> buses (Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir) const;
    /** Proposes arrangements for the input and output buses; true when accepted. */
    bool setBusArrangements (std::vector<Steinberg::Vst::SpeakerArrangement> inputs,
                             std::vector<Steinberg::Vst::SpeakerArrangement> outputs);
    /** The current arrangement of one bus; throws HostError when the plug-in refuses. */
    Steinberg::Vst::SpeakerArrangement busArrangement (Steinberg::Vst::BusDirection dir,
                                                       int index) const;

    /** Every parameter of the controller, in its order. */
    std::vector<Parameter> parameters() const;
    /** The parameter titled `title`, if any. */
    std::optional<Parameter> findParameter (std::string_view title) const;
    /** Plain value of a normalised one. */
    double plainValue (Steinberg::Vst::ParamID id, double normalized) const;
    /** Normalised value of a plain one. */
    double normalizedValue (Steinberg::Vst::ParamID id, double plain) const;
    /** The controller's display text of a normalised value; throws HostError on refusal. */
    std::string displayText (Steinberg::Vst::ParamID id, double normalized) const;

    /**
     * Changes a parameter as a host does: sets it on the controller and queues the
     * normalised value (0..1) for the next process() call at `sampleOffset`.
     * Returns false when the queue is full or the value is out of range.
     */
    bool setParameter (Steinberg::Vst::ParamID id, double normalized,
                       Steinberg::int32 sampleOffset = 0);
    /** Queues a change for the next process() call only (automation read from a track: the
     *  controller learns of it from the processor). Returns false as setParameter. */
    bool queueParameter (Steinberg::Vst::ParamID id, double normalized,
                         Steinberg::int32 sampleOffset = 0);

    /**
     * setupProcessing with the rate, largest block and sample size (Steinberg::Vst::kSample32
     * or kSample64); the plug-in must be inactive. Throws HostError when refused.
     */
    void setup (double sampleRate, int maxBlock, Steinberg::int32 sampleSize,
                Steinberg::int32 processMode = Steinberg::Vst::kRealtime);
    /** setActive(true) then setProcessing(true); throws HostError when activation fails. */
    void start();
    /** setProcessing(false) then setActive(false); does nothing when not started. */
    void stop() noexcept;
    /** True between start() and stop(). */
    bool started() const noexcept { return isActive; }

    /** The latency the processor reports, in samples. */
    std::uint32_t latencySamples() const;

    /**
     * Processes one block of `frames` with one input and one output bus of the given
     * channels (0 to maxChannels each; an empty span gives a bus of 0 channels), handing over
     * the queued parameter changes. Allocates nothing. Returns the processor's result.
     */
    Steinberg::tresult process (std::span<float* const> inputs, std::span<float* const> outputs,
                                int frames) noexcept;
    /** The same for 64-bit samples. */
    Steinberg::tresult process (std::span<double* const> inputs, std::span<double* const> outputs,
                                int frames) noexcept;
    /** Processes `data` as given, adding the queued parameter changes when it has none. */
    Steinberg::tresult processRaw (Steinberg::Vst::ProcessData& data) noexcept;

    /** The component's state (IComponent::getState); throws HostError on refusal. */
    std::vector<std::uint8_t> getState() const;
    /**
     * Restores a component state: IComponent::setState, then (as hosts do) the controller's
     * setComponentState. Throws HostError when the component refuses.
     */
    void setState (const std::vector<std::uint8_t>& bytes);

private:
    template <typename Sample>
    Steinberg::tresult processBlock (std::span<Sample* const> inputs,
                                     std::span<Sample* const> outputs, int frames) noexcept;
    void teardown() noexcept;

    Steinberg::IPtr<HostApplication> hostContext;
    Steinberg::IPtr<ComponentHandler> handlerPtr;
    Steinberg::IPtr<Steinberg::Vst::IComponent> componentPtr;
    Steinberg::IPtr<Steinberg::Vst::IAudioProcessor> processorPtr;
    Steinberg::IPtr<Steinberg::Vst::IEditController> controllerPtr;
    Steinberg::IPtr<ParameterChanges> pendingChanges;
    Steinberg::IPtr<ParameterChanges> outputChanges;
    bool componentInitialized = false;
    bool controllerInitialized = false;
    bool separateController = false;
    bool connected = false;
    bool isActive = false;
    Steinberg::int32 sampleSize = Steinberg::Vst::kSample64;
    Steinberg::int32 processMode = Steinberg::Vst::kRealtime;
};
} // namespace qm::vst3host
