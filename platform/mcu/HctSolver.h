#pragma once

#include "platform/mcu/ColorUtils.h"

namespace material_color_utilities
{
/** The sRGB colour of a CAM16 hue (degrees, any value; folded into [0, 360)), chroma (0 and up)
 *  and L* tone (0..100) under the default viewing conditions. When no sRGB colour has that
 *  chroma at that hue and tone, the most chromatic one on the gamut boundary with the same hue
 *  and tone is returned. A chroma or tone at (or past) the grey limits gives the grey of the
 *  tone. Pure function; safe from any thread. */
Argb SolveToInt (double hueDegrees, double chroma, double lstar);
} // namespace material_color_utilities
