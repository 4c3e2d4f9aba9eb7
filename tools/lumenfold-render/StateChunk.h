#pragma once

// The plug-in's component state: a MessagePack object followed by the 32-bit host-bypass word.

#include "tools/lumenfold-render/Options.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qm::render
{
/** Changes to make to a state. */
struct StateEdits
{
    /** New "internal" / "gain_mode", if set. */
    std::optional<GainMode> gainMode;
    /** New "internal" / "bypassed" (the plug-in's own bypass), if set. */
    std::optional<bool> bypassed;
    /** Entries of "automation": parameter name to plain value (dB or %). */
    std::vector<std::pair<std::string, double>> automation;
    /** The host-bypass word written behind the payload (0 or 1). */
    std::uint32_t hostBypass = 0;
};

/** The payload of a default plug-in: version, settings, internal and empty automation. */
nlohmann::json defaultStatePayload();

/**
 * The MessagePack payload at the start of `stream` (bytes behind the first value are
 * ignored). Throws nlohmann::json::exception when it does not decode to an object.
 */
nlohmann::json decodeStatePayload (const std::vector<std::uint8_t>& stream);

/** The stream for `payload`: its MessagePack bytes, then the host-bypass word (native order). */
std::vector<std::uint8_t> encodeState (const nlohmann::json& payload, std::uint32_t hostBypass);

/**
 * `current` (a stream from getState) with `edits` applied; when `current` does not decode,
 * the edits are applied to defaultStatePayload(). Keys it does not touch stay as they were.
 */
std::vector<std::uint8_t> editState (const std::vector<std::uint8_t>& current,
                                     const StateEdits& edits);

/** The gain mode a payload selects (compensate when missing or malformed). */
GainMode gainModeOf (const nlohmann::json& payload);
} // namespace qm::render
