#pragma once

#include "platform/mcu/ColorUtils.h"
#include "platform/mcu/Hct.h"

namespace material_color_utilities
{
/** The colours of one hue and chroma across all tones: tone 0 is black, 100 white, and each tone
 *  in between is the colour of that hue and tone whose chroma comes nearest the palette's.
 *  Plain value type; `get` is pure and safe from any thread. */
class TonalPalette
{
public:
    /** The palette of the hue and chroma of an ARGB word. */
    explicit TonalPalette (Argb argb);
    /** The palette of the hue and chroma of an HCT colour. */
    explicit TonalPalette (const Hct& hct);
    /** The palette of a hue (degrees) and chroma (0 and up). */
    TonalPalette (double hue, double chroma);

    /** The colour at a tone, 0..100 (values outside give black or white), always opaque. */
    Argb get (double tone) const;

    /** Hue of the palette in degrees, [0, 360). */
    double get_hue() const { return hue_; }
    /** Chroma requested of every tone. */
    double get_chroma() const { return chroma_; }

private:
    double hue_ = 0.0;
    double chroma_ = 0.0;
};
} // namespace material_color_utilities
