/*
 * Prints a percentage that overwrites itself on a terminal, then one closing line with the time
 * since construction.
 */
#include "tools/lumenfold-render/Progress.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>

namespace qm::render
{
Progress::Progress (std::FILE* stream, bool isEnabled, std::string text)
    : out (stream)
    , enabled (isEnabled)
    , live (isEnabled && isatty (fileno (stream)) == 1)
    , label (std::move (text))
    , started (std::chrono::steady_clock::now())
{
}

void Progress::update (double fraction)
{
    if (! live)
        return;
    // Rounded down, so 0.999 shows 99 % and 100 % appears only at the end. The initial
    // shownPercent of -1 lets 0 % be drawn.
    const int percent = static_cast<int> (std::floor (std::clamp (fraction, 0.0, 1.0) * 100.0));
    if (percent == shownPercent)
        return;
    shownPercent = percent;
    std::fprintf (out, "\r%s %3d%%", label.c_str(), percent);
    // Without a newline the text could stay in the stream's buffer.
    std::fflush (out);
}

void Progress::finish (const std::string& summary)
{
    if (! enabled)
        return;
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    // \r plus the erase-line sequence clears the percentage on a terminal.
    std::fprintf (out, "%s%s %s in %.2f s\n", live ? "\r\033[K" : "", label.c_str(),
                  summary.c_str(), elapsed.count());
    std::fflush (out);
}
} // namespace qm::render
