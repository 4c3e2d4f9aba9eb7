/*
 * Turns a description of the viewing environment into the constants of the CAM16 model, so that
 * the costly powers and roots are worked out once per environment. The steps depend on each other:
 * the adaptation gains and the luminance factor come first, then the background ratio, and the
 * response of white last, as it needs all three. The default environment is built once and shared
 * by reference.
 */
#include "platform/mcu/ViewingConditions.h"

#include "platform/mcu/ColorUtils.h"

#include <algorithm>
#include <cmath>

namespace material_color_utilities
{
namespace
{
double lerp (double a, double b, double t) { return a + (b - a) * t; }

constexpr double Pi = 3.141592653589793;
} // namespace

ViewingConditions ViewingConditions::make (const double whitePoint[3], double adaptingLuminance,
                                           double backgroundLstar, double surround,
                                           bool discountingIlluminant)
{
    ViewingConditions vc;
    // The floor keeps n above zero; a black background would otherwise make the division for nbb
    // below blow up.
    backgroundLstar = std::max (0.1, backgroundLstar);
    vc.adaptingLuminance = adaptingLuminance;
    vc.backgroundLstar = backgroundLstar;
    vc.surround = surround;

    double rgbW[3];
    for (int i = 0; i < 3; ++i)
        rgbW[i] = whitePoint[0] * Cat16FromXyz[i][0] + whitePoint[1] * Cat16FromXyz[i][1] +
                  whitePoint[2] * Cat16FromXyz[i][2];

    const double f = 0.8 + surround / 10.0;
    // Surround 0, 1 and 2 give f = 0.8, 0.9 and 1.0, hence c = 0.525, 0.59 and 0.69; the two
    // segments meet at 0.59.
    vc.c = f >= 0.9 ? lerp (0.59, 0.69, (f - 0.9) * 10.0) : lerp (0.525, 0.59, (f - 0.8) * 10.0);
    double d = discountingIlluminant
                   ? 1.0
                   : f * (1.0 - (1.0 / 3.6) * std::exp ((-adaptingLuminance - 42.0) / 92.0));
    d = std::clamp (d, 0.0, 1.0);
    vc.nc = f;
    // Full adaptation (d = 1) scales each channel of white to 100, while d = 0 leaves a gain of 1.
    for (int i = 0; i < 3; ++i)
        vc.rgbD[i] = d * (100.0 / rgbW[i]) + 1.0 - d;

    const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
    const double k4 = k * k * k * k;
    const double k4F = 1.0 - k4;
    vc.fl = k4 * adaptingLuminance + 0.1 * k4F * k4F * std::cbrt (5.0 * adaptingLuminance);
    vc.flRoot = std::pow (vc.fl, 0.25);
    vc.n = YFromLstar (backgroundLstar) / whitePoint[1];
    vc.z = 1.48 + std::sqrt (vc.n);
    vc.nbb = 0.725 / std::pow (vc.n, 0.2);
    vc.ncb = vc.nbb;

    double rgbA[3];
    for (int i = 0; i < 3; ++i)
    {
        const double factor = std::pow (vc.fl * vc.rgbD[i] * rgbW[i] / 100.0, 0.42);
        rgbA[i] = 400.0 * factor / (factor + 27.13);
    }
    vc.aw = (2.0 * rgbA[0] + rgbA[1] + 0.05 * rgbA[2]) * vc.nbb;
    return vc;
}

const ViewingConditions& DefaultViewingConditions()
{
    // YFromLstar (50) is about 18.42, which makes the adapting luminance about 11.73.
    static const ViewingConditions conditions = ViewingConditions::make (
        WhitePointD65, 200.0 / Pi * YFromLstar (50.0) / 100.0, 50.0, 2.0, false);
    return conditions;
}
} // namespace material_color_utilities
