#pragma once

// IPluginBase and the class-factory interfaces with their information records.

#include "platform/vst3/FUnknown.h"

namespace Steinberg
{
/** First interface a host calls on every created object. */
class IPluginBase : public FUnknown
{
public:
    using BaseInterface = FUnknown;

    /** Called once after creation; context is the host (IHostApplication), may be null. */
    virtual tresult PLUGIN_API initialize (FUnknown* context) = 0;
    /** Called once before the last release. */
    virtual tresult PLUGIN_API terminate() = 0;

    SMTG_DECLARE_IID (0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);

protected:
    ~IPluginBase() = default;
};

namespace detail
{
/** Copies src (null = empty) into dst of n bytes, truncating, always null-terminated. */
inline void copyString8 (char8* dst, const char8* src, std::size_t n) noexcept
{
    std::memset (dst, 0, n);
    for (std::size_t i = 0; src != nullptr && i + 1 < n && src[i] != 0; ++i)
    {
        dst[i] = src[i];
    }
}

/** Copies src into dst of n UTF-16 code units, truncating, always null-terminated. */
inline void copyString16 (char16* dst, const char16* src, std::size_t n) noexcept
{
    std::size_t i = 0;
    for (; src != nullptr && i + 1 < n && src[i] != 0; ++i)
    {
        dst[i] = src[i];
    }
    for (; i < n; ++i)
    {
        dst[i] = 0;
    }
}
} // namespace detail

/** Factory information (IPluginFactory::getFactoryInfo). */
struct PFactoryInfo
{
    enum FactoryFlags : int32
    {
        kNoFlags = 0,
        kClassesDiscardable = 1 << 0,
        kLicenseCheck = 1 << 1,
        kComponentNonDiscardable = 1 << 3,
        kUnicode = 1 << 4,
    };
    static constexpr int32 kURLSize = 256;
    static constexpr int32 kEmailSize = 128;
    static constexpr int32 kNameSize = 64;

    char8 vendor[kNameSize];
    char8 url[kURLSize];
    char8 email[kEmailSize];
    int32 flags;

    /** All fields empty. */
    PFactoryInfo() noexcept { std::memset (static_cast<void*> (this), 0, sizeof (PFactoryInfo)); }
    /** Filled from ASCII strings (null = empty), truncated to the field sizes. */
    PFactoryInfo (const char8* vendorName, const char8* urlText, const char8* emailText,
                  int32 flagBits) noexcept
    {
        detail::copyString8 (vendor, vendorName, kNameSize);
        detail::copyString8 (url, urlText, kURLSize);
        detail::copyString8 (email, emailText, kEmailSize);
        flags = flagBits;
    }
};

/** Basic class information (IPluginFactory::getClassInfo). */
struct PClassInfo
{
    enum ClassCardinality : int32
    {
        kManyInstances = 0x7FFFFFFF
    };
    static constexpr int32 kCategorySize = 32;
    static constexpr int32 kNameSize = 64;

    TUID cid;
    int32 cardinality;
    char8 category[kCategorySize];
    char8 name[kNameSize];

    /** All fields empty. */
    PClassInfo() noexcept { std::memset (static_cast<void*> (this), 0, sizeof (PClassInfo)); }
    /** Filled from the given values (null strings = empty). */
    PClassInfo (const TUID classId, int32 count, const char8* categoryText,
                const char8* nameText) noexcept
    {
        std::memset (static_cast<void*> (this), 0, sizeof (PClassInfo));
        std::memcpy (cid, classId, sizeof (TUID));
        cardinality = count;
        detail::copyString8 (category, categoryText, kCategorySize);
        detail::copyString8 (name, nameText, kNameSize);
    }
};

/** Extended class information, ASCII (IPluginFactory2::getClassInfo2). */
struct PClassInfo2
{
    static constexpr int32 kCategorySize = 32;
    static constexpr int32 kNameSize = 64;
    static constexpr int32 kVendorSize = 64;
    static constexpr int32 kVersionSize = 64;
    static constexpr int32 kSubCategoriesSize = 128;

    TUID cid;
    int32 cardinality;
    char8 category[kCategorySize];
    char8 name[kNameSize];
    uint32 classFlags;
    char8 subCategories[kSubCategoriesSize];
    char8 vendor[kVendorSize];
    char8 version[kVersionSize];
    char8 sdkVersion[kVersionSize];

    /** All fields empty. */
    PClassInfo2() noexcept { std::memset (static_cast<void*> (this), 0, sizeof (PClassInfo2)); }
    /** Filled from the given values; a null string leaves its field empty. */
    PClassInfo2 (const TUID classId, int32 count, const char8* categoryText, const char8* nameText,
                 int32 flags, const char8* subCategoriesText, const char8* vendorText,
                 const char8* versionText, const char8* sdkVersionText) noexcept
    {
        std::memset (static_cast<void*> (this), 0, sizeof (PClassInfo2));
        std::memcpy (cid, classId, sizeof (TUID));
        cardinality = count;
        detail::copyString8 (category, categoryText, kCategorySize);
        detail::copyString8 (name, nameText, kNameSize);
        classFlags = static_cast<uint32> (flags);
        detail::copyString8 (subCategories, subCategoriesText, kSubCategoriesSize);
        detail::copyString8 (vendor, vendorText, kVendorSize);
        detail::copyString8 (version, versionText, kVersionSize);
        detail::copyString8 (sdkVersion, sdkVersionText, kVersionSize);
    }
};

/** Extended class information, UTF-16 names (IPluginFactory3::getClassInfoUnicode). */
struct PClassInfoW
{
    static constexpr int32 kCategorySize = 32;
    static constexpr int32 kNameSize = 64;
    static constexpr int32 kVendorSize = 64;
    static constexpr int32 kVersionSize = 64;
    static constexpr int32 kSubCategoriesSize = 128;

    TUID cid;
    int32 cardinality;
    char8 category[kCategorySize];
    char16 name[kNameSize];
    uint32 classFlags;
    char8 subCategories[kSubCategoriesSize];
    char16 vendor[kVendorSize];
    char16 version[kVersionSize];
    char16 sdkVersion[kVersionSize];

    /** All fields empty. */
    PClassInfoW() noexcept { std::memset (static_cast<void*> (this), 0, sizeof (PClassInfoW)); }
    /** Widened copy of an ASCII record (bytes above 0x7F are taken as Latin-1). */
    explicit PClassInfoW (const PClassInfo2& info) noexcept
    {
        std::memset (static_cast<void*> (this), 0, sizeof (PClassInfoW));
        std::memcpy (cid, info.cid, sizeof (TUID));
        cardinality = info.cardinality;
        std::memcpy (category, info.category, sizeof (category));
        widen (name, info.name, kNameSize);
        classFlags = info.classFlags;
        std::memcpy (subCategories, info.subCategories, sizeof (subCategories));
        widen (vendor, info.vendor, kVendorSize);
        widen (version, info.version, kVersionSize);
        widen (sdkVersion, info.sdkVersion, kVersionSize);
    }

private:
    static void widen (char16* dst, const char8* src, int32 n) noexcept
    {
        for (int32 i = 0; i < n; ++i)
        {
            dst[i] = static_cast<char16> (static_cast<uint8> (src[i]));
        }
        dst[n - 1] = 0;
    }
};

/** Class flags of PClassInfo2 / PClassInfoW for components. */
enum ComponentFlags : uint32
{
    kDistributable = 1 << 0,
    kSimpleModeSupported = 1 << 1,
};

/** The module's class factory (GetPluginFactory). */
class IPluginFactory : public FUnknown
{
public:
    using BaseInterface = FUnknown;

    /** Fills the factory information. */
    virtual tresult PLUGIN_API getFactoryInfo (PFactoryInfo* info) = 0;
    /** Number of exported classes. */
    virtual int32 PLUGIN_API countClasses() = 0;
    /** Basic information of class index (0..countClasses-1). */
    virtual tresult PLUGIN_API getClassInfo (int32 index, PClassInfo* info) = 0;
    /** Creates an instance of class cid and returns its interface iid in *obj. */
    virtual tresult PLUGIN_API createInstance (FIDString cid, FIDString iid, void** obj) = 0;

    SMTG_DECLARE_IID (0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);

protected:
    ~IPluginFactory() = default;
};

/** Factory with extended class information. */
class IPluginFactory2 : public IPluginFactory
{
public:
    using BaseInterface = IPluginFactory;

    /** Extended information of class index. */
    virtual tresult PLUGIN_API getClassInfo2 (int32 index, PClassInfo2* info) = 0;

    SMTG_DECLARE_IID (0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);

protected:
    ~IPluginFactory2() = default;
};

/** Factory with UTF-16 class information and a host context. */
class IPluginFactory3 : public IPluginFactory2
{
public:
    using BaseInterface = IPluginFactory2;

    /** UTF-16 information of class index. */
    virtual tresult PLUGIN_API getClassInfoUnicode (int32 index, PClassInfoW* info) = 0;
    /** Receives the host context (may be null). */
    virtual tresult PLUGIN_API setHostContext (FUnknown* context) = 0;

    SMTG_DECLARE_IID (0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931);

protected:
    ~IPluginFactory3() = default;
};

static_assert (sizeof (PFactoryInfo) == 452);
static_assert (sizeof (PClassInfo) == 116);
static_assert (sizeof (PClassInfo2) == 440);
static_assert (sizeof (PClassInfoW) == 696);
} // namespace Steinberg

/** Signature of the module export GetPluginFactory. */
using GetFactoryProc = Steinberg::IPluginFactory* (*) ();
