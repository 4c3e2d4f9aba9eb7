/*
 * Feeds a table of X11 keysyms and modifier masks to KeyPressFromX11 and compares the whole result
 * of each row: text, virtual key and the Shift, Control and Alt flags. Since all five fields are
 * checked every time, a row also proves what a key must not produce, such as text from an arrow
 * key.
 */
#include "platform/iplug/igraphics/X11Keys.h"

#include <gtest/gtest.h>

// Last: Xlib's macros clash with names of the headers above.
#include <X11/X.h>
#include <X11/keysym.h>

using namespace iplug::igraphics;

TEST (X11Keys, KeysymsBecomeTheKeyPressesOfTheGraphicsLayer)
{
    struct Case
    {
        // The first two fields are the input, the rest the expected result; utf8 is empty for keys
        // that type nothing.
        unsigned long keysym;
        unsigned int state;
        const char* utf8;
        int vk;
        bool s, c, a;
    };
    // Text and virtual key are independent. Letters give text with kVK_NONE, space gives both,
    // arrows give only a virtual key, and F5 gives neither. Keypad keys must match their
    // main-block twins, so XK_KP_Enter becomes kVK_RETURN.
    const Case cases[] = {
        {XK_a, 0, "a", kVK_NONE, false, false, false},
        {XK_A, ShiftMask, "A", kVK_NONE, true, false, false},
        {XK_a, ControlMask, "a", kVK_NONE, false, true, false},
        {XK_minus, Mod1Mask, "-", kVK_NONE, false, false, true},
        {XK_KP_5, 0, "5", kVK_NONE, false, false, false},
        {XK_KP_Decimal, 0, ".", kVK_NONE, false, false, false},
        {XK_udiaeresis, 0, "\xC3\xBC", kVK_NONE, false, false, false},
        {XK_EuroSign, 0, "\xE2\x82\xAC", kVK_NONE, false, false, false},
        {0x01000394, 0, "\xCE\x94", kVK_NONE, false, false, false}, // Unicode keysym: Greek Delta
        {XK_space, 0, " ", kVK_SPACE, false, false, false},
        {XK_Return, 0, "", kVK_RETURN, false, false, false},
        {XK_KP_Enter, 0, "", kVK_RETURN, false, false, false},
        {XK_BackSpace, 0, "", kVK_BACK, false, false, false},
        {XK_Delete, 0, "", kVK_DELETE, false, false, false},
        {XK_Escape, 0, "", kVK_ESCAPE, false, false, false},
        {XK_ISO_Left_Tab, ShiftMask, "", kVK_TAB, true, false, false},
        {XK_Left, 0, "", kVK_LEFT, false, false, false},
        {XK_KP_Up, 0, "", kVK_UP, false, false, false},
        {XK_Page_Down, 0, "", kVK_NEXT, false, false, false},
        {XK_Home, 0, "", kVK_HOME, false, false, false},
        {XK_Shift_L, ShiftMask, "", kVK_NONE, true, false, false},
        {XK_F5, 0, "", kVK_NONE, false, false, false},
    };
    for (const Case& c : cases)
    {
        const IKeyPress key = KeyPressFromX11 (c.keysym, c.state);
        // EXPECT lets the remaining rows run after a mismatch, and the hexadecimal keysym tells
        // which row failed.
        EXPECT_EQ (key.utf8, c.utf8) << std::hex << c.keysym;
        EXPECT_EQ (key.VK, c.vk) << std::hex << c.keysym;
        EXPECT_EQ (key.S, c.s) << std::hex << c.keysym;
        EXPECT_EQ (key.C, c.c) << std::hex << c.keysym;
        EXPECT_EQ (key.A, c.a) << std::hex << c.keysym;
    }
}
