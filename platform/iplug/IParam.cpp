/*
 * Converts a parameter's value between three forms: plain units, the normalised 0..1 range and
 * display text. The Init functions all end in init, which fixes range, step and shape before it
 * stores the first value. From then on Constrain is the common gate: setting, normalising and
 * number formatting pass through it, so they agree on limits and rounding. The shapes do only the
 * curve arithmetic and rely on their callers for input within range.
 */
#include "platform/iplug/IParam.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace iplug
{
namespace
{
// NaN is tested first because std::clamp would hand it back unchanged.
double clamp01 (double x) noexcept { return std::isnan (x) ? 0.0 : std::clamp (x, 0.0, 1.0); }

// Decimals needed to show multiples of step exactly (at most 6).
int precisionOfStep (double step) noexcept
{
    for (int digits = 0; digits < 6; ++digits)
    {
        const double scaled = step * std::pow (10.0, digits);
        // The tolerance absorbs binary rounding in the product. A step of 0.25 gives 0.25, 2.5,
        // then 25, so the result is 2 decimals.
        if (std::fabs (scaled - std::round (scaled)) < 1e-9 * std::max (1.0, scaled))
        {
            return digits;
        }
    }
    return 6;
}

std::string trimmed (const std::string& text)
{
    // Taking unsigned char matters: std::isspace is undefined for negative char values.
    const auto notSpace = [] (unsigned char c) { return ! std::isspace (c); };
    const auto first = std::find_if (text.begin(), text.end(), notSpace);
    const auto last = std::find_if (text.rbegin(), text.rend(), notSpace).base();
    // For blank text first is the end and last the beginning, so the test fails and the result is
    // empty.
    return first < last ? std::string (first, last) : std::string();
}

bool equalsIgnoringCase (const std::string& a, const std::string& b)
{
    // Sizes are compared first because std::equal gets no end for b and would read past a shorter
    // one.
    return a.size() == b.size() &&
           std::equal (a.begin(), a.end(), b.begin(),
                       [] (char x, char y)
                       {
                           return std::tolower (static_cast<unsigned char> (x)) ==
                                  std::tolower (static_cast<unsigned char> (y));
                       });
}
} // namespace

std::unique_ptr<IParam::Shape> IParam::ShapeLinear::Clone() const
{
    return std::make_unique<ShapeLinear> (*this);
}

double IParam::ShapeLinear::ValueFromNormalized (double x, double min, double max) const
{
    return min + x * (max - min);
}

double IParam::ShapeLinear::NormalizedFromValue (double value, double min, double max) const
{
    // An empty range maps to 0 instead of dividing by zero.
    return max > min ? (value - min) / (max - min) : 0.0;
}

// An exponent that is zero, negative or NaN falls back to 1, which is linear and keeps 1 / shape
// finite.
IParam::ShapePowCurve::ShapePowCurve (double shapeExponent)
    : shape (shapeExponent > 0.0 ? shapeExponent : 1.0)
{
}

std::unique_ptr<IParam::Shape> IParam::ShapePowCurve::Clone() const
{
    return std::make_unique<ShapePowCurve> (*this);
}

// With shape 2 and a range of 0..100, x = 0.5 gives 0.25 * 100 = 25; the inverse takes the square
// root of 0.25 and returns to 0.5.
double IParam::ShapePowCurve::ValueFromNormalized (double x, double min, double max) const
{
    return min + std::pow (x, shape) * (max - min);
}

double IParam::ShapePowCurve::NormalizedFromValue (double value, double min, double max) const
{
    return max > min ? std::pow ((value - min) / (max - min), 1.0 / shape) : 0.0;
}

std::unique_ptr<IParam::Shape> IParam::ShapeExp::Clone() const
{
    return std::make_unique<ShapeExp> (*this);
}

double IParam::ShapeExp::ValueFromNormalized (double x, double min, double max) const
{
    // The ratio needs a positive, non-empty range. Other ranges are mapped linearly, and
    // NormalizedFromValue must use the same condition or the two would stop being inverses.
    if (min <= 0.0 || max <= min)
    {
        return min + x * (max - min);
    }
    // Equal steps of x multiply the value by equal factors: for 20..20000, x = 0.5 gives 20 *
    // sqrt(1000), about 632.
    return min * std::pow (max / min, x);
}

double IParam::ShapeExp::NormalizedFromValue (double value, double min, double max) const
{
    if (min <= 0.0 || max <= min)
    {
        return max > min ? (value - min) / (max - min) : 0.0;
    }
    return std::log (value / min) / std::log (max / min);
}

IParam::IParam()
    : shape (std::make_unique<ShapeLinear>())
{
}

IParam::~IParam() = default;

void IParam::init (EParamType newType, const char* newName, double newDefault, double minVal,
                   double maxVal, double newStep, const char* newLabel, int newFlags,
                   const char* newGroup, const Shape& newShape, EParamUnit newUnit,
                   DisplayFunc newDisplayFunc)
{
    type = newType;
    name = newName != nullptr ? newName : "";
    label = newLabel != nullptr ? newLabel : "";
    group = newGroup != nullptr ? newGroup : "";
    flags = newFlags;
    // Swapped limits are put in order, since std::clamp is undefined when the lower bound exceeds
    // the upper.
    minValue = std::min (minVal, maxVal);
    maxValue = std::max (minVal, maxVal);
    // Constrain and GetStepCount divide by step, so it must stay positive.
    step = newStep > 0.0 ? newStep : 0.001;
    displayPrecision = precisionOfStep (step);
    // A copy is needed because newShape may be a temporary, such as the default argument; Clone
    // keeps its derived type.
    shape = newShape.Clone();
    unit = newUnit;
    displayFunc = std::move (newDisplayFunc);
    displayTexts.clear();
    defaultValue = std::clamp (newDefault, minValue, maxValue);
    // Constrain reads type, flags, range and step, so these are set before this call. A stepped
    // default is rounded here too.
    defaultValue = Constrain (defaultValue);
    Set (defaultValue);
}

void IParam::InitDouble (const char* newName, double newDefault, double minVal, double maxVal,
                         double newStep, const char* newLabel, int newFlags, const char* newGroup,
                         const Shape& newShape, EParamUnit newUnit, DisplayFunc newDisplayFunc)
{
    init (kTypeDouble, newName, newDefault, minVal, maxVal, newStep, newLabel, newFlags, newGroup,
          newShape, newUnit, std::move (newDisplayFunc));
}

void IParam::InitGain (const char* newName, double newDefault, double minVal, double maxVal,
                       double newStep, int newFlags, const char* newGroup)
{
    init (kTypeDouble, newName, newDefault, minVal, maxVal, newStep, "dB", newFlags, newGroup,
          ShapeLinear(), kUnitDB, nullptr);
}

void IParam::InitPercentage (const char* newName, double newDefault, double minVal, double maxVal,
                             int newFlags, const char* newGroup)
{
    // The step of 1 sets the decimals but does not round the value unless kFlagStepped is passed:
    // 33.4 is kept and shown as 33.
    init (kTypeDouble, newName, newDefault, minVal, maxVal, 1.0, "%", newFlags, newGroup,
          ShapeLinear(), kUnitPercentage, nullptr);
}

void IParam::InitInt (const char* newName, int newDefault, int minVal, int maxVal,
                      const char* newLabel, int newFlags, const char* newGroup)
{
    init (kTypeInt, newName, newDefault, minVal, maxVal, 1.0, newLabel, newFlags | kFlagStepped,
          newGroup, ShapeLinear(), kUnitCustom, nullptr);
}

void IParam::InitBool (const char* newName, bool newDefault, const char* newLabel, int newFlags,
                       const char* newGroup, const char* offText, const char* onText)
{
    init (kTypeBool, newName, newDefault ? 1.0 : 0.0, 0.0, 1.0, 1.0, newLabel,
          newFlags | kFlagStepped, newGroup, ShapeLinear(), kUnitCustom, nullptr);
    // Must follow init, which clears the display texts.
    SetDisplayText (0.0, offText);
    SetDisplayText (1.0, onText);
}

void IParam::InitEnum (const char* newName, int newDefault, const std::vector<std::string>& texts,
                       int newFlags, const char* newGroup)
{
    // Three texts give a range of 0..2. An empty list gives 0..0 rather than a maximum of -1.
    const int last = std::max (1, static_cast<int> (texts.size())) - 1;
    init (kTypeEnum, newName, newDefault, 0.0, last, 1.0, "", newFlags | kFlagStepped, newGroup,
          ShapeLinear(), kUnitCustom, nullptr);
    for (std::size_t i = 0; i < texts.size(); ++i)
    {
        SetDisplayText (static_cast<double> (i), texts[i].c_str());
    }
}

void IParam::SetDisplayText (double value, const char* text)
{
    // Entries are appended without a check for duplicates; both lookups take the first match.
    displayTexts.emplace_back (value, text != nullptr ? text : "");
}

// Rounds rather than truncates, so 2.9999 becomes 3.
int IParam::Int() const noexcept { return static_cast<int> (std::lround (Value())); }

double IParam::Constrain (double value) const noexcept
{
    if (std::isnan (value))
    {
        // NaN becomes the default value, because clamping would let it through.
        value = defaultValue;
    }
    value = std::clamp (value, minValue, maxValue);
    if (GetStepped() || type == kTypeInt || type == kTypeBool || type == kTypeEnum)
    {
        // Steps are counted from the minimum, not from zero. The second clamp is needed when the
        // range is not a whole number of steps: for 0..10 in steps of 4, 10 rounds to 12 and is
        // brought back to 10.
        value = std::clamp (minValue + std::round ((value - minValue) / step) * step, minValue,
                            maxValue);
    }
    return value;
}

double IParam::ToNormalized (double value) const noexcept
{
    return clamp01 (shape->NormalizedFromValue (Constrain (value), minValue, maxValue));
}

double IParam::FromNormalized (double normalized) const noexcept
{
    // The result is constrained after the shape, so a stepped parameter snaps: 0.4 on a range of
    // 0..3 gives 1.2, then 1. NaN counts as 0 here and yields the minimum.
    return Constrain (shape->ValueFromNormalized (clamp01 (normalized), minValue, maxValue));
}

double IParam::GetDefault (bool normalized) const noexcept
{
    return normalized ? ToNormalized (defaultValue) : defaultValue;
}

int IParam::GetStepCount() const noexcept
{
    if (! GetStepped() && type != kTypeInt && type != kTypeBool && type != kTypeEnum)
    {
        return 0;
    }
    // Counts intervals, not values: an enumeration of four texts has 3 steps.
    return static_cast<int> (std::lround ((maxValue - minValue) / step));
}

void IParam::GetDisplay (std::string& display, bool withDisplayText) const
{
    GetDisplay (Value(), false, display, withDisplayText);
}

void IParam::GetDisplay (double value, bool normalized, std::string& display,
                         bool withDisplayText) const
{
    value = normalized ? FromNormalized (value) : Constrain (value);
    if (withDisplayText)
    {
        for (const auto& [textValue, text] : displayTexts)
        {
            // The tolerance allows for the rounding error that stepping can leave in value.
            if (std::fabs (textValue - value) < 1e-9)
            {
                display = text;
                return;
            }
        }
    }
    if (displayFunc)
    {
        // Receives the constrained value before any negation, and the sign flags do not apply to
        // its text.
        displayFunc (value, display);
        return;
    }
    if ((flags & kFlagNegateDisplay) != 0)
    {
        // Negation precedes the sign test below, so with both flags set -3 is shown as +3.
        value = -value;
    }
    // Values that round to zero show as "0.00", never "-0.00".
    if (std::fabs (value) < 0.5 * std::pow (10.0, -displayPrecision))
    {
        value = 0.0;
    }
    const int precision = type == kTypeDouble ? displayPrecision : 0;
    char buffer[64];
    const bool plus = (flags & kFlagSignDisplay) != 0 && value > 0.0;
    // snprintf limits the text to the buffer, cutting very long numbers.
    std::snprintf (buffer, sizeof (buffer), plus ? "+%.*f" : "%.*f", precision, value);
    display = buffer;
}

void IParam::GetDisplayWithLabel (std::string& display, bool withDisplayText) const
{
    GetDisplay (display, withDisplayText);
    // The label follows a display text as well as a number.
    if (! label.empty())
    {
        display += ' ';
        display += label;
    }
}

bool IParam::StringToValue (const std::string& text, double& value) const
{
    std::string input = trimmed (text);
    // Whole display texts are tried before the label is stripped, so a text that ends in the label
    // still matches. On failure value is left untouched.
    for (const auto& [textValue, displayText] : displayTexts)
    {
        if (equalsIgnoringCase (input, displayText))
        {
            value = textValue;
            return true;
        }
    }
    if (! label.empty() && input.size() >= label.size() &&
        equalsIgnoringCase (input.substr (input.size() - label.size()), label))
    {
        // Trimmed again to drop the space before the label: "-6 dB" becomes "-6".
        input = trimmed (input.substr (0, input.size() - label.size()));
    }
    if (input.empty())
    {
        return false;
    }
    char* end = nullptr;
    double parsed = std::strtod (input.c_str(), &end);
    // The whole input must be a finite number: "12abc", "inf" and an overflowing "1e999" are
    // rejected.
    if (end == input.c_str() || *end != '\0' || ! std::isfinite (parsed))
    {
        return false;
    }
    if ((flags & kFlagNegateDisplay) != 0)
    {
        // Undoes the negation made by GetDisplay, so a typed 3 is stored as -3.
        parsed = -parsed;
    }
    value = Constrain (parsed);
    return true;
}
} // namespace iplug
