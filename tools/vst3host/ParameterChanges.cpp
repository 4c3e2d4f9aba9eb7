/*
 * Carries parameter automation to a plug-in through a pool of queues built up front. The used
 * counters mark which queues and points are live; clearing resets a counter and leaves the storage
 * in place. A queue is reset when it is handed to a parameter again, so pointers obtained before
 * clear must not be used for the old parameter afterwards.
 */
#include "tools/vst3host/ParameterChanges.h"

namespace qm::vst3host
{
using namespace Steinberg;

ParamValueQueue::ParamValueQueue (std::size_t capacity)
    : points (capacity)
{
}

void ParamValueQueue::reset (Vst::ParamID id) noexcept
{
    parameterId = id;
    used = 0;
}

Vst::ParamID PLUGIN_API ParamValueQueue::getParameterId() { return parameterId; }

int32 PLUGIN_API ParamValueQueue::getPointCount() { return static_cast<int32> (used); }

tresult PLUGIN_API ParamValueQueue::getPoint (int32 index, int32& sampleOffset,
                                              Vst::ParamValue& value)
{
    if (index < 0 || static_cast<std::size_t> (index) >= used)
        return kInvalidArgument;
    sampleOffset = points[static_cast<std::size_t> (index)].offset;
    value = points[static_cast<std::size_t> (index)].value;
    return kResultOk;
}

tresult PLUGIN_API ParamValueQueue::addPoint (int32 sampleOffset, Vst::ParamValue value,
                                              int32& index)
{
    // Written as a negated range test so that NaN, which fails both comparisons, is rejected too.
    if (! (value >= 0.0 && value <= 1.0) || sampleOffset < 0)
        return kInvalidArgument;
    std::size_t at = 0;
    while (at < used && points[at].offset < sampleOffset)
        ++at;
    // Checked before the capacity, so a point at an existing offset can still be replaced when the
    // queue is full.
    if (at < used && points[at].offset == sampleOffset)
    {
        points[at].value = value;
        index = static_cast<int32> (at);
        return kResultOk;
    }
    if (used == points.size())
        return kResultFalse;
    // Shifts from the back so that no point is overwritten before it is copied. With offsets 0 and
    // 64, adding 32 gives position 1: 64 moves to slot 2 and index becomes 1.
    for (std::size_t i = used; i > at; --i)
        points[i] = points[i - 1];
    points[at] = {sampleOffset, value};
    ++used;
    index = static_cast<int32> (at);
    return kResultOk;
}

ParameterChanges::ParameterChanges (std::size_t maxParameters, std::size_t maxPoints)
{
    queues.reserve (maxParameters);
    for (std::size_t i = 0; i < maxParameters; ++i)
        queues.push_back (new ParamValueQueue (maxPoints));
}

ParameterChanges::~ParameterChanges()
{
    for (auto* queue : queues)
        queue->release();
}

void ParameterChanges::clear() noexcept { used = 0; }

bool ParameterChanges::add (Vst::ParamID id, int32 offset, Vst::ParamValue value) noexcept
{
    int32 index = 0;
    auto* queue = addParameterData (id, index);
    // Also false when the queue refuses the point for its value or offset, not just when there is
    // no room.
    return queue != nullptr && queue->addPoint (offset, value, index) == kResultOk;
}

int32 PLUGIN_API ParameterChanges::getParameterCount() { return static_cast<int32> (used); }

Vst::IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData (int32 index)
{
    if (index < 0 || static_cast<std::size_t> (index) >= used)
        return nullptr;
    return queues[static_cast<std::size_t> (index)];
}

Vst::IParamValueQueue* PLUGIN_API ParameterChanges::addParameterData (const Vst::ParamID& id,
                                                                      int32& index)
{
    // A linear search keeps one queue per parameter: asking again for the same id returns the same
    // queue and index.
    for (std::size_t i = 0; i < used; ++i)
    {
        if (queues[i]->getParameterId() == id)
        {
            index = static_cast<int32> (i);
            return queues[i];
        }
    }
    if (used == queues.size())
        return nullptr;
    // The recycled queue may still hold points from an earlier block, so it is emptied before it
    // becomes visible through the count.
    queues[used]->reset (id);
    index = static_cast<int32> (used);
    return queues[used++];
}
} // namespace qm::vst3host
