/*
 * Gives the audio writer a descriptor and later moves the finished bytes to the output path. The
 * constructor picks one of three routes: direct writing into a seekable special file, an unnamed
 * spool file copied to a stream at the end, or a named temporary file renamed over the path.
 * commit() tells them apart by targetFd and by whether writeFd equals it. The destructor closes
 * the descriptors and removes a temporary file that was not renamed.
 */
#include "tools/lumenfold-render/OutputTarget.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <utility>

namespace qm::render
{
namespace
{
// Reads errno, so it has to be called straight after the call that failed.
std::runtime_error failure (const std::string& path, const char* what)
{
    return std::runtime_error ("cannot write '" + path + "': " + what + " (" +
                               std::strerror (errno) + ")");
}

// The umask can only be read by setting it, so it is put back at once. It belongs to the whole
// process, not to one thread.
mode_t creationMode()
{
    // What open (O_CREAT, 0666) would give: the user's umask applies.
    const mode_t mask = ::umask (0);
    ::umask (mask);
    // A umask of 022 gives 0644.
    return 0666 & ~mask;
}

void writeAll (int fd, const char* data, std::size_t size, const std::string& path)
{
    // write() may take fewer bytes than asked, as pipes often do, so the rest is offered again.
    while (size > 0)
    {
        const auto n = ::write (fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw failure (path, "write failed");
        data += n;
        size -= static_cast<std::size_t> (n);
    }
}
} // namespace

OutputTarget::OutputTarget (std::string target)
    : path (std::move (target))
{
    struct stat info
    {
    };
    // stat() follows symbolic links, so a link to a device counts as a device.
    if (::stat (path.c_str(), &info) == 0 && ! S_ISREG (info.st_mode))
    {
        if (S_ISDIR (info.st_mode))
            throw std::runtime_error ("cannot write '" + path + "': it is a folder");
        targetFd = ::open (path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (targetFd < 0)
            throw failure (path, "cannot open it");
        if (::lseek (targetFd, 0, SEEK_CUR) >= 0 && ! S_ISFIFO (info.st_mode) &&
            ! S_ISSOCK (info.st_mode))
        {
            writeFd = targetFd;
            return;
        }
        // A stream: the audio file's header is rewritten at the end, so it is built aside.
        auto spool = (std::filesystem::temp_directory_path() / "lumenfold-render-XXXXXX").string();
        // mkstemp fills in the X characters in place. The name is unlinked right after; the file
        // itself lives until its descriptor closes, so nothing is left behind even after a crash.
        writeFd = ::mkstemp (spool.data());
        if (writeFd < 0)
            throw failure (spool, "cannot create a temporary file");
        ::unlink (spool.c_str());
        return;
    }

    const auto absolute = std::filesystem::absolute (path);
    std::string name = ".";
    name += absolute.filename().string();
    name += ".XXXXXX";
    auto temporary = (absolute.parent_path() / name).string();
    // In the same folder because rename() cannot cross file systems. "out.wav" gets a name such as
    // ".out.wav." plus six characters.
    writeFd = ::mkstemp (temporary.data());
    if (writeFd < 0)
        throw failure (path, "cannot create a temporary file beside it");
    temporaryPath = temporary;
    // mkstemp makes the file private; a replaced file keeps its mode, a new one gets the usual.
    const bool replaces = ::stat (path.c_str(), &info) == 0;
    if (::fchmod (writeFd, replaces ? (info.st_mode & 07777) : creationMode()) != 0)
        throw failure (path, "cannot set the temporary file's mode");
}

OutputTarget::~OutputTarget()
{
    if (! temporaryPath.empty())
        ::unlink (temporaryPath.c_str());
    // When writing directly both members hold the same descriptor, which must be closed only once.
    if (writeFd >= 0 && writeFd != targetFd)
        ::close (writeFd);
    if (targetFd >= 0)
        ::close (targetFd);
}

void OutputTarget::commit()
{
    if (targetFd >= 0)
    {
        if (writeFd != targetFd)
            copySpoolIntoTarget();
        return;
    }
    // Flushed before the rename, so that a crash cannot leave the path naming a file whose data
    // never reached the disk.
    if (::fsync (writeFd) != 0)
        throw failure (path, "cannot flush the temporary file");
    if (::rename (temporaryPath.c_str(), path.c_str()) != 0)
        throw failure (path, "cannot replace it");
    // Tells the destructor that there is nothing left to remove.
    temporaryPath.clear();
}

void OutputTarget::copySpoolIntoTarget()
{
    // Writing left the file offset past the data, and read() would start from there.
    if (::lseek (writeFd, 0, SEEK_SET) != 0)
        throw failure (path, "cannot rewind the temporary file");
    char chunk[1 << 16];
    for (;;)
    {
        const auto n = ::read (writeFd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw failure (path, "cannot read the temporary file");
        if (n == 0)
            return;
        writeAll (targetFd, chunk, static_cast<std::size_t> (n), path);
    }
}
} // namespace qm::render
