#pragma once

// IParameterChanges and IParamValueQueue: sample-accurate parameter changes of one block.

#include "platform/vst3/FUnknown.h"

namespace Steinberg::Vst
{
/** Parameter id. */
using ParamID = uint32;
/** Normalised parameter value 0..1 (or a plain value where a method says so). */
using ParamValue = double;

/** The changes of one parameter within a block, ordered by sample offset (host-owned). */
class IParamValueQueue : public FUnknown
{
public:
    using BaseInterface = FUnknown;

    /** The parameter the queue belongs to. */
    virtual ParamID PLUGIN_API getParameterId() = 0;
    /** Number of points. */
    virtual int32 PLUGIN_API getPointCount() = 0;
    /** Point index: sample offset in the block and normalised value. */
    virtual tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, ParamValue& value) = 0;
    /** Appends a point; index receives its position. */
    virtual tresult PLUGIN_API addPoint (int32 sampleOffset, ParamValue value, int32& index) = 0;

    SMTG_DECLARE_IID (0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);

protected:
    ~IParamValueQueue() = default;
};

/** All parameter queues of one block (host-owned). */
class IParameterChanges : public FUnknown
{
public:
    using BaseInterface = FUnknown;

    /** Number of queues (parameters changed in this block). */
    virtual int32 PLUGIN_API getParameterCount() = 0;
    /** Queue index, or null. */
    virtual IParamValueQueue* PLUGIN_API getParameterData (int32 index) = 0;
    /** Queue for id, created when missing; index receives its position. */
    virtual IParamValueQueue* PLUGIN_API addParameterData (const ParamID& id, int32& index) = 0;

    SMTG_DECLARE_IID (0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);

protected:
    ~IParameterChanges() = default;
};
} // namespace Steinberg::Vst
