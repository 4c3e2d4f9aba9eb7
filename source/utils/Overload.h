#pragma once

namespace qm::utils
{
/** Combines several callables into one visitor with all their call operators. */
template <typename... Callables>
struct Overload : Callables...
{
    using Callables::operator()...;
};

template <typename... Callables>
Overload (Callables...) -> Overload<Callables...>;
} // namespace qm::utils
