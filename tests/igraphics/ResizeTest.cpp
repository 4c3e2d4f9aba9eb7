/*
 * Checks when a resize reaches the backend, and which scale and pixel size result. The fixture
 * hands a recording backend to a 1040 x 480 context at scale 1 and paints one frame, so a test
 * starts with nothing left to draw and a resize count of zero.
 */
#include "tests/support/RecordingBackend.h"
#include "TestGraphics.h"

#include <gtest/gtest.h>

using namespace lumenfold::test;

namespace
{
struct Sized : ::testing::Test
{
    FakeDelegate delegate;
    IGraphicsCairo g{delegate, 1040, 480, 60, 1.f};
    // Not owning: the context receives the backend through SetBackend, and this pointer stays
    // behind to read its counters.
    RecordingBackend* backend = nullptr;

    Sized()
    {
        auto owned = std::make_unique<RecordingBackend>();
        backend = owned.get();
        g.SetBackend (std::move (owned));
        g.AttachControl (new ProbeControl (IRECT (0.f, 0.f, 1040.f, 480.f), COLOR_BLUE));
        g.OnFrame();
        backend->resizeCount = 0;
    }
};
} // namespace

TEST_F (Sized, AnUnchangedSizeAndScaleDoNothing)
{
    const int presents = backend->presentCount;
    g.Resize (1040, 480, 1.f);
    EXPECT_EQ (backend->resizeCount, 0);
    EXPECT_FALSE (g.OnFrame()) << "nothing to redraw";
    EXPECT_EQ (backend->presentCount, presents);

    g.Resize (1040, 480, 0.8f);
    EXPECT_EQ (backend->resizeCount, 1);
    // 1040 * 0.8 = 832 and 480 * 0.8 = 384.
    EXPECT_EQ (backend->lastWidthPixels, 832);
    EXPECT_EQ (backend->lastHeightPixels, 384);
    EXPECT_TRUE (g.OnFrame());
    g.Resize (1040, 480, 0.8f);
    EXPECT_EQ (backend->resizeCount, 1);
}

TEST_F (Sized, TheScaleStaysWithinHalfAndTwiceTheCreationScale)
{
    struct Case
    {
        float asked;
        float kept;
        int widthPixels;
    };
    // Created at scale 1, the context accepts 0.5 to 2. Asking for 0.25 gives 0.5 and 520 pixels.
    for (const Case& c : {Case{0.25f, 0.5f, 520}, Case{2.f, 2.f, 2080}, Case{3.f, 2.f, 2080},
                          Case{1.25f, 1.25f, 1300}, Case{0.5f, 0.5f, 520}})
    {
        g.Resize (1040, 480, c.asked);
        EXPECT_FLOAT_EQ (g.GetDrawScale(), c.kept) << c.asked;
        EXPECT_EQ (g.WidthPixels(), c.widthPixels) << c.asked;
    }
    // Asking again for a scale beyond the limit changes nothing.
    g.Resize (1040, 480, 0.5f);
    const int resizes = backend->resizeCount;
    g.Resize (1040, 480, 0.1f);
    EXPECT_EQ (backend->resizeCount, resizes);

    // The limits follow the creation scale, here 1 to 4.
    IGraphicsCairo atTwo (delegate, 100, 50, 60, 2.f);
    atTwo.Resize (100, 50, 0.9f);
    EXPECT_FLOAT_EQ (atTwo.GetDrawScale(), 1.f) << "half of the creation scale 2";
    atTwo.Resize (100, 50, 5.f);
    EXPECT_FLOAT_EQ (atTwo.GetDrawScale(), 4.f);
}

TEST_F (Sized, ResizingWithoutThePlatformLeavesTheWindowAlone)
{
    // The last argument keeps the backend out of it, yet the context's own width still becomes
    // 1040 * 1.5 = 1560.
    g.Resize (1040, 480, 1.5f, false);
    EXPECT_EQ (backend->resizeCount, 0);
    EXPECT_EQ (g.WidthPixels(), 1560);
}
