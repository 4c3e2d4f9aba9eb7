#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace qm::render
{
/**
 * Progress of a render on a stream (stderr): a percentage rewritten in place while the
 * stream is a terminal, and one final line either way. Silent when disabled. [one thread]
 */
class Progress
{
public:
    /** Reports to `stream` unless `enabled` is false; `label` starts each line. */
    Progress (std::FILE* stream, bool enabled, std::string label);

    /** Shows `fraction` (0..1) done; redraws only when the whole percent changes. */
    void update (double fraction);

    /** Ends the progress display with `summary` and the elapsed wall time. */
    void finish (const std::string& summary);

private:
    std::FILE* out;
    bool enabled;
    bool live;
    std::string label;
    int shownPercent = -1;
    std::chrono::steady_clock::time_point started;
};
} // namespace qm::render
