#include "src/State.h"

#include <boost/filesystem.hpp>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

namespace qm::state
{
namespace
{
using json = nlohmann::json;

constexpr char const* OpenError = "could not open file...";
// A settings file holds a few hundred bytes; anything above this is not one of ours and is not
// read at all (parsing it would cost the host time and memory while it creates an instance).
constexpr std::uintmax_t MaxSettingsBytes = std::uintmax_t{1} << 20;
constexpr char const* SettingsSubfolder = "Music/Audio Music Apps/Quellmark/Lumenfold";

// The value of a number field as a whole number of the target range, or nothing when the
// number is not whole or does not fit. Booleans read as 0 or 1; other types raise the
// library's type error.
template <typename Int>
std::optional<Int> wholeNumber (json const& value)
{
    if (value.is_boolean())
        return static_cast<Int> (value.get<bool>() ? 1 : 0);
    if (value.is_number_unsigned())
    {
        auto const v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t> (std::numeric_limits<Int>::max()))
            return std::nullopt;
        return static_cast<Int> (v);
    }
    if (value.is_number_integer())
    {
        auto const v = value.get<std::int64_t>();
        if (v < static_cast<std::int64_t> (std::numeric_limits<Int>::min()) ||
            v > static_cast<std::int64_t> (std::numeric_limits<Int>::max()))
            return std::nullopt;
        return static_cast<Int> (v);
    }
    if (value.is_number_float())
    {
        auto const v = value.get<double>();
        if (! std::isfinite (v) || std::trunc (v) != v ||
            v < static_cast<double> (std::numeric_limits<Int>::min()) ||
            v > static_cast<double> (std::numeric_limits<Int>::max()))
            return std::nullopt;
        return static_cast<Int> (v);
    }
    // Strings, nulls, arrays and objects: the library's own type error.
    return static_cast<Int> (value.get<std::int64_t>());
}

// Reads the optional key of an object into an int field; an unusable number marks the field.
template <typename AtomicInt>
void loadIfExists (json const& object, char const* key, AtomicInt& field)
{
    if (! object.is_object() || ! object.contains (key))
        return;
    field.store (wholeNumber<int> (object.at (key)).value_or (InvalidField));
}

bool isPlainAbsolute (std::string const& path)
{
    if (path.empty() || path.front() != '/')
        return false;
    std::size_t start = 1;
    while (start <= path.size())
    {
        auto end = path.find ('/', start);
        if (end == std::string::npos)
            end = path.size();
        auto const part = path.substr (start, end - start);
        if (part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

std::string passwordHome()
{
    long const suggested = ::sysconf (_SC_GETPW_R_SIZE_MAX);
    std::vector<char> scratch (suggested > 0 ? static_cast<std::size_t> (suggested) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    int error = 0;
    while ((error = ::getpwuid_r (::getuid(), &entry, scratch.data(), scratch.size(), &found)) ==
               ERANGE &&
           scratch.size() < (1u << 20))
        scratch.resize (scratch.size() * 2);
    if (error != 0 || found == nullptr || found->pw_dir == nullptr)
        return {};
    return found->pw_dir;
}

std::string homeDirectory()
{
    char const* env = std::getenv ("HOME");
    std::string home = (env != nullptr && env[0] == '/') ? std::string (env) : passwordHome();
    if (! isPlainAbsolute (home))
        throw std::runtime_error ("could not determine the home folder");
    while (home.size() > 1 && home.back() == '/')
        home.pop_back();
    return home;
}

// The whole text of the regular file `path`, read with a bound. Opening does not block (a FIFO
// or a device in its place is refused once open, before anything is read), and a file longer
// than MaxSettingsBytes is refused too. Every refusal is the open error.
std::string readSettingsText (std::string const& path)
{
    int const fd = ::open (path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error (OpenError);
    struct Closer
    {
        int fd;
        ~Closer() { ::close (fd); }
    } closer{fd};

    struct stat info
    {
    };
    if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode) || info.st_size < 0 ||
        static_cast<std::uintmax_t> (info.st_size) > MaxSettingsBytes)
        throw std::runtime_error (OpenError);

    // The file may grow while it is read: reading stops one chunk past the limit.
    std::string text;
    text.reserve (static_cast<std::size_t> (info.st_size));
    char chunk[16384];
    for (;;)
    {
        auto const n = ::read (fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw std::runtime_error (OpenError);
        if (n == 0)
            return text;
        text.append (chunk, static_cast<std::size_t> (n));
        if (text.size() > MaxSettingsBytes)
            throw std::runtime_error (OpenError);
    }
}

// Writes all of `text` to a new file beside `target`, then renames it over `target`.
void replaceFile (std::string const& folder, std::string const& target, std::string const& text)
{
    std::string temporary = folder + "/.Default.json.XXXXXX";
    int const fd = ::mkstemp (temporary.data());
    if (fd < 0)
        throw std::runtime_error (OpenError);

    struct stat existing
    {
    };
    mode_t const mode =
        ::stat (target.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : mode_t{0644};
    bool ok = ::fchmod (fd, mode) == 0;
    std::size_t written = 0;
    while (ok && written < text.size())
    {
        auto const n = ::write (fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            written += static_cast<std::size_t> (n);
    }
    ok = ok && ::fsync (fd) == 0;
    ok = (::close (fd) == 0) && ok;
    ok = ok && ::rename (temporary.c_str(), target.c_str()) == 0;
    if (! ok)
    {
        ::unlink (temporary.c_str());
        throw std::runtime_error ("could not write file...");
    }
}
} // namespace

State::State (State&& other) noexcept
    : State()
{
    *this = std::move (other);
}

State& State::operator= (State&& other) noexcept
{
    activeLimiterModel.store (other.activeLimiterModel.load());
    bypassed.store (other.bypassed.load());
    gainMode.store (other.gainMode.load());
    themeSelection.store (other.themeSelection.load());
    scaleSelection.store (other.scaleSelection.load());
    return *this;
}

bool State::validate() const noexcept
{
    auto const mode = gainMode.load();
    return activeLimiterModel.load() == 0 && static_cast<unsigned> (themeSelection.load()) <= 8u &&
           static_cast<unsigned> (scaleSelection.load()) < 6u &&
           (mode == GainMode::Compensate || mode == GainMode::Normalize);
}

nlohmann::json toJson (State const& state, nlohmann::json const& automation)
{
    json j;
    j["version"] = JsonVersion;

    json settings = json::object();
    settings["theme_selection"] = static_cast<std::int64_t> (state.themeSelection.load());
    settings["scale_selection"] = static_cast<std::int64_t> (state.scaleSelection.load());
    settings["active_limiter_model"] = static_cast<std::int64_t> (state.activeLimiterModel.load());

    json internal = json::object();
    internal["bypassed"] = state.bypassed.load();
    internal["gain_mode"] = static_cast<std::int64_t> (state.gainMode.load());

    j["automation"] = automation;
    j["settings"] = std::move (settings);
    j["internal"] = std::move (internal);
    return j;
}

State fromJson (nlohmann::json const& j)
{
    State state;
    // Required and read as a number, but not compared with anything: any number (negative,
    // fractional, large) and a boolean pass; other types raise the library's type error.
    auto const& version = j.at ("version");
    if (! version.is_number() && ! version.is_boolean())
        version.get<std::uint32_t>();

    auto const& settings = j.at ("settings");
    loadIfExists (settings, "scale_selection", state.scaleSelection);
    loadIfExists (settings, "theme_selection", state.themeSelection);
    loadIfExists (settings, "active_limiter_model", state.activeLimiterModel);

    auto const internal = j.find ("internal");
    if (internal != j.end() && internal->is_object())
    {
        if (internal->contains ("bypassed"))
            state.bypassed.store (internal->at ("bypassed").get<bool>());
        if (internal->contains ("gain_mode"))
        {
            auto const& value = internal->at ("gain_mode");
            if (! value.is_number())
                value.get<GainMode>(); // raises the library's type error
            auto const mode = wholeNumber<int> (value);
            bool const known = mode && (*mode == 0 || *mode == 1);
            state.gainMode.store (static_cast<GainMode> (known ? *mode : InvalidField));
        }
    }
    return state;
}

std::string defaultSettingsDirectory() { return homeDirectory() + "/" + SettingsSubfolder; }

std::string defaultSettingsFile() { return defaultSettingsDirectory() + "/Default.json"; }

nlohmann::json loadStateJsonFromDisk()
{
    return json::parse (readSettingsText (defaultSettingsFile()), nullptr, true);
}

void storeSettingsToDisk (State const& state, nlohmann::json const& automation)
{
    auto const folder = defaultSettingsDirectory();
    auto const status = boost::filesystem::status (folder);
    if (! boost::filesystem::exists (status))
        boost::filesystem::create_directories (folder);

    auto j = toJson (state, automation);
    j.erase ("internal");
    replaceFile (folder, folder + "/Default.json", j.dump (2));
}
} // namespace qm::state
