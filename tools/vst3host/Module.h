#pragma once

// A VST3 module (bundle) opened with dlopen: entry, factory and class list.

#include "platform/vst3/FUnknownImpl.h"
#include "platform/vst3/PluginBase.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace qm::vst3host
{
/** Raised when a module or a plug-in cannot be loaded or refuses a step; says which. */
class HostError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/** Factory information (IPluginFactory::getFactoryInfo), as UTF-8. */
struct FactoryInfo
{
    std::string vendor;
    std::string url;
    std::string email;
    std::int32_t flags = 0;
};

/** One class of the factory, merged from getClassInfo and getClassInfo2. */
struct ClassInfo
{
    Steinberg::FUID classId;
    std::int32_t cardinality = 0;
    std::string category;
    std::string name;
    /** The rest is empty (flags 0) when the factory has no IPluginFactory2. */
    std::uint32_t classFlags = 0;
    std::string subCategories;
    std::string vendor;
    std::string version;
    std::string sdkVersion;
};

/**
 * An opened VST3 module: dlopen of the library, its ModuleEntry, the factory from
 * GetPluginFactory; closing releases the factory, calls ModuleExit and unloads the library.
 * Keep the module alive while any instance from it exists. [main thread]
 */
class Module
{
public:
    /**
     * Opens `path`: a bundle folder NAME.vst3 (its Contents/x86_64-linux/NAME.so) or the .so
     * itself. Throws HostError naming the missing file, export or failed step.
     */
    explicit Module (const std::string& path);
    ~Module();
    Module (const Module&) = delete;
    Module& operator= (const Module&) = delete;

    /** The library path for a bundle folder or a .so path (no file access). */
    static std::string libraryPathOf (const std::string& path);

    /** The library that was loaded. */
    const std::string& libraryPath() const noexcept { return library; }
    /** The factory (one reference held by the module). */
    Steinberg::IPluginFactory* factory() const noexcept { return pluginFactory.get(); }
    /** The factory information. */
    FactoryInfo factoryInfo() const;
    /** Every class of the factory, in factory order. */
    std::vector<ClassInfo> classes() const;
    /** The dlopen handle (for symbol queries). */
    void* handle() const noexcept { return libraryHandle; }

private:
    void close() noexcept;

    std::string library;
    void* libraryHandle = nullptr;
    bool entered = false;
    Steinberg::IPtr<Steinberg::IPluginFactory> pluginFactory;
};
} // namespace qm::vst3host
