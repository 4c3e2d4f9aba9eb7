#pragma once

// The host-side VST3 objects that a plug-in calls back: the host context, the component
// handler and a memory stream.

#include "platform/vst3/EditController.h"
#include "platform/vst3/FUnknownImpl.h"
#include "platform/vst3/HostApplication.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace qm::vst3host
{
/** IHostApplication: the host's name; it creates no host objects. [any thread] */
class HostApplication final : public Steinberg::FUnknownImpl<Steinberg::Vst::IHostApplication>
{
public:
    /** A context that reports `name` (UTF-8) to the plug-in. */
    explicit HostApplication (std::string name);

    Steinberg::tresult PLUGIN_API getName (Steinberg::String128 name) override;
    Steinberg::tresult PLUGIN_API createInstance (Steinberg::TUID cid, Steinberg::TUID iid,
                                                  void** obj) override;

private:
    std::string hostName;
};

/**
 * IComponentHandler: collects the restart flags and counts the edits that the plug-in
 * reports. Lock-free; callable from any thread.
 */
class ComponentHandler final : public Steinberg::FUnknownImpl<Steinberg::Vst::IComponentHandler>
{
public:
    Steinberg::tresult PLUGIN_API beginEdit (Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API performEdit (Steinberg::Vst::ParamID id,
                                               Steinberg::Vst::ParamValue value) override;
    Steinberg::tresult PLUGIN_API endEdit (Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API restartComponent (Steinberg::int32 flags) override;

    /** The restart flags (Steinberg::Vst::RestartFlags) requested since the last call; clears them.
     */
    Steinberg::int32 takeRestartFlags() noexcept;
    /** Number of restartComponent calls so far. */
    int restartCount() const noexcept;
    /** Number of performEdit calls so far. */
    int editCount() const noexcept;
    /** Id and normalised value of the last performEdit. */
    Steinberg::Vst::ParamID lastEditId() const noexcept;
    double lastEditValue() const noexcept;
    /** Number of beginEdit and of endEdit calls so far. */
    int beginCount() const noexcept;
    int endCount() const noexcept;

private:
    // Relaxed throughout: the counters and flags order nothing else.
    std::atomic<Steinberg::int32> pendingFlags{0};
    std::atomic<int> restarts{0};
    std::atomic<int> edits{0};
    std::atomic<int> begins{0};
    std::atomic<int> ends{0};
    std::atomic<Steinberg::Vst::ParamID> editedId{0};
    std::atomic<double> editedValue{0.0};
};

/** IBStream over a growable byte buffer, positioned at its start. [one thread at a time] */
class MemoryStream final : public Steinberg::FUnknownImpl<Steinberg::IBStream>
{
public:
    /** An empty stream. */
    MemoryStream() = default;
    /** A stream holding a copy of `bytes`, positioned at 0. */
    explicit MemoryStream (std::vector<std::uint8_t> bytes);

    Steinberg::tresult PLUGIN_API read (void* buffer, Steinberg::int32 numBytes,
                                        Steinberg::int32* numBytesRead) override;
    Steinberg::tresult PLUGIN_API write (void* buffer, Steinberg::int32 numBytes,
                                         Steinberg::int32* numBytesWritten) override;
    Steinberg::tresult PLUGIN_API seek (Steinberg::int64 pos, Steinberg::int32 mode,
                                        Steinberg::int64* result) override;
    Steinberg::tresult PLUGIN_API tell (Steinberg::int64* pos) override;

    /** Everything written or given so far. */
    const std::vector<std::uint8_t>& bytes() const noexcept { return data; }
    /** Current read/write position in bytes. */
    std::int64_t position() const noexcept { return cursor; }

private:
    std::vector<std::uint8_t> data;
    std::int64_t cursor = 0;
};
} // namespace qm::vst3host
