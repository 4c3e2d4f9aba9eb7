#pragma once

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdint>
#include <string>

namespace qm::state
{
/** How the limiter's output gain is chosen. */
enum class GainMode : int
{
    /** Output gain from "compensate": ceiling = threshold + compensate. */
    Compensate = 0,
    /** Output gain is "normalize" minus "threshold": ceiling = normalize. */
    Normalize = 1
};

/** The version number written into every JSON form of the record (1.0.1). */
inline constexpr std::int64_t JsonVersion = 65537;

/** Value stored into a field whose JSON value was unusable, so that `validate` fails. */
inline constexpr int InvalidField = -1;

/**
 * The persisted user choices that are not host parameters. Every field is a sequentially
 * consistent atomic; the record as a whole is not replaced atomically. [any thread]
 */
struct State
{
    /** Index of the active limiter model; only 0 exists. */
    std::atomic<int> activeLimiterModel{0};
    /** The plug-in's own bypass; the audio thread reads it every block. */
    std::atomic<bool> bypassed{false};
    /** How the output gain is chosen. */
    std::atomic<GainMode> gainMode{GainMode::Compensate};
    /** Theme index 0..8. */
    std::atomic<int> themeSelection{0};
    /** UI scale index 0..5; 2 is the factor 1.0. */
    std::atomic<int> scaleSelection{2};

    State() = default;
    State (State const&) = delete;
    State& operator= (State const&) = delete;
    /** Starts from the defaults, then copies each field of `other` in turn; `other` keeps its
     * values. */
    State (State&& other) noexcept;
    /** Copies each field of `other` in turn, each store atomic on its own. */
    State& operator= (State&& other) noexcept;

    /** True when model is 0, theme is 0..8, scale is 0..5 and the gain mode is 0 or 1. */
    bool validate() const noexcept;
};

/** JSON form: "version", "settings", "internal" and a copy of `automation`. Not validated. */
nlohmann::json toJson (State const& state, nlohmann::json const& automation);

/**
 * Record read from a JSON form. "version" and "settings" are required, the rest optional; a
 * value of the wrong type raises the JSON library's error. The version may be any number. An
 * integer field given as a number that is not whole or not representable, and a gain mode other
 * than 0 or 1, leave a record that fails `validate`. The result is not validated.
 */
State fromJson (nlohmann::json const& json);

/**
 * The settings folder: <home>/Music/Audio Music Apps/Quellmark/Lumenfold. The home is HOME when
 * that is an absolute path, else the password database's entry. Throws std::runtime_error when
 * no plain absolute home can be found. Formed anew at every call. [any thread]
 */
std::string defaultSettingsDirectory();

/** The settings file: `defaultSettingsDirectory()` + "/Default.json". Throws as that does. */
std::string defaultSettingsFile();

/**
 * Parses the settings file. Throws std::runtime_error("could not open file...") when it cannot
 * be opened, is not a regular file (a FIFO, a device or a folder, also behind a symbolic link:
 * opening never blocks) or is larger than 1 MiB, and the JSON library's parse error when it is
 * not one JSON document.
 */
nlohmann::json loadStateJsonFromDisk();

/**
 * Writes the user's defaults (the JSON form without "internal", indented by two spaces),
 * creating the folder when missing. The text goes to a temporary file in the same folder that
 * then replaces "Default.json", so a failed write leaves the previous file intact. Throws
 * std::runtime_error or the file-system library's error on failure. [main thread]
 */
void storeSettingsToDisk (State const& state, nlohmann::json const& automation);
} // namespace qm::state
