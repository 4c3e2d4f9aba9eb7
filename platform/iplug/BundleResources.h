#pragma once

// Where the loaded module's bundle keeps its resources.

#include <string>

namespace iplug
{
/** The Contents/Resources folder of the VST3 bundle that holds this code
 *  (NAME.vst3/Contents/ARCH/NAME.so), found from the loaded module's path; empty when the code
 *  is not inside a bundle or the folder is missing. */
std::string BundleResourcesFolder();
} // namespace iplug
