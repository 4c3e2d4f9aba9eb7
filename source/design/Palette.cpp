/*
 * Turns one seed colour into the full set of role colours by way of a constant table. The
 * constructor reduces the seed to a tonal palette, then `init` walks the table, picks the light or
 * dark column and resolves each entry to a literal, a grey tone or a seed tone. Lookups afterwards
 * read only the stored results, so code that changes `dark` or `seedPalette` must call `init`
 * again.
 */
#include "source/design/Palette.h"

namespace qm::design::color
{
namespace
{
using material_color_utilities::Argb;
using material_color_utilities::TonalPalette;

/** Where a role takes its colour from in one variant. */
struct RoleSource
{
    enum Kind
    {
        // Being the first enumerator, this is also what a value-initialised entry holds. A role
        // added to `Purpose` and `PurposeCount` without a row in `roleTable` still compiles and
        // resolves to ARGB 0, transparent black.
        Fixed,
        Gray,
        Seed
    };
    Kind kind;
    // Lightness on the tonal scale, from 0 (black) to 100 (white).
    double tone; // Gray and Seed
    Argb argb;   // Fixed
};

struct RoleTones
{
    RoleSource light;
    RoleSource dark;
};

constexpr RoleSource fixed (Argb argb) { return {RoleSource::Fixed, 0.0, argb}; }
constexpr RoleSource gray (double tone) { return {RoleSource::Gray, tone, 0}; }
constexpr RoleSource seed (double tone) { return {RoleSource::Seed, tone, 0}; }

// Indexed by Purpose.
constexpr std::array<RoleTones, PurposeCount> roleTable = {{
    {fixed (0xFFFFFFFF), gray (17)},          // Background (dark: alpha forced opaque)
    {gray (30), gray (70)},                   // Outline
    {gray (70), gray (50)},                   // Frame
    {gray (90), gray (30)},                   // Grid
    {gray (90), gray (30)},                   // Track
    {gray (20), gray (90)},                   // NeutralStrong
    {seed (80), seed (20)},                   // AccentSoft
    {seed (70), seed (60)},                   // Accent
    {seed (40), seed (90)},                   // AccentStrong
    {seed (95), seed (20)},                   // Hover
    {seed (50), seed (80)},                   // Pressed
    {gray (10), gray (90)},                   // NeutralInverse
    {fixed (0xFFFF0000), fixed (0xFFFF0000)}, // FixedRed
    {gray (0), fixed (0xFFFFFFFF)},           // Text
    {gray (70), gray (60)},                   // TextInactive
    {seed (70), seed (60)},                   // LinkHover
}};
} // namespace

const TonalPalette& grayPalette()
{
    static const TonalPalette palette (Argb{0xFFBABABA});
    return palette;
}

const TonalPalette& GrayPalette = grayPalette();

Palette::Palette (std::uint32_t seedArgb, bool isDark)
    : dark (isDark)
    , seedPalette (seedArgb)
{
    roleColors.fill (iplug::igraphics::IColor{255, 0, 0, 0});
    init();
}

void Palette::init()
{
    for (std::size_t role = 0; role < PurposeCount; ++role)
    {
        // For `Purpose::Accent`, index 7, the light variant takes seed tone 70 and the dark one
        // seed tone 60.
        const RoleSource& source = dark ? roleTable[role].dark : roleTable[role].light;
        Argb argb = 0;
        switch (source.kind)
        {
            case RoleSource::Fixed:
                argb = source.argb;
                break;
            case RoleSource::Gray:
                // Calls the function instead of using `GrayPalette`, because palettes such as
                // `DefaultColors` are built during start-up, possibly before that reference is
                // bound.
                argb = grayPalette().get (source.tone);
                break;
            case RoleSource::Seed:
                argb = seedPalette.get (source.tone);
                break;
        }
        // Sets only the alpha bits, so 0x00FFFFFF would become 0xFFFFFFFF. Other roles keep the
        // alpha of their source, so a fixed entry must carry its own 0xFF top byte.
        if (role == static_cast<std::size_t> (Purpose::Background))
            argb |= 0xFF000000u;
        roleColors[role] = iplug::igraphics::IColor{material_color_utilities::AlphaFromInt (argb),
                                                    material_color_utilities::RedFromInt (argb),
                                                    material_color_utilities::GreenFromInt (argb),
                                                    material_color_utilities::BlueFromInt (argb)};
    }
}

bool Palette::operator== (const Palette& other) const
{
    // Hue and chroma are compared as exact floating-point values, without a tolerance.
    return roleColors == other.roleColors && dark == other.dark &&
           seedPalette.get_hue() == other.seedPalette.get_hue() &&
           seedPalette.get_chroma() == other.seedPalette.get_chroma();
}
} // namespace qm::design::color
