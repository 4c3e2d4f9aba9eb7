// The raster's long runs and its resolve are built twice (x86-64 baseline and x86-64-v3); both
// must give the same coverage, byte for byte.

#include "platform/cpu/HotLoop.h"
#include "platform/iplug/igraphics/CoverageRaster.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

using iplug::igraphics::CoverageRaster;

namespace
{
using Polygon = std::vector<CoverageRaster::Point>;

// Tall bars (long vertical runs), steep slivers (long sloped runs), flat and tiny polygons,
// some reaching over the area's edges, in one area of an odd size.
std::vector<Polygon> shapes()
{
    std::mt19937 random (7);
    std::uniform_real_distribution<float> x (-8.f, 140.f);
    std::uniform_real_distribution<float> y (-8.f, 110.f);
    std::uniform_real_distribution<float> small (0.f, 3.f);
    std::vector<Polygon> out;
    for (int i = 0; i < 300; ++i)
    {
        auto const x0 = x (random);
        auto const y0 = y (random);
        auto const y1 = y (random);
        auto const w = 0.25f + small (random);
        switch (i % 4)
        {
            case 0: // a bar
                out.push_back ({{x0, y0}, {x0 + w, y0}, {x0 + w, y1}, {x0, y1}});
                break;
            case 1: // a steep sliver
                out.push_back ({{x0, y0}, {x0 + w, y0}, {x0 + 2.f * w, y1}, {x0 + w, y1}});
                break;
            case 2: // a flat band
                out.push_back ({{x0, y0}, {x (random), y0 + w}, {x (random), y0 + 2.f * w}});
                break;
            default: // anything
                out.push_back ({{x0, y0},
                                {x (random), y (random)},
                                {x (random), y (random)},
                                {x (random), y (random)}});
        }
    }
    return out;
}

std::vector<std::uint8_t> render (bool wide)
{
    constexpr int Width = 123;
    constexpr int Height = 97;
    CoverageRaster raster;
    raster.setWideRegisters (wide);
    EXPECT_EQ (raster.usesWideRegisters(), wide);
    std::vector<std::uint8_t> pixels (std::size_t (Width * Height));
    // Twice: the second pass starts from the cells the first one cleared.
    for (int pass = 0; pass < 2; ++pass)
    {
        raster.reset (3, 2, Width, Height);
        for (auto const& p : shapes())
            raster.addPolygon (p.data(), p.size());
        raster.resolve (pixels.data(), Width);
    }
    return pixels;
}
} // namespace

TEST (CoverageRasterWide, GivesTheBaselineBytes)
{
    if (! qm::cpu::hasX86_64_V3())
        GTEST_SKIP() << "this processor has no x86-64-v3";
    auto const baseline = render (false);
    auto const wide = render (true);
    long covered = 0;
    for (auto b : baseline)
        covered += b > 0 ? 1 : 0;
    ASSERT_GT (covered, 2000) << "the shapes cover something";
    ASSERT_EQ (baseline.size(), wide.size());
    long differing = 0;
    for (std::size_t i = 0; i < baseline.size(); ++i)
        differing += baseline[i] != wide[i] ? 1 : 0;
    EXPECT_EQ (differing, 0);
}
