#pragma once

// Host-side parameter changes of one block, with fixed capacity so that filling, handing
// over and clearing them never allocates.

#include "platform/vst3/FUnknownImpl.h"
#include "platform/vst3/ParameterChanges.h"

#include <cstddef>
#include <vector>

namespace qm::vst3host
{
/** The changes of one parameter in one block, ordered by sample offset. */
class ParamValueQueue final : public Steinberg::FUnknownImpl<Steinberg::Vst::IParamValueQueue>
{
public:
    /** A queue with room for `capacity` points (allocated here). */
    explicit ParamValueQueue (std::size_t capacity);

    /** Makes the queue empty and gives it to parameter `id`; never allocates. */
    void reset (Steinberg::Vst::ParamID id) noexcept;

    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override;
    Steinberg::int32 PLUGIN_API getPointCount() override;
    Steinberg::tresult PLUGIN_API getPoint (Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                            Steinberg::Vst::ParamValue& value) override;
    /**
     * Inserts a point in offset order (a point at an offset already present replaces it);
     * kResultFalse when the queue is full, kInvalidArgument for a value outside 0..1 or a
     * negative offset.
     */
    Steinberg::tresult PLUGIN_API addPoint (Steinberg::int32 sampleOffset,
                                            Steinberg::Vst::ParamValue value,
                                            Steinberg::int32& index) override;

private:
    struct Point
    {
        Steinberg::int32 offset;
        Steinberg::Vst::ParamValue value;
    };
    Steinberg::Vst::ParamID parameterId = 0;
    std::vector<Point> points; // capacity fixed at construction
    std::size_t used = 0;
};

/** All parameter queues of one block; at most `maxParameters` queues. */
class ParameterChanges final : public Steinberg::FUnknownImpl<Steinberg::Vst::IParameterChanges>
{
public:
    /** Room for `maxParameters` queues of `maxPoints` points each (allocated here). */
    ParameterChanges (std::size_t maxParameters = 64, std::size_t maxPoints = 64);
    ~ParameterChanges() override;

    /** Removes every queue; never allocates. */
    void clear() noexcept;

    /** Adds the point (offset, normalised value) to the queue of `id`; false when full. */
    bool add (Steinberg::Vst::ParamID id, Steinberg::int32 offset,
              Steinberg::Vst::ParamValue value) noexcept;

    /** True when no queue is in use. */
    bool empty() const noexcept { return used == 0; }

    Steinberg::int32 PLUGIN_API getParameterCount() override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32 index) override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API
    addParameterData (const Steinberg::Vst::ParamID& id, Steinberg::int32& index) override;

private:
    std::vector<ParamValueQueue*> queues; // owned: one reference each
    std::size_t used = 0;
};
} // namespace qm::vst3host
