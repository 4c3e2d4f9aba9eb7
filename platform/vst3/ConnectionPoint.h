#pragma once

// IConnectionPoint with the message interfaces it carries (declared for use, ids not needed here).

#include "platform/vst3/FUnknown.h"

namespace Steinberg::Vst
{
/** Attribute key. */
using AttrID = const char*;

/** Key/value list of a message (host-owned). */
class IAttributeList : public FUnknown
{
public:
    using BaseInterface = FUnknown;

    virtual tresult PLUGIN_API setInt (AttrID id, int64 value) = 0;
    virtual tresult PLUGIN_API getInt (AttrID id, int64& value) = 0;
    virtual tresult PLUGIN_API setFloat (AttrID id, double value) = 0;
    virtual tresult PLUGIN_API getFloat (AttrID id, double& value) = 0;
    virtual tresult PLUGIN_API setString (AttrID id, const TChar* string) = 0;
    /** sizeInBytes: capacity of string in bytes. */
    virtual tresult PLUGIN_API getString (AttrID id, TChar* string, uint32 sizeInBytes) = 0;
    virtual tresult PLUGIN_API setBinary (AttrID id, const void* data, uint32 sizeInBytes) = 0;
    virtual tresult PLUGIN_API getBinary (AttrID id, const void*& data, uint32& sizeInBytes) = 0;

protected:
    ~IAttributeList() = default;
};

/** A message between connected objects (host-owned). */
class IMessage : public FUnknown
{
public:
    using BaseInterface = FUnknown;

    virtual FIDString PLUGIN_API getMessageID() = 0;
    virtual void PLUGIN_API setMessageID (FIDString id) = 0;
    virtual IAttributeList* PLUGIN_API getAttributes() = 0;

protected:
    ~IMessage() = default;
};

/** Connects component and controller; the host connects both ways. */
class IConnectionPoint : public FUnknown
{
public:
    using BaseInterface = FUnknown;

    /** Connects to other. */
    virtual tresult PLUGIN_API connect (IConnectionPoint* other) = 0;
    /** Disconnects from other. */
    virtual tresult PLUGIN_API disconnect (IConnectionPoint* other) = 0;
    /** Receives a message from the connected peer. */
    virtual tresult PLUGIN_API notify (IMessage* message) = 0;

    SMTG_DECLARE_IID (0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1);

protected:
    ~IConnectionPoint() = default;
};
} // namespace Steinberg::Vst
