#pragma once

#include <boost/filesystem.hpp>

#include <cstdlib>
#include <optional>
#include <string>

namespace qm::test
{
/** Points HOME at a fresh temporary folder for its lifetime, then restores HOME and removes it. */
class TempHome
{
public:
    TempHome()
    {
        if (char const* old = std::getenv ("HOME"))
            previous = old;
        root = boost::filesystem::temp_directory_path() /
               boost::filesystem::unique_path ("lumenfold-home-%%%%-%%%%-%%%%");
        boost::filesystem::create_directories (root);
        ::setenv ("HOME", root.c_str(), 1);
    }
    ~TempHome()
    {
        if (previous)
            ::setenv ("HOME", previous->c_str(), 1);
        else
            ::unsetenv ("HOME");
        boost::system::error_code ignored;
        boost::filesystem::remove_all (root, ignored);
    }
    TempHome (TempHome const&) = delete;
    TempHome& operator= (TempHome const&) = delete;

    /** The temporary home folder. */
    boost::filesystem::path const& path() const { return root; }
    /** The settings folder below it. */
    boost::filesystem::path settingsFolder() const
    {
        return root / "Music" / "Audio Music Apps" / "Quellmark" / "Lumenfold";
    }

private:
    boost::filesystem::path root;
    std::optional<std::string> previous;
};
} // namespace qm::test
