// libFuzzer target: any bytes handed to the host-state decoder either decode fully or fail, and a
// decoded state encodes and decodes back to itself.

#include "src/StatePayload.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace
{
// Aborting is what makes libFuzzer record the current input as a crash. Unlike assert, the test
// stays active when NDEBUG is defined.
void check (bool condition, char const* what)
{
    if (! condition)
    {
        std::fprintf (stderr, "statepayload_fuzz: %s\n", what);
        std::abort();
    }
}

// Takes bytes by value because it appends to its own copy. The four bytes of bypass, in machine
// byte order, follow the payload, so each seed file is longer than the encoded value it starts
// with. The folder must exist already, as ofstream creates none.
void writeSeed (std::string const& folder, char const* name, std::vector<std::uint8_t> bytes)
{
    std::uint32_t const bypass = 1;
    auto const* word = reinterpret_cast<std::uint8_t const*> (&bypass);
    bytes.insert (bytes.end(), word, word + 4);
    std::ofstream (folder + "/" + name, std::ios::binary)
        .write (reinterpret_cast<char const*> (bytes.data()), static_cast<long> (bytes.size()));
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    char const* folder = std::getenv ("LUMENFOLD_FUZZ_SEEDS");
    if (folder == nullptr)
        return 0;
    // One record is changed step by step, so later seeds inherit earlier settings: the third still
    // has bypassed, Normalize and theme 5.
    qm::state::ParameterValues const defaults = {0.0, -1.0, -1.0, 0.0, 50.0, 0.0};
    qm::state::State record;
    writeSeed (folder, "default",
               qm::state::encodePayload (record, qm::state::automationJson (defaults)));
    record.bypassed = true;
    record.gainMode = qm::state::GainMode::Normalize;
    record.themeSelection = 5;
    // The nullopt puts a parameter without a value into the corpus.
    qm::state::ParameterValues const some = {3.5, -0.1, -2.0, std::nullopt, 12.0, 40.0};
    writeSeed (folder, "bypassed",
               qm::state::encodePayload (record, qm::state::automationJson (some)));
    record.activeLimiterModel = 1;
    writeSeed (folder, "invalid-model",
               qm::state::encodePayload (record, nlohmann::json::array ({1, "x"})));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (std::uint8_t const* data, std::size_t size)
{
    std::span<std::uint8_t const> const bytes (data, size);

    // The walk measures the same value in any longer buffer and nothing in a shorter one.
    if (auto const length = qm::state::messagePackValueLength (bytes))
    {
        // This must come first: span::first needs a count within the buffer, and *length - 1 would
        // wrap around at zero. For a 5-byte value in a 9-byte buffer, the next two checks expect 5
        // from the first 5 bytes and nothing from the first 4.
        check (*length >= 1 && *length <= size, "length outside the buffer");
        check (qm::state::messagePackValueLength (bytes.first (*length)) == length,
               "length changes when the tail is cut");
        check (! qm::state::messagePackValueLength (bytes.first (*length - 1)),
               "a shorter buffer holds the value");
    }

    auto const decoded = qm::state::decodePayload (bytes);
    if (! decoded)
        return 0;
    // An empty optional never equals a number, so this also fails when the walk rejects bytes that
    // the decoder accepted.
    check (qm::state::messagePackValueLength (bytes) == decoded->length, "decoded length");
    check (decoded->record.validate(), "adopted record invalid");
    // A missing value is allowed. NaN is not, and it would also defeat the equality check at the
    // end, since NaN differs from itself.
    for (auto const& value : decoded->parameters)
        check (! value || std::isfinite (*value), "parameter value not finite");

    // The round trip compares decoded values, not bytes, so the input may use a different encoding
    // from the one written here.
    auto const again =
        qm::state::encodePayload (decoded->record, qm::state::automationJson (decoded->parameters));
    auto const redecoded = qm::state::decodePayload (again);
    // Has to precede every use of redecoded, which is dereferenced from here on.
    check (redecoded.has_value(), "re-encoded state does not decode");
    check (redecoded->recordValid && redecoded->length == again.size(), "re-encoded length");
    auto const& a = decoded->record;
    auto const& b = redecoded->record;
    check (a.activeLimiterModel == b.activeLimiterModel && a.bypassed == b.bypassed &&
               a.gainMode == b.gainMode && a.themeSelection == b.themeSelection &&
               a.scaleSelection == b.scaleSelection,
           "record changes in a round trip");
    check (decoded->parameters == redecoded->parameters, "values change in a round trip");
    return 0;
}
