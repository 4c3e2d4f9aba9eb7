#pragma once

// The editor's controls laid out as the editor places them on its Limiter tab, with parameters
// and level-meter feeds of their own, for pictures of the control set.

#include "platform/iplug/IEditorDelegate.h"
#include "platform/iplug/igraphics/IGraphics.h"
#include "source/control/DisplayInterface.h"

#include <cstddef>

namespace lumenfold::snapshot
{

/** The six parameters of the plug-in, at the values the picture shows. */
class SnapshotPlugin : public iplug::IEditorDelegate
{
public:
    SnapshotPlugin();
};

/** Frames per second of the meters' feeds: the oversampled rate of 48 kHz. */
inline constexpr double meterRate = 192000.0;

/** Two display feeds and the signal the picture's meters show. */
struct MeterFeeds
{
    /** 0.25 s of frames, as the plug-in sizes the meters' feeds. */
    static constexpr std::size_t capacity = static_cast<std::size_t> (meterRate * 0.25);

    qm::control::DisplayInterface<2> input{capacity, {0.0, 0.0}};
    qm::control::DisplayInterface<2> output{capacity, {0.0, 0.0}};

    /** Offers one frame period (1/60 s) of a drum-like signal to both feeds. */
    void offerFrame (int frameIndex);
};

/** Attaches the control set to g (1040 x 480 units) with fonts and logo from its resource
 *  paths. */
void buildControls (iplug::igraphics::IGraphics& g, MeterFeeds& feeds);

} // namespace lumenfold::snapshot
