#pragma once

#include <cstdint>

namespace material_color_utilities
{
/** A colour as one 32-bit word 0xAARRGGBB. */
using Argb = std::uint32_t;

/** Alpha channel of an ARGB word, 0 to 255. */
int AlphaFromInt (Argb argb);
/** Red channel of an ARGB word, 0 to 255. */
int RedFromInt (Argb argb);
/** Green channel of an ARGB word, 0 to 255. */
int GreenFromInt (Argb argb);
/** Blue channel of an ARGB word, 0 to 255. */
int BlueFromInt (Argb argb);

/** Opaque ARGB word from red, green and blue; each channel is clamped to 0..255. */
Argb ArgbFromRgb (int red, int green, int blue);

/** Linear-light value 0..100 of an sRGB channel 0..255 (the sRGB transfer function inverted). */
double Linearized (int rgbComponent);
/** sRGB channel 0..255 of a linear-light value 0..100, rounded and clamped. */
int Delinearized (double rgbComponent);
/** Opaque ARGB word from linear-light red, green and blue (each 0..100). */
Argb ArgbFromLinrgb (double red, double green, double blue);

/** Relative luminance Y (0..100, D65) of an ARGB word. */
double YFromArgb (Argb argb);
/** CIE L* (0..100) of a relative luminance Y (0..100). */
double LstarFromY (double y);
/** Relative luminance Y (0..100) of a CIE L* (0..100). */
double YFromLstar (double lstar);
/** CIE L* (0..100) of an ARGB word: the tone of HCT. */
double LstarFromArgb (Argb argb);
/** The opaque grey whose L* is lstar (0..100). */
Argb ArgbFromLstar (double lstar);

/** An angle in degrees folded into [0, 360). */
double SanitizeDegreesDouble (double degrees);
/** -1, 0 or 1 by the sign of x. */
double Signum (double x);

/** CIE XYZ of the D65 white point, Y = 100. */
inline constexpr double WhitePointD65[3] = {95.047, 100.0, 108.883};
} // namespace material_color_utilities
