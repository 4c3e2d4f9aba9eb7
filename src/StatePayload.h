#pragma once

// The host-state payload: the state record's JSON form with the six parameter values under
// "automation", encoded as one MessagePack value. The host's stream may carry more bytes behind
// it (the framework's bypass word); they are not part of the payload.

#include "src/Parameters.h"
#include "src/State.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace qm::state
{
/** Number of host parameters stored under "automation". */
inline constexpr std::size_t ParameterCount = qm::params::ParameterCount;

/** Deepest nesting of arrays and maps that a payload may hold (the real payload uses 2). */
inline constexpr std::size_t MaxPayloadDepth = 64;

/** One optional value per parameter index, in the parameter's own unit (dB or percent). */
using ParameterValues = std::array<std::optional<double>, ParameterCount>;

/**
 * Length in bytes of the first complete MessagePack value of `bytes`, or nothing when the bytes
 * end before it does, hold the unused type byte 0xc1 or nest arrays and maps deeper than
 * `maxDepth`. Reads nothing outside `bytes`; time is linear in the bytes walked, whatever the
 * length fields claim; no recursion. [any thread; no allocation]
 */
std::optional<std::size_t> messagePackValueLength (std::span<std::uint8_t const> bytes,
                                                   std::size_t maxDepth = MaxPayloadDepth) noexcept;

/**
 * The parameter values found in an "automation" value: a value for each of the six names that
 * the object holds, nothing for a missing name and for every name when `automation` is not an
 * object. Keys of other names are ignored. Nothing at all when a value under one of the six names
 * is not a finite number (booleans, strings, NaN and infinities included). [any thread]
 */
std::optional<ParameterValues> readParameterValues (nlohmann::json const& automation);

/** A decoded payload, not yet adopted. Move-only, like the record. */
struct DecodedPayload
{
    /** The record to adopt: the decoded one when it validates, else a default record. */
    State record;
    /** False when the decoded record failed `validate` and `record` holds the defaults. */
    bool recordValid = false;
    /** The parameter values to set, by parameter index. */
    ParameterValues parameters{};
    /** Bytes the payload occupies from the start of the decoded span (1 or more). */
    std::size_t length = 0;
};

/**
 * Decodes the payload at the start of `bytes` into temporaries; bytes behind the payload are
 * ignored. Nothing when the bytes hold no complete MessagePack value (or nest too deep), the
 * value is not an object, `fromJson` raises (missing "version" or "settings", a mistyped field)
 * or a parameter value under "automation" is not a finite number. A record that fails `validate`
 * is no failure: the result then holds the default record and the parameter values. Every error,
 * allocation failures included, ends as nothing. [host thread; allocates]
 */
std::optional<DecodedPayload> decodePayload (std::span<std::uint8_t const> bytes) noexcept;

/**
 * The payload bytes of `toJson (state, automation)`, written by the JSON library's MessagePack
 * writer: keys in sorted order, integers in their shortest form ("version" 65537 as a 32-bit
 * unsigned integer), a floating-point number as a float 32 when that holds it exactly, else as a
 * float 64. [any thread; allocates]
 */
std::vector<std::uint8_t> encodePayload (State const& state, nlohmann::json const& automation);

/** An "automation" object of the present values: parameter name to floating-point value. */
nlohmann::json automationJson (ParameterValues const& values);
} // namespace qm::state
