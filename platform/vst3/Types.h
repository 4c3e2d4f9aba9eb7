#pragma once

// Basic types of the VST3 binary interface (Linux x86-64): fixed-width integers, result codes,
// UTF-16 strings and 16-byte interface ids.

#include <cstdint>
#include <cstring>

/** Calling-convention marker of interface methods: empty on Linux. */
#define PLUGIN_API

namespace Steinberg
{
using int8 = char;
using uint8 = unsigned char;
using int16 = std::int16_t;
using uint16 = std::uint16_t;
using int32 = std::int32_t;
using uint32 = std::uint32_t;
using int64 = std::int64_t;
using uint64 = std::uint64_t;
using TSize = int64;
using tresult = int32;
using TBool = uint8;
using char8 = char;
using char16 = char16_t;
using tchar = char16;
using TChar = char16;
/** A null-terminated ASCII id (class or interface id handed as 16 raw bytes). */
using FIDString = const char8*;
/** An interface or class id: 16 bytes. */
using TUID = int8[16];
/** A fixed UTF-16 string buffer of 128 code units, null-terminated. */
using String128 = char16[128];
using CString = const char8*;

/** Result codes of interface methods (non-COM values used on Linux and macOS). */
enum : tresult
{
    kNoInterface = -1,
    kResultOk = 0,
    kResultTrue = 0,
    kResultFalse = 1,
    kInvalidArgument = 2,
    kNotImplemented = 3,
    kInternalError = 4,
    kNotInitialized = 5,
    kOutOfMemory = 6,
};

/** True when the 16 bytes at a and b are equal; either may be null (then false). */
inline bool iidEqual (const void* a, const void* b) noexcept
{
    return a != nullptr && b != nullptr && std::memcmp (a, b, sizeof (TUID)) == 0;
}
} // namespace Steinberg

namespace Steinberg::Vst
{
using TChar = char16;
/** A fixed UTF-16 string buffer of 128 code units, null-terminated. */
using String128 = TChar[128];
using CString = const char8*;
} // namespace Steinberg::Vst

/** Byte n (0 = most significant) of a 32-bit word, as a TUID element. */
#define SMTG_UID_BYTE(word, n) static_cast<::Steinberg::int8> (((word) >> (24 - 8 * (n))) & 0xFF)

/**
 * Brace initialiser of a TUID from four 32-bit words, each written most significant byte first
 * (the byte order used on Linux and macOS).
 */
#define INLINE_UID(l1, l2, l3, l4)                                                                 \
    {                                                                                              \
        SMTG_UID_BYTE (l1, 0), SMTG_UID_BYTE (l1, 1), SMTG_UID_BYTE (l1, 2),                       \
            SMTG_UID_BYTE (l1, 3), SMTG_UID_BYTE (l2, 0), SMTG_UID_BYTE (l2, 1),                   \
            SMTG_UID_BYTE (l2, 2), SMTG_UID_BYTE (l2, 3), SMTG_UID_BYTE (l3, 0),                   \
            SMTG_UID_BYTE (l3, 1), SMTG_UID_BYTE (l3, 2), SMTG_UID_BYTE (l3, 3),                   \
            SMTG_UID_BYTE (l4, 0), SMTG_UID_BYTE (l4, 1), SMTG_UID_BYTE (l4, 2),                   \
            SMTG_UID_BYTE (l4, 3)                                                                  \
    }

/** Declares the interface id `iid` of an interface class from four 32-bit words. */
#define SMTG_DECLARE_IID(l1, l2, l3, l4)                                                           \
    static constexpr ::Steinberg::TUID iid = INLINE_UID (l1, l2, l3, l4)
