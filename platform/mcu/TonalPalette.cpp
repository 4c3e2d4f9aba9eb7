/*
 * Holds just a hue and a chroma, read from a colour or given directly, and solves for the colour
 * again on each request for a tone.
 */
#include "platform/mcu/TonalPalette.h"

#include "platform/mcu/HctSolver.h"

namespace material_color_utilities
{
TonalPalette::TonalPalette (Argb argb)
    : TonalPalette (Hct (argb))
{
}

TonalPalette::TonalPalette (const Hct& hct)
    : hue_ (hct.get_hue())
    , chroma_ (hct.get_chroma())
{
}

TonalPalette::TonalPalette (double hue, double chroma)
    : hue_ (hue)
    , chroma_ (chroma)
{
}

Argb TonalPalette::get (double tone) const { return SolveToInt (hue_, chroma_, tone); }
} // namespace material_color_utilities
