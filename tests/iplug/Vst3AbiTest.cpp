/*
 * Pins down the binary contract a VST3 host relies on: interface id bytes, record field offsets,
 * string conversion, and the class factory's behaviour. The first three tests compare fixed
 * values, so a reordered field or a changed id shows up as a mismatch. The factory test walks one
 * factory through its whole life, from registration through queries and instance creation to
 * destruction, and its steps depend on that order because later checks use state left by earlier
 * ones.
 */
#include "platform/vst3/Vst3.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <stdexcept>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
std::string hex (const TUID id)
{
    std::string out;
    char byte[4];
    for (int i = 0; i < 16; ++i)
    {
        // Two digits and the terminator fit in byte. The cast stops sign extension where char is
        // signed: 0xE8 would otherwise print as FFFFFFE8 and be cut to FFF. %02X keeps leading
        // zeros, so the result has 32 characters.
        std::snprintf (byte, sizeof (byte), "%02X", static_cast<unsigned char> (id[i]));
        out += byte;
    }
    return out;
}
} // namespace

TEST (Vst3Abi, InterfaceIdsAreWordsInBigEndianOrder)
{
    EXPECT_EQ (hex (FUnknown::iid), "0000000000000000C000000000000046");
    EXPECT_EQ (hex (IComponent::iid), "E831FF31F2D54301928EBBEE25697802");
    EXPECT_EQ (hex (IAudioProcessor::iid), "42043F99B7DA453CA569E79D9AAEC33D");
    EXPECT_EQ (hex (IEditController::iid), "DCD7BBE37742448DA874AACC979C759E");
    EXPECT_EQ (hex (IPluginFactory3::iid), "4555A2ABC1234E579B12291036878931");
    EXPECT_EQ (hex (Linux::IRunLoop::iid), "18C3536697764F1A9C5B83857A871389");

    // Each word is stored most significant byte first: 0xF2AEE70D becomes the bytes F2 AE E7 0D.
    const FUID cid (0xF2AEE70D, 0x00DE4F4E, 0x516D726B, 0x4C6D6664);
    EXPECT_EQ (hex (cid.data), "F2AEE70D00DE4F4E516D726B4C6D6664");
    EXPECT_EQ (cid.getLong3(), 0x516D726Bu);
    EXPECT_TRUE (cid.isValid());
    EXPECT_FALSE (FUID().isValid());
    EXPECT_EQ (FUID::fromTUID (cid.data), cid);
}

// Offsets are sums of the preceding fields plus padding, for 8-byte pointers. For PClassInfo2, 16
// id bytes, a 4-byte cardinality, 32 category bytes and 64 name bytes put classFlags at 116. In
// ProcessData, five 32-bit integers end at 20 and the first pointer aligns to 24.
TEST (Vst3Abi, RecordLayoutsMatchTheBinaryFormat)
{
    EXPECT_EQ (offsetof (PClassInfo2, classFlags), 116u);
    EXPECT_EQ (offsetof (PClassInfo2, sdkVersion), 376u);
    EXPECT_EQ (offsetof (PClassInfoW, name), 52u);
    EXPECT_EQ (offsetof (PClassInfoW, classFlags), 180u);
    EXPECT_EQ (offsetof (ParameterInfo, stepCount), 772u);
    EXPECT_EQ (offsetof (ParameterInfo, defaultNormalizedValue), 776u);
    EXPECT_EQ (offsetof (ProcessSetup, sampleRate), 16u);
    EXPECT_EQ (offsetof (AudioBusBuffers, channelBuffers64), 16u);
    EXPECT_EQ (offsetof (ProcessData, inputs), 24u);
    EXPECT_EQ (offsetof (ProcessData, processContext), 72u);
    EXPECT_EQ (offsetof (BusInfo, busType), 268u);
}

TEST (Vst3Abi, Utf16ConversionsRoundTripAndTruncate)
{
    String128 text{};
    // The text mixes one-, two- and four-byte UTF-8 sequences; the last needs a surrogate pair in
    // UTF-16, so the round trip covers that case too.
    toString128 ("Gain \xC3\xA4 \xF0\x9F\x8E\xB5", text);
    EXPECT_EQ (text[5], u'\u00E4');
    EXPECT_EQ (utf16ToUtf8 (text), "Gain \xC3\xA4 \xF0\x9F\x8E\xB5");
    char16 small[4];
    // The capacity counts the terminator, so a buffer of 4 keeps three characters.
    utf8ToUtf16 ("abcdef", small, 4);
    EXPECT_EQ (std::u16string (small), u"abc");
    // The byte 0xFF cannot occur in UTF-8, so it must come out as the replacement character.
    utf8ToUtf16 ("\xFF", small, 4);
    EXPECT_EQ (small[0], u'\uFFFD');
}

namespace
{
// Implements IPluginBase but not IComponent, which lets the test below provoke a refused interface
// query.
class Dummy : public FUnknownImpl<IPluginBase>
{
public:
    tresult PLUGIN_API initialize (FUnknown*) override { return kResultOk; }
    tresult PLUGIN_API terminate() override { return kResultOk; }
};

FUnknown* createDummy (void*) { return static_cast<IPluginBase*> (new Dummy()); }

// Stands for a constructor that fails: the factory has to turn the exception into a result code
// instead of letting it cross the binary interface.
FUnknown* createThrowing (void*) { throw std::runtime_error ("no"); }

const FUID kDummyId (1, 2, 3, 4);
const FUID kThrowingId (5, 6, 7, 8);
} // namespace

TEST (CPluginFactory, ServesRegisteredClassesAndCreatesInstances)
{
    auto* factory = new CPluginFactory (
        PFactoryInfo ("Maker", "https://example.org", "mail@example.org", PFactoryInfo::kUnicode));
    const PClassInfo2 info (kDummyId.data, PClassInfo::kManyInstances, "Audio Module Class",
                            "Dummy", kSimpleModeSupported, "Fx", nullptr, "1.0.1", "VST 3.7.1");
    EXPECT_TRUE (factory->registerClass (&info, createDummy));
    EXPECT_FALSE (factory->registerClass (&info, createDummy)); // once only
    const PClassInfo2 throwing (kThrowingId.data, 1, "Audio Module Class", "Throws", 0, "", "", "",
                                "");
    EXPECT_TRUE (factory->registerClass (&throwing, createThrowing));

    // Holds a second reference to the factory, which has to be dropped before the final release
    // below.
    auto factory3 = queryInterfaceOf<IPluginFactory3> (factory);
    ASSERT_TRUE (factory3);
    PFactoryInfo fi;
    ASSERT_EQ (factory3->getFactoryInfo (&fi), kResultOk);
    EXPECT_STREQ (fi.vendor, "Maker");
    EXPECT_EQ (fi.flags, 16);
    ASSERT_EQ (factory3->countClasses(), 2);

    PClassInfo2 got;
    ASSERT_EQ (factory3->getClassInfo2 (0, &got), kResultOk);
    EXPECT_STREQ (got.name, "Dummy");
    EXPECT_STREQ (got.vendor, "");
    EXPECT_STREQ (got.version, "1.0.1");
    EXPECT_EQ (got.classFlags, 2u);
    PClassInfoW wide;
    ASSERT_EQ (factory3->getClassInfoUnicode (0, &wide), kResultOk);
    EXPECT_EQ (std::u16string (wide.name), u"Dummy");
    // Two classes are registered, so index 2 is the first one out of range.
    EXPECT_EQ (factory3->getClassInfo2 (2, &got), kResultFalse);

    void* obj = nullptr;
    ASSERT_EQ (factory3->createInstance (kDummyId.data, IPluginBase::iid, &obj), kResultOk);
    auto* instance = static_cast<IPluginBase*> (obj);
    // release returns the remaining count, so 0 means the instance is destroyed and obj now
    // dangles until the next call overwrites it.
    EXPECT_EQ (instance->release(), 0u); // the factory kept no reference
    EXPECT_EQ (factory3->createInstance (kDummyId.data, IComponent::iid, &obj), kNoInterface);
    // obj still held the old instance's address, so this shows that a failed creation clears the
    // output pointer.
    EXPECT_EQ (obj, nullptr);
    EXPECT_EQ (factory3->createInstance (kThrowingId.data, FUnknown::iid, &obj), kInternalError);
    const FUID unknown (9, 9, 9, 9);
    EXPECT_EQ (factory3->createInstance (unknown.data, FUnknown::iid, &obj), kInvalidArgument);

    gPluginFactory = factory;
    // Order matters: with the queried reference gone, the release below is the last one and
    // destroys the factory.
    factory3 = {};
    factory->release();
    EXPECT_EQ (gPluginFactory, nullptr); // cleared by the factory's destruction
}
