/*
 * Keeps a colour as an sRGB word together with the hue, chroma and tone measured from that word.
 * Constructors and setters all end in setInternalState, so the four fields cannot disagree.
 */
#include "platform/mcu/Hct.h"

#include "platform/mcu/Cam.h"
#include "platform/mcu/HctSolver.h"

namespace material_color_utilities
{
Hct::Hct (double hue, double chroma, double tone)
{
    setInternalState (SolveToInt (hue, chroma, tone));
}

Hct::Hct (Argb argb) { setInternalState (argb); }

void Hct::set_hue (double hue) { setInternalState (SolveToInt (hue, chroma_, tone_)); }

// Like the other setters, this starts from the stored values of the colour found last, not from
// those once requested.
void Hct::set_chroma (double chroma) { setInternalState (SolveToInt (hue_, chroma, tone_)); }

void Hct::set_tone (double tone) { setInternalState (SolveToInt (hue_, chroma_, tone)); }

void Hct::setInternalState (Argb argb)
{
    argb_ = argb;
    const Cam cam = CamFromInt (argb);
    hue_ = cam.hue;
    chroma_ = cam.chroma;
    tone_ = LstarFromArgb (argb);
}
} // namespace material_color_utilities
