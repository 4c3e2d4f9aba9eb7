/*
 * Converts text between UTF-8 strings and the fixed UTF-16 buffers passed across the plug-in
 * interfaces. Both directions decode one code point at a time and encode it again, without keeping
 * state between calls. The way into UTF-16 fills the caller's buffer and cuts text that does not
 * fit, while the way back builds a std::string and so may allocate.
 */
#pragma once

// Conversions between UTF-8 text and the UTF-16 buffers of the VST3 interfaces.

#include "platform/vst3/Types.h"

#include <string>
#include <string_view>

namespace Steinberg
{
/**
 * Writes utf8 as UTF-16 into dst of capacity code units (> 0), truncated at a whole character,
 * always null-terminated. Malformed bytes become U+FFFD. Never throws, never allocates.
 */
inline void utf8ToUtf16 (std::string_view utf8, char16* dst, std::size_t capacity) noexcept
{
    std::size_t out = 0;
    std::size_t i = 0;
    while (i < utf8.size())
    {
        const auto lead = static_cast<unsigned char> (utf8[i]);
        char32_t cp = 0xFFFD;
        std::size_t length = 1;
        if (lead < 0x80)
        {
            cp = lead;
        }
        else if ((lead >> 5) == 0x6 || (lead >> 4) == 0xE || (lead >> 3) == 0x1E)
        {
            length = (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : 4;
            // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes. E2
            // 82 AC gives 0x2, then 0x82, then 0x20AC.
            cp = lead & (0x3F >> (length - 1));
            // Checked before the loop, so a sequence cut off by the end of the text is never read
            // past it.
            bool valid = i + length <= utf8.size();
            for (std::size_t k = 1; valid && k < length; ++k)
            {
                const auto next = static_cast<unsigned char> (utf8[i + k]);
                valid = (next >> 6) == 0x2;
                cp = (cp << 6) | (next & 0x3F);
            }
            if (! valid || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            {
                cp = 0xFFFD;
                // Only the lead byte is skipped, so decoding resumes at the next byte: E2 82 41
                // gives U+FFFD twice, then A.
                length = 1;
            }
        }
        const std::size_t units = cp > 0xFFFF ? 2 : 1;
        // One unit stays reserved for the terminator. With capacity 128 and 126 units written, a
        // surrogate pair is dropped whole.
        if (out + units >= capacity)
        {
            break;
        }
        if (units == 2)
        {
            // U+1F600 becomes 0xF600, whose upper and lower ten bits give the pair D83D DE00.
            cp -= 0x10000;
            dst[out++] = static_cast<char16> (0xD800 + (cp >> 10));
            dst[out++] = static_cast<char16> (0xDC00 + (cp & 0x3FF));
        }
        else
        {
            dst[out++] = static_cast<char16> (cp);
        }
        i += length;
    }
    dst[out] = 0;
}

/** utf8 into a String128 (see utf8ToUtf16). */
inline void toString128 (std::string_view utf8, String128 dst) noexcept
{
    utf8ToUtf16 (utf8, dst, 128);
}

/** UTF-8 form of the null-terminated UTF-16 text src (at most maxUnits code units read). */
inline std::string utf16ToUtf8 (const char16* src, std::size_t maxUnits = 128)
{
    std::string out;
    for (std::size_t i = 0; src != nullptr && i < maxUnits && src[i] != 0; ++i)
    {
        char32_t cp = src[i];
        // A high surrogate in the last readable unit stays unpaired and becomes U+FFFD, because
        // its partner would lie beyond maxUnits.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < maxUnits && src[i + 1] >= 0xDC00 &&
            src[i + 1] <= 0xDFFF)
        {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (src[i + 1] - 0xDC00);
            ++i;
        }
        else if (cp >= 0xD800 && cp <= 0xDFFF)
        {
            cp = 0xFFFD;
        }
        if (cp < 0x80)
        {
            out += static_cast<char> (cp);
        }
        else if (cp < 0x800)
        {
            out += static_cast<char> (0xC0 | (cp >> 6));
            out += static_cast<char> (0x80 | (cp & 0x3F));
        }
        else if (cp < 0x10000)
        {
            out += static_cast<char> (0xE0 | (cp >> 12));
            out += static_cast<char> (0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char> (0x80 | (cp & 0x3F));
        }
        else
        {
            out += static_cast<char> (0xF0 | (cp >> 18));
            out += static_cast<char> (0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char> (0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char> (0x80 | (cp & 0x3F));
        }
    }
    return out;
}
} // namespace Steinberg
