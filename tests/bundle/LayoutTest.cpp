/*
 * Looks at the bundle on disk, without loading it, for the library, the fonts and the logo.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
namespace fs = std::filesystem;

fs::path const Bundle{LUMENFOLD_TEST_BUNDLE};

std::string head (fs::path const& file, std::size_t n)
{
    // A missing file does not throw: the read yields zero bytes, the string shrinks to empty and
    // the caller's check fails.
    std::ifstream in (file, std::ios::binary);
    std::string bytes (n, '\0');
    in.read (bytes.data(), static_cast<std::streamsize> (n));
    bytes.resize (static_cast<std::size_t> (in.gcount()));
    return bytes;
}

TEST (BundleLayout, HoldsTheModuleAndTheEditorsFontsAndLogo)
{
    EXPECT_TRUE (fs::is_regular_file (Bundle / "Contents/x86_64-linux/Lumenfold.so"));
    auto const resources = Bundle / "Contents/Resources";
    // The expected header starts with a zero byte, so its length of 4 is passed explicitly;
    // otherwise the string would end up empty.
    for (char const* font : {"Roboto-Regular.ttf", "forkawesome-webfont.ttf",
                             "Montserrat-Medium.ttf", "Abel-Regular.ttf"})
    {
        SCOPED_TRACE (font);
        // TrueType outlines (version 1.0), not a web font the drawing layer cannot open.
        EXPECT_EQ (head (resources / font, 4), std::string ("\0\1\0\0", 4));
    }
    // The tag is searched for in the first 256 bytes, because an XML declaration may come before
    // it.
    EXPECT_NE (head (resources / "QuellmarkLogo.svg", 256).find ("<svg"), std::string::npos);
}
} // namespace
