#pragma once

// IBStream: the byte stream through which hosts hand state to plug-ins.

#include "platform/vst3/FUnknown.h"

namespace Steinberg
{
/** A seekable byte stream (host-owned). */
class IBStream : public FUnknown
{
public:
    using BaseInterface = FUnknown;

    /** Origins of seek. */
    enum IStreamSeekMode : int32
    {
        kIBSeekSet = 0,
        kIBSeekCur = 1,
        kIBSeekEnd = 2,
    };

    /** Reads up to numBytes into buffer; *numBytesRead (optional) gets the count read. */
    virtual tresult PLUGIN_API read (void* buffer, int32 numBytes,
                                     int32* numBytesRead = nullptr) = 0;
    /** Writes numBytes from buffer; *numBytesWritten (optional) gets the count written. */
    virtual tresult PLUGIN_API write (void* buffer, int32 numBytes,
                                      int32* numBytesWritten = nullptr) = 0;
    /** Moves to pos relative to mode (IStreamSeekMode); *result (optional) gets the new position.
     */
    virtual tresult PLUGIN_API seek (int64 pos, int32 mode, int64* result = nullptr) = 0;
    /** Current position. */
    virtual tresult PLUGIN_API tell (int64* pos) = 0;

    SMTG_DECLARE_IID (0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);

protected:
    ~IBStream() = default;
};
} // namespace Steinberg
