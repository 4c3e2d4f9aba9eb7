/*
 * Tests the host side on its own, without the plug-in bundle: the memory stream, the parameter
 * change queues, the component handler, the host application and the module loader. Each test
 * builds its object directly and checks results as well as refusals, because a plug-in sees these
 * objects through VST3 interfaces and relies on their return codes. The loader test writes a small
 * broken bundle to the temporary folder and removes it at the end.
 */
#include "tools/vst3host/Vst3Host.h"

#include "platform/vst3/Strings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{
using namespace Steinberg;
using namespace Steinberg::Vst;
using qm::vst3host::MemoryStream;
using qm::vst3host::ParameterChanges;

TEST (MemoryStream, ReadsWritesAndSeeksLikeAFile)
{
    IPtr<MemoryStream> stream (new MemoryStream ({1, 2, 3, 4, 5}), true);
    std::uint8_t buffer[8]{};
    int32 got = -1;
    EXPECT_EQ (stream->read (buffer, 3, &got), kResultOk);
    EXPECT_EQ (got, 3);
    EXPECT_EQ (buffer[2], 3);
    // A read past the end delivers what is left, then nothing.
    EXPECT_EQ (stream->read (buffer, 8, &got), kResultOk);
    // The position was 3 of 5, so two bytes remain. The end is reported through the count, while
    // the result stays kResultOk.
    EXPECT_EQ (got, 2);
    EXPECT_EQ (stream->read (buffer, 8, &got), kResultOk);
    EXPECT_EQ (got, 0);

    int64 position = -1;
    EXPECT_EQ (stream->seek (-2, IBStream::kIBSeekEnd, &position), kResultOk);
    // Two bytes before the end of five is position 3. Writing three bytes there replaces the last
    // two and adds one, which makes six.
    EXPECT_EQ (position, 3);
    std::uint8_t more[] = {9, 9, 9};
    EXPECT_EQ (stream->write (more, 3, &got), kResultOk);
    EXPECT_EQ (stream->bytes(), (std::vector<std::uint8_t>{1, 2, 3, 9, 9, 9}));
    EXPECT_EQ (stream->tell (&position), kResultOk);
    EXPECT_EQ (position, 6);

    // Three refusals: a position before the start, an unknown seek mode and a negative byte count.
    EXPECT_NE (stream->seek (-1, IBStream::kIBSeekSet, nullptr), kResultOk);
    EXPECT_NE (stream->seek (0, 7, nullptr), kResultOk);
    EXPECT_NE (stream->read (buffer, -1, &got), kResultOk);
    // Seeking beyond the end and writing there fills the gap with zeros.
    EXPECT_EQ (stream->seek (8, IBStream::kIBSeekSet, nullptr), kResultOk);
    // The count pointer may be null. The stream holds six bytes, so writing at 8 leaves zeros at 6
    // and 7 and makes it nine bytes long.
    EXPECT_EQ (stream->write (more, 1, nullptr), kResultOk);
    EXPECT_EQ (stream->bytes(), (std::vector<std::uint8_t>{1, 2, 3, 9, 9, 9, 0, 0, 9}));
}

TEST (ParameterChanges, KeepsOneQueuePerParameterWithPointsInOffsetOrder)
{
    // Room for two queues of three points each.
    IPtr<ParameterChanges> changes (new ParameterChanges (2, 3), true);
    EXPECT_TRUE (changes->add (7, 100, 0.5));
    EXPECT_TRUE (changes->add (7, 10, 0.1));
    EXPECT_TRUE (changes->add (7, 100, 0.6)); // same offset: replaced
    EXPECT_TRUE (changes->add (3, 0, 1.0));
    EXPECT_FALSE (changes->add (4, 0, 1.0)) << "only two queues";
    EXPECT_FALSE (changes->add (3, 0, 1.5)) << "normalised values only";
    ASSERT_EQ (changes->getParameterCount(), 2);

    // Queues are numbered in the order their parameters were first added, so 7 comes before 3.
    IParamValueQueue* queue = changes->getParameterData (0);
    ASSERT_NE (queue, nullptr);
    EXPECT_EQ (queue->getParameterId(), 7u);
    ASSERT_EQ (queue->getPointCount(), 2);
    int32 offset = 0;
    ParamValue value = 0.0;
    // The point at offset 10 was added after the one at 100 but comes out first. The second value
    // at 100 took the place of the first, so two points remain.
    EXPECT_EQ (queue->getPoint (0, offset, value), kResultOk);
    EXPECT_EQ (offset, 10);
    EXPECT_EQ (value, 0.1);
    EXPECT_EQ (queue->getPoint (1, offset, value), kResultOk);
    EXPECT_EQ (offset, 100);
    EXPECT_EQ (value, 0.6);
    EXPECT_NE (queue->getPoint (2, offset, value), kResultOk);
    // Index 2 is one past the last queue and gives null instead of an error code.
    EXPECT_EQ (changes->getParameterData (2), nullptr);

    int32 index = -1;
    EXPECT_EQ (queue->addPoint (5, 0.2, index), kResultOk);
    // Offset 5 lies before 10 and 100, so the new point goes to the front. The queue now holds
    // three points and the next one is refused.
    EXPECT_EQ (index, 0);
    EXPECT_EQ (queue->addPoint (6, 0.2, index), kResultFalse) << "three points at most";

    changes->clear();
    EXPECT_TRUE (changes->empty());
    EXPECT_EQ (changes->getParameterCount(), 0);
    // Id 4 was refused above for lack of a queue; after clear() there is room again.
    EXPECT_TRUE (changes->add (4, 0, 0.0));
    EXPECT_EQ (changes->getParameterData (0)->getPointCount(), 1) << "a reused queue starts empty";
}

TEST (ComponentHandler, CollectsRestartFlagsUntilTaken)
{
    IPtr<qm::vst3host::ComponentHandler> handler (new qm::vst3host::ComponentHandler(), true);
    handler->restartComponent (kLatencyChanged);
    handler->restartComponent (kParamValuesChanged);
    EXPECT_EQ (handler->restartCount(), 2);
    // The flags of separate calls are combined with OR, and taking them resets the collection. The
    // restart count is kept separately.
    EXPECT_EQ (handler->takeRestartFlags(), kLatencyChanged | kParamValuesChanged);
    EXPECT_EQ (handler->takeRestartFlags(), 0);
    handler->performEdit (1, 0.5);
    EXPECT_EQ (handler->editCount(), 1);
}

TEST (HostApplication, TellsItsNameAndCreatesNothing)
{
    IPtr<qm::vst3host::HostApplication> host (new qm::vst3host::HostApplication ("test host"),
                                              true);
    String128 name{};
    EXPECT_EQ (host->getName (name), kResultOk);
    EXPECT_EQ (utf16ToUtf8 (name), "test host");
    // A non-null dummy, so the check below shows that the refusal also clears the caller's
    // pointer.
    void* object = reinterpret_cast<void*> (1);
    TUID cid{};
    TUID iid{};
    EXPECT_NE (host->createInstance (cid, iid, &object), kResultOk);
    EXPECT_EQ (object, nullptr);
}

TEST (Module, FindsTheLibraryInsideABundle)
{
    using qm::vst3host::Module;
    // The library is named after the bundle folder without its extension. A trailing slash must
    // not lead to an empty name, and a path that is not a bundle is returned unchanged.
    EXPECT_EQ (Module::libraryPathOf ("/x/Lumenfold.vst3"),
               "/x/Lumenfold.vst3/Contents/x86_64-linux/Lumenfold.so");
    EXPECT_EQ (Module::libraryPathOf ("/x/Lumenfold.vst3/"),
               "/x/Lumenfold.vst3/Contents/x86_64-linux/Lumenfold.so");
    EXPECT_EQ (Module::libraryPathOf ("/x/y/Other.so"), "/x/y/Other.so");
}

TEST (Module, ExplainsWhyAModuleCannotBeOpened)
{
    using qm::vst3host::HostError;
    using qm::vst3host::Module;
    // The process id keeps test programs that run at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() /
                        ("vst3host-test-module-" + std::to_string (::getpid()));
    std::filesystem::create_directories (folder / "Broken.vst3/Contents/x86_64-linux");
    // The file exists at the expected path but is not a library, so the failure comes from loading
    // and not from the search. The temporary stream closes at the end of the statement, which puts
    // the text on disk before the module is opened.
    std::ofstream (folder / "Broken.vst3/Contents/x86_64-linux/Broken.so") << "not an ELF file";

    // Turns the outcome into text: the message of the HostError, or "opened" when no exception
    // came, which matches neither expected message.
    auto messageOf = [] (const std::string& path) -> std::string
    {
        try
        {
            Module module (path);
        }
        catch (const HostError& e)
        {
            return e.what();
        }
        return "opened";
    };
    EXPECT_NE (messageOf ((folder / "Missing.vst3").string()).find ("no VST3 module"),
               std::string::npos);
    EXPECT_NE (messageOf ((folder / "Broken.vst3").string()).find ("cannot load"),
               std::string::npos);
    // Reached even after a failed check, because EXPECT macros let the test continue.
    std::filesystem::remove_all (folder);
}
} // namespace
