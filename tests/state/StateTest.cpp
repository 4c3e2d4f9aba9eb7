/*
 * Exercises the saved-state record and its conversion to and from JSON. Two helpers fill and
 * compare a whole record, so a test can set it in one call and then run it through a move,
 * validate() or fromJson. The JSON tests keep two outcomes apart: a document of the wrong shape
 * makes fromJson throw, while a number that does not fit its field yields a record that validate()
 * refuses. The tests share no objects and need no order among themselves.
 */
#include "src/State.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

using nlohmann::json;
using qm::state::GainMode;
using qm::state::State;

namespace
{
// Stores the values unchecked, which lets the validation test put out-of-range numbers into a
// record.
void setFields (State& s, int model, bool bypass, GainMode mode, int theme, int scale)
{
    s.activeLimiterModel = model;
    s.bypassed = bypass;
    s.gainMode = mode;
    s.themeSelection = theme;
    s.scaleSelection = scale;
}

// Takes its arguments in the same order as setFields, so one argument list can serve for writing
// and checking.
void expectFields (State const& s, int model, bool bypass, GainMode mode, int theme, int scale)
{
    EXPECT_EQ (s.activeLimiterModel.load(), model);
    EXPECT_EQ (s.bypassed.load(), bypass);
    EXPECT_EQ (s.gainMode.load(), mode);
    EXPECT_EQ (s.themeSelection.load(), theme);
    EXPECT_EQ (s.scaleSelection.load(), scale);
}
} // namespace

TEST (StateRecord, DefaultsAndMovesCopyEveryFieldAndKeepTheSource)
{
    State fresh;
    expectFields (fresh, 0, false, GainMode::Compensate, 0, 2);

    State source;
    setFields (source, 0, true, GainMode::Normalize, 7, 4);
    State constructed (std::move (source));
    expectFields (constructed, 0, true, GainMode::Normalize, 7, 4);
    // Reading the moved-from record is intended: a move copies the fields, so the source must
    // still hold the same values.
    expectFields (source, 0, true, GainMode::Normalize, 7, 4);

    State assigned;
    assigned = std::move (constructed);
    expectFields (assigned, 0, true, GainMode::Normalize, 7, 4);
}

TEST (StateRecord, ValidateAcceptsOnlyKnownSelectionsAndGainModes)
{
    struct Case
    {
        // The column order is model, theme, scale, mode, which differs from the argument order of
        // setFields.
        int model, theme, scale, mode;
        bool valid;
    };
    // The valid rows mark the lowest and highest accepted values: theme 0 to 8, scale 0 to 5, mode
    // 0 to 1, and model 0 alone. Each invalid row breaks a single field, so a failure points at
    // the check for that field.
    Case const cases[] = {
        {0, 0, 0, 0, true},  {0, 8, 5, 1, true},   {1, 0, 2, 0, false}, {-1, 0, 2, 0, false},
        {0, 9, 2, 0, false}, {0, -1, 2, 0, false}, {0, 0, 6, 0, false}, {0, 0, -1, 0, false},
        {0, 0, 2, 7, false}, {0, 0, 2, -1, false},
    };
    for (auto const& c : cases)
    {
        State s;
        setFields (s, c.model, false, static_cast<GainMode> (c.mode), c.theme, c.scale);
        EXPECT_EQ (s.validate(), c.valid) << "model " << c.model << " theme " << c.theme
                                          << " scale " << c.scale << " mode " << c.mode;
    }
}

TEST (StateJson, DefaultRecordSerialisesWithSortedKeys)
{
    State s;
    auto const j = qm::state::toJson (s, json::object());
    // The comparison is on the exact text. The library's default object type keeps its keys
    // sorted, which makes the output independent of the order in which toJson adds them.
    EXPECT_EQ (j.dump(), R"({"automation":{},"internal":{"bypassed":false,"gain_mode":0},)"
                         R"("settings":{"active_limiter_model":0,"scale_selection":2,)"
                         R"("theme_selection":0},"version":65537})");
    EXPECT_TRUE (j["version"].is_number_integer());
}

TEST (StateJson, RoundTripKeepsEveryField)
{
    State s;
    // Bypass, mode, theme and scale all differ from their defaults here, so a key lost on the way
    // would show up as a default value.
    setFields (s, 0, true, GainMode::Normalize, 5, 1);
    auto const back = qm::state::fromJson (qm::state::toJson (s, json{{"drive", 3.0}}));
    expectFields (back, 0, true, GainMode::Normalize, 5, 1);
}

TEST (StateJson, OptionalPartsKeepTheirDefaults)
{
    // The version is required but not compared; missing keys and a non-object "internal" keep
    // the defaults, and so does a "settings" value that is not an object.
    for (auto const& text :
         {R"({"version":1,"settings":{}})", R"({"version":1,"settings":{},"internal":3})",
          R"({"version":1,"settings":[1,2],"internal":{}})"})
    {
        expectFields (qm::state::fromJson (json::parse (text)), 0, false, GainMode::Compensate, 0,
                      2);
    }
}

TEST (StateJson, MalformedDocumentsRaiseLibraryErrors)
{
    for (auto const& text :
         {R"({"settings":{"theme_selection":1}})", R"({"version":65537})", R"([1,2])", R"(42)",
          R"({"version":1,"settings":{"theme_selection":"a"}})",
          R"({"version":1,"settings":{},"internal":{"bypassed":1}})",
          R"({"version":1,"settings":{},"internal":{"gain_mode":true}})",
          R"({"version":"x","settings":{}})"})
    {
        // The texts are all well-formed JSON, so the exception comes from fromJson and not from
        // the parser. The base class is expected because a missing key and a wrong type raise
        // different library errors.
        EXPECT_THROW (qm::state::fromJson (json::parse (text)), json::exception) << text;
    }
}

TEST (StateJson, NumbersThatDoNotFitTheirFieldFailValidation)
{
    struct Case
    {
        char const* text;
        bool valid;
    };
    // The rejected numbers would look valid after a plain narrowing: 2.9 would become theme 2,
    // 4294967298 (2^32 + 2) scale 2, -4294967296 model 0 and 1.5 gain mode 1. They must fail
    // validation and not turn into those selections.
    Case const cases[] = {
        {R"({"version":1,"settings":{"theme_selection":true}})", true},
        {R"({"version":1,"settings":{"theme_selection":2.0}})", true},
        {R"({"version":1,"settings":{"theme_selection":2.9}})", false},
        {R"({"version":1,"settings":{"scale_selection":4294967298}})", false},
        {R"({"version":1,"settings":{"active_limiter_model":-4294967296}})", false},
        {R"({"version":1,"settings":{"active_limiter_model":0.5}})", false},
        {R"({"version":1,"settings":{},"internal":{"gain_mode":1}})", true},
        {R"({"version":1,"settings":{},"internal":{"gain_mode":1.5}})", false},
        {R"({"version":1,"settings":{},"internal":{"gain_mode":7}})", false},
    };
    for (auto const& c : cases)
        EXPECT_EQ (qm::state::fromJson (json::parse (c.text)).validate(), c.valid) << c.text;

    // Validity alone does not show what a boolean turned into; true must be read as theme 1, not
    // as the default 0.
    EXPECT_EQ (qm::state::fromJson (json::parse (cases[0].text)).themeSelection.load(), 1);
}

TEST (StateJson, AnyNumberAsVersionKeepsTheRecord)
{
    // The version is required and must be a number (or a boolean), but its value decides
    // nothing: the selections of the document are adopted whatever it says.
    for (auto const* version : {"-1", "65537.5", "0.5", "-0.5", "1e30", "4294967296", "true"})
    {
        auto const text = std::string (R"({"version":)") + version +
                          R"(,"settings":{"theme_selection":4,"scale_selection":1}})";
        auto const record = qm::state::fromJson (json::parse (text));
        EXPECT_TRUE (record.validate()) << text;
        // Theme 4 and scale 1 are not the defaults, so they can only have come from the document.
        EXPECT_EQ (record.themeSelection.load(), 4) << text;
        EXPECT_EQ (record.scaleSelection.load(), 1) << text;
    }
    for (auto const* version : {"null", "[1]", "{}"})
    {
        auto const text = std::string (R"({"version":)") + version + R"(,"settings":{}})";
        // Here the key exists with an unusable type, so the narrower type_error is expected.
        EXPECT_THROW (qm::state::fromJson (json::parse (text)), json::type_error) << text;
    }
}
