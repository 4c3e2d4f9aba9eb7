#pragma once

#include <cstddef>
#include <variant>

namespace qm::dsp
{
/** Linear gain, the target of a gain stage. Range: >= 0. */
template <typename T>
struct SetGain
{
    /** Linear gain factor. */
    T value{};
};

/** Linear threshold, the limiter ceiling. Range: > 0. */
template <typename T>
struct SetThreshold
{
    /** Linear threshold. */
    T value{};
};

/** Linear output gain applied after the limiter. Range: >= 0. */
template <typename T>
struct SetOutputGain
{
    /** Linear gain factor. */
    T value{};
};

/** Attack length of a limiter. */
struct SetAttackSamples
{
    /** Attack in samples at the receiving block's rate. */
    std::size_t samples{};
};

/** Release length of a limiter. */
struct SetReleaseSamples
{
    /** Release in samples at the receiving block's rate. */
    std::size_t samples{};
};

/** Hold length of a limiter. */
struct SetHoldSamples
{
    /** Hold in samples at the receiving block's rate. */
    std::size_t samples{};
};

/** Delay of every channel of a delay block. */
struct SetDelaySamples
{
    /** Delay in samples; clamped to the block's capacity. */
    std::size_t samples{};
};

/** Delay of one channel of a delay block. */
struct SetChannelDelaySamples
{
    /** Channel index; must be below the block's channel count. */
    std::size_t channel{};
    /** Delay in samples; clamped to the block's capacity. */
    std::size_t samples{};
};

/** Saturation amount of the limiter model. */
struct SaturationAmount
{
    /** Amount, 0 (off) to 1 (full). */
    double value{};
};

/** Zero the stored history of a delay block; positions and delays stay. */
struct ClearBuffers
{
};
} // namespace qm::dsp
