#pragma once

#include <string>

namespace qm::render
{
/**
 * The place the rendered file is written to, chosen by what the output path names:
 * - nothing yet, or a regular file: a new file from mkstemp in the same folder (unique to this
 *   run) that replaces the path only on commit(), so a failed render leaves no torn file and
 *   two renders to one path never share their temporary file;
 * - an existing file of another kind (a character device such as /dev/null, a FIFO, a socket):
 *   written into, never replaced. A seekable one is written directly; into one that cannot
 *   seek (a FIFO) the finished file is copied from an unnamed temporary file on commit().
 * Throws std::runtime_error naming the path when it cannot be opened or created.
 */
class OutputTarget
{
public:
    /** Opens or creates what `path` needs; a FIFO blocks here until it has a reader. */
    explicit OutputTarget (std::string path);
    /** Removes the temporary file when commit() did not run or failed. */
    ~OutputTarget();
    OutputTarget (const OutputTarget&) = delete;
    OutputTarget& operator= (const OutputTarget&) = delete;

    /** A seekable descriptor to write the whole audio file into; owned by this object. */
    int descriptor() const noexcept { return writeFd; }
    /** True when the output path is written into rather than replaced. */
    bool writesInPlace() const noexcept { return targetFd >= 0; }

    /** Puts the finished file in place; call once after the writer has closed. */
    void commit();

private:
    void copySpoolIntoTarget();

    std::string path;
    std::string temporaryPath; // set while a named temporary file exists
    int writeFd = -1;          // what the writer writes into
    int targetFd = -1;         // the existing non-regular target, when written into
};
} // namespace qm::render
