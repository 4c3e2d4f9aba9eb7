/*
 * Stores and loads the default settings as real files below a temporary home folder, with most of
 * the effort spent on failures. A test creates its TempHome first, because the settings path is
 * worked out from HOME at each call, and may then override HOME through ScopedEnv. HOME, the
 * file-size limit, the signal action and the alarm belong to the whole process, so these tests
 * must not run side by side in threads of one process.
 */
#include "src/State.h"
#include "tests/state/TempHome.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

using nlohmann::json;
using qm::state::GainMode;
using qm::state::State;
namespace fs = boost::filesystem;

namespace
{
// A file that can't be opened reads as an empty string and raises no error.
std::string readText (fs::path const& file)
{
    std::ifstream in (file.string());
    return {std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>()};
}

void writeText (fs::path const& file, std::string const& text)
{
    fs::create_directories (file.parent_path());
    // The stream is a temporary, so the file is flushed and closed by the end of this statement
    // and the next call sees the whole text.
    std::ofstream (file.string()) << text;
}

// Sets an environment variable, or removes it for a null value, and puts the earlier state back on
// destruction. Nested objects for one variable must end in reverse order, which local variables do
// by themselves.
class ScopedEnv
{
public:
    ScopedEnv (char const* name, char const* value)
        : key (name)
    {
        // The old value is copied before the change, because setenv may invalidate the pointer
        // that getenv returned.
        if (char const* old = std::getenv (name))
            previous = old;
        if (value)
            ::setenv (name, value, 1);
        else
            ::unsetenv (name);
    }
    ~ScopedEnv()
    {
        if (previous)
            ::setenv (key.c_str(), previous->c_str(), 1);
        else
            ::unsetenv (key.c_str());
    }

private:
    std::string key;
    // Empty means that the variable did not exist, which is not the same as existing with an empty
    // value.
    std::optional<std::string> previous;
};
} // namespace

TEST (SettingsFile, PathFollowsTheHomeFolderAtEveryCall)
{
    qm::test::TempHome home;
    EXPECT_EQ (qm::state::defaultSettingsDirectory(), home.settingsFolder().string());
    EXPECT_EQ (qm::state::defaultSettingsFile(), (home.settingsFolder() / "Default.json").string());

    // The trailing slash must not turn into a double slash in the result.
    ScopedEnv slash ("HOME", "/tmp/somebody/");
    EXPECT_EQ (qm::state::defaultSettingsFile(),
               "/tmp/somebody/Music/Audio Music Apps/Quellmark/Lumenfold/Default.json");
}

TEST (SettingsFile, HomeThatIsNotAPlainAbsolutePathIsAnError)
{
    qm::test::TempHome home;
    for (char const* bad : {"/tmp/../etc", "/tmp/./x"})
    {
        // Living inside the loop body, the override is undone before the next path is tried.
        ScopedEnv env ("HOME", bad);
        EXPECT_THROW (qm::state::defaultSettingsDirectory(), std::runtime_error) << bad;
        EXPECT_THROW (qm::state::loadStateJsonFromDisk(), std::runtime_error) << bad;
        EXPECT_THROW (qm::state::storeSettingsToDisk (State{}, json::object()), std::runtime_error)
            << bad;
    }
    // A relative or missing HOME falls back to the password database, which names an
    // absolute folder for the test user.
    ScopedEnv relative ("HOME", "relative/home");
    EXPECT_EQ (qm::state::defaultSettingsDirectory().front(), '/');
}

TEST (SettingsFile, StoreCreatesTheFolderChainAndOmitsInternal)
{
    qm::test::TempHome home;
    State s;
    s.bypassed = true;
    s.gainMode = GainMode::Normalize;
    s.themeSelection = 3;
    qm::state::storeSettingsToDisk (s, json{{"Sr1:preserve", 80.0}, {"drive", 1.5}});

    auto const file = home.settingsFolder() / "Default.json";
    ASSERT_TRUE (fs::is_regular_file (file));
    auto const text = readText (file);
    // Parsing the text and dumping it with an indent of two must give the same bytes, which pins
    // down layout and key order.
    EXPECT_EQ (text, json::parse (text).dump (2));
    EXPECT_NE (text.back(), '\n');
    EXPECT_EQ (text.find ("internal"), std::string::npos);

    auto const loaded = qm::state::loadStateJsonFromDisk();
    EXPECT_EQ (loaded["automation"]["Sr1:preserve"].get<double>(), 80.0);
    EXPECT_EQ (loaded["settings"]["theme_selection"].get<int>(), 3);
    EXPECT_EQ (loaded["version"].get<int>(), 65537);
    // Only the settings folder's file remains: the temporary file was renamed over it.
    EXPECT_EQ (
        std::distance (fs::directory_iterator (home.settingsFolder()), fs::directory_iterator()),
        1);
}

TEST (SettingsFile, StoreReplacesAnEarlierFileAndKeepsItsPermissions)
{
    qm::test::TempHome home;
    auto const file = home.settingsFolder() / "Default.json";
    // The old content is not JSON, so storing can't depend on reading it, and any of it left
    // behind would make the load below fail.
    writeText (file, std::string (4096, 'x'));
    ::chmod (file.c_str(), 0640);

    State s;
    s.scaleSelection = 5;
    qm::state::storeSettingsToDisk (s, json::object());
    EXPECT_EQ (qm::state::loadStateJsonFromDisk()["settings"]["scale_selection"].get<int>(), 5);
    struct stat info
    {
    };
    ASSERT_EQ (::stat (file.c_str(), &info), 0);
    // The mask drops the file-type bits. A file renamed into place brings its own mode, so 0640
    // survives only if the store carries it over.
    EXPECT_EQ (info.st_mode & 0777, 0640u);
}

TEST (SettingsFile, FailedWriteLeavesThePreviousDefaults)
{
    qm::test::TempHome home;
    auto const file = home.settingsFolder() / "Default.json";
    auto const previous = std::string (R"({"version":65537,"settings":{"theme_selection":4}})");
    writeText (file, previous);

    // A file-size limit below the new text makes the write fail half-way (as it would on a
    // full disk), whatever the user's permissions.
    json automation = json::object();
    // Two hundred entries take several thousand bytes, well over the 512 allowed below.
    for (int i = 0; i < 200; ++i)
        automation["parameter " + std::to_string (i)] = i * 0.5;
    // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write returns an error that the store can report.
    auto const oldHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit oldLimit{};
    ASSERT_EQ (::getrlimit (RLIMIT_FSIZE, &oldLimit), 0);
    rlimit small = oldLimit;
    // Only the soft limit is lowered, since a process without privileges may raise that again up
    // to the hard limit.
    small.rlim_cur = 512;
    ASSERT_EQ (::setrlimit (RLIMIT_FSIZE, &small), 0);
    // EXPECT_THROW lets the test go on after a failure, so the limit and the signal action below
    // are still restored.
    EXPECT_THROW (qm::state::storeSettingsToDisk (State{}, automation), std::runtime_error);
    ::setrlimit (RLIMIT_FSIZE, &oldLimit);
    // The signal comes back after the limit, so no write can meet the small limit while the signal
    // is deadly again.
    std::signal (SIGXFSZ, oldHandler);

    EXPECT_EQ (readText (file), previous);
    // One entry means that the half-written temporary file was removed.
    EXPECT_EQ (
        std::distance (fs::directory_iterator (home.settingsFolder()), fs::directory_iterator()),
        1);
}

TEST (SettingsFile, FolderNameTakenByAFileMakesStoreFail)
{
    qm::test::TempHome home;
    // This creates the parent folders and then a plain file under the name the settings folder
    // needs.
    writeText (home.settingsFolder(), "not a folder");
    EXPECT_THROW (qm::state::storeSettingsToDisk (State{}, json::object()), std::runtime_error);
    EXPECT_EQ (readText (home.settingsFolder()), "not a folder");
}

TEST (SettingsFile, LoadFailsForMissingFileAndTrailingText)
{
    qm::test::TempHome home;
    try
    {
        qm::state::loadStateJsonFromDisk();
        // FAIL() returns from the test and throws nothing, so the handler below doesn't catch it.
        FAIL() << "a missing file must raise";
    }
    catch (std::runtime_error const& e)
    {
        EXPECT_STREQ (e.what(), "could not open file...");
    }

    // The object itself is complete, so a parser that stops at its closing brace would accept this
    // text.
    writeText (home.settingsFolder() / "Default.json", R"({"version":1,"settings":{}} trailing)");
    EXPECT_THROW (qm::state::loadStateJsonFromDisk(), json::parse_error);

    // White space before and after the document is still valid.
    writeText (home.settingsFolder() / "Default.json", "  {\"version\":1,\"settings\":{}}\n\n");
    EXPECT_EQ (qm::state::loadStateJsonFromDisk()["version"].get<int>(), 1);
}

namespace
{
// The message is compared as well as the type, so a different runtime_error doesn't pass as a
// refusal to open. A JSON parse error is not a runtime_error and escapes, which fails the calling
// test.
void expectOpenError (char const* what)
{
    try
    {
        qm::state::loadStateJsonFromDisk();
        ADD_FAILURE() << what << " must be refused";
    }
    catch (std::runtime_error const& e)
    {
        EXPECT_STREQ (e.what(), "could not open file...") << what;
    }
}
} // namespace

TEST (SettingsFile, LoadRefusesAnythingButARegularFileWithoutBlocking)
{
    // Opening a FIFO for reading would wait for a writer forever: turn such a hang into a
    // failure of this test instead of a stuck suite.
    ::alarm (60);
    qm::test::TempHome home;
    auto const file = home.settingsFolder() / "Default.json";
    fs::create_directories (home.settingsFolder());

    ASSERT_EQ (::mkfifo (file.c_str(), 0600), 0);
    expectOpenError ("a FIFO");
    // The name has to be free again before the next kind of file takes it.
    fs::remove (file);

    auto const fifo = home.path() / "elsewhere.fifo";
    ASSERT_EQ (::mkfifo (fifo.c_str(), 0600), 0);
    // The link is judged by what it leads to: a link to a FIFO is refused here, while one to a
    // regular file is accepted at the end.
    fs::create_symlink (fifo, file);
    expectOpenError ("a symbolic link to a FIFO");
    fs::remove (file);

    // Reading this device never reaches an end, so the refusal has to come before the content is
    // read.
    fs::create_symlink ("/dev/zero", file);
    expectOpenError ("a character device");
    // Removing a symbolic link deletes the link and leaves its target alone.
    fs::remove (file);

    fs::create_directories (file);
    expectOpenError ("a folder");
    fs::remove (file);

    // A link to a regular file is read as that file.
    writeText (home.path() / "real.json", R"({"version":1,"settings":{"theme_selection":6}})");
    fs::create_symlink (home.path() / "real.json", file);
    EXPECT_EQ (qm::state::loadStateJsonFromDisk()["settings"]["theme_selection"].get<int>(), 6);
    ::alarm (0);
}

TEST (SettingsFile, LoadRefusesAFileLargerThanOneMebibyte)
{
    qm::test::TempHome home;
    auto const file = home.settingsFolder() / "Default.json";
    // A valid document padded with white space to an exact size.
    auto const document = std::string (R"({"version":1,"settings":{"theme_selection":5}})");
    // The size must be at least that of the document, or the unsigned subtraction wraps.
    auto const sized = [&] (std::size_t bytes)
    { return document + std::string (bytes - document.size(), ' '); };

    // Exactly 1048576 bytes still load, so the limit is inclusive; one byte more is refused below.
    writeText (file, sized (std::size_t{1} << 20));
    EXPECT_EQ (qm::state::loadStateJsonFromDisk()["settings"]["theme_selection"].get<int>(), 5);

    writeText (file, sized ((std::size_t{1} << 20) + 1));
    expectOpenError ("one byte over 1 MiB");
    // A file far over the limit must end in the same error as one that is a single byte too long.
    writeText (file, sized (std::size_t{100} << 20));
    expectOpenError ("100 MiB");
}
