#pragma once

#include <nlohmann/json.hpp>

#include <algorithm>
#include <bit>
#include <climits>
#include <random>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace qm::test
{
/** Seed of the suite's random cases: $SEED when set, else a fixed value. */
inline std::uint64_t payloadTestSeed()
{
    if (char const* text = std::getenv ("SEED"))
        return std::strtoull (text, nullptr, 10);
    return 20261219u;
}

/** Builds MessagePack bytes by hand, independent of the JSON library's writer. */
struct MsgPack
{
    std::vector<std::uint8_t> bytes;

    MsgPack& raw (std::initializer_list<std::uint8_t> list)
    {
        bytes.insert (bytes.end(), list);
        return *this;
    }
    /** Appends `value` big-endian in `width` bytes. */
    MsgPack& be (std::uint64_t value, int width)
    {
        for (int i = width - 1; i >= 0; --i)
            bytes.push_back (static_cast<std::uint8_t> (value >> (8 * i)));
        return *this;
    }
    MsgPack& fixmap (int pairs) { return raw ({static_cast<std::uint8_t> (0x80 | pairs)}); }
    MsgPack& fixarray (int n) { return raw ({static_cast<std::uint8_t> (0x90 | n)}); }
    MsgPack& str (std::string_view s)
    {
        if (s.size() < 32)
            raw ({static_cast<std::uint8_t> (0xa0 | s.size())});
        else
            raw ({0xd9}).be (s.size(), 1);
        bytes.insert (bytes.end(), s.begin(), s.end());
        return *this;
    }
    MsgPack& f64 (double d) { return raw ({0xcb}).be (std::bit_cast<std::uint64_t> (d), 8); }
    MsgPack& f32 (float f) { return raw ({0xca}).be (std::bit_cast<std::uint32_t> (f), 4); }
    MsgPack& u32 (std::uint32_t v) { return raw ({0xce}).be (v, 4); }
    MsgPack& fixint (int v) { return raw ({static_cast<std::uint8_t> (v)}); }
    MsgPack& boolean (bool b) { return raw ({static_cast<std::uint8_t> (b ? 0xc3 : 0xc2)}); }
};

/** A random JSON value of every kind, binary with and without subtype included. */
inline nlohmann::json randomJson (std::mt19937_64& rng, int depth = 0)
{
    std::uniform_int_distribution<int> kind (0, depth > 3 ? 6 : 8);
    switch (kind (rng))
    {
        case 0:
            return nullptr;
        case 1:
            return std::uniform_int_distribution<int> (0, 1) (rng) == 1;
        case 2:
            return std::uniform_int_distribution<std::int64_t> (INT64_MIN, INT64_MAX) (rng);
        case 3:
            return std::uniform_int_distribution<std::uint64_t> (0, UINT64_MAX) (rng);
        case 4:
            return std::uniform_real_distribution<double> (-1e6, 1e6) (rng);
        case 5:
            return std::string (std::uniform_int_distribution<std::size_t> (0, 300) (rng), 'q');
        case 6:
        {
            std::vector<std::uint8_t> bytes (
                std::uniform_int_distribution<std::size_t> (0, 70) (rng));
            auto const subtype = std::uniform_int_distribution<int> (-1, 1) (rng);
            if (subtype < 0)
                return nlohmann::json::binary (std::move (bytes));
            return nlohmann::json::binary (std::move (bytes), subtype == 0 ? 7 : 100);
        }
        case 7:
        {
            auto array = nlohmann::json::array();
            auto const n = std::uniform_int_distribution<int> (0, 20) (rng);
            for (int i = 0; i < n; ++i)
                array.push_back (randomJson (rng, depth + 1));
            return array;
        }
        default:
        {
            auto object = nlohmann::json::object();
            auto const n = std::uniform_int_distribution<int> (0, 20) (rng);
            for (int i = 0; i < n; ++i)
                object["k" + std::to_string (i * 37)] = randomJson (rng, depth + 1);
            return object;
        }
    }
}

/**
 * The payload a default plug-in saves, built byte by byte: keys sorted, every default value held
 * exactly by a float 32 (the JSON library's writer then uses that form), "version" as uint 32.
 */
inline std::vector<std::uint8_t> defaultPayloadBytes()
{
    MsgPack m;
    m.fixmap (4);
    m.str ("automation").fixmap (6);
    m.str ("Sr1:preserve").f32 (50.0f);
    m.str ("Sr1:saturate").f32 (0.0f);
    m.str ("compensate").f32 (0.0f);
    m.str ("drive").f32 (0.0f);
    m.str ("normalize").f32 (-1.0f);
    m.str ("threshold").f32 (-1.0f);
    m.str ("internal").fixmap (2);
    m.str ("bypassed").boolean (false);
    m.str ("gain_mode").fixint (0);
    m.str ("settings").fixmap (3);
    m.str ("active_limiter_model").fixint (0);
    m.str ("scale_selection").fixint (2);
    m.str ("theme_selection").fixint (0);
    m.str ("version").u32 (65537);
    return m.bytes;
}
/**
 * A damaged copy of `bytes`: truncated, bit-flipped, overwritten with type bytes, with a run
 * inserted or deleted, or replaced by random bytes; a bypass word behind it now and then.
 */
inline std::vector<std::uint8_t> mutatePayload (std::vector<std::uint8_t> bytes,
                                                std::mt19937_64& rng)
{
    auto pick = [&] (std::size_t n)
    { return std::uniform_int_distribution<std::size_t> (0, n) (rng); };
    switch (pick (5))
    {
        case 0: // truncated
            bytes.resize (pick (bytes.size()));
            break;
        case 1: // a few bits flipped
            for (std::size_t k = 0, n = 1 + pick (7); k < n && ! bytes.empty(); ++k)
                bytes[pick (bytes.size() - 1)] ^= static_cast<std::uint8_t> (1u << pick (7));
            break;
        case 2: // bytes overwritten with type bytes and length fields
            for (std::size_t k = 0, n = 1 + pick (3); k < n && ! bytes.empty(); ++k)
                bytes[pick (bytes.size() - 1)] = static_cast<std::uint8_t> (0xc0 + pick (0x3f));
            break;
        case 3: // a run inserted
        {
            std::vector<std::uint8_t> run (pick (16));
            for (auto& b : run)
                b = static_cast<std::uint8_t> (pick (255));
            bytes.insert (bytes.begin() + static_cast<long> (pick (bytes.size())), run.begin(),
                          run.end());
            break;
        }
        case 4: // a run deleted
        {
            auto const from = pick (bytes.size());
            auto const to = std::min (bytes.size(), from + pick (16));
            bytes.erase (bytes.begin() + static_cast<long> (from),
                         bytes.begin() + static_cast<long> (to));
            break;
        }
        default: // random bytes
            bytes.resize (pick (64));
            for (auto& b : bytes)
                b = static_cast<std::uint8_t> (pick (255));
            break;
    }
    if (pick (3) == 0)
        bytes.insert (bytes.end(), {0x01, 0x00, 0x00, 0x00}); // a bypass word behind
    return bytes;
}

} // namespace qm::test
