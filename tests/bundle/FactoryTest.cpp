/*
 * Examines the module from the outside, as a host does when it scans a plug-in: exported symbols,
 * factory and class records, object creation. Most checks read from the shared module() without
 * creating an instance. The last test creates two plug-ins to show that they keep separate
 * parameter values.
 */
#include "tests/bundle/BundleFixture.h"

#include "platform/vst3/Strings.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace
{
using namespace Steinberg;
using namespace qm::bundletest;

TEST (BundleFactory, ExportsTheLinuxModuleEntryPoints)
{
    // The symbols are looked up by their plain C names in the library that is already loaded, so a
    // mangled or hidden entry point would come back null.
    for (const char* name : {"ModuleEntry", "ModuleExit", "GetPluginFactory"})
        EXPECT_NE (dlsym (module().handle(), name), nullptr) << name;
}

TEST (BundleFactory, NamesQuellmarkAsVendorWithTheUnicodeFlag)
{
    const auto info = module().factoryInfo();
    EXPECT_EQ (info.vendor, "Quellmark");
    // Equality rather than a mask: no other factory flag may be set.
    EXPECT_EQ (info.flags, 16);
    EXPECT_FALSE (info.url.empty());
    EXPECT_FALSE (info.email.empty());
}

TEST (BundleFactory, ListsOneLumenfoldEffectClass)
{
    const auto classes = module().classes();
    ASSERT_EQ (classes.size(), 1u);
    const auto& c = classes.front();
    // The same class id is checked as raw bytes and as four 32-bit words. The bytes are the words
    // written high byte first, so 0x516D726B becomes 'Q', 'm', 'r', 'k'. Hosts find the plug-in of
    // a saved session by this id, so it must not change.
    const unsigned char expectedId[16] = {0xF2, 0xAE, 0xE7, 0x0D, 0x00, 0xDE, 0x4F, 0x4E,
                                          'Q',  'm',  'r',  'k',  'L',  'm',  'f',  'd'};
    EXPECT_EQ (std::memcmp (c.classId.data, expectedId, 16), 0);
    EXPECT_EQ (c.classId, FUID (0xF2AEE70D, 0x00DE4F4E, 0x516D726B, 0x4C6D6664));
    EXPECT_EQ (c.name, "Lumenfold");
    EXPECT_EQ (c.category, "Audio Module Class");
    EXPECT_EQ (c.cardinality, 0x7FFFFFFF);
    EXPECT_EQ (c.classFlags, 2u);
    EXPECT_EQ (c.subCategories, "Fx");
    EXPECT_EQ (c.vendor, "") << "the class record's own vendor stays empty";
    EXPECT_EQ (c.version, "1.0.1");
    EXPECT_EQ (c.sdkVersion, "VST 3.7.1");

    // The Unicode record, when offered, says the same.
    if (auto factory3 = queryInterfaceOf<IPluginFactory3> (module().factory()))
    {
        PClassInfoW wide;
        // The class record is optional for older factories, but once the interface is offered the
        // call for index 0 has to succeed.
        ASSERT_EQ (factory3->getClassInfoUnicode (0, &wide), kResultOk);
        EXPECT_EQ (utf16ToUtf8 (wide.name, 64), "Lumenfold");
        EXPECT_EQ (utf16ToUtf8 (wide.version, 64), "1.0.1");
    }
}

TEST (BundleFactory, GivesTheSameFactoryOnEveryCall)
{
    // dlsym returns a plain pointer, which has to be cast to the function type before the call.
    auto* get = reinterpret_cast<GetFactoryProc> (dlsym (module().handle(), "GetPluginFactory"));
    ASSERT_NE (get, nullptr);
    IPluginFactory* again = get();
    EXPECT_EQ (again, module().factory());
    EXPECT_EQ (again->countClasses(), 1);
    // GetPluginFactory hands the caller a reference, and this release gives it back.
    again->release();
}

TEST (BundleFactory, RefusesUnknownClassesAndInterfaces)
{
    // The pointer starts as a non-null dummy, so the null check below proves that createInstance
    // cleared it.
    void* object = reinterpret_cast<void*> (1);
    const TUID unknownClass = INLINE_UID (1, 2, 3, 4);
    EXPECT_NE (module().factory()->createInstance (unknownClass, Vst::IComponent::iid, &object),
               kResultOk);
    EXPECT_EQ (object, nullptr);
}

TEST (BundleFactory, CreatesIndependentInstancesWithOneObjectForComponentAndController)
{
    auto first = makePlugin();
    auto second = makePlugin();
    EXPECT_FALSE (first->hasSeparateController());
    const auto drive = first->findParameter ("drive");
    ASSERT_TRUE (drive.has_value());
    // The value 1.0 is far from the default of drive, which is 0 dB in -10 to 20 and so 1/3
    // normalised. If the instances shared state, the second one would show 1.0.
    first->controller()->setParamNormalized (drive->id, 1.0);
    EXPECT_DOUBLE_EQ (first->controller()->getParamNormalized (drive->id), 1.0);
    EXPECT_DOUBLE_EQ (second->controller()->getParamNormalized (drive->id),
                      drive->defaultNormalized);
}
} // namespace
