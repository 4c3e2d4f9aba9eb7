#pragma once

// The root interface of every VST3 interface, and the FUID value type for class ids.

#include "platform/vst3/Types.h"

namespace Steinberg
{
/**
 * Root interface: reference counting and interface lookup. Every interface derives from it
 * without virtual inheritance, so each interface pointer is its own vtable.
 */
class FUnknown
{
public:
    /** The interface below which every chain ends. */
    using BaseInterface = void;

    /** Looks up interface `iid`; on success stores it in *obj with one reference added. */
    virtual tresult PLUGIN_API queryInterface (const TUID iid, void** obj) = 0;
    /** Adds a reference; returns the new count. */
    virtual uint32 PLUGIN_API addRef() = 0;
    /** Drops a reference; returns the new count (the object is gone at 0). */
    virtual uint32 PLUGIN_API release() = 0;

    SMTG_DECLARE_IID (0x00000000, 0x00000000, 0xC0000000, 0x00000046);

protected:
    ~FUnknown() = default;
};

/** A 16-byte class or interface id with its four-word form (most significant byte first). */
class FUID
{
public:
    /** All-zero id (invalid). */
    constexpr FUID() noexcept = default;

    /** Id from four 32-bit words, each stored most significant byte first. */
    constexpr FUID (uint32 l1, uint32 l2, uint32 l3, uint32 l4) noexcept
    {
        const uint32 words[4] = {l1, l2, l3, l4};
        for (int w = 0; w < 4; ++w)
        {
            for (int b = 0; b < 4; ++b)
            {
                data[w * 4 + b] = static_cast<int8> ((words[w] >> (24 - 8 * b)) & 0xFF);
            }
        }
    }

    /** Id holding a copy of the 16 bytes of uid. */
    static FUID fromTUID (const TUID uid) noexcept
    {
        FUID id;
        std::memcpy (id.data, uid, sizeof (TUID));
        return id;
    }

    /** False for the all-zero id. */
    constexpr bool isValid() const noexcept
    {
        for (auto byte : data)
        {
            if (byte != 0)
            {
                return true;
            }
        }
        return false;
    }

    /** Copies the 16 bytes into result. */
    void toTUID (TUID result) const noexcept { std::memcpy (result, data, sizeof (TUID)); }

    /** The 16 bytes. */
    constexpr const TUID& toTUID() const noexcept { return data; }

    /** Word 1..4 of the four-word form. */
    constexpr uint32 getLong (int index) const noexcept
    {
        uint32 word = 0;
        for (int b = 0; b < 4; ++b)
        {
            word = (word << 8) | static_cast<uint8> (data[(index - 1) * 4 + b]);
        }
        return word;
    }
    constexpr uint32 getLong1() const noexcept { return getLong (1); }
    constexpr uint32 getLong2() const noexcept { return getLong (2); }
    constexpr uint32 getLong3() const noexcept { return getLong (3); }
    constexpr uint32 getLong4() const noexcept { return getLong (4); }

    /** Byte-wise equality. */
    friend bool operator== (const FUID& a, const FUID& b) noexcept
    {
        return std::memcmp (a.data, b.data, sizeof (TUID)) == 0;
    }

    /** Equality with a raw 16-byte id. */
    bool operator== (const TUID other) const noexcept { return iidEqual (data, other); }

    TUID data{};
};
} // namespace Steinberg
