/*
 * Finds the sRGB colour for a given hue, chroma and tone. SolveToInt answers near-greys and the
 * ends of the tone scale directly; otherwise findResultByJ searches for the exact colour with
 * Newton's method. If that colour is outside the gamut, bisectToLimit takes the most colourful one
 * of the same luminance and hue, on the surface of the RGB cube. Both searches run the CAM16
 * formulas for the default viewing conditions through matrices that tables() builds once.
 */
#include "platform/mcu/HctSolver.h"

#include "platform/mcu/ViewingConditions.h"

#include <array>
#include <cmath>

namespace material_color_utilities
{
namespace
{
using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

constexpr double Pi = 3.141592653589793;

// Luminance weights of linear sRGB (middle row of the sRGB to XYZ matrix).
constexpr Vec3 YFromLinrgb = {0.2126, 0.7152, 0.0722};

Vec3 multiply (const Mat3& m, const Vec3& v)
{
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
            m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

// Cofactors divided by the determinant; m must not be singular, as nothing here checks for a
// determinant of 0.
Mat3 inverse (const Mat3& m)
{
    const double c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    const double c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    const double c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    const double det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
    const double k = 1.0 / det;
    return Mat3{Vec3{c00 * k, (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * k,
                     (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * k},
                Vec3{c01 * k, (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * k,
                     (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * k},
                Vec3{c02 * k, (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * k,
                     (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * k}};
}

/** The matrices between linear sRGB and the discounted, luminance-scaled cone responses of the
 *  default viewing conditions, with the 255 linear values half-way between two sRGB codes. */
struct SolverTables
{
    Mat3 scaledDiscountFromLinrgb{};
    Mat3 linrgbFromScaledDiscount{};
    std::array<double, 255> criticalPlanes{};

    SolverTables()
    {
        const ViewingConditions& vc = DefaultViewingConditions();
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
            {
                double sum = 0.0;
                for (int k = 0; k < 3; ++k)
                    sum += Cat16FromXyz[i][k] * XyzFromLinrgb[k][j];
                // Folding the discount and the fl / 100 factor into the matrix lets
                // chromaticAdaptation work on the product directly.
                scaledDiscountFromLinrgb[i][j] = sum * vc.rgbD[i] * vc.fl / 100.0;
            }
        linrgbFromScaledDiscount = inverse (scaledDiscountFromLinrgb);
        for (int i = 0; i < 255; ++i)
        {
            // Plane i lies between codes i and i + 1: plane 0 is code 0.5, a linear value of about
            // 0.015. The formula is that of Linearized, which takes whole codes only.
            const double normalized = (i + 0.5) / 255.0;
            criticalPlanes[static_cast<size_t> (i)] =
                normalized <= 0.040449936 ? normalized / 12.92 * 100.0
                                          : std::pow ((normalized + 0.055) / 1.055, 2.4) * 100.0;
        }
    }
};

const SolverTables& tables()
{
    // Built on the first call and shared from then on; the language makes this initialization safe
    // across threads.
    static const SolverTables t;
    return t;
}

// fmod keeps the sign of its argument, so four full turns are added first. The result is in [0, 2
// pi) for angles from -8 pi up: -pi / 2 becomes 1.5 pi.
double sanitizeRadians (double angle) { return std::fmod (angle + Pi * 8.0, Pi * 2.0); }

/** True when b lies on the way from a to c, turning counter-clockwise. */
bool areInCyclicOrder (double a, double b, double c)
{
    // Measuring both angles from a makes the wrap at a full turn harmless: with a = 350, b = 10
    // and c = 30 degrees, 20 < 40 holds. If a equals c the arc is empty and the answer is false.
    return sanitizeRadians (b - a) < sanitizeRadians (c - a);
}

double chromaticAdaptation (double component)
{
    const double af = std::pow (std::fabs (component), 0.42);
    return Signum (component) * 400.0 * af / (af + 27.13);
}

double inverseChromaticAdaptation (double adapted)
{
    const double adaptedAbs = std::fabs (adapted);
    // Solves the compression for its power term. A magnitude above 400 would turn the quotient
    // negative and the power below into NaN, so it is held at 0.
    const double base = std::max (0.0, 27.13 * adaptedAbs / (400.0 - adaptedAbs));
    return Signum (adapted) * std::pow (base, 1.0 / 0.42);
}

/** CAM16 hue in radians (-pi..pi) of a linear sRGB colour. */
double hueOf (const Vec3& linrgb)
{
    const Vec3 scaled = multiply (tables().scaledDiscountFromLinrgb, linrgb);
    const double rA = chromaticAdaptation (scaled[0]);
    const double gA = chromaticAdaptation (scaled[1]);
    const double bA = chromaticAdaptation (scaled[2]);
    const double a = (11.0 * rA + -12.0 * gA + bA) / 11.0;
    const double b = (rA + gA - 2.0 * bA) / 9.0;
    return std::atan2 (b, a);
}

double luminance (const Vec3& linrgb)
{
    return YFromLinrgb[0] * linrgb[0] + YFromLinrgb[1] * linrgb[1] + YFromLinrgb[2] * linrgb[2];
}

bool isBounded (double x) { return 0.0 <= x && x <= 100.0; }

/** The n-th of the 12 edges of the linear RGB cube (0..100) cut by the plane of luminance y;
 *  a point with -1 coordinates when the plane misses that edge. */
Vec3 nthVertex (double y, int n)
{
    // The index encodes the edge: 0 to 3 run along red, 4 to 7 along green, 8 to 11 along blue,
    // and these two values fix the other channels. For n = 6 blue is 100 and red 0; with y = 50,
    // green is (50 - 7.22) / 0.7152, about 59.8.
    const double coordA = n % 4 <= 1 ? 0.0 : 100.0;
    const double coordB = n % 2 == 0 ? 0.0 : 100.0;
    constexpr Vec3 none = {-1.0, -1.0, -1.0};
    if (n < 4)
    {
        const double g = coordA;
        const double b = coordB;
        const double r = (y - g * YFromLinrgb[1] - b * YFromLinrgb[2]) / YFromLinrgb[0];
        return isBounded (r) ? Vec3{r, g, b} : none;
    }
    if (n < 8)
    {
        const double b = coordA;
        const double r = coordB;
        const double g = (y - r * YFromLinrgb[0] - b * YFromLinrgb[2]) / YFromLinrgb[1];
        return isBounded (g) ? Vec3{r, g, b} : none;
    }
    const double r = coordA;
    const double g = coordB;
    const double b = (y - r * YFromLinrgb[0] - g * YFromLinrgb[1]) / YFromLinrgb[2];
    return isBounded (b) ? Vec3{r, g, b} : none;
}

/** The two vertices of the cut polygon between which the target hue lies. */
std::array<Vec3, 2> bisectToSegment (double y, double targetHue)
{
    Vec3 left = {-1.0, -1.0, -1.0};
    Vec3 right = left;
    double leftHue = 0.0;
    double rightHue = 0.0;
    bool initialized = false;
    bool uncut = true;
    for (int n = 0; n < 12; ++n)
    {
        const Vec3 mid = nthVertex (y, n);
        // A missed edge is marked by -1, which cannot occur in a vertex inside the cube.
        if (mid[0] < 0.0)
            continue;
        const double midHue = hueOf (mid);
        if (! initialized)
        {
            left = right = mid;
            leftHue = rightHue = midHue;
            initialized = true;
            continue;
        }
        // After the first vertex left and right coincide and their arc is empty, so uncut lets the
        // second vertex in regardless. Later ones matter only if they fall inside the current arc,
        // which shrinks around the target each time.
        if (uncut || areInCyclicOrder (leftHue, midHue, rightHue))
        {
            uncut = false;
            if (areInCyclicOrder (leftHue, targetHue, midHue))
            {
                right = mid;
                rightHue = midHue;
            }
            else
            {
                left = mid;
                leftHue = midHue;
            }
        }
    }
    return {left, right};
}

Vec3 midpoint (const Vec3& a, const Vec3& b)
{
    return {(a[0] + b[0]) / 2.0, (a[1] + b[1]) / 2.0, (a[2] + b[2]) / 2.0};
}

/** sRGB code value 0..255, unrounded, of a linear value 0..100. */
double trueDelinearized (double rgbComponent)
{
    const double normalized = rgbComponent / 100.0;
    const double encoded = normalized <= 0.0031308
                               ? normalized * 12.92
                               : 1.055 * std::pow (normalized, 1.0 / 2.4) - 0.055;
    return encoded * 255.0;
}

// Plane k sits at code k + 0.5, hence the shift by 0.5: for x = 10.2 the plane below is 9 (code
// 9.5) and the one above is 10 (code 10.5). The results can reach -1 and 255, one past either end
// of criticalPlanes.
int criticalPlaneBelow (double x) { return static_cast<int> (std::floor (x - 0.5)); }
int criticalPlaneAbove (double x) { return static_cast<int> (std::ceil (x - 0.5)); }

/** The point on the segment source..target whose coordinate on axis equals coordinate. */
Vec3 setCoordinate (const Vec3& source, double coordinate, const Vec3& target, size_t axis)
{
    // The two ends must differ on axis, or this divides by 0; bisectToLimit skips such axes.
    const double t = (coordinate - source[axis]) / (target[axis] - source[axis]);
    return {source[0] + (target[0] - source[0]) * t, source[1] + (target[1] - source[1]) * t,
            source[2] + (target[2] - source[2]) * t};
}

/** The gamut-boundary colour of luminance y and the target hue (radians), found by bisecting the
 *  boundary segment over the planes where an sRGB channel code changes. */
Vec3 bisectToLimit (double y, double targetHue)
{
    const auto segment = bisectToSegment (y, targetHue);
    Vec3 left = segment[0];
    double leftHue = hueOf (left);
    Vec3 right = segment[1];
    for (size_t axis = 0; axis < 3; ++axis)
    {
        if (left[axis] == right[axis])
            continue;
        int lPlane;
        int rPlane;
        if (left[axis] < right[axis])
        {
            // Planes are rounded outwards from the segment, whichever way the channel runs, so
            // that no code change between the two ends is missed.
            lPlane = criticalPlaneBelow (trueDelinearized (left[axis]));
            rPlane = criticalPlaneAbove (trueDelinearized (right[axis]));
        }
        else
        {
            lPlane = criticalPlaneAbove (trueDelinearized (left[axis]));
            rPlane = criticalPlaneBelow (trueDelinearized (right[axis]));
        }
        // The planes are at most 256 apart (-1 to 255), and 8 halvings bring that down to 1.
        for (int i = 0; i < 8 && std::abs (rPlane - lPlane) > 1; ++i)
        {
            // The loop runs only while the planes are more than 1 apart, so mPlane lies strictly
            // between them and stays within 0 to 254, even if lPlane is -1 or rPlane 255.
            const int mPlane = static_cast<int> (std::floor ((lPlane + rPlane) / 2.0));
            const double midPlaneCoordinate = tables().criticalPlanes[static_cast<size_t> (mPlane)];
            // Both ends have luminance y and the point lies on the line between them, so it has
            // that luminance too; only the hue changes.
            const Vec3 mid = setCoordinate (left, midPlaneCoordinate, right, axis);
            const double midHue = hueOf (mid);
            if (areInCyclicOrder (leftHue, targetHue, midHue))
            {
                right = mid;
                rPlane = mPlane;
            }
            else
            {
                left = mid;
                // Only the left hue is carried along, because the test measures its angles from
                // that end.
                leftHue = midHue;
                lPlane = mPlane;
            }
        }
    }
    // What remains spans no more than one code change on each axis searched, so the middle is
    // close enough for rounding to 8 bits.
    return midpoint (left, right);
}

/** Newton's method on J for the colour of the given hue, chroma and luminance; 0 when the
 *  colour lies outside the sRGB gamut. */
Argb findResultByJ (double hueRadians, double chroma, double y)
{
    const ViewingConditions& vc = DefaultViewingConditions();
    // The starting guess follows the rough rule that J grows with the square root of Y: y = 25
    // starts at 55.
    double j = std::sqrt (y) * 11.0;
    const double tInnerCoeff = 1.0 / std::pow (1.64 - std::pow (0.29, vc.n), 0.73);
    const double eHue = 0.25 * (std::cos (hueRadians + 2.0) + 3.8);
    const double p1 = eHue * (50000.0 / 13.0) * vc.nc * vc.ncb;
    const double hSin = std::sin (hueRadians);
    const double hCos = std::cos (hueRadians);
    for (int round = 0; round < 5; ++round)
    {
        const double jNormalized = j / 100.0;
        // At zero chroma or zero J, alpha is set to 0 instead of dividing by a J that may be 0.
        const double alpha = chroma == 0.0 || j == 0.0 ? 0.0 : chroma / std::sqrt (jNormalized);
        const double t = std::pow (alpha * tInnerCoeff, 1.0 / 0.9);
        const double ac = vc.aw * std::pow (jNormalized, 1.0 / vc.c / vc.z);
        const double p2 = ac / vc.nbb;
        // Runs the chroma formula of CamFromXyzAndViewingConditions backwards: gamma is the length
        // of the opponent vector (a, b) in the direction of the hue that gives t at this p2.
        const double gamma =
            23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * hCos + 108.0 * t * hSin);
        const double a = gamma * hCos;
        const double b = gamma * hSin;
        const double rA = (460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0;
        const double gA = (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0;
        const double bA = (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0;
        const Vec3 scaled = {inverseChromaticAdaptation (rA), inverseChromaticAdaptation (gA),
                             inverseChromaticAdaptation (bA)};
        const Vec3 linrgb = multiply (tables().linrgbFromScaledDiscount, scaled);
        // A negative channel means that the colour is outside the gamut. Returning 0 cannot be
        // mistaken for a colour, since ArgbFromLinrgb sets the alpha byte to 255, even for black.
        if (linrgb[0] < 0.0 || linrgb[1] < 0.0 || linrgb[2] < 0.0)
            return 0;
        const double fnj = luminance (linrgb);
        // The Newton step below divides by fnj.
        if (fnj <= 0.0)
            return 0;
        // The fifth round accepts whatever has been reached, so the loop always ends in a result
        // or in 0.
        if (round == 4 || std::fabs (fnj - y) < 0.002)
        {
            // The upper bound is tested only on the final value, as earlier rounds may overshoot.
            // Up to 0.01 above 100 is taken as rounding error and clamped on conversion.
            if (linrgb[0] > 100.01 || linrgb[1] > 100.01 || linrgb[2] > 100.01)
                return 0;
            return ArgbFromLinrgb (linrgb[0], linrgb[1], linrgb[2]);
        }
        // Y grows about as J squared, so fn'(j) is close to 2 fn(j) / j.
        j = j - (fnj - y) * j / (2.0 * fnj);
    }
    return 0;
}
} // namespace

Argb SolveToInt (double hueDegrees, double chroma, double lstar)
{
    // The comparisons are negated so that NaN also takes this path instead of entering the search.
    // Tones near 0 and 100 leave no room for chroma, so a grey is the answer there.
    if (! (chroma >= 0.0001) || ! (lstar >= 0.0001) || ! (lstar <= 99.9999))
        return ArgbFromLstar (lstar);
    hueDegrees = SanitizeDegreesDouble (hueDegrees);
    // This runs from 0 to 2 pi while hueOf gives -pi to pi; the cyclic comparison in the bisection
    // works on differences folded into one turn, so both ranges can be mixed.
    const double hueRadians = hueDegrees / 180.0 * Pi;
    const double y = YFromLstar (lstar);
    if (const Argb exact = findResultByJ (hueRadians, chroma, y); exact != 0)
        return exact;
    const Vec3 linrgb = bisectToLimit (y, hueRadians);
    return ArgbFromLinrgb (linrgb[0], linrgb[1], linrgb[2]);
}
} // namespace material_color_utilities
