// Module entry points and the VST3 class factory of the bundle.

#include "platform/vst3/CPluginFactory.h"
#include "src/Lumenfold.h"

#include <memory>
#include <mutex>

#define LUMENFOLD_EXPORT extern "C" __attribute__ ((visibility ("default")))

namespace
{
constexpr Steinberg::uint32 fourCC (char a, char b, char c, char d)
{
    return (static_cast<Steinberg::uint32> (static_cast<unsigned char> (a)) << 24) |
           (static_cast<Steinberg::uint32> (static_cast<unsigned char> (b)) << 16) |
           (static_cast<Steinberg::uint32> (static_cast<unsigned char> (c)) << 8) |
           static_cast<Steinberg::uint32> (static_cast<unsigned char> (d));
}

/** Class ID of the plug-in: 0xF2AEE70D, 0x00DE4F4E, 'Qmrk', 'Lmfd', each big-endian. */
constexpr Steinberg::FUID ComponentId (0xF2AEE70Du, 0x00DE4F4Eu, fourCC ('Q', 'm', 'r', 'k'),
                                       fourCC ('L', 'm', 'f', 'd'));

bool InitModule() { return true; }
bool DeinitModule() { return true; }

// The create function of the class; the context is ignored.
Steinberg::FUnknown* createInstance (void*)
{
    auto* plugin = iplug::MakePlug (iplug::InstanceInfo{});
    return static_cast<Steinberg::Vst::IAudioProcessor*> (plugin);
}
} // namespace

namespace iplug
{
/** Builds a new plug-in object; constructions of all threads are serialised. */
IPlugVST3* MakePlug (InstanceInfo const& info)
{
    static std::recursive_mutex sMutex;
    std::lock_guard<std::recursive_mutex> lock (sMutex);
    return new qm::Lumenfold (info);
}
} // namespace iplug

/** The module's class factory; a second call returns the same factory with one more reference. */
LUMENFOLD_EXPORT Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory()
{
    if (Steinberg::gPluginFactory != nullptr)
    {
        Steinberg::gPluginFactory->addRef();
        return Steinberg::gPluginFactory;
    }

    static Steinberg::PFactoryInfo const factoryInfo ("Quellmark", "https://www.quellmark.com",
                                                      "mailto:info@quellmark.com",
                                                      Steinberg::PFactoryInfo::kUnicode);
    auto* factory = new Steinberg::CPluginFactory (factoryInfo);
    Steinberg::gPluginFactory = factory;

    static Steinberg::PClassInfo2 const componentClass (
        ComponentId.toTUID(), Steinberg::PClassInfo::kManyInstances, "Audio Module Class",
        "Lumenfold", Steinberg::kSimpleModeSupported, "Fx", nullptr, "1.0.1", "VST 3.7.1");
    factory->registerClass (&componentClass, createInstance, nullptr);
    return factory;
}

/** Linux module entry; `sharedLibraryHandle` is not needed. */
LUMENFOLD_EXPORT bool ModuleEntry (void*) { return InitModule(); }

/** Linux module exit. */
LUMENFOLD_EXPORT bool ModuleExit() { return DeinitModule(); }

/** Bundle entry of hosts that look for it. */
LUMENFOLD_EXPORT bool bundleEntry (void*) { return InitModule(); }

/** Bundle exit of hosts that look for it. */
LUMENFOLD_EXPORT bool bundleExit() { return DeinitModule(); }
