#pragma once

// Key events of X11 as the graphics layer's key presses.

#include "platform/iplug/igraphics/IGraphicsStructs.h"

namespace iplug::igraphics
{
/** The key press of an X11 key event: keysym as XLookupString gives it (shift level already
 *  applied), state the event's modifier mask (ShiftMask, ControlMask, Mod1Mask for alt).
 *  Navigation and editing keys get their virtual key code and no text; space gets kVK_SPACE
 *  and " "; other keys get the character of the keysym as UTF-8 (Latin-1 and Unicode keysyms)
 *  and kVK_NONE; keys that type nothing (modifiers, function keys) get neither. */
IKeyPress KeyPressFromX11 (unsigned long keysym, unsigned int state);

/** The Unicode code point of a keysym, or 0 when it types nothing. */
char32_t KeysymToCodePoint (unsigned long keysym);

/** Appends code point cp to out as UTF-8 (nothing for invalid code points). */
void AppendUTF8 (std::string& out, char32_t cp);
} // namespace iplug::igraphics
