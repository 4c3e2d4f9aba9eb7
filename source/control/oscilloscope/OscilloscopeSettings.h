#pragma once

#include <cstdint>
#include <vector>

namespace qm::control
{
/**
 * What one oscilloscope shows and how: a plain record that the owning code writes directly and
 * that the processor and every layer read at each draw. [main thread]
 */
struct OscilloscopeSettings
{
    /** Every channel in its own horizontal band (band i of N from the top) instead of all over
     *  the whole height. */
    bool split = false;
    /** Value at the lower edge (upper edge with flip); in absolute mode a positive linear
     *  amplitude, shown in decibels. */
    double rangeMin = -1.0;
    /** Value at the upper edge (lower edge with flip). */
    double rangeMax = 1.0;
    /** Channels drawn, in this order (and summed for the stabiliser); each below N. */
    std::vector<std::uint8_t> channels;
    /** Points hold the minimum and maximum magnitude and are shown on a decibel scale. */
    bool absolute = false;
    /** The vertical direction is reversed. */
    bool flip = false;

    /** The initial settings of a scope over numChannels channels: every channel drawn. */
    static OscilloscopeSettings forChannels (std::uint8_t numChannels)
    {
        OscilloscopeSettings settings;
        for (std::uint8_t c = 0; c < numChannels; ++c)
            settings.channels.push_back (c);
        return settings;
    }
};
} // namespace qm::control
