#pragma once

// Exception barrier of the VST3 interface methods: nothing may cross into the host.

#include "platform/vst3/FUnknown.h"

#include <new>

namespace iplug::detail
{
// Runs body and turns any exception into an error code: nothing may cross into the host.
template <class Body>
Steinberg::tresult guarded (Body&& body) noexcept
{
    try
    {
        return body();
    }
    catch (const std::bad_alloc&)
    {
        return Steinberg::kOutOfMemory;
    }
    catch (...)
    {
        return Steinberg::kInternalError;
    }
}

// As guarded, for methods whose result is a value: fallback on an exception.
template <class T, class Body>
T guardedValue (T fallback, Body&& body) noexcept
{
    try
    {
        return body();
    }
    catch (...)
    {
        return fallback;
    }
}
} // namespace iplug::detail
