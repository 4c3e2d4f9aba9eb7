#pragma once

// IHostApplication: the host context handed to IPluginBase::initialize.

#include "platform/vst3/FUnknown.h"

namespace Steinberg::Vst
{
/** The host's identity and object factory (host-owned). */
class IHostApplication : public FUnknown
{
public:
    using BaseInterface = FUnknown;

    /** The host's name as UTF-16. */
    virtual tresult PLUGIN_API getName (String128 name) = 0;
    /** Creates a host object (for example IMessage or IAttributeList). */
    virtual tresult PLUGIN_API createInstance (TUID cid, TUID iid, void** obj) = 0;

    SMTG_DECLARE_IID (0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);

protected:
    ~IHostApplication() = default;
};
} // namespace Steinberg::Vst
