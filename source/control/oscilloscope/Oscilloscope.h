#pragma once

#include "source/control/ControlBase.h"
#include "source/control/DisplayInterface.h"
#include "source/control/oscilloscope/IOscilloscopeComponent.h"
#include "source/control/oscilloscope/OscilloscopeProcessor.h"
#include "source/control/oscilloscope/OscilloscopeSettings.h"

#include <cstdint>
#include <map>
#include <memory>

namespace qm::control
{
/**
 * Shows the most recent seconds of the signal that the audio thread writes into a display feed
 * over N channels (1 or 2). While shown it is dirty on every frame of the frame loop, drains its
 * feed as it draws and leaves everything visible to its layers (grid, traces, label), drawn in
 * ascending key order. Links no parameter and takes no mouse input of its own. [main thread;
 * setSampleRate from any thread]
 */
template <std::uint8_t N>
class Oscilloscope : public ControlBase
{
public:
    /** bounds in units (their width in whole pixels is the processor's width); feed must
     *  outlive the scope; rate in frames per second; windows in seconds. */
    Oscilloscope (iplug::igraphics::IRECT bounds, DisplayInterface<N>& feed, double sampleRate,
                  double maxWindowSeconds, double windowSeconds, qm::design::Style const& style);

    /** Configures component with the scope's style and adds it under key; a key in use keeps
     *  its layer and component is destroyed. */
    void addComponent (std::uint32_t key, std::unique_ptr<IOscilloscopeComponent> component);
    /** New frame rate of the feed (Hz); see OscilloscopeProcessor::setSampleRate. [any thread] */
    void setSampleRate (double rate) noexcept { processor.setSampleRate (rate); }

    /** Drains the feed, computes the new points and draws every layer. */
    void Draw (iplug::igraphics::IGraphics& g) override;
    /** Tells every layer, sets the disabled flag (the blend stays) and redraws. */
    void SetDisabled (bool disabled) override;
    /** Always while shown (manual offset: the framework's flag); hidden: never. */
    bool IsDirty() override;
    /** Hands the style to every layer. */
    void setupGraphics() override;

    OscilloscopeProcessor<N>& getProcessor() noexcept { return processor; }
    OscilloscopeProcessor<N> const& getProcessor() const noexcept { return processor; }
    /** Number of layers. */
    std::size_t numComponents() const noexcept { return components.size(); }
    /** The layer under key, or null. */
    IOscilloscopeComponent* getComponent (std::uint32_t key) const;

private:
    OscilloscopeProcessor<N> processor;
    std::map<std::uint32_t, std::unique_ptr<IOscilloscopeComponent>> components;

public:
    /** Range and display modes; the owner writes them directly. [main thread] */
    OscilloscopeSettings settings = OscilloscopeSettings::forChannels (N);
};

extern template class Oscilloscope<1>;
extern template class Oscilloscope<2>;
} // namespace qm::control
