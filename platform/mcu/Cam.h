#pragma once

#include "platform/mcu/ColorUtils.h"
#include "platform/mcu/ViewingConditions.h"

namespace material_color_utilities
{
/** CAM16 appearance correlates of one colour. Plain value type. */
struct Cam
{
    double hue = 0.0;    /**< hue angle h in degrees, [0, 360) */
    double chroma = 0.0; /**< chroma C, 0 and up */
    double j = 0.0;      /**< lightness J, 0..100 */
    double q = 0.0;      /**< brightness Q */
    double m = 0.0;      /**< colourfulness M */
    double s = 0.0;      /**< saturation s */
    double jstar = 0.0;  /**< CAM16-UCS J* */
    double astar = 0.0;  /**< CAM16-UCS a* */
    double bstar = 0.0;  /**< CAM16-UCS b* */
};

/** CAM16 of a colour given in CIE XYZ (Y 0..100) under the given viewing conditions. */
Cam CamFromXyzAndViewingConditions (double x, double y, double z, const ViewingConditions& vc);

/** CAM16 of an sRGB colour (alpha ignored) under the default viewing conditions. */
Cam CamFromInt (Argb argb);
} // namespace material_color_utilities
