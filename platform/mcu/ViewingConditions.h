#pragma once

namespace material_color_utilities
{
/** The CAM16 viewing conditions and the values derived from them once. Plain value type. */
struct ViewingConditions
{
    double adaptingLuminance = 0.0; /**< La in cd/m^2 */
    double backgroundLstar = 0.0;   /**< L* of the background, 0..100 */
    double surround = 0.0;          /**< 0 dark, 1 dim, 2 average */
    double n = 0.0;                 /**< background to white luminance ratio */
    double aw = 0.0;                /**< achromatic response of white */
    double nbb = 0.0;               /**< brightness induction factor */
    double ncb = 0.0;               /**< chromatic induction factor */
    double c = 0.0;                 /**< impact of the surround */
    double nc = 0.0;                /**< chromatic induction of the surround */
    double rgbD[3] = {};            /**< degree-of-adaptation gains per cone channel */
    double fl = 0.0;                /**< luminance-level adaptation factor */
    double flRoot = 0.0;            /**< fl to the power 0.25 */
    double z = 0.0;                 /**< base exponential nonlinearity */

    /** Derives the conditions from a white point (XYZ, Y = 100), La, background L* (clamped to at
     *  least 0.1), surround (0..2) and whether the illuminant is discounted. */
    static ViewingConditions make (const double whitePoint[3], double adaptingLuminance,
                                   double backgroundLstar, double surround,
                                   bool discountingIlluminant);
};

/** Standard conditions: D65 white, La = 200/pi times the Y of L* 50 / 100, background L* 50,
 *  average surround, illuminant not discounted. Built on first use; safe from any thread. */
const ViewingConditions& DefaultViewingConditions();

/** The CAT16 matrix from XYZ to the cone-like RGB space of CAM16, row-major. */
inline constexpr double Cat16FromXyz[3][3] = {{0.401288, 0.650173, -0.051461},
                                              {-0.250268, 1.204414, 0.045854},
                                              {-0.002079, 0.048952, 0.953127}};

/** The matrix from linear sRGB (0..100) to CIE XYZ (D65, Y 0..100), row-major. */
inline constexpr double XyzFromLinrgb[3][3] = {{0.41233895, 0.35762064, 0.18051042},
                                               {0.2126, 0.7152, 0.0722},
                                               {0.01932141, 0.11916382, 0.95034478}};
} // namespace material_color_utilities
