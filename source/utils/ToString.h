#pragma once

#include <ios>
#include <locale>
#include <sstream>
#include <string>

namespace qm::utils
{
/** The value in fixed notation with exactly `precision` digits after the decimal point (none and
 *  no point for 0), as a standard output string stream prints it: 3.14159 at 2 gives "3.14",
 *  -0.04 at 1 gives "-0.0". A negative precision counts as 0. Allocates: [main thread]. */
template <typename T>
std::string toStringWithPrecision (const T& value, int precision)
{
    std::ostringstream stream;
    stream.imbue (std::locale::classic());
    stream << std::fixed;
    stream.precision (precision < 0 ? 0 : precision);
    stream << value;
    return stream.str();
}
} // namespace qm::utils
