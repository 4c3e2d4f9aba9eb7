#pragma once

namespace qm::constants
{
/** The circle constants, in double precision. */
inline constexpr double Pi = 3.141592653589793;
inline constexpr double Pi2 = 6.283185307179586;
inline constexpr double PiHalf = 1.5707963267948966;
} // namespace qm::constants
