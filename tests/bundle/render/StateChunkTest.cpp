/*
 * Tests how a saved plugin state is decoded, edited and encoded again. A state is a MessagePack
 * payload followed by a 4-byte host-bypass word; editState takes such a stream with a set of edits
 * and returns a new one, which the tests decode to inspect. They also cover input that cannot be
 * used as a state.
 */
#include "tools/lumenfold-render/StateChunk.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using namespace qm::render;

std::uint32_t trailingWord (const std::vector<std::uint8_t>& stream)
{
    // Copying the bytes avoids a misaligned read, since the payload may have any length. The
    // stream must hold at least 4 bytes, and the word is read in the machine's byte order.
    std::uint32_t word = 0;
    std::memcpy (&word, stream.data() + stream.size() - 4, 4);
    return word;
}

TEST (StateChunk, EditsAStateAndKeepsWhatItDoesNotTouch)
{
    auto original = defaultStatePayload();
    original["settings"]["theme_selection"] = 5;
    original["automation"]["drive"] = 3.0;
    original["automation"]["threshold"] = -1.0;

    // Threshold replaces an existing value, saturate adds a new key, and drive is left out so that
    // its 3.0 must survive. The stream is encoded with host bypass 0, so a trailing 1 can come
    // only from the edit.
    StateEdits edits;
    edits.gainMode = GainMode::normalize;
    edits.bypassed = true;
    edits.automation = {{"threshold", -6.0}, {"Sr1:saturate", 20.0}};
    edits.hostBypass = 1;
    const auto stream = editState (encodeState (original, 0), edits);

    const auto payload = decodeStatePayload (stream);
    EXPECT_EQ (payload["settings"]["theme_selection"], 5);
    EXPECT_EQ (payload["internal"]["gain_mode"], 1);
    EXPECT_EQ (payload["internal"]["bypassed"], true);
    EXPECT_EQ (payload["automation"]["drive"], 3.0);
    EXPECT_EQ (payload["automation"]["threshold"], -6.0);
    EXPECT_EQ (payload["automation"]["Sr1:saturate"], 20.0);
    EXPECT_EQ (payload["version"], 65537);
    EXPECT_EQ (gainModeOf (payload), GainMode::normalize);
    // The payload is followed by exactly the 4-byte host-bypass word.
    EXPECT_EQ (nlohmann::json::to_msgpack (payload).size() + 4, stream.size());
    EXPECT_EQ (trailingWord (stream), 1u);
}

TEST (StateChunk, StartsFromTheDefaultPayloadWhenTheCurrentStateDoesNotDecode)
{
    StateEdits edits;
    edits.gainMode = GainMode::compensate;
    // Three ways to fail: no bytes, 0xc1, which MessagePack reserves as never used, and a
    // well-formed document that is an array instead of an object.
    for (const std::vector<std::uint8_t>& garbage :
         {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{0xc1, 0x00},
          nlohmann::json::to_msgpack (nlohmann::json::array ({1, 2}))})
    {
        const auto payload = decodeStatePayload (editState (garbage, edits));
        EXPECT_EQ (payload["version"], 65537);
        EXPECT_EQ (payload["settings"]["scale_selection"], 2);
        EXPECT_EQ (payload["internal"]["gain_mode"], 0);
        EXPECT_TRUE (payload["automation"].is_object());
    }
    EXPECT_THROW (decodeStatePayload ({}), nlohmann::json::exception);
}

TEST (StateChunk, ReadsTheGainModeDefensively)
{
    EXPECT_EQ (gainModeOf (nlohmann::json::object()), GainMode::compensate);
    // Here \"internal\" is a number, so looking up a key inside it must not be attempted blindly.
    EXPECT_EQ (gainModeOf ({{"internal", 3}}), GainMode::compensate);
    EXPECT_EQ (gainModeOf ({{"internal", {{"gain_mode", 1}}}}), GainMode::normalize);
}
} // namespace
