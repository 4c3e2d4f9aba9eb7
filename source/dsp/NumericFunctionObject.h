#pragma once

namespace qm::dsp
{
/** An accumulator: folds values of type In one at a time and yields a Result. */
template <typename In, typename Result, typename Value>
class NumericFunctionObject
{
public:
    /** Value type the accumulator keeps. */
    using ValueType = Value;

    /** Folds one value. */
    virtual void operator() (In value) noexcept = 0;
    /** What has been folded so far. */
    virtual Result result() const noexcept = 0;

protected:
    NumericFunctionObject() = default;
    NumericFunctionObject (NumericFunctionObject const&) = default;
    NumericFunctionObject& operator= (NumericFunctionObject const&) = default;
    ~NumericFunctionObject() = default;
};
} // namespace qm::dsp
