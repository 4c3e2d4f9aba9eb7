// IPlugVST3: the state stream of the component (the plug-in's chunk and the host-bypass word)
// and the empty controller state.

#include "platform/iplug/IPlugVST3.h"

#include "platform/iplug/IPlugVST3Guard.h"

#include <algorithm>

namespace iplug
{
using namespace Steinberg;
using namespace Steinberg::Vst;
using detail::guarded;
using detail::guardedValue;

namespace
{
// Bytes requested per read in componentSetState; longer states simply take several reads.
constexpr int kStateReadSize = 4096;
} // namespace

bool IPlugVST3::SerializeState (IByteChunk& chunk) const { return SerializeParams (chunk); }

int IPlugVST3::UnserializeState (const IByteChunk& chunk, int startPos)
{
    return UnserializeParams (chunk, startPos);
}

// Writes the values as plain doubles in index order, without a count or names. Reading depends on
// the same parameters in the same order, so inserting or reordering one changes the meaning of
// stored states.
bool IPlugVST3::SerializeParams (IByteChunk& chunk) const
{
    for (int i = 0; i < NParams(); ++i)
    {
        const double value = GetParam (i)->Value();
        chunk.Put (&value);
    }
    return true;
}

// Returns the position after the last value, where componentSetState expects the bypass word, or
// -1 when the chunk is too short.
int IPlugVST3::UnserializeParams (const IByteChunk& chunk, int startPos)
{
    // Read every value before setting any: a short chunk changes nothing.
    std::vector<double> values (static_cast<std::size_t> (NParams()));
    int pos = startPos;
    for (auto& value : values)
    {
        pos = chunk.Get (&value, pos);
        if (pos < 0)
        {
            return -1;
        }
    }
    for (int i = 0; i < NParams(); ++i)
    {
        // Each callback follows its own Set, so during OnParamChange for index i the parameters
        // above i still hold their previous values.
        GetParam (i)->Set (values[static_cast<std::size_t> (i)]);
        OnParamChange (i, kPresetRecall, -1);
    }
    return pos;
}

tresult IPlugVST3::componentGetState (IBStream* state)
{
    return guarded (
        [&]() -> tresult
        {
            if (state == nullptr)
            {
                return kInvalidArgument;
            }
            IByteChunk chunk;
            if (! SerializeState (chunk))
            {
                return kResultFalse;
            }
            const int32 bypassWord = GetHostBypassed() ? 1 : 0;
            // The bypass word goes after whatever SerializeState wrote. With three parameters the
            // stream is three doubles followed by one int32.
            chunk.Put (&bypassWord);
            int done = 0;
            // A stream may accept only part of the data, so writing resumes at done: of 28 bytes,
            // 16 may go first and 12 next. A call that writes nothing ends in failure instead of
            // looping forever.
            while (done < chunk.Size())
            {
                int32 written = 0;
                const tresult result =
                    state->write (chunk.GetData() + done, chunk.Size() - done, &written);
                if (result != kResultOk || written <= 0)
                {
                    return kResultFalse;
                }
                done += written;
            }
            return kResultOk;
        });
}

tresult IPlugVST3::componentSetState (IBStream* state)
{
    return guarded (
        [&]() -> tresult
        {
            if (state == nullptr)
            {
                return kInvalidArgument;
            }
            // The whole stream from its current position.
            IByteChunk chunk;
            uint8 buffer[kStateReadSize];
            for (;;)
            {
                int32 read = 0;
                const tresult result = state->read (buffer, kStateReadSize, &read);
                // Bytes are kept before the result is examined, so a last partial read that also
                // reports an error or the end is not lost. The min keeps a reported count above
                // the buffer size from reading past it.
                if (read > 0)
                {
                    chunk.PutBytes (buffer, std::min (read, kStateReadSize));
                }
                if (result != kResultOk || read <= 0)
                {
                    break;
                }
            }
            const int pos = UnserializeState (chunk, 0);
            if (pos < 0)
            {
                return kResultFalse;
            }
            int32 bypassWord = 0;
            if (chunk.Get (&bypassWord, pos) < 0)
            {
                return kResultFalse;
            }
            // Bypass is stored before OnRestoreState, so that callback sees the complete restored
            // state; the host is told to read the parameter values again only afterwards.
            hostBypassed.store (bypassWord != 0, std::memory_order_relaxed);
            OnRestoreState();
            restartComponent (kParamValuesChanged);
            return kResultOk;
        });
}

tresult PLUGIN_API IPlugVST3::setComponentState (IBStream* /*state*/)
{
    // Component and controller are one object: the component's setState already applied it.
    return kResultOk;
}

// The controller keeps nothing of its own: both calls report success without touching the stream,
// since the component's state holds the parameters and bypass.
tresult IPlugVST3::controllerSetState (IBStream* /*state*/) { return kResultOk; }

tresult IPlugVST3::controllerGetState (IBStream* /*state*/) { return kResultOk; }
} // namespace iplug
