#pragma once

namespace qm::dsp
{
/** A parameter smoother: glides from value to target, one step per sample. [audio thread] */
template <typename T>
class IParamSmoother
{
public:
    virtual ~IParamSmoother() = default;

    /** Sets the value to glide to; the same target again changes nothing. */
    virtual void setTarget (T const& target) noexcept = 0;
    /** Advances by one sample and returns the value for it. */
    virtual T progress() noexcept = 0;

protected:
    IParamSmoother() = default;
    IParamSmoother (IParamSmoother const&) = default;
    IParamSmoother (IParamSmoother&&) = default;
    IParamSmoother& operator= (IParamSmoother const&) = default;
    IParamSmoother& operator= (IParamSmoother&&) = default;
};
} // namespace qm::dsp
