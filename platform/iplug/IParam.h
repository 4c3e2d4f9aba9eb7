#pragma once

// IParam: one plug-in parameter with its range, shape, step, display and atomic value.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace iplug
{
/**
 * A parameter: declared once on the main thread (Init...), then read and set from any thread.
 * The value is an atomic double in the parameter's own unit; everything else is fixed after Init.
 */
class IParam
{
public:
    enum EParamType
    {
        kTypeNone,
        kTypeBool,
        kTypeInt,
        kTypeEnum,
        kTypeDouble,
    };

    enum EParamUnit
    {
        kUnitPercentage = 0,
        kUnitSeconds = 1,
        kUnitMilliseconds = 2,
        kUnitSamples = 3,
        kUnitDB = 4,
        kUnitLinearGain = 5,
        kUnitPan = 6,
        kUnitPhase = 7,
        kUnitDegrees = 8,
        kUnitMeters = 9,
        kUnitRate = 10,
        kUnitRatio = 11,
        kUnitFrequency = 12,
        kUnitOctaves = 13,
        kUnitCents = 14,
        kUnitAbsCents = 15,
        kUnitSemitones = 16,
        kUnitMIDINote = 17,
        kUnitMIDICC = 18,
        kUnitCustom = 21,
    };

    enum EFlags
    {
        kFlagsNone = 0,
        /** The host may not automate it. */
        kFlagCannotAutomate = 0x1,
        /** Values are rounded to the step. */
        kFlagStepped = 0x2,
        /** The display shows the negated value. */
        kFlagNegateDisplay = 0x4,
        /** The display shows a '+' before positive values. */
        kFlagSignDisplay = 0x8,
        /** Changes of it change other parameters. */
        kFlagMeta = 0x10,
    };

    /** Mapping between the normalised 0..1 range and the value range. */
    struct Shape
    {
        virtual ~Shape() = default;
        /** Copy of this shape. */
        virtual std::unique_ptr<Shape> Clone() const = 0;
        /** Value of normalised x (0..1) for the range min..max. */
        virtual double ValueFromNormalized (double x, double min, double max) const = 0;
        /** Normalised 0..1 of value (already within min..max). */
        virtual double NormalizedFromValue (double value, double min, double max) const = 0;
    };

    /** Linear mapping. */
    struct ShapeLinear : Shape
    {
        std::unique_ptr<Shape> Clone() const override;
        double ValueFromNormalized (double x, double min, double max) const override;
        double NormalizedFromValue (double value, double min, double max) const override;
    };

    /** Power curve: value = min + (max - min) * x^shape (shape > 0). */
    struct ShapePowCurve : Shape
    {
        explicit ShapePowCurve (double shapeExponent);
        std::unique_ptr<Shape> Clone() const override;
        double ValueFromNormalized (double x, double min, double max) const override;
        double NormalizedFromValue (double value, double min, double max) const override;
        double shape;
    };

    /** Exponential mapping for positive ranges (min > 0): value = min * (max / min)^x. */
    struct ShapeExp : Shape
    {
        std::unique_ptr<Shape> Clone() const override;
        double ValueFromNormalized (double x, double min, double max) const override;
        double NormalizedFromValue (double value, double min, double max) const override;
    };

    /** Custom display: writes the text of value. */
    using DisplayFunc = std::function<void (double value, std::string& display)>;

    IParam();
    IParam (const IParam&) = delete;
    IParam& operator= (const IParam&) = delete;
    ~IParam();

    /** Declares a double parameter; main thread, before use. min < max, step > 0. */
    void InitDouble (const char* name, double defaultValue, double minVal, double maxVal,
                     double step, const char* label = "", int flags = 0, const char* group = "",
                     const Shape& shape = ShapeLinear(), EParamUnit unit = kUnitCustom,
                     DisplayFunc displayFunc = nullptr);

    /** Declares a gain in decibels: label "dB", linear shape, unit kUnitDB. */
    void InitGain (const char* name, double defaultValue = 0.0, double minVal = -70.0,
                   double maxVal = 24.0, double step = 0.5, int flags = 0, const char* group = "");

    /** Declares a percentage (label "%", unit kUnitPercentage). */
    void InitPercentage (const char* name, double defaultValue = 0.0, double minVal = 0.0,
                         double maxVal = 100.0, int flags = 0, const char* group = "");

    /** Declares an integer parameter (stepped by 1). */
    void InitInt (const char* name, int defaultValue, int minVal, int maxVal,
                  const char* label = "", int flags = 0, const char* group = "");

    /** Declares a switch 0/1 with display texts offText and onText. */
    void InitBool (const char* name, bool defaultValue, const char* label = "", int flags = 0,
                   const char* group = "", const char* offText = "off", const char* onText = "on");

    /** Declares an enumeration 0..texts-1 shown by the given texts. */
    void InitEnum (const char* name, int defaultValue, const std::vector<std::string>& texts,
                   int flags = 0, const char* group = "");

    /** Shows text for value (exact match) instead of the number; main thread, after Init. */
    void SetDisplayText (double value, const char* text);

    /** Sets the value: clamped to min..max, rounded to the step when stepped. Any thread. */
    void Set (double value) noexcept
    {
        currentValue.store (Constrain (value), std::memory_order_relaxed);
    }
    /** Sets from a normalised value 0..1 (clamped). Any thread. */
    void SetNormalized (double normalized) noexcept { Set (FromNormalized (normalized)); }
    /** Sets the default value. */
    void SetToDefault() noexcept { Set (defaultValue); }

    /** Current value in the parameter's unit. Any thread. */
    double Value() const noexcept { return currentValue.load (std::memory_order_relaxed); }
    /** Current value as bool (>= 0.5). */
    bool Bool() const noexcept { return Value() >= 0.5; }
    /** Current value rounded to int. */
    int Int() const noexcept;
    /** Current value normalised to 0..1. */
    double GetNormalized() const noexcept { return ToNormalized (Value()); }

    /** value clamped to min..max (rounded to the step when stepped). */
    double Constrain (double value) const noexcept;
    /** value (clamped first) mapped through the shape to 0..1. */
    double ToNormalized (double value) const noexcept;
    /** normalized (clamped to 0..1) mapped through the shape to a value, constrained. */
    double FromNormalized (double normalized) const noexcept;

    /** Default value; normalised when normalized is true. */
    double GetDefault (bool normalized = false) const noexcept;
    double GetMin() const noexcept { return minValue; }
    double GetMax() const noexcept { return maxValue; }
    double GetRange() const noexcept { return maxValue - minValue; }
    double GetStep() const noexcept { return step; }
    /** Discrete steps for hosts: 0 when continuous, else the number of steps across the range. */
    int GetStepCount() const noexcept;
    int GetFlags() const noexcept { return flags; }
    bool GetCanAutomate() const noexcept { return (flags & kFlagCannotAutomate) == 0; }
    bool GetStepped() const noexcept { return (flags & kFlagStepped) != 0; }
    EParamType Type() const noexcept { return type; }
    EParamUnit Unit() const noexcept { return unit; }
    /** Decimals shown, from the step (0.01 -> 2). */
    int GetDisplayPrecision() const noexcept { return displayPrecision; }

    const char* GetName() const noexcept { return name.c_str(); }
    const char* GetLabel() const noexcept { return label.c_str(); }
    const char* GetGroup() const noexcept { return group.c_str(); }

    /** Display text of the current value (no label); main thread (allocates). */
    void GetDisplay (std::string& display, bool withDisplayText = true) const;
    /** Display text of value (normalised when normalized is true). */
    void GetDisplay (double value, bool normalized, std::string& display,
                     bool withDisplayText = true) const;
    /** Display text of the current value followed by a space and the label (if any). */
    void GetDisplayWithLabel (std::string& display, bool withDisplayText = true) const;

    /** Value of a display text (a display text, or a number with optional label); false if none. */
    bool StringToValue (const std::string& text, double& value) const;

private:
    void init (EParamType type, const char* name, double defaultValue, double minVal, double maxVal,
               double step, const char* label, int flags, const char* group, const Shape& shape,
               EParamUnit unit, DisplayFunc displayFunc);

    std::string name;
    std::string label;
    std::string group;
    EParamType type = kTypeNone;
    EParamUnit unit = kUnitCustom;
    int flags = 0;
    double minValue = 0.0;
    double maxValue = 1.0;
    double defaultValue = 0.0;
    double step = 1.0;
    int displayPrecision = 0;
    std::unique_ptr<Shape> shape;
    DisplayFunc displayFunc;
    std::vector<std::pair<double, std::string>> displayTexts;
    std::atomic<double> currentValue{0.0};
};
} // namespace iplug
