/*
 * Turns X11 keysyms and modifier masks into key presses with a virtual key code, modifier flags
 * and UTF-8 text. KeyPressFromX11 looks for a virtual key first; only when there is none does the
 * keysym go through KeysymToCodePoint and on to AppendUTF8. The functions keep no state between
 * calls, and a code point of 0 stands for a key without text.
 */
#include "platform/iplug/igraphics/X11Keys.h"

#include <X11/X.h>
#include <X11/keysym.h>

namespace iplug::igraphics
{
namespace
{
int virtualKey (unsigned long keysym)
{
    switch (keysym)
    {
        case XK_BackSpace:
            return kVK_BACK;
        case XK_Tab:
        // Shift+Tab commonly arrives as this keysym; the shift itself is reported through key.S.
        case XK_ISO_Left_Tab:
        case XK_KP_Tab:
            return kVK_TAB;
        case XK_Return:
        case XK_KP_Enter:
            return kVK_RETURN;
        case XK_Escape:
            return kVK_ESCAPE;
        case XK_space:
        case XK_KP_Space:
            return kVK_SPACE;
        case XK_Prior:
        case XK_KP_Prior:
            return kVK_PRIOR;
        case XK_Next:
        case XK_KP_Next:
            return kVK_NEXT;
        case XK_End:
        case XK_KP_End:
            return kVK_END;
        case XK_Home:
        case XK_KP_Home:
            return kVK_HOME;
        case XK_Left:
        case XK_KP_Left:
            return kVK_LEFT;
        case XK_Up:
        case XK_KP_Up:
            return kVK_UP;
        case XK_Right:
        case XK_KP_Right:
            return kVK_RIGHT;
        case XK_Down:
        case XK_KP_Down:
            return kVK_DOWN;
        case XK_Delete:
        case XK_KP_Delete:
            return kVK_DELETE;
        default:
            return kVK_NONE;
    }
}
} // namespace

char32_t KeysymToCodePoint (unsigned long keysym)
{
    // Latin-1 keysyms are their code points.
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF))
    {
        return static_cast<char32_t> (keysym);
    }
    // Unicode keysyms: 0x01000000 + code point.
    if (keysym >= 0x01000100 && keysym <= 0x0110FFFF)
    {
        // For example, 0x010020AC becomes U+20AC. Surrogate values in this range pass through here
        // and are dropped later by AppendUTF8.
        return static_cast<char32_t> (keysym - 0x01000000);
    }
    // Keypad digits and operators type their characters.
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
    {
        return static_cast<char32_t> ('0' + (keysym - XK_KP_0));
    }
    switch (keysym)
    {
        case XK_KP_Decimal:
            return U'.';
        case XK_KP_Add:
            return U'+';
        case XK_KP_Subtract:
            return U'-';
        case XK_KP_Multiply:
            return U'*';
        case XK_KP_Divide:
            return U'/';
        case XK_KP_Equal:
            return U'=';
        // This keysym lies outside the ranges handled above, so it needs a case of its own.
        case XK_EuroSign:
            return U'\u20AC';
        default:
            return 0;
    }
}

void AppendUTF8 (std::string& out, char32_t cp)
{
    const auto put = [&out] (unsigned v) { out.push_back (static_cast<char> (v)); };
    if (cp < 0x80)
    {
        put (static_cast<unsigned> (cp));
    }
    else if (cp < 0x800)
    {
        // The first byte carries the upper 5 bits and the second the lower 6: U+00E9 becomes C3
        // A9.
        put (0xC0 | (cp >> 6));
        put (0x80 | (cp & 0x3F));
    }
    else if (cp < 0x10000)
    {
        if (cp >= 0xD800 && cp <= 0xDFFF)
        {
            // Surrogate halves have no UTF-8 form, so out stays as it was.
            return;
        }
        // The 16 bits are split 4, 6 and 6: U+20AC becomes E2 82 AC.
        put (0xE0 | (cp >> 12));
        put (0x80 | ((cp >> 6) & 0x3F));
        put (0x80 | (cp & 0x3F));
    }
    else if (cp <= 0x10FFFF)
    {
        put (0xF0 | (cp >> 18));
        put (0x80 | ((cp >> 12) & 0x3F));
        put (0x80 | ((cp >> 6) & 0x3F));
        put (0x80 | (cp & 0x3F));
    }
}

IKeyPress KeyPressFromX11 (unsigned long keysym, unsigned int state)
{
    IKeyPress key;
    key.S = (state & ShiftMask) != 0;
    key.C = (state & ControlMask) != 0;
    key.A = (state & Mod1Mask) != 0;
    key.VK = virtualKey (keysym);
    if (key.VK == kVK_SPACE)
    {
        // Written directly because XK_KP_Space also maps to kVK_SPACE, while KeysymToCodePoint has
        // no character for it.
        key.utf8.push_back (' ');
    }
    else if (key.VK == kVK_NONE)
    {
        if (const char32_t cp = KeysymToCodePoint (keysym); cp != 0)
        {
            AppendUTF8 (key.utf8, cp);
        }
    }
    return key;
}
} // namespace iplug::igraphics
