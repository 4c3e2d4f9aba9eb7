#pragma once

#include "platform/mcu/ColorUtils.h"

namespace material_color_utilities
{
/** A colour in HCT: CAM16 hue and chroma with the CIE L* tone, always held as the sRGB colour it
 *  stands for. Building one from hue, chroma and tone finds the sRGB colour of that hue and tone
 *  with the requested chroma, reduced to the largest chroma the gamut allows there; the getters
 *  then report the colour actually found. Plain value type. */
class Hct
{
public:
    /** The colour of hue (degrees, folded into [0, 360)), chroma (0 and up) and tone (0..100). */
    Hct (double hue, double chroma, double tone);
    /** The HCT of an ARGB word (alpha ignored for hue, chroma and tone, kept in ToInt). */
    explicit Hct (Argb argb);

    /** Hue in degrees, [0, 360). */
    double get_hue() const { return hue_; }
    /** Chroma, 0 and up (about 0..150 inside sRGB). */
    double get_chroma() const { return chroma_; }
    /** Tone (L*), 0..100. */
    double get_tone() const { return tone_; }
    /** The colour as an ARGB word. */
    Argb ToInt() const { return argb_; }

    /** Replaces the hue, keeping the requested chroma and tone where the gamut allows. */
    void set_hue (double hue);
    /** Replaces the chroma, keeping hue and tone. */
    void set_chroma (double chroma);
    /** Replaces the tone, keeping hue and chroma where the gamut allows. */
    void set_tone (double tone);

    bool operator== (const Hct& other) const { return argb_ == other.argb_; }

private:
    void setInternalState (Argb argb);

    double hue_ = 0.0;
    double chroma_ = 0.0;
    double tone_ = 0.0;
    Argb argb_ = 0;
};
} // namespace material_color_utilities
