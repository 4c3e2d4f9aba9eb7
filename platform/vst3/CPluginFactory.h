#pragma once

// CPluginFactory: a ready class factory (IPluginFactory3) for a module's exported classes.

#include "platform/vst3/FUnknownImpl.h"
#include "platform/vst3/PluginBase.h"

#include <new>
#include <vector>

namespace Steinberg
{
class CPluginFactory;

/** The module's factory, set by its GetPluginFactory; cleared when that factory is destroyed. */
inline IPluginFactory* gPluginFactory = nullptr;

/**
 * Class factory holding a list of classes, each with its information record and a create function
 * that returns a new object with one reference (or null). Register classes before handing the
 * factory to the host; afterwards the list is only read, from any thread.
 */
class CPluginFactory : public FUnknownImpl<IPluginFactory3>
{
public:
    /** Create function of a class: returns a new object owning one reference, or null. */
    using CreateFunction = FUnknown* (*) (void* context);

    /** Factory described by info. */
    explicit CPluginFactory (const PFactoryInfo& info)
        : factoryInfo (info)
    {
    }

    ~CPluginFactory() override
    {
        if (gPluginFactory == this)
        {
            gPluginFactory = nullptr;
        }
    }

    /** Registers a class; false when info or create is null or the class id is already there. */
    bool registerClass (const PClassInfo2* info, CreateFunction create, void* context = nullptr)
    {
        if (info == nullptr || create == nullptr || isClassRegistered (FUID::fromTUID (info->cid)))
        {
            return false;
        }
        classes.push_back (Entry{*info, PClassInfoW (*info), create, context});
        return true;
    }

    /** Registers a class from its basic record (no sub-categories, vendor or versions). */
    bool registerClass (const PClassInfo* info, CreateFunction create, void* context = nullptr)
    {
        if (info == nullptr)
        {
            return false;
        }
        const PClassInfo2 info2 (info->cid, info->cardinality, info->category, info->name, 0,
                                 nullptr, nullptr, nullptr, nullptr);
        return registerClass (&info2, create, context);
    }

    /** True when a class with this id is registered. */
    bool isClassRegistered (const FUID& cid) const noexcept
    {
        for (const auto& entry : classes)
        {
            if (cid == entry.info.cid)
            {
                return true;
            }
        }
        return false;
    }

    /** Removes every class. */
    void removeAllClasses() noexcept { classes.clear(); }

    tresult PLUGIN_API getFactoryInfo (PFactoryInfo* info) override
    {
        if (info == nullptr)
        {
            return kInvalidArgument;
        }
        *info = factoryInfo;
        return kResultOk;
    }

    int32 PLUGIN_API countClasses() override { return static_cast<int32> (classes.size()); }

    tresult PLUGIN_API getClassInfo (int32 index, PClassInfo* info) override
    {
        const Entry* entry = at (index);
        if (info == nullptr || entry == nullptr)
        {
            return info == nullptr ? kInvalidArgument : kResultFalse;
        }
        *info = PClassInfo (entry->info.cid, entry->info.cardinality, entry->info.category,
                            entry->info.name);
        return kResultOk;
    }

    tresult PLUGIN_API getClassInfo2 (int32 index, PClassInfo2* info) override
    {
        const Entry* entry = at (index);
        if (info == nullptr || entry == nullptr)
        {
            return info == nullptr ? kInvalidArgument : kResultFalse;
        }
        *info = entry->info;
        return kResultOk;
    }

    tresult PLUGIN_API getClassInfoUnicode (int32 index, PClassInfoW* info) override
    {
        const Entry* entry = at (index);
        if (info == nullptr || entry == nullptr)
        {
            return info == nullptr ? kInvalidArgument : kResultFalse;
        }
        *info = entry->infoW;
        return kResultOk;
    }

    tresult PLUGIN_API createInstance (FIDString cid, FIDString iid, void** obj) override
    {
        if (obj == nullptr)
        {
            return kInvalidArgument;
        }
        *obj = nullptr;
        if (cid == nullptr || iid == nullptr)
        {
            return kInvalidArgument;
        }
        for (const auto& entry : classes)
        {
            if (! iidEqual (cid, entry.info.cid))
            {
                continue;
            }
            // Nothing thrown by a plug-in's construction may reach the host.
            FUnknown* instance = nullptr;
            try
            {
                instance = entry.create (entry.context);
            }
            catch (const std::bad_alloc&)
            {
                return kOutOfMemory;
            }
            catch (...)
            {
                return kInternalError;
            }
            if (instance == nullptr)
            {
                return kInternalError;
            }
            const tresult result = instance->queryInterface (iid, obj);
            instance->release();
            return result == kResultOk ? kResultOk : kNoInterface;
        }
        return kInvalidArgument;
    }

    tresult PLUGIN_API setHostContext (FUnknown* /*context*/) override { return kResultOk; }

private:
    struct Entry
    {
        PClassInfo2 info;
        PClassInfoW infoW;
        CreateFunction create;
        void* context;
    };

    const Entry* at (int32 index) const noexcept
    {
        if (index < 0 || static_cast<std::size_t> (index) >= classes.size())
        {
            return nullptr;
        }
        return &classes[static_cast<std::size_t> (index)];
    }

    PFactoryInfo factoryInfo;
    std::vector<Entry> classes;
};
} // namespace Steinberg
