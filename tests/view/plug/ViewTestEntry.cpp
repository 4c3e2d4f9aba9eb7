// Module entry points and class factory of the editor-window test bundle.

#include "ViewTestPlug.h"

#include "platform/vst3/CPluginFactory.h"

// Gives a VST3 host the factory from which it creates the test plug-in. The first GetPluginFactory
// call builds the factory and stores it in gPluginFactory, and later calls return that same
// object. The factory is registered with createInstance, its way to a new plug-in object for
// ComponentId.
#define VIEWTEST_EXPORT extern "C" __attribute__ ((visibility ("default")))

namespace
{
constexpr Steinberg::FUID ComponentId (0x51A7E5D1u, 0x0B1E4F2Au, 0x516D726Bu, 0x56775473u);

Steinberg::FUnknown* createInstance (void*)
{
    // The cast names one base on the way to FUnknown, which the plug-in inherits through more than
    // one interface.
    return static_cast<Steinberg::Vst::IAudioProcessor*> (new viewtest::ViewTestPlug());
}
} // namespace

VIEWTEST_EXPORT Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory()
{
    if (Steinberg::gPluginFactory != nullptr)
    {
        // Each caller owns one reference, so an existing factory needs another.
        Steinberg::gPluginFactory->addRef();
        return Steinberg::gPluginFactory;
    }
    static Steinberg::PFactoryInfo const factoryInfo ("Quellmark Tests", "", "",
                                                      Steinberg::PFactoryInfo::kUnicode);
    auto* factory = new Steinberg::CPluginFactory (factoryInfo);
    Steinberg::gPluginFactory = factory;
    static Steinberg::PClassInfo2 const componentClass (
        ComponentId.toTUID(), Steinberg::PClassInfo::kManyInstances, "Audio Module Class",
        "ViewTestPlug", Steinberg::kSimpleModeSupported, "Fx", nullptr, "1.0.0", "VST 3.7.1");
    factory->registerClass (&componentClass, createInstance, nullptr);
    return factory;
}

VIEWTEST_EXPORT bool ModuleEntry (void*) { return true; }
VIEWTEST_EXPORT bool ModuleExit() { return true; }
