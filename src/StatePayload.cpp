#include "src/StatePayload.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace qm::state
{
namespace
{
using json = nlohmann::json;

// The deepest nesting the walk can track; a larger request is clamped to it.
constexpr std::size_t WalkStackDepth = 256;

// What one value's first byte says about it.
struct Header
{
    // Bytes of the type byte plus any fixed-size fields (length, ext type, scalar body).
    std::size_t fixedBytes = 1;
    // Width of the big-endian length field behind the type byte (0, 1, 2 or 4).
    std::size_t lengthBytes = 0;
    // The length field counts body bytes (str, bin, ext), array elements, or map pairs.
    enum class Counts
    {
        Nothing,
        Bytes,
        Elements,
        Pairs
    } counts = Counts::Nothing;
    // Body bytes or elements of a "fix" type, whose length sits in the type byte.
    std::uint64_t inlineLength = 0;
    bool valid = true;
};

constexpr Header headerOf (std::uint8_t type) noexcept
{
    using C = Header::Counts;
    if (type <= 0x7f || type >= 0xe0) // positive and negative fixint
        return {};
    if (type <= 0x8f)
        return {1, 0, C::Pairs, type & 0x0fu};
    if (type <= 0x9f)
        return {1, 0, C::Elements, type & 0x0fu};
    if (type <= 0xbf)
        return {1, 0, C::Bytes, type & 0x1fu};
    switch (type)
    {
        case 0xc0: // nil
        case 0xc2: // false
        case 0xc3: // true
            return {};
        case 0xc4:
            return {2, 1, C::Bytes}; // bin 8
        case 0xc5:
            return {3, 2, C::Bytes}; // bin 16
        case 0xc6:
            return {5, 4, C::Bytes}; // bin 32
        case 0xc7:
            return {3, 1, C::Bytes}; // ext 8: length, type, body
        case 0xc8:
            return {4, 2, C::Bytes}; // ext 16
        case 0xc9:
            return {6, 4, C::Bytes}; // ext 32
        case 0xca:
            return {5}; // float 32
        case 0xcb:
            return {9}; // float 64
        case 0xcc:
            return {2}; // uint 8
        case 0xcd:
            return {3}; // uint 16
        case 0xce:
            return {5}; // uint 32
        case 0xcf:
            return {9}; // uint 64
        case 0xd0:
            return {2}; // int 8
        case 0xd1:
            return {3}; // int 16
        case 0xd2:
            return {5}; // int 32
        case 0xd3:
            return {9}; // int 64
        case 0xd4:
            return {3}; // fixext 1: type, 1 byte
        case 0xd5:
            return {4}; // fixext 2
        case 0xd6:
            return {6}; // fixext 4
        case 0xd7:
            return {10}; // fixext 8
        case 0xd8:
            return {18}; // fixext 16
        case 0xd9:
            return {2, 1, C::Bytes}; // str 8
        case 0xda:
            return {3, 2, C::Bytes}; // str 16
        case 0xdb:
            return {5, 4, C::Bytes}; // str 32
        case 0xdc:
            return {3, 2, C::Elements}; // array 16
        case 0xdd:
            return {5, 4, C::Elements}; // array 32
        case 0xde:
            return {3, 2, C::Pairs}; // map 16
        case 0xdf:
            return {5, 4, C::Pairs}; // map 32
        default:
            break;
    }
    Header unused; // 0xc1
    unused.valid = false;
    return unused;
}

bool isFiniteNumber (json const& value) noexcept
{
    if (value.is_number_integer()) // signed and unsigned
        return true;
    return value.is_number_float() && std::isfinite (value.get<double>());
}
} // namespace

std::optional<std::size_t> messagePackValueLength (std::span<std::uint8_t const> bytes,
                                                   std::size_t maxDepth) noexcept
{
    maxDepth = std::min (maxDepth, WalkStackDepth);
    // Values still to read in each open array or map, innermost last.
    std::array<std::uint64_t, WalkStackDepth> remaining{};
    std::size_t depth = 0;
    // Sum of `remaining`: each value takes at least one byte, so a claim beyond the bytes left
    // fails at once instead of being walked.
    std::uint64_t pending = 0;
    std::size_t position = 0;
    auto const size = bytes.size();

    do
    {
        if (position >= size)
            return std::nullopt;
        if (depth > 0)
        {
            --remaining[depth - 1];
            --pending;
        }
        auto const header = headerOf (bytes[position]);
        if (! header.valid || header.fixedBytes > size - position)
            return std::nullopt;

        std::uint64_t length = header.inlineLength;
        if (header.lengthBytes > 0)
        {
            length = 0;
            for (std::size_t i = 1; i <= header.lengthBytes; ++i)
                length = (length << 8) | bytes[position + i];
        }
        position += header.fixedBytes;

        switch (header.counts)
        {
            case Header::Counts::Nothing:
                break;
            case Header::Counts::Bytes:
                if (length > size - position)
                    return std::nullopt;
                position += static_cast<std::size_t> (length);
                break;
            case Header::Counts::Elements:
            case Header::Counts::Pairs:
            {
                // At most 2 * (2^32 - 1): no overflow in 64 bits.
                auto const children = header.counts == Header::Counts::Pairs ? 2 * length : length;
                if (children == 0)
                    break;
                if (depth == maxDepth || pending + children > size - position)
                    return std::nullopt;
                remaining[depth++] = children;
                pending += children;
                break;
            }
        }
        while (depth > 0 && remaining[depth - 1] == 0)
            --depth;
    } while (depth > 0);

    return position;
}

std::optional<ParameterValues> readParameterValues (nlohmann::json const& automation)
{
    ParameterValues values{};
    if (! automation.is_object())
        return values;
    for (std::size_t i = 0; i < ParameterCount; ++i)
    {
        auto const found = automation.find (qm::params::Parameters[i].name);
        if (found == automation.end())
            continue;
        if (! isFiniteNumber (*found))
            return std::nullopt;
        values[i] = found->get<double>();
    }
    return values;
}

std::optional<DecodedPayload> decodePayload (std::span<std::uint8_t const> bytes) noexcept
{
    try
    {
        auto const length = messagePackValueLength (bytes);
        if (! length)
            return std::nullopt;
        // Exactly the measured bytes, strictly: the depth is bounded and every length checked.
        auto const payload = json::from_msgpack (bytes.begin(), bytes.begin() + *length, true);
        if (! payload.is_object())
            return std::nullopt;

        auto record = fromJson (payload);
        auto const automation = payload.find ("automation");
        auto parameters = readParameterValues (automation != payload.end() ? *automation : json());
        if (! parameters)
            return std::nullopt;

        std::optional<DecodedPayload> decoded (std::in_place);
        decoded->recordValid = record.validate();
        if (decoded->recordValid)
            decoded->record = std::move (record);
        decoded->parameters = *parameters;
        decoded->length = *length;
        return decoded;
    }
    catch (...)
    {
        // Parse, type and range errors of the JSON library, allocation failures, anything.
        return std::nullopt;
    }
}

std::vector<std::uint8_t> encodePayload (State const& state, nlohmann::json const& automation)
{
    return json::to_msgpack (toJson (state, automation));
}

nlohmann::json automationJson (ParameterValues const& values)
{
    auto automation = json::object();
    for (std::size_t i = 0; i < ParameterCount; ++i)
        if (values[i])
            automation[std::string (qm::params::Parameters[i].name)] = *values[i];
    return automation;
}
} // namespace qm::state
