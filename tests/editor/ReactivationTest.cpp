// A reactivation (which hosts may make on their audio thread) with the editor open: it replays
// an unchanged state, so it hands the editor nothing and allocates nothing.

#include "EditorFixture.h"

#include "AllocationCounter.h"
#include "source/control/oscilloscope/Oscilloscopes.h"

#include <thread>
#include <vector>

namespace lumenfold::test
{
TEST_F (EditorTest, AReactivationOnAnotherThreadLeavesTheOpenEditorAloneAndAllocatesNothing)
{
    Look look;
    look.gainMode = qm::state::GainMode::Normalize;
    open (look);
    editor->play (10);
    auto* output = tagged<qm::control::Oscilloscope<2>> (ControlTag::OutputScope);
    double const range = output->settings.rangeMax;
    std::size_t allocations = 1;
    std::thread audio (
        [&]
        {
            std::vector<double> silence (2 * 512, 0.0);
            auto& p = plugin();
            qm::test::AllocationScope scope;
            p.setActive (false);
            p.setActive (true);
            editor->process (silence.data(), 512);
            allocations = scope.count();
        });
    audio.join();
    EXPECT_EQ (allocations, 0u);
    // Nothing was waiting for the GUI thread; the editor goes on as before.
    output->settings.rangeMax = 0.25;
    editor->frame();
    EXPECT_EQ (output->settings.rangeMax, 0.25);
    output->settings.rangeMax = range;
    editor->play (5);
    EXPECT_FALSE (tagged (ControlTag::InputScope)->IsDisabled());
}
} // namespace lumenfold::test
