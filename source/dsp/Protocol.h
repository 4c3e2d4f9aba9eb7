#pragma once

#include "source/dsp/Commands.h"

#include <type_traits>
#include <variant>

namespace qm::dsp
{
/**
 * Names the command records a block accepts. The block's command type is a std::variant over
 * them in the listed order, so a command's index is its position in the list.
 * The empty protocol has the command type std::variant<std::monostate>: a variant needs at least
 * one alternative, and every block ignores std::monostate.
 */
template <typename... Commands>
struct Protocol
{
    /** The command variant of this protocol. */
    using Command = std::variant<Commands...>;
    /** Number of listed records. */
    static constexpr std::size_t size = sizeof...(Commands);
};

template <>
struct Protocol<>
{
    using Command = std::variant<std::monostate>;
    static constexpr std::size_t size = 0;
};

namespace detail
{
template <typename First, typename Second>
struct Combine;

template <typename... A, typename... B>
struct Combine<Protocol<A...>, Protocol<B...>>
{
    using type = Protocol<A..., B...>;
};
} // namespace detail

/**
 * Joins two protocols into one flat protocol: the records of the first, then those of the second,
 * each keeping its order.
 */
template <typename First, typename Second>
using CombinedProtocol = typename detail::Combine<First, Second>::type;

/** The protocol without commands. */
using EmptyProtocol = Protocol<>;

/** The protocol of a gain stage. */
template <typename T>
using GainProtocol = Protocol<SetGain<T>>;

/** The protocol of a delay block: indices 0, 1, 2. */
using DelayProtocol = Protocol<SetDelaySamples, SetChannelDelaySamples, ClearBuffers>;

/** The protocol of the detector, amplifier and look-ahead limiter: indices 0 to 5. */
using LimiterProtocol = Protocol<std::monostate, SetAttackSamples, SetReleaseSamples,
                                 SetHoldSamples, SetThreshold<double>, SetOutputGain<double>>;

/** The protocol of the saturation amount alone. */
using SaturationProtocol = Protocol<SaturationAmount>;

/** The limiter model's protocol: the limiter protocol followed by the saturation amount. */
using LimiterModelProtocol = CombinedProtocol<LimiterProtocol, SaturationProtocol>;
} // namespace qm::dsp
