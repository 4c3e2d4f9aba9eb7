/*
 * Checks the parameter class and the byte container without a plug-in around them. Parameters are
 * set up with a range, step and shape, then pushed through clamping, normalizing, display and
 * parsing; the container is written and read back in the same order.
 */
#include "platform/iplug/IByteChunk.h"
#include "platform/iplug/IParam.h"

#include <gtest/gtest.h>

#include <cmath>

using iplug::IParam;

TEST (IParam, GainClampsNormalisesAndShowsTwoDecimalsFromItsStep)
{
    IParam p;
    // The step of 0.01 decides the two decimals shown below, though it does not round the value
    // itself.
    p.InitGain ("threshold", -1.0, -20.0, 0.0, 0.01);
    EXPECT_STREQ (p.GetLabel(), "dB");
    EXPECT_EQ (p.Unit(), IParam::kUnitDB);
    EXPECT_EQ (p.Value(), -1.0);
    p.Set (5.0);
    EXPECT_EQ (p.Value(), 0.0);
    p.Set (-1.234);
    EXPECT_EQ (p.Value(), -1.234); // not stepped: no rounding
    // (-10 + 20) / 20 = 0.5; the normalized 2.0 on the next line is cut to 1 and gives the top of
    // the range.
    EXPECT_DOUBLE_EQ (p.ToNormalized (-10.0), 0.5);
    EXPECT_DOUBLE_EQ (p.FromNormalized (2.0), 0.0);
    std::string text;
    p.GetDisplay (text);
    EXPECT_EQ (text, "-1.23");
    p.GetDisplayWithLabel (text);
    EXPECT_EQ (text, "-1.23 dB");
    // Rounds to zero at two decimals, and the text must then lose its minus sign.
    p.Set (-0.001);
    p.GetDisplay (text);
    EXPECT_EQ (text, "0.00");
}

TEST (IParam, DoubleParsesDisplayTextsAndRoundsOnlyWhenStepped)
{
    struct Case
    {
        int flags;
        double set;
        double expected;
    };
    // 12.345 lies 123.45 steps of 0.1 above the minimum, so the stepped case lands on step 123,
    // which is 12.3.
    const Case cases[] = {
        {0, 12.345, 12.345}, {IParam::kFlagStepped, 12.345, 12.3}, {0, 150.0, 100.0}};
    for (const auto& c : cases)
    {
        IParam p;
        p.InitDouble ("Sr1:preserve", 50.0, 0.0, 100.0, 0.1, "%", c.flags, "",
                      IParam::ShapeLinear(), IParam::kUnitCustom);
        p.Set (c.set);
        EXPECT_NEAR (p.Value(), c.expected, 1e-12);
        // A stepped range counts 100 / 0.1 = 1000 steps; 0 means continuous.
        EXPECT_EQ (p.GetStepCount(), c.flags == 0 ? 0 : 1000);
    }
    IParam p;
    p.InitDouble ("mix", 50.0, 0.0, 100.0, 0.1, "%");
    double value = 0.0;
    EXPECT_TRUE (p.StringToValue (" 33.3 % ", value));
    EXPECT_NEAR (value, 33.3, 1e-12);
    EXPECT_FALSE (p.StringToValue ("half", value));
    EXPECT_EQ (p.Unit(), IParam::kUnitCustom);
    // Pins the number itself, so that reordering the enumeration is noticed.
    EXPECT_EQ (static_cast<int> (IParam::kUnitCustom), 21);
}

TEST (IParam, BoolAndShapesMapBothWays)
{
    IParam b;
    b.InitBool ("switch", false);
    std::string text;
    b.GetDisplay (1.0, false, text);
    EXPECT_EQ (text, "on");
    EXPECT_EQ (b.GetStepCount(), 1);
    b.SetNormalized (0.6);
    EXPECT_TRUE (b.Bool());

    IParam e;
    e.InitDouble ("freq", 1000.0, 20.0, 20000.0, 1.0, "Hz", 0, "", IParam::ShapeExp());
    EXPECT_NEAR (e.FromNormalized (e.ToNormalized (440.0)), 440.0, 1e-9);
    // With an exponential shape the middle is the geometric mean, about 632 Hz, not the arithmetic
    // 10010.
    EXPECT_NEAR (e.FromNormalized (0.5), std::sqrt (20.0 * 20000.0), 1e-9);
}

TEST (IByteChunk, ReadsBackWhatWasPutAndRefusesOutOfRangeReads)
{
    iplug::IByteChunk chunk;
    const double x = 1.5;
    const int32_t w = 7;
    chunk.Put (&x);
    chunk.Put (&w);
    chunk.PutStr ("abc");
    // A double, an int32, a four-byte length and three characters make 19 bytes.
    EXPECT_EQ (chunk.Size(), 8 + 4 + 4 + 3);
    double rx = 0;
    int32_t rw = 0;
    std::string rs;
    int pos = chunk.Get (&rx, 0);
    pos = chunk.Get (&rw, pos);
    pos = chunk.GetStr (rs, pos);
    EXPECT_EQ (pos, chunk.Size());
    EXPECT_EQ (rx, 1.5);
    EXPECT_EQ (rw, 7);
    EXPECT_EQ (rs, "abc");
    // Nothing is left at the end position, and a negative position, such as an earlier failure
    // passed on, is refused too.
    EXPECT_EQ (chunk.Get (&rw, pos), -1);
    EXPECT_EQ (chunk.Get (&rw, -1), -1);
    // Appending the chunk to itself must copy the old 19 bytes even though the destination grows
    // meanwhile: 2 x 19 = 38.
    chunk.PutChunk (chunk);
    EXPECT_EQ (chunk.Size(), 38);
    chunk.Resize (2);
    EXPECT_EQ (chunk.Size(), 2);
}
