#pragma once

// The plug-in's six host parameters: the one table that the plug-in's declarations, the host
// state codec, the render tool and the editor's tools derive from.

#include <array>
#include <cstddef>
#include <string_view>

namespace qm::params
{
/** How a parameter is declared: a gain in decibels or a percentage. */
enum class ParameterKind
{
    Gain,
    Percent
};

/** One host parameter; its index in `Parameters` is its VST3 id. */
struct ParameterSpec
{
    /** The name hosts show and the state's "automation" object uses as its key. */
    const char* name;
    ParameterKind kind;
    /** Value at construction, and the range, in the unit of `label`. */
    double defaultValue;
    double minValue;
    double maxValue;
    /** Resolution of the display and of typed values. */
    double step;
    /** Unit shown after the value. */
    const char* label;
};

/** The parameters in index order. */
inline constexpr std::array<ParameterSpec, 6> Parameters{{
    {"drive", ParameterKind::Gain, 0.0, -10.0, 20.0, 0.01, "dB"},
    {"threshold", ParameterKind::Gain, -1.0, -20.0, 0.0, 0.01, "dB"},
    {"normalize", ParameterKind::Gain, -1.0, -20.0, 0.0, 0.01, "dB"},
    {"compensate", ParameterKind::Gain, 0.0, -10.0, 20.0, 0.01, "dB"},
    {"Sr1:preserve", ParameterKind::Percent, 50.0, 0.0, 100.0, 0.1, "%"},
    {"Sr1:saturate", ParameterKind::Percent, 0.0, 0.0, 100.0, 0.1, "%"},
}};

/** Number of host parameters. */
inline constexpr std::size_t ParameterCount = Parameters.size();

/** Index of the parameter called `name`, or ParameterCount when there is none. */
constexpr std::size_t parameterIndex (std::string_view name) noexcept
{
    for (std::size_t i = 0; i < ParameterCount; ++i)
        if (std::string_view (Parameters[i].name) == name)
            return i;
    return ParameterCount;
}
} // namespace qm::params
