// "store default" on the Settings tab writes the user's defaults; new instances adopt them.

#include "EditorFixture.h"

#include <boost/filesystem.hpp>
#include <nlohmann/json.hpp>

#include <fstream>

namespace lumenfold::test
{
// Drives the editor's store-default switch and checks what lands on disk and in a new plug-in.
// SetUp opens an editor whose look differs from a new instance's own, then brings up the Settings
// tab, so a test has only to click the switch. One test reads the written JSON back and compares
// it with a second instance built afterwards. The other makes the folder impossible to create and
// checks that the running editor keeps its state.
class StoreDefault : public EditorTest
{
protected:
    void SetUp() override
    {
        Look look;
        look.theme = 6;
        look.scale = 3;
        look.bypassed = true;
        look.gainMode = qm::state::GainMode::Normalize;
        look.driveDecibels = 4.0;
        look.preservePercent = 72.5;
        look.saturatePercent = 33.3;
        open (look);
        // The Settings tab, then its store-default switch at (576, 416).
        click (296, 72);
        wait (200);
    }
    boost::filesystem::path file() const { return home.settingsFolder() / "Default.json"; }
};

TEST_F (StoreDefault, WritesTheDefaultsThatANewInstanceAdopts)
{
    click (576, 416);
    ASSERT_TRUE (boost::filesystem::exists (file()));
    nlohmann::json json;
    std::ifstream (file().string()) >> json;
    EXPECT_EQ (json.at ("settings").at ("theme_selection"), 6);
    EXPECT_EQ (json.at ("settings").at ("scale_selection"), 3);
    EXPECT_EQ (json.at ("settings").at ("active_limiter_model"), 0);
    EXPECT_FALSE (json.contains ("internal")) << "never bypass or gain mode";
    EXPECT_DOUBLE_EQ (json.at ("automation").at ("Sr1:preserve"), 72.5);
    EXPECT_DOUBLE_EQ (json.at ("automation").at ("drive"), 4.0);

    // Must be built after the click, so that the file is there to adopt. Bypass and Normalize were
    // set in the editor's instance and must not carry over.
    qm::Lumenfold fresh (iplug::InstanceInfo{});
    auto& s = fresh.getState();
    EXPECT_EQ (s.themeSelection.load(), 6);
    EXPECT_EQ (s.scaleSelection.load(), 3);
    EXPECT_EQ (s.activeLimiterModel.load(), 0);
    EXPECT_FALSE (s.bypassed.load());
    EXPECT_EQ (s.gainMode.load(), qm::state::GainMode::Compensate);
    EXPECT_DOUBLE_EQ (fresh.GetParam (qm::Lumenfold::ParamPreserve)->Value(), 72.5);
    EXPECT_NEAR (fresh.GetParam (qm::Lumenfold::ParamSaturate)->Value(), 33.3, 1e-9);
    // The file holds a drive of 4.0, yet the new instance stays at 0.0.
    EXPECT_DOUBLE_EQ (fresh.GetParam (qm::Lumenfold::ParamDrive)->Value(), 0.0)
        << "only the model's two parameters are adopted";
}

TEST_F (StoreDefault, AFolderThatCannotBeWrittenChangesNothing)
{
    // A plain file where the settings folder's parent should be: no folder can be made.
    boost::filesystem::remove_all (home.path() / "Music");
    // The temporary stream closes at the end of this statement, so the plain file is in place
    // before the click.
    std::ofstream ((home.path() / "Music").string()) << "not a folder";
    click (576, 416);
    EXPECT_FALSE (boost::filesystem::exists (file()));
    EXPECT_EQ (state().themeSelection.load(), 6);
    EXPECT_EQ (state().scaleSelection.load(), 3);
    EXPECT_TRUE (state().bypassed.load());
    EXPECT_EQ (state().gainMode.load(), qm::state::GainMode::Normalize);
    // The editor goes on working.
    click (296 - 256.f / 3.f, 72);
    wait (200);
    EXPECT_FALSE (tagged (ControlTag::DriveKnob)->IsHidden());
}
} // namespace lumenfold::test
