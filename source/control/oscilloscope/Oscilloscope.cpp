/*
 * Runs one frame of the scope: the processor drains the feed and updates its rings of minimum and
 * maximum pairs, then each layer is updated and painted in turn. Layers sit in a map sorted by
 * key, so a higher key paints over a lower one. The constructor's style pass finds that map still
 * empty, which is why a layer gets its style on being added.
 */
#include "source/control/oscilloscope/Oscilloscope.h"

#include "platform/iplug/igraphics/IGraphics.h"

namespace qm::control
{
namespace
{
std::size_t widthInPixels (iplug::igraphics::IRECT const& bounds) noexcept
{
    auto const width = bounds.R - bounds.L;
    // Drops the fraction, so 250.7 gives 250. Zero, negative and NaN widths give 0, which the
    // processor raises to 1.
    return width > 0.f ? static_cast<std::size_t> (width) : 0;
}
} // namespace

template <std::uint8_t N>
Oscilloscope<N>::Oscilloscope (iplug::igraphics::IRECT bounds, DisplayInterface<N>& feed,
                               double sampleRate, double maxWindowSeconds, double windowSeconds,
                               qm::design::Style const& style)
    : ControlBase (bounds, iplug::igraphics::kNoParameter, nullptr, style, "")
    , processor (feed, sampleRate, maxWindowSeconds, windowSeconds, widthInPixels (bounds))
{
    setupGraphics();
}

template <std::uint8_t N>
void Oscilloscope<N>::addComponent (std::uint32_t key,
                                    std::unique_ptr<IOscilloscopeComponent> component)
{
    if (! component)
        return;
    component->setupGraphics (getStyle());
    components.try_emplace (key, std::move (component));
}

template <std::uint8_t N>
IOscilloscopeComponent* Oscilloscope<N>::getComponent (std::uint32_t key) const
{
    auto const found = components.find (key);
    return found == components.end() ? nullptr : found->second.get();
}

template <std::uint8_t N>
void Oscilloscope<N>::Draw (iplug::igraphics::IGraphics&)
{
    processor.refresh (settings);
    auto const bounds = GetRECT();
    for (auto& [key, layer] : components)
    {
        layer->update();
        layer->draw (*this, bounds, settings);
    }
}

template <std::uint8_t N>
void Oscilloscope<N>::SetDisabled (bool disabled)
{
    for (auto& [key, layer] : components)
        layer->setDisabled (disabled);
    ControlBase::SetDisabled (disabled);
    SetDirty (false, iplug::igraphics::kNoValIdx);
}

template <std::uint8_t N>
bool Oscilloscope<N>::IsDirty()
{
    // With a manual offset the feed is drained only on frames the framework's flag asks for, since
    // draining happens in Draw.
    if (processor.hasManualOffset())
        return ControlBase::IsDirty();
    return ! IsHidden();
}

template <std::uint8_t N>
void Oscilloscope<N>::setupGraphics()
{
    for (auto& [key, layer] : components)
        layer->setupGraphics (getStyle());
}

template class Oscilloscope<1>;
template class Oscilloscope<2>;
} // namespace qm::control
