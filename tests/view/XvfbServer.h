#pragma once

// A private Xvfb server for the tests of the editor window.

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

extern char** environ;

namespace viewtest
{
/** Starts Xvfb on a free display (-displayfd) and stops it when destroyed; display() is empty
 *  when it could not be started. */
class XvfbServer
{
public:
    /** withoutSharedMemory: the server offers no MIT-SHM (as a remote display). */
    explicit XvfbServer (bool withoutSharedMemory = false)
    {
        int fds[2];
        if (::pipe (fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addclose (&actions, fds[0]);
        std::string fdText = std::to_string (fds[1]);
        char program[] = "Xvfb";
        char displayFd[] = "-displayfd";
        char screen[] = "-screen";
        char zero[] = "0";
        char geometry[] = "1280x1024x24";
        char nolisten[] = "-nolisten";
        char tcp[] = "tcp";
        // Without -noreset the server resets when its last client leaves, and refuses
        // connections while it does (between two tests).
        char noreset[] = "-noreset";
        char extension[] = "-extension";
        char shm[] = "MIT-SHM";
        char* argv[] = {program,  displayFd, fdText.data(), screen,    zero, geometry,
                        nolisten, tcp,       noreset,       extension, shm,  nullptr};
        if (! withoutSharedMemory)
            argv[9] = nullptr;
        const int rc = posix_spawnp (&pid, program, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy (&actions);
        ::close (fds[1]);
        if (rc != 0)
        {
            pid = -1;
            ::close (fds[0]);
            return;
        }
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (::poll (&p, 1, 10000) > 0 && ::read (fds[0], &c, 1) == 1 && c != '\n')
            number.push_back (c);
        ::close (fds[0]);
        if (! number.empty())
            name = ":" + number;
    }
    ~XvfbServer()
    {
        if (pid > 0)
        {
            ::kill (pid, SIGTERM);
            ::waitpid (pid, nullptr, 0);
        }
    }
    XvfbServer (const XvfbServer&) = delete;
    XvfbServer& operator= (const XvfbServer&) = delete;

    /** ":N", or empty when no server runs. */
    const std::string& display() const { return name; }

private:
    pid_t pid = -1;
    std::string name;
};
} // namespace viewtest
