/*
 * Compile-time colour constants for code that needs a set colour rather than one derived from a
 * seed. Each named step passes its RGB code through `opaque`, which splits it into channels and
 * supplies the alpha itself. Because the constants are `inline constexpr`, they are ready before
 * any start-up code runs and the whole program shares one object per name. The text styles in
 * Style.h and Styles.h take their colours from here during their own initialisation. `Palette`
 * does not read these values, so editing a step leaves the role colours unchanged, and a new seed
 * leaves these steps unchanged.
 */
#pragma once

#include "platform/iplug/igraphics/IColor.h"

namespace qm::design::color
{
/** Builds an opaque colour from a 0xRRGGBB code at compile time. */
constexpr iplug::igraphics::IColor opaque (unsigned rgb)
{
    // The channel order is alpha, red, green, blue. For 0x1585C1 the shifts and masks give 0x15,
    // 0x85 and 0xC1, so the result is {255, 21, 133, 193}. Bits above the low 24 are masked away:
    // passing 0x001585C1 or 0xFF1585C1 yields the same colour, and transparency cannot be
    // requested this way. The casts are needed because brace initialisation rejects an implicit
    // narrowing from unsigned to int.
    return {255, static_cast<int> ((rgb >> 16) & 0xFFu), static_cast<int> ((rgb >> 8) & 0xFFu),
            static_cast<int> (rgb & 0xFFu)};
}

/** Default colour of label and value texts: opaque black. */
inline constexpr iplug::igraphics::IColor DefaultTextColor{255, 0, 0, 0};

// The named colours of the design vocabulary, all opaque: family and step (50 light to 900 dark).

inline constexpr iplug::igraphics::IColor Gray50 = opaque (0xFAFBFD);
// These greys are slightly cool: in each step red is one or two units below green, and green one
// or two below blue, here 245, 247, 248. They therefore don't match the grey roles of a `Palette`,
// whose source 0xFFBABABA has three equal channels.
inline constexpr iplug::igraphics::IColor Gray100 = opaque (0xF5F7F8);
inline constexpr iplug::igraphics::IColor Gray200 = opaque (0xF0F2F3);
inline constexpr iplug::igraphics::IColor Gray300 = opaque (0xE6E8E9);
// Steps are not evenly spaced. Red drops by 10 from Gray200 to Gray300 (240 to 230) but by 34 from
// Gray300 to Gray400 (230 to 196), so a shade between two steps can't be inferred from the step
// number alone.
inline constexpr iplug::igraphics::IColor Gray400 = opaque (0xC4C6C7);
// Both heading texts, `DefaultHeadingText` and `TabHeadingText`, use this step, and
// `OscilloscopeStyle` inherits it through the first. A change here recolours all three.
inline constexpr iplug::igraphics::IColor Gray500 = opaque (0xA6A7A9);
inline constexpr iplug::igraphics::IColor Gray600 = opaque (0x7D7E7F);
inline constexpr iplug::igraphics::IColor Gray700 = opaque (0x68696A);
inline constexpr iplug::igraphics::IColor Gray800 = opaque (0x494A4B);
// The value texts of `OscilloscopeStyle` and `LevelMeterStyle` use this step, while the default
// value text uses the pure black of `DefaultTextColor`.
inline constexpr iplug::igraphics::IColor Gray900 = opaque (0x272829);

inline constexpr iplug::igraphics::IColor Blue50 = opaque (0xE1F4FB);
inline constexpr iplug::igraphics::IColor Blue100 = opaque (0xB3E4F6);
inline constexpr iplug::igraphics::IColor Blue200 = opaque (0x83D2F0);
inline constexpr iplug::igraphics::IColor Blue300 = opaque (0x56C0E9);
inline constexpr iplug::igraphics::IColor Blue400 = opaque (0x38B2E6);
// The default palette's accents do not come from this family: its seed is 0xFF48C4FF, which equals
// none of these steps. Matching a control to the current accent takes `Palette::getColor`, not a
// constant from here.
inline constexpr iplug::igraphics::IColor Blue500 = opaque (0x22A5E2);
inline constexpr iplug::igraphics::IColor Blue600 = opaque (0x1C98D4);
inline constexpr iplug::igraphics::IColor Blue700 = opaque (0x1585C1);
inline constexpr iplug::igraphics::IColor Blue800 = opaque (0x1374AD);
inline constexpr iplug::igraphics::IColor Blue900 = opaque (0x0B558B);

inline constexpr iplug::igraphics::IColor DarkBlue50 = opaque (0xD0F4FF);
inline constexpr iplug::igraphics::IColor DarkBlue100 = opaque (0xAEDEF2);
inline constexpr iplug::igraphics::IColor DarkBlue200 = opaque (0x8FC4DC);
inline constexpr iplug::igraphics::IColor DarkBlue300 = opaque (0x6CAAC5);
inline constexpr iplug::igraphics::IColor DarkBlue400 = opaque (0x5196B3);
inline constexpr iplug::igraphics::IColor DarkBlue500 = opaque (0x3083A1);
inline constexpr iplug::igraphics::IColor DarkBlue600 = opaque (0x21748F);
inline constexpr iplug::igraphics::IColor DarkBlue700 = opaque (0x0D6079);
// The leading zeros are the red channel, so this is {255, 0, 76, 99}. They are not an alpha of
// zero, since `opaque` sets alpha to 255 whatever the code holds.
inline constexpr iplug::igraphics::IColor DarkBlue800 = opaque (0x004C63);
inline constexpr iplug::igraphics::IColor DarkBlue900 = opaque (0x00374B);

inline constexpr iplug::igraphics::IColor Red50 = opaque (0xFFEAED);
inline constexpr iplug::igraphics::IColor Red100 = opaque (0xFFCCCF);
inline constexpr iplug::igraphics::IColor Red200 = opaque (0xF19894);
inline constexpr iplug::igraphics::IColor Red300 = opaque (0xE7706A);
// Red rises again here, from 231 at Red300 to 240 and then 244 at Red500, while green keeps
// falling (112, 80, 64). The order of the steps therefore can't be checked or rebuilt from the red
// channel alone.
inline constexpr iplug::igraphics::IColor Red400 = opaque (0xF05044);
inline constexpr iplug::igraphics::IColor Red500 = opaque (0xF44026);
inline constexpr iplug::igraphics::IColor Red600 = opaque (0xE63526);
inline constexpr iplug::igraphics::IColor Red700 = opaque (0xD42A21);
inline constexpr iplug::igraphics::IColor Red800 = opaque (0xC7221A);
inline constexpr iplug::igraphics::IColor Red900 = opaque (0xB8130A);

inline constexpr iplug::igraphics::IColor DarkRed50 = opaque (0xF9E1E0);
inline constexpr iplug::igraphics::IColor DarkRed100 = opaque (0xF0B3B2);
inline constexpr iplug::igraphics::IColor DarkRed200 = opaque (0xE28481);
inline constexpr iplug::igraphics::IColor DarkRed300 = opaque (0xD15753);
inline constexpr iplug::igraphics::IColor DarkRed400 = opaque (0xC33B35);
// From this step on, blue stays between 24 and 27 while red falls from 181 to 102, so the darker
// steps lean towards crimson instead of being plain scaled-down copies.
inline constexpr iplug::igraphics::IColor DarkRed500 = opaque (0xB52818);
inline constexpr iplug::igraphics::IColor DarkRed600 = opaque (0xA8221A);
inline constexpr iplug::igraphics::IColor DarkRed700 = opaque (0x961A1A);
inline constexpr iplug::igraphics::IColor DarkRed800 = opaque (0x850F1B);
inline constexpr iplug::igraphics::IColor DarkRed900 = opaque (0x66001A);

inline constexpr iplug::igraphics::IColor Orange50 = opaque (0xFFF3DF);
inline constexpr iplug::igraphics::IColor Orange100 = opaque (0xFFE0AF);
inline constexpr iplug::igraphics::IColor Orange200 = opaque (0xFFCC7A);
inline constexpr iplug::igraphics::IColor Orange300 = opaque (0xFFB642);
inline constexpr iplug::igraphics::IColor Orange400 = opaque (0xFFA60C);
// Blue reaches 0 here while red is still 255. The lighter steps differ only in green and blue; the
// darker ones keep blue at 0 and lower red and green, ending at 233 and 76.
inline constexpr iplug::igraphics::IColor Orange500 = opaque (0xFF9600);
inline constexpr iplug::igraphics::IColor Orange600 = opaque (0xFC8A00);
inline constexpr iplug::igraphics::IColor Orange700 = opaque (0xF67900);
inline constexpr iplug::igraphics::IColor Orange800 = opaque (0xF16900);
inline constexpr iplug::igraphics::IColor Orange900 = opaque (0xE94C00);

inline constexpr iplug::igraphics::IColor DarkPurple50 = opaque (0xEFE4F0);
inline constexpr iplug::igraphics::IColor DarkPurple100 = opaque (0xD9BDDC);
// Red and blue are equal here, at 197. Blue leads slightly in the two lighter steps, red leads
// from DarkPurple300 to DarkPurple800, and blue leads again at DarkPurple900 (75 against 80), so
// the hue shifts along the family.
inline constexpr iplug::igraphics::IColor DarkPurple200 = opaque (0xC594C5);
inline constexpr iplug::igraphics::IColor DarkPurple300 = opaque (0xB56EAE);
inline constexpr iplug::igraphics::IColor DarkPurple400 = opaque (0xAD559C);
inline constexpr iplug::igraphics::IColor DarkPurple500 = opaque (0xA9418A);
inline constexpr iplug::igraphics::IColor DarkPurple600 = opaque (0x993E81);
inline constexpr iplug::igraphics::IColor DarkPurple700 = opaque (0x843A75);
inline constexpr iplug::igraphics::IColor DarkPurple800 = opaque (0x6F3668);
inline constexpr iplug::igraphics::IColor DarkPurple900 = opaque (0x4B2D50);

inline constexpr iplug::igraphics::IColor DarkTeal50 = opaque (0xE1F0ED);
inline constexpr iplug::igraphics::IColor DarkTeal100 = opaque (0xB6DAD2);
inline constexpr iplug::igraphics::IColor DarkTeal200 = opaque (0x89C2B6);
inline constexpr iplug::igraphics::IColor DarkTeal300 = opaque (0x60AA9A);
inline constexpr iplug::igraphics::IColor DarkTeal400 = opaque (0x499986);
inline constexpr iplug::igraphics::IColor DarkTeal500 = opaque (0x3C8774);
inline constexpr iplug::igraphics::IColor DarkTeal600 = opaque (0x377B68);
inline constexpr iplug::igraphics::IColor DarkTeal700 = opaque (0x316B5A);
inline constexpr iplug::igraphics::IColor DarkTeal800 = opaque (0x2C5B4D);
inline constexpr iplug::igraphics::IColor DarkTeal900 = opaque (0x234034);

inline constexpr iplug::igraphics::IColor Green50 = opaque (0xE6F7E9);
inline constexpr iplug::igraphics::IColor Green100 = opaque (0xC4EBC9);
inline constexpr iplug::igraphics::IColor Green200 = opaque (0x9EDEA6);
inline constexpr iplug::igraphics::IColor Green300 = opaque (0x73D181);
inline constexpr iplug::igraphics::IColor Green400 = opaque (0x4FC765);
inline constexpr iplug::igraphics::IColor Green500 = opaque (0x22BC48);
inline constexpr iplug::igraphics::IColor Green600 = opaque (0x14AD3F);
// Red has reached 0 and stays there for the remaining steps, which darken through green and blue
// only.
inline constexpr iplug::igraphics::IColor Green700 = opaque (0x009A33);
inline constexpr iplug::igraphics::IColor Green800 = opaque (0x008927);
inline constexpr iplug::igraphics::IColor Green900 = opaque (0x006A10);

inline constexpr iplug::igraphics::IColor Gold50 = opaque (0xFDFBE4);
inline constexpr iplug::igraphics::IColor Gold100 = opaque (0xFBF4BE);
inline constexpr iplug::igraphics::IColor Gold200 = opaque (0xF8EC92);
inline constexpr iplug::igraphics::IColor Gold300 = opaque (0xF4E466);
inline constexpr iplug::igraphics::IColor Gold400 = opaque (0xF3DF44);
inline constexpr iplug::igraphics::IColor Gold500 = opaque (0xF0DA19);
inline constexpr iplug::igraphics::IColor Gold600 = opaque (0xEFC814);
inline constexpr iplug::igraphics::IColor Gold700 = opaque (0xEEB00B);
inline constexpr iplug::igraphics::IColor Gold800 = opaque (0xEC9800);
// The dark end of this family runs into orange: {232, 110, 0} is close to Orange800 at {241, 105,
// 0}. The two are hard to tell apart when used side by side to carry different meanings.
inline constexpr iplug::igraphics::IColor Gold900 = opaque (0xE86E00);

inline constexpr iplug::igraphics::IColor Pink50 = opaque (0xFCE4EC);
inline constexpr iplug::igraphics::IColor Pink100 = opaque (0xF8BBD0);
inline constexpr iplug::igraphics::IColor Pink200 = opaque (0xF48FB1);
inline constexpr iplug::igraphics::IColor Pink300 = opaque (0xF06292);
inline constexpr iplug::igraphics::IColor Pink400 = opaque (0xEC407A);
inline constexpr iplug::igraphics::IColor Pink500 = opaque (0xE91E63);
inline constexpr iplug::igraphics::IColor Pink600 = opaque (0xD81B60);
inline constexpr iplug::igraphics::IColor Pink700 = opaque (0xC2185B);
inline constexpr iplug::igraphics::IColor Pink800 = opaque (0xAD1457);
inline constexpr iplug::igraphics::IColor Pink900 = opaque (0x880E4F);

// An in-between step that sits two fifths of the way from Gray100 to Gray200: red goes 245, 243,
// 240. It does not follow automatically when either neighbour is edited.
inline constexpr iplug::igraphics::IColor Gray140 = opaque (0xF3F5F6);
// Halfway between Gray800 and Gray900 in each channel, for example red 56 between 73 and 39.
inline constexpr iplug::igraphics::IColor Gray850 = opaque (0x38393A);
inline constexpr iplug::igraphics::IColor PinkA100 = opaque (0xFF80AB);
// Numbers in the A series don't line up with the plain pinks: {255, 64, 129} is much nearer to
// Pink400 at {236, 64, 122} than to Pink200 at {244, 143, 177}. Swapping one series for the other
// by number changes the strength of the colour.
inline constexpr iplug::igraphics::IColor PinkA200 = opaque (0xFF4081);
inline constexpr iplug::igraphics::IColor PinkA400 = opaque (0xF50057);
inline constexpr iplug::igraphics::IColor PinkA700 = opaque (0xC51162);
} // namespace qm::design::color
