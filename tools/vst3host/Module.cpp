/*
 * Loads a VST3 library, runs its entry function and turns the factory's C structures into C++
 * values. The constructor either finishes every step or undoes the completed ones and throws, so
 * the query methods can use the factory without a null check. close is the single teardown path,
 * shared by the destructor and the failure cases.
 */
#include "tools/vst3host/Module.h"

#include <dlfcn.h>

#include <filesystem>

namespace qm::vst3host
{
using namespace Steinberg;

namespace
{
using ModuleEntryProc = bool (*) (void*);
using ModuleExitProc = bool (*)();

// Stops at the field's size as well as at a zero, because a field filled to its last byte may have
// no terminator.
std::string fixedString (const char* text, std::size_t size)
{
    std::size_t length = 0;
    while (length < size && text[length] != 0)
        ++length;
    return std::string (text, length);
}

template <std::size_t N>
std::string fixedString (const char (&text)[N])
{
    return fixedString (text, N);
}
} // namespace

std::string Module::libraryPathOf (const std::string& path)
{
    std::filesystem::path p (path);
    while (! p.empty() && ! p.has_filename())
        p = p.parent_path();
    // For example, /a/Foo.vst3 becomes /a/Foo.vst3/Contents/x86_64-linux/Foo.so, while a path with
    // another extension is taken as the library itself.
    if (p.extension() == ".vst3")
        return (p / "Contents" / "x86_64-linux" / (p.stem().string() + ".so")).string();
    return p.string();
}

Module::Module (const std::string& path)
    : library (libraryPathOf (path))
{
    // Passing an error code makes an unreadable path count as missing instead of throwing a
    // filesystem exception.
    std::error_code error;
    if (! std::filesystem::is_regular_file (library, error))
        throw HostError ("no VST3 module at '" + library + "'");

    // RTLD_NOW makes unresolved functions fail here and not in a later call; RTLD_LOCAL keeps this
    // module's symbols from satisfying those of libraries loaded afterwards.
    libraryHandle = dlopen (library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (libraryHandle == nullptr)
        throw HostError ("cannot load '" + library + "': " + dlerror());

    // The destructor does not run when the constructor throws, so the cleanup happens here. This
    // always throws, so the code after each check can rely on it having passed.
    auto fail = [this] (const std::string& message)
    {
        close();
        throw HostError (message);
    };
    auto* entry = reinterpret_cast<ModuleEntryProc> (dlsym (libraryHandle, "ModuleEntry"));
    if (entry == nullptr)
        fail ("'" + library + "' exports no ModuleEntry");
    if (! entry (libraryHandle))
        fail ("ModuleEntry of '" + library + "' failed");
    // Set only after ModuleEntry succeeds, so that close does not call ModuleExit for a module
    // that was never entered.
    entered = true;

    auto* getFactory = reinterpret_cast<GetFactoryProc> (dlsym (libraryHandle, "GetPluginFactory"));
    if (getFactory == nullptr)
        fail ("'" + library + "' exports no GetPluginFactory");
    pluginFactory = IPtr<IPluginFactory> (getFactory(), true);
    if (! pluginFactory)
        fail ("GetPluginFactory of '" + library + "' returned no factory");
}

Module::~Module() { close(); }

void Module::close() noexcept
{
    // The factory's code lives in the library, so its reference has to go before ModuleExit and
    // dlclose.
    pluginFactory = {};
    if (libraryHandle != nullptr)
    {
        if (entered)
        {
            if (auto* exit = reinterpret_cast<ModuleExitProc> (dlsym (libraryHandle, "ModuleExit")))
                exit();
        }
        dlclose (libraryHandle);
    }
    // Resetting both fields makes a second call do nothing.
    libraryHandle = nullptr;
    entered = false;
}

FactoryInfo Module::factoryInfo() const
{
    PFactoryInfo raw;
    if (pluginFactory->getFactoryInfo (&raw) != kResultOk)
        throw HostError ("getFactoryInfo failed");
    return {fixedString (raw.vendor), fixedString (raw.url), fixedString (raw.email), raw.flags};
}

std::vector<ClassInfo> Module::classes() const
{
    auto factory2 = queryInterfaceOf<IPluginFactory2> (pluginFactory.get());
    std::vector<ClassInfo> result;
    const int32 count = pluginFactory->countClasses();
    for (int32 i = 0; i < count; ++i)
    {
        PClassInfo basic;
        if (pluginFactory->getClassInfo (i, &basic) != kResultOk)
            throw HostError ("getClassInfo " + std::to_string (i) + " failed");
        ClassInfo info;
        info.classId = FUID::fromTUID (basic.cid);
        info.cardinality = basic.cardinality;
        info.category = fixedString (basic.category);
        info.name = fixedString (basic.name);
        PClassInfo2 extended;
        // The extended data is optional: if the interface is absent or this call fails, the class
        // is still listed with its basic fields. A failed getClassInfo, by contrast, abandons the
        // whole list.
        if (factory2 && factory2->getClassInfo2 (i, &extended) == kResultOk)
        {
            info.classFlags = extended.classFlags;
            info.subCategories = fixedString (extended.subCategories);
            info.vendor = fixedString (extended.vendor);
            info.version = fixedString (extended.version);
            info.sdkVersion = fixedString (extended.sdkVersion);
        }
        result.push_back (std::move (info));
    }
    return result;
}
} // namespace qm::vst3host
