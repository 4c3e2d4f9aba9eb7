#pragma once

#include <array>

// The names of the editor's three tabs, the cells of its tab switch from left to right. Every
// source that includes this header holds its own copy; compare them as texts, never by address.
namespace qm::control
{
namespace tabs
{
inline constexpr char const* Limiter = "Limiter";
inline constexpr char const* Settings = "Settings";
inline constexpr char const* About = "About";
} // namespace tabs

/** The tab switch's cells, left to right. */
inline constexpr std::array<char const*, 3> Tabs{tabs::Limiter, tabs::Settings, tabs::About};
} // namespace qm::control
