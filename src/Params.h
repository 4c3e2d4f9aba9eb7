#pragma once

#include <array>
#include <cstddef>

/**
 * Conversions between the values the host and the user see and those the limiter model works
 * with, and the editor's selection tables. Every function is pure and callable from any thread.
 */
namespace qm::params
{
/** Largest hold time in milliseconds. */
inline constexpr double MaxHoldMs = 2.0;

/** Oversampling factor for a host rate in Hz: 8 below 40000, 4 up to 60000, 2 up to 100000,
 * 1 above. */
std::size_t oversampling (double sampleRate) noexcept;

/** Oversampled rate in Hz: the host rate in Hz times oversampling (sampleRate). */
double overSampledRate (double sampleRate) noexcept;

/** Cut-off in Hz of the resampling filters for a host rate in Hz. */
double aliasFilterCutoff (double sampleRate) noexcept;

/** Attack in ms (2..4, clamped) to the normalised scale 0..1. */
double normalizeAttackMs (double ms) noexcept;

/** Normalised attack (clamped to 0..1) to ms, 2..4; 0.5 gives 2.5 ms. */
double denormalizeAttack (double normalized) noexcept;

/** Release in ms (16..400, clamped) to the normalised scale 0..1. */
double normalizeReleaseMs (double ms) noexcept;

/** Normalised release (clamped to 0..1) to ms, 16..400; 0.5 gives 125 ms. */
double denormalizeRelease (double normalized) noexcept;

/** Hold in ms (clamped to 0..MaxHoldMs) to the normalised scale 0..1; 0 ms gives 1. */
double normalizeHoldMs (double ms) noexcept;

/** Normalised hold (clamped to 0..1) to ms, 2..0: 4 minus the attack of the same value. */
double denormalizeHold (double normalized) noexcept;

/** "Sr1:preserve" in percent to 0..1 (percent / 100, clamped). */
double normalizeSorrelOnePreserve (double percent) noexcept;

/** "Sr1:saturate" in percent to 0..1 (percent / 100, clamped). */
double normalizeSaturation (double percent) noexcept;

/** Names of the limiter models, index = the state's activeLimiterModel. */
inline constexpr std::array<char const*, 1> LimiterModels{"Sorrel One"};

/** Menu texts of the UI scales, index = the state's scaleSelection (default 2); each says its
 *  factor. */
inline constexpr std::array<char const*, 6> ScaleLabels{"75 %",  "80 %",  "100 %",
                                                        "115 %", "130 %", "150 %"};

/** UI scale factors, parallel to ScaleLabels. */
inline constexpr std::array<float, 6> Scales{0.75f, 0.8f, 1.0f, 1.15f, 1.3f, 1.5f};

/** Names of the colour themes, index = the state's themeSelection (default 0). */
inline constexpr std::array<char const*, 9> ThemeLabels{
    "blue",          "orange",      "green",      "pink",       "blue (dark)",
    "purple (dark)", "teal (dark)", "red (dark)", "gold (dark)"};
} // namespace qm::params
