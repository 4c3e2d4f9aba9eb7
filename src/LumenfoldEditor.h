#pragma once

#include <atomic>

namespace iplug::igraphics
{
class IGraphics;
}

namespace qm
{
class Lumenfold;

/**
 * The plug-in's editor: lays out the whole window into a fresh graphics context, wires every
 * control to the plug-in (display feeds, parameters, state record, actions) and restores the
 * window from the state record. Holds no graphics context and no control between calls: it
 * reaches the context through the plug-in (none while the window is closed) and finds controls
 * by their `ControlTag`.
 *
 * Everything that touches controls runs on the GUI thread. The entry points that the host's
 * set-up, stop or restore thread reaches (onSampleRateChange, onStateRecall, onParamChangeUI)
 * hand their work to the GUI thread when called elsewhere; it then runs before the next frame
 * (or at once, when called on the GUI thread outside a frame), and is dropped while the window
 * is closed, since the next opening rebuilds everything anyway. Each kind of work waits at most
 * once and reads the plug-in's state when it runs, so any number of resets, restores and changes
 * between two frames shows their latest state and cannot fill the GUI thread's queue.
 */
class LumenfoldEditor
{
public:
    /** The web address of the online manual, opened from the About tab. */
    static constexpr char const* ManualUrl = "https://www.quellmark.com/lumenfold/manual";
    /** Editor size in layout units (every scale draws these at its factor). */
    static constexpr int Width = 1040;
    static constexpr int Height = 480;

    /** Stores the reference; nothing else. */
    explicit LumenfoldEditor (Lumenfold& plugin) noexcept
        : plugin (plugin)
    {
    }
    LumenfoldEditor (LumenfoldEditor const&) = delete;
    LumenfoldEditor& operator= (LumenfoldEditor const&) = delete;

    /** Builds every control into `graphics` (never null), the Limiter tab shown. [GUI thread] */
    void attachGraphics (iplug::igraphics::IGraphics* graphics);
    /**
     * Registers the knobs' and the slider's reset handlers, restores theme, scale, bypass, gain
     * mode and latency text from the state record and tunes the meters' and oscilloscopes'
     * ranges, ballistics and display modes. Nothing while closed. [GUI thread]
     */
    void onUIOpen();
    /** Retunes the three oscilloscopes and two meters to the oversampled rate of `hostRate`
     *  (Hz). Nothing while closed. [any thread] */
    void onSampleRateChange (double hostRate);
    /** Shows the state record as recalled: theme, scale, the drop-downs' choices, bypass, gain
     *  mode and latency text. Nothing while closed. [any thread] */
    void onStateRecall();
    /** Keeps the output oscilloscope's range on plus and minus the output ceiling raised by
     *  1 dB after a change of parameter `index`. Nothing while closed. [any thread] */
    void onParamChangeUI (int index);

private:
    void registerResetHandlers (iplug::igraphics::IGraphics& graphics);
    void showState();
    void tuneDisplays (iplug::igraphics::IGraphics& graphics);
    void retuneDisplays (double hostRate);
    void showOutputCeiling (int index);
    void storeDefault();
    template <typename Work>
    void postOnce (std::atomic<bool>& waiting, Work work);

    Lumenfold& plugin;
    // Set while a hand-over of that kind waits for the GUI thread.
    std::atomic<bool> retuneWaiting{false};
    std::atomic<bool> stateWaiting{false};
    std::atomic<bool> ceilingWaiting{false};
};
} // namespace qm
