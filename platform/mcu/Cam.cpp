/*
 * Computes the CAM16 description of a colour from its XYZ values and a set of viewing conditions.
 * The colour is turned into three cone responses, which are compressed and combined into opponent
 * values; hue, lightness and chroma follow from these, and the remaining correlates from those.
 * CamFromInt is the entry for sRGB words: it linearizes the channels, converts them to XYZ and
 * uses the default conditions.
 */
#include "platform/mcu/Cam.h"

#include <cmath>

namespace material_color_utilities
{
namespace
{
constexpr double Pi = 3.141592653589793;
}

Cam CamFromXyzAndViewingConditions (double x, double y, double z, const ViewingConditions& vc)
{
    const double xyz[3] = {x, y, z};
    double adapted[3];
    for (int i = 0; i < 3; ++i)
    {
        const double cone =
            Cat16FromXyz[i][0] * xyz[0] + Cat16FromXyz[i][1] * xyz[1] + Cat16FromXyz[i][2] * xyz[2];
        const double discounted = vc.rgbD[i] * cone;
        // The power is taken of the magnitude and the sign put back afterwards, since a negative
        // base would give NaN. The result stays between -400 and 400.
        const double factor = std::pow (vc.fl * std::fabs (discounted) / 100.0, 0.42);
        adapted[i] = Signum (discounted) * 400.0 * factor / (factor + 27.13);
    }
    const double rA = adapted[0];
    const double gA = adapted[1];
    const double bA = adapted[2];

    // Opponent dimensions: redness-greenness a, yellowness-blueness b.
    const double a = (11.0 * rA + -12.0 * gA + bA) / 11.0;
    const double b = (rA + gA - 2.0 * bA) / 9.0;
    const double u = (20.0 * rA + 20.0 * gA + 21.0 * bA) / 20.0;
    const double p2 = (40.0 * rA + 20.0 * gA + bA) / 20.0;

    const double atanDegrees = std::atan2 (b, a) * 180.0 / Pi;
    // atan2 gives -180 to 180 degrees; -90, for example, becomes 270.
    const double hue = atanDegrees < 0.0      ? atanDegrees + 360.0
                       : atanDegrees >= 360.0 ? atanDegrees - 360.0
                                              : atanDegrees;
    const double hueRadians = hue * Pi / 180.0;

    const double ac = p2 * vc.nbb;
    // A colour whose ac equals vc.aw gets exactly 100.
    const double j = 100.0 * std::pow (ac / vc.aw, vc.c * vc.z);
    const double q = 4.0 / vc.c * std::sqrt (j / 100.0) * (vc.aw + 4.0) * vc.flRoot;

    const double huePrime = hue < 20.14 ? hue + 360.0 : hue;
    const double eHue = 0.25 * (std::cos (huePrime * Pi / 180.0 + 2.0) + 3.8);
    const double p1 = 50000.0 / 13.0 * eHue * vc.nc * vc.ncb;
    // For black, a, b and u are 0; the 0.305 keeps the division defined, so t and with it the
    // chroma come out as 0.
    const double t = p1 * std::sqrt (a * a + b * b) / (u + 0.305);
    const double alpha = std::pow (t, 0.9) * std::pow (1.64 - std::pow (0.29, vc.n), 0.73);
    const double chroma = alpha * std::sqrt (j / 100.0);
    const double m = chroma * vc.flRoot;
    const double s = 50.0 * std::sqrt (alpha * vc.c / (vc.aw + 4.0));

    Cam cam;
    cam.hue = hue;
    cam.chroma = chroma;
    cam.j = j;
    cam.q = q;
    cam.m = m;
    cam.s = s;
    // Keeps the ends of the scale and lifts the middle: 0 stays 0, 100 stays 100, and 50 becomes
    // 85 / 1.35, about 63.
    cam.jstar = (1.0 + 100.0 * 0.007) * j / (1.0 + 0.007 * j);
    const double mstar = 1.0 / 0.0228 * std::log (1.0 + 0.0228 * m);
    cam.astar = mstar * std::cos (hueRadians);
    cam.bstar = mstar * std::sin (hueRadians);
    return cam;
}

Cam CamFromInt (Argb argb)
{
    const double r = Linearized (RedFromInt (argb));
    const double g = Linearized (GreenFromInt (argb));
    const double b = Linearized (BlueFromInt (argb));
    double xyz[3];
    for (int i = 0; i < 3; ++i)
        xyz[i] = XyzFromLinrgb[i][0] * r + XyzFromLinrgb[i][1] * g + XyzFromLinrgb[i][2] * b;
    return CamFromXyzAndViewingConditions (xyz[0], xyz[1], xyz[2], DefaultViewingConditions());
}
} // namespace material_color_utilities
