/*
 * Edits the plug-in's component state by decoding it to JSON, changing a few keys and packing it
 * again. editState drives the work: it decodes the current stream, falls back to the default
 * payload when that fails, and passes the edited result to encodeState. gainModeOf reads the mode
 * back from a payload that is already decoded. No state is kept between calls.
 */
#include "tools/lumenfold-render/StateChunk.h"

#include <cstring>

namespace qm::render
{
nlohmann::json defaultStatePayload()
{
    nlohmann::json payload;
    payload["version"] = 65537;
    payload["settings"] = {
        {"active_limiter_model", 0}, {"scale_selection", 2}, {"theme_selection", 0}};
    payload["internal"] = {{"bypassed", false}, {"gain_mode", 0}};
    payload["automation"] = nlohmann::json::object();
    return payload;
}

nlohmann::json decodeStatePayload (const std::vector<std::uint8_t>& stream)
{
    // Strict parsing would reject the host-bypass word that encodeState puts behind the object.
    auto payload = nlohmann::json::from_msgpack (stream, /*strict=*/false);
    // A stream can decode to a bare number or array; throwing a json exception for that too lets
    // the single catch in editState cover both failures.
    if (! payload.is_object())
        throw nlohmann::json::type_error::create (302, "state payload is not an object", nullptr);
    return payload;
}

std::vector<std::uint8_t> encodeState (const nlohmann::json& payload, std::uint32_t hostBypass)
{
    auto bytes = nlohmann::json::to_msgpack (payload);
    std::uint8_t word[sizeof (hostBypass)];
    std::memcpy (word, &hostBypass, sizeof (hostBypass));
    bytes.insert (bytes.end(), std::begin (word), std::end (word));
    return bytes;
}

std::vector<std::uint8_t> editState (const std::vector<std::uint8_t>& current,
                                     const StateEdits& edits)
{
    nlohmann::json payload;
    try
    {
        payload = decodeStatePayload (current);
    }
    catch (const nlohmann::json::exception&)
    {
        payload = defaultStatePayload();
    }
    // Indexing a missing key inserts null, so a missing and a mistyped entry both become an empty
    // object; setting a key inside a number or string would throw, and here nothing catches it.
    if (! payload["internal"].is_object())
        payload["internal"] = nlohmann::json::object();
    if (edits.gainMode)
        payload["internal"]["gain_mode"] = static_cast<int> (*edits.gainMode);
    if (edits.bypassed)
        payload["internal"]["bypassed"] = *edits.bypassed;
    if (! payload["automation"].is_object())
        payload["automation"] = nlohmann::json::object();
    // A name listed twice ends up with its later value.
    for (const auto& [name, value] : edits.automation)
        payload["automation"][name] = value;
    return encodeState (payload, edits.hostBypass);
}

GainMode gainModeOf (const nlohmann::json& payload)
{
    const auto internal = payload.find ("internal");
    if (internal == payload.end() || ! internal->is_object())
        return GainMode::compensate;
    const auto mode = internal->find ("gain_mode");
    // The type check comes before get<int>, which would throw on a string; every value other than
    // the integer 1 reads as compensate.
    if (mode != internal->end() && mode->is_number_integer() && mode->get<int>() == 1)
        return GainMode::normalize;
    return GainMode::compensate;
}
} // namespace qm::render
