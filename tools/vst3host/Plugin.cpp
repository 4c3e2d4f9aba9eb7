/*
 * Creates a plug-in from a module's factory and drives it through the VST3 call sequence, turning
 * refused set-up, state and query calls into HostError. The constructor builds and joins
 * component, processor and controller, recording each completed stage in a flag; teardown() reads
 * those flags, so it can undo a half-built instance as well as a running one. setup() has to come
 * before start(), since it throws while the plug-in is active. Parameter changes gather in
 * pendingChanges until processRaw() hands them to the processor and empties the queue; the
 * process() overloads reach it through processBlock().
 */
#include "tools/vst3host/Plugin.h"

#include "platform/vst3/ConnectionPoint.h"
#include "platform/vst3/Strings.h"

#include <array>

namespace qm::vst3host
{
using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
// Turns a result code into words for check()'s message. Codes without a case keep their number, so
// 42 reads "result 42".
std::string describe (tresult result)
{
    switch (result)
    {
        case kResultFalse:
            return "false";
        case kInvalidArgument:
            return "invalid argument";
        case kNotImplemented:
            return "not implemented";
        case kInternalError:
            return "internal error";
        case kNotInitialized:
            return "not initialized";
        case kOutOfMemory:
            return "out of memory";
        case kNoInterface:
            return "no interface";
        default:
            return "result " + std::to_string (result);
    }
}

// Throws for anything but kResultOk, so kResultFalse counts as a failure too. Calls whose refusal
// is an ordinary answer, such as setBusArrangements(), compare the result themselves instead.
void check (tresult result, const std::string& what)
{
    if (result != kResultOk)
        throw HostError (what + " failed (" + describe (result) + ")");
}
} // namespace

// Returns a copy of the first match in the module's class order. The category filter skips other
// classes of the module, such as separate controllers; the name must match exactly, including
// case.
ClassInfo Plugin::findAudioClass (const Module& module, std::string_view name)
{
    for (auto& info : module.classes())
    {
        if (info.category == "Audio Module Class" && (name.empty() || info.name == name))
            return info;
    }
    throw HostError (name.empty()
                         ? "the module has no audio effect class"
                         : "the module has no audio effect class '" + std::string (name) + "'");
}

Plugin::Plugin (const Module& module, const ClassInfo& info, std::string hostName)
    : hostContext (new HostApplication (std::move (hostName)), true)
    , handlerPtr (new ComponentHandler(), true)
    , pendingChanges (new ParameterChanges(), true)
    , outputChanges (new ParameterChanges(), true)
{
    // A constructor that throws never gets its destructor run, so the catch block below has to
    // call teardown() itself before passing the exception on.
    try
    {
        void* object = nullptr;
        check (module.factory()->createInstance (info.classId.data, IComponent::iid, &object),
               "createInstance of '" + info.name + "'");
        if (object == nullptr)
            throw HostError ("createInstance of '" + info.name + "' returned nothing");
        // Ownership moves into the smart pointer before initialize() is called, so a failure there
        // still releases the object.
        componentPtr = IPtr<IComponent> (static_cast<IComponent*> (object), true);
        check (componentPtr->initialize (hostContext.get()), "IComponent::initialize");
        // Set only after initialize() succeeded: teardown() calls terminate() on the strength of
        // this flag, and a component that refused to initialise must not be terminated.
        componentInitialized = true;

        processorPtr = queryInterfaceOf<IAudioProcessor> (componentPtr.get());
        if (! processorPtr)
            throw HostError ("the component has no IAudioProcessor");

        // A component that also implements the controller interface is one object, already
        // initialised above. controllerInitialized then stays false, which keeps teardown() from
        // terminating that object twice.
        controllerPtr = queryInterfaceOf<IEditController> (componentPtr.get());
        if (! controllerPtr)
        {
            TUID controllerId{};
            check (componentPtr->getControllerClassId (controllerId), "getControllerClassId");
            object = nullptr;
            check (module.factory()->createInstance (controllerId, IEditController::iid, &object),
                   "createInstance of the edit controller");
            controllerPtr = IPtr<IEditController> (static_cast<IEditController*> (object), true);
            separateController = true;
            check (controllerPtr->initialize (hostContext.get()), "IEditController::initialize");
            controllerInitialized = true;
        }
        controllerPtr->setComponentHandler (handlerPtr.get());

        // A separate controller starts without knowledge of the component, so the two are
        // connected for messages and the component's current state is copied across. A single
        // object needs neither step.
        if (separateController)
        {
            auto componentPoint = queryInterfaceOf<IConnectionPoint> (componentPtr.get());
            auto controllerPoint = queryInterfaceOf<IConnectionPoint> (controllerPtr.get());
            // Connection points are optional; the pair is linked in both directions or not at all,
            // and `connected` tells teardown() whether there is a link to undo.
            if (componentPoint && controllerPoint)
            {
                componentPoint->connect (controllerPoint.get());
                controllerPoint->connect (componentPoint.get());
                connected = true;
            }
            MemoryStream state;
            if (componentPtr->getState (&state) == kResultOk)
            {
                // Writing the state left the stream position at its end; without the rewind the
                // controller would read nothing.
                state.seek (0, IBStream::kIBSeekSet, nullptr);
                controllerPtr->setComponentState (&state);
            }
        }
    }
    catch (...)
    {
        teardown();
        throw;
    }
}

Plugin::~Plugin() { teardown(); }

// Undoes the constructor's steps in reverse, and runs both from the destructor and after a failed
// construction, so each step checks a flag or pointer first. The links are cut before either side
// is terminated, and terminate() comes before the references are dropped. Clearing the flags makes
// a second call harmless.
void Plugin::teardown() noexcept
{
    stop();
    if (controllerPtr)
        controllerPtr->setComponentHandler (nullptr);
    if (connected)
    {
        auto componentPoint = queryInterfaceOf<IConnectionPoint> (componentPtr.get());
        auto controllerPoint = queryInterfaceOf<IConnectionPoint> (controllerPtr.get());
        if (componentPoint && controllerPoint)
        {
            componentPoint->disconnect (controllerPoint.get());
            controllerPoint->disconnect (componentPoint.get());
        }
        connected = false;
    }
    if (controllerInitialized)
        controllerPtr->terminate();
    controllerInitialized = false;
    if (componentInitialized)
        componentPtr->terminate();
    componentInitialized = false;
    processorPtr = {};
    controllerPtr = {};
    componentPtr = {};
}

// One refused index throws and discards the buses read so far, so a returned list is complete.
std::vector<Bus> Plugin::buses (MediaType type, BusDirection dir) const
{
    std::vector<Bus> result;
    const int32 count = componentPtr->getBusCount (type, dir);
    for (int32 i = 0; i < count; ++i)
    {
        BusInfo info{};
        check (componentPtr->getBusInfo (type, dir, i, info), "getBusInfo");
        result.push_back ({utf16ToUtf8 (info.name), info.channelCount, info.busType, info.flags});
    }
    return result;
}

// The vectors are taken by value because the VST3 call wants non-const arrays. A refusal returns
// false rather than throwing, leaving the caller free to propose another layout.
bool Plugin::setBusArrangements (std::vector<SpeakerArrangement> inputs,
                                 std::vector<SpeakerArrangement> outputs)
{
    return processorPtr->setBusArrangements (inputs.data(), static_cast<int32> (inputs.size()),
                                             outputs.data(),
                                             static_cast<int32> (outputs.size())) == kResultTrue;
}

SpeakerArrangement Plugin::busArrangement (BusDirection dir, int index) const
{
    SpeakerArrangement arrangement = SpeakerArr::kEmpty;
    check (processorPtr->getBusArrangement (dir, index, arrangement), "getBusArrangement");
    return arrangement;
}

std::vector<Parameter> Plugin::parameters() const
{
    std::vector<Parameter> result;
    const int32 count = controllerPtr->getParameterCount();
    for (int32 i = 0; i < count; ++i)
    {
        ParameterInfo info{};
        check (controllerPtr->getParameterInfo (i, info), "getParameterInfo " + std::to_string (i));
        result.push_back ({info.id, utf16ToUtf8 (info.title), utf16ToUtf8 (info.shortTitle),
                           utf16ToUtf8 (info.units), info.stepCount, info.defaultNormalizedValue,
                           info.unitId, info.flags});
    }
    return result;
}

// Builds the full list on every call and returns the first exact match, so it allocates, and it
// throws HostError if any parameter's info is refused.
std::optional<Parameter> Plugin::findParameter (std::string_view title) const
{
    for (auto& parameter : parameters())
    {
        if (parameter.title == title)
            return parameter;
    }
    return std::nullopt;
}

double Plugin::plainValue (ParamID id, double normalized) const
{
    return controllerPtr->normalizedParamToPlain (id, normalized);
}

double Plugin::normalizedValue (ParamID id, double plain) const
{
    return controllerPtr->plainParamToNormalized (id, plain);
}

std::string Plugin::displayText (ParamID id, double normalized) const
{
    String128 text{};
    check (controllerPtr->getParamStringByValue (id, normalized, text), "getParamStringByValue");
    return utf16ToUtf8 (text);
}

bool Plugin::setParameter (ParamID id, double normalized, int32 sampleOffset)
{
    // Written as a negated range test so that NaN is rejected too: both comparisons are false for
    // it, whereas `normalized < 0.0 || normalized > 1.0` would let it through.
    if (! (normalized >= 0.0 && normalized <= 1.0))
        return false;
    controllerPtr->setParamNormalized (id, normalized);
    return pendingChanges->add (id, sampleOffset, normalized);
}

bool Plugin::queueParameter (ParamID id, double normalized, int32 sampleOffset)
{
    if (! (normalized >= 0.0 && normalized <= 1.0))
        return false;
    return pendingChanges->add (id, sampleOffset, normalized);
}

// Asks about the sample size first to give a clearer error than a failed setupProcessing(). The
// members change only once the plug-in has accepted, so a refusal leaves the previous mode for
// processBlock().
void Plugin::setup (double sampleRate, int maxBlock, int32 size, int32 mode)
{
    if (isActive)
        throw HostError ("setupProcessing needs an inactive plug-in");
    if (processorPtr->canProcessSampleSize (size) != kResultTrue)
        throw HostError (size == kSample64 ? "the plug-in cannot process 64-bit samples"
                                           : "the plug-in cannot process 32-bit samples");
    ProcessSetup setupData{mode, size, maxBlock, sampleRate};
    check (processorPtr->setupProcessing (setupData), "setupProcessing");
    sampleSize = size;
    processMode = mode;
}

void Plugin::start()
{
    if (isActive)
        return;
    check (componentPtr->setActive (true), "setActive(true)");
    // Set before setProcessing() so that stop() will deactivate the component from here on. If
    // setActive() throws, the flag stays false and there is nothing to stop.
    isActive = true;
    // Plug-ins may refuse setProcessing (kNotImplemented); processing works without it.
    processorPtr->setProcessing (true);
}

// Reverses start() and ignores both results, since teardown() must carry on regardless. The flag
// test also protects a failed construction, where processorPtr may still be null.
void Plugin::stop() noexcept
{
    if (! isActive)
        return;
    processorPtr->setProcessing (false);
    componentPtr->setActive (false);
    isActive = false;
}

std::uint32_t Plugin::latencySamples() const { return processorPtr->getLatencySamples(); }

template <typename Sample>
tresult Plugin::processBlock (std::span<Sample* const> inputs, std::span<Sample* const> outputs,
                              int frames) noexcept
{
    // Checked before the fixed-size arrays are filled. Returning here does not reach processRaw(),
    // so queued parameter changes wait for the next block.
    if (inputs.size() > maxChannels || outputs.size() > maxChannels || frames < 0)
        return kInvalidArgument;
    // The bus structure needs an array of non-const pointers, which the spans do not give. Copying
    // the pointers into stack arrays provides one without allocating; the samples themselves are
    // not copied.
    std::array<Sample*, maxChannels> inputPointers{};
    std::array<Sample*, maxChannels> outputPointers{};
    for (std::size_t i = 0; i < inputs.size(); ++i)
        inputPointers[i] = inputs[i];
    for (std::size_t i = 0; i < outputs.size(); ++i)
        outputPointers[i] = outputs[i];

    AudioBusBuffers inputBus{};
    AudioBusBuffers outputBus{};
    // Two float inputs and an empty output span give numChannels 2 and 0, with channelBuffers32
    // set on both; the processor still sees one bus in each direction.
    inputBus.numChannels = static_cast<int32> (inputs.size());
    outputBus.numChannels = static_cast<int32> (outputs.size());
    if constexpr (std::is_same_v<Sample, float>)
    {
        inputBus.channelBuffers32 = inputPointers.data();
        outputBus.channelBuffers32 = outputPointers.data();
    }
    else
    {
        inputBus.channelBuffers64 = inputPointers.data();
        outputBus.channelBuffers64 = outputPointers.data();
    }

    ProcessData data{};
    data.processMode = processMode;
    data.symbolicSampleSize = std::is_same_v<Sample, float> ? kSample32 : kSample64;
    data.numSamples = frames;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inputBus;
    data.outputs = &outputBus;
    return processRaw (data);
}

tresult Plugin::process (std::span<float* const> inputs, std::span<float* const> outputs,
                         int frames) noexcept
{
    return processBlock (inputs, outputs, frames);
}

tresult Plugin::process (std::span<double* const> inputs, std::span<double* const> outputs,
                         int frames) noexcept
{
    return processBlock (inputs, outputs, frames);
}

// Fills in only the change lists the caller left null, and those pointers remain in `data` after
// the return. Output changes are emptied first so that they describe this block alone.
tresult Plugin::processRaw (ProcessData& data) noexcept
{
    if (data.inputParameterChanges == nullptr)
        data.inputParameterChanges = pendingChanges.get();
    if (data.outputParameterChanges == nullptr)
    {
        outputChanges->clear();
        data.outputParameterChanges = outputChanges.get();
    }
    const tresult result = processorPtr->process (data);
    // Cleared whatever the result, and also when the caller supplied its own input changes, so a
    // queued change never reaches a later block.
    pendingChanges->clear();
    return result;
}

std::vector<std::uint8_t> Plugin::getState() const
{
    IPtr<MemoryStream> stream (new MemoryStream(), true);
    check (componentPtr->getState (stream.get()), "IComponent::getState");
    return stream->bytes();
}

// If the component refuses, the throw comes before the controller is touched. The controller gets
// its own stream because the component's reading has moved the position of the first one.
void Plugin::setState (const std::vector<std::uint8_t>& bytes)
{
    IPtr<MemoryStream> stream (new MemoryStream (bytes), true);
    check (componentPtr->setState (stream.get()), "IComponent::setState");
    IPtr<MemoryStream> controllerStream (new MemoryStream (bytes), true);
    controllerPtr->setComponentState (controllerStream.get());
}
} // namespace qm::vst3host
