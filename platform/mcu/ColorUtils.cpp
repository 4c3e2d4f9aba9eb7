/*
 * Converts between packed sRGB words, linear light, luminance Y and CIE L*. The two pairs of
 * inverses, Linearized with Delinearized and LstarFromY with YFromLstar, are the base on which the
 * conversions of whole colours are built. Linear light, Y and L* all run from 0 to 100, so the
 * formulas divide by 100 on the way in or multiply by it on the way out. The functions are pure.
 */
#include "platform/mcu/ColorUtils.h"

#include <algorithm>
#include <cmath>

namespace material_color_utilities
{
namespace
{
// CIE L*a*b* constants: epsilon = (6/29)^3 and kappa = (29/3)^3.
constexpr double LabEpsilon = 216.0 / 24389.0;
constexpr double LabKappa = 24389.0 / 27.0;

// The cube root is too steep near 0, so a straight line takes over there; both parts meet at t =
// LabEpsilon with the value 6/29.
double labF (double t) { return t > LabEpsilon ? std::cbrt (t) : (LabKappa * t + 16.0) / 116.0; }

double labInverseF (double ft)
{
    const double ft3 = ft * ft * ft;
    return ft3 > LabEpsilon ? ft3 : (116.0 * ft - 16.0) / LabKappa;
}
} // namespace

int AlphaFromInt (Argb argb) { return static_cast<int> ((argb >> 24) & 0xFFu); }
int RedFromInt (Argb argb) { return static_cast<int> ((argb >> 16) & 0xFFu); }
int GreenFromInt (Argb argb) { return static_cast<int> ((argb >> 8) & 0xFFu); }
int BlueFromInt (Argb argb) { return static_cast<int> (argb & 0xFFu); }

Argb ArgbFromRgb (int red, int green, int blue)
{
    const auto channel = [] (int v) { return static_cast<Argb> (std::clamp (v, 0, 255)); };
    return 0xFF000000u | (channel (red) << 16) | (channel (green) << 8) | channel (blue);
}

double Linearized (int rgbComponent)
{
    const double normalized = rgbComponent / 255.0;
    // Channels 0 to 10 take the linear part (10 / 255 is about 0.039); from 11 on the power curve
    // applies.
    if (normalized <= 0.040449936)
        return normalized / 12.92 * 100.0;
    return std::pow ((normalized + 0.055) / 1.055, 2.4) * 100.0;
}

int Delinearized (double rgbComponent)
{
    // A linear value of 50 encodes to about 0.7354, which is 187.52 of 255 and rounds to 188.
    const double normalized = rgbComponent / 100.0;
    const double encoded = normalized <= 0.0031308
                               ? normalized * 12.92
                               : 1.055 * std::pow (normalized, 1.0 / 2.4) - 0.055;
    // Half-way values round up; NaN lands on 0.
    const double scaled = std::floor (encoded * 255.0 + 0.5);
    if (! (scaled > 0.0))
        return 0;
    return scaled >= 255.0 ? 255 : static_cast<int> (scaled);
}

Argb ArgbFromLinrgb (double red, double green, double blue)
{
    return ArgbFromRgb (Delinearized (red), Delinearized (green), Delinearized (blue));
}

double YFromArgb (Argb argb)
{
    // Middle row of the sRGB to XYZ matrix.
    return 0.2126 * Linearized (RedFromInt (argb)) + 0.7152 * Linearized (GreenFromInt (argb)) +
           0.0722 * Linearized (BlueFromInt (argb));
}

double LstarFromY (double y) { return 116.0 * labF (y / 100.0) - 16.0; }

// For lstar = 50 this is (66 / 116) cubed, about 0.184, so Y is about 18.4.
double YFromLstar (double lstar) { return 100.0 * labInverseF ((lstar + 16.0) / 116.0); }

double LstarFromArgb (Argb argb) { return LstarFromY (YFromArgb (argb)); }

Argb ArgbFromLstar (double lstar)
{
    // The luminance weights add up to 1, so a grey's Y is also the linear value of each of its
    // channels.
    const int component = Delinearized (YFromLstar (lstar));
    return ArgbFromRgb (component, component, component);
}

double SanitizeDegreesDouble (double degrees)
{
    // fmod keeps the sign of its argument: 750 becomes 30, while -30 stays -30 and needs the added
    // turn to become 330.
    degrees = std::fmod (degrees, 360.0);
    if (degrees < 0.0)
        degrees += 360.0;
    return degrees;
}

double Signum (double x)
{
    if (x < 0.0)
        return -1.0;
    // Zero and NaN both give 0.
    return x > 0.0 ? 1.0 : 0.0;
}
} // namespace material_color_utilities
