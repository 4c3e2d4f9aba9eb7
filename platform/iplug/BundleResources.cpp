/*
 * Asks the dynamic loader for this module's file, climbs two folders and accepts the result only
 * if it is Contents with a Resources folder; each failure gives an empty string.
 */
#include "platform/iplug/BundleResources.h"

#include <dlfcn.h>

#include <filesystem>

namespace iplug
{
std::string BundleResourcesFolder()
{
    Dl_info info{};
    // Any function of this module names the shared object it was loaded from.
    if (::dladdr (reinterpret_cast<void*> (&BundleResourcesFolder), &info) == 0 ||
        info.dli_fname == nullptr)
    {
        return {};
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    // Resolves symbolic links, so the parent folders are those of the real file.
    const fs::path module = fs::weakly_canonical (fs::path (info.dli_fname), ec);
    if (ec)
    {
        return {};
    }
    // NAME.vst3/Contents/x86_64-linux/NAME.so
    const fs::path contents = module.parent_path().parent_path();
    if (contents.filename() != "Contents")
    {
        return {};
    }
    const fs::path resources = contents / "Resources";
    // With ec, a failed lookup returns false instead of throwing.
    return fs::is_directory (resources, ec) ? resources.string() : std::string{};
}
} // namespace iplug
