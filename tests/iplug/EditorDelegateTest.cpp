// The framework's editor side: opening and closing the graphics context, the plug-in as the
// graphics delegate, the remembered size and scale, and work handed to the GUI thread.

#include "GainPlug.h"

#include "AllocationCounter.h"

#include "platform/iplug/igraphics/IGraphicsCairo.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace iplug::igraphics;

namespace
{
// Draws one filled rectangle; the tests look at the value it holds, not at its picture.
class Bar : public IControl
{
public:
    using IControl::IControl;
    void Draw (IGraphics& g) override { g.FillRect (COLOR_BLUE, mRECT); }
};

/** GainPlug with an editor that logs what the framework calls, in order. */
class EditorPlug : public lftest::GainPlug
{
public:
    // Installs a factory for a 1040 by 480 context and a layout function. The logged text depends
    // on whether GetUI() already returns the new context, so the step list itself proves that
    // connecting comes before the layout.
    EditorPlug()
    {
        mMakeGraphicsFunc = [this]
        {
            steps.push_back ("make");
            return MakeGraphics (*this, 1040, 480, 60, 1.f);
        };
        mLayoutFunc = [this] (IGraphics* g)
        {
            steps.push_back (GetUI() == g ? "layout connected" : "layout unconnected");
            // Thrown after the step is logged and before a control is attached, so a failed
            // opening still leaves its trace.
            if (throwInLayout)
                throw std::runtime_error ("layout");
            // The control is bound to parameter 0; tag 7 is how the tests find it again.
            g->AttachControl (new Bar (IRECT (0, 0, 100, 50), 0), 7);
        };
    }
    void OnUIOpen() override
    {
        steps.push_back ("open");
        // Needs a connected context. Keeping the scale here shows what was in force at opening,
        // not what a later resize made of it.
        openScale = GetUI()->GetDrawScale();
    }
    void OnUIClose() override
    {
        steps.push_back (GetUI() != nullptr ? "close connected" : "close");
    }

    std::vector<std::string> steps;
    bool throwInLayout = false;
    float openScale = 0.f;
};

using Steps = std::vector<std::string>;
} // namespace

TEST (EditorDelegate, OpeningBuildsConnectsLaysOutThenOpensAndTheContextLeadsToThePlugIn)
{
    EditorPlug plug;
    IGraphics* g = plug.OpenEditor();
    ASSERT_NE (g, nullptr);
    EXPECT_EQ (plug.steps, (Steps{"make", "layout connected", "open"}));
    EXPECT_EQ (plug.GetUI(), g);
    EXPECT_EQ (plug.OpenEditor(), g) << "one editor at a time";
    // Editor code that holds only the context reaches the plug-in through its delegate.
    EXPECT_EQ (dynamic_cast<EditorPlug*> (g->GetDelegate()), &plug);

    auto* bar = g->GetControlWithTag (7);
    plug.SendParameterValueFromDelegate (0, -6.0, false);
    // (-6 + 60) / 72 = 0.75. The value was sent as plain decibels, as the last argument of false
    // says.
    EXPECT_DOUBLE_EQ (bar->GetValue(), 54.0 / 72.0) << "-6 dB in -60..12 dB";
    plug.CloseEditor();
    EXPECT_EQ (plug.steps.back(), "close connected");
    EXPECT_EQ (plug.GetUI(), nullptr);
    plug.SendParameterValueFromDelegate (0, 0.0, false); // no editor: only OnParamChangeUI
    plug.CloseEditor();
    // The four steps are make, layout, open and a single close.
    EXPECT_EQ (plug.steps.size(), 4u) << "closing twice does nothing";
}

TEST (EditorDelegate, TheParametersServeTheControls)
{
    EditorPlug plug;
    IGraphics* g = plug.OpenEditor();
    auto* bar = g->GetControlWithTag (7);
    EXPECT_EQ (plug.GetParamDisplay (0, true), "0.0 dB");
    EXPECT_EQ (plug.GetParamDisplay (1, true), "50.0 %");
    // GainPlug has parameters 0 and 1 only. For an unknown index the text query gives an empty
    // string and the normalized query an empty optional.
    EXPECT_EQ (plug.GetParamDisplay (9, true), "");
    EXPECT_DOUBLE_EQ (*plug.GetParamDefaultNormalized (1), 0.5);
    EXPECT_FALSE (plug.GetParamNormalized (9).has_value());
    EXPECT_FALSE (plug.ParamTextToNormalized (0, "loud").has_value());
    // The range ends at 12 dB, so 40 dB becomes the top of the range instead of being refused like
    // the unreadable text above.
    EXPECT_DOUBLE_EQ (*plug.ParamTextToNormalized (0, "+40"), 1.0) << "clamped to the range";

    // Typed text goes through the parameter's conversion to the plug-in.
    g->CreateTextEntry (*bar, IText(), bar->GetRECT(), "0.0");
    // (-24 + 60) / 72 = 0.5, so one entry is checked in decibels at the parameter and normalized
    // at the control.
    g->CommitTextEntry ("-24");
    EXPECT_DOUBLE_EQ (plug.GetParam (0)->Value(), -24.0);
    EXPECT_DOUBLE_EQ (bar->GetValue(), 0.5);
    plug.CloseEditor();
}

TEST (EditorDelegate, TheSizeAndScaleOfTheLastOpeningAreAppliedAtTheNext)
{
    EditorPlug plug;
    EXPECT_EQ (plug.GetEditorWidth(), 0) << "GainPlug's configuration has no editor size";
    // The factory asks for scale 1, so the checks below pass only if the remembered 0.8 replaces
    // it: 1040 x 0.8 = 832 pixels.
    plug.SetEditorSize (1040, 480, 0.8f);
    IGraphics* g = plug.OpenEditor();
    EXPECT_FLOAT_EQ (plug.openScale, 0.8f) << "applied before the layout and OnUIOpen";
    EXPECT_EQ (g->WidthPixels(), 832);
    // Resized through the context, not the plug-in, so the new scale has to find its way back to
    // the plug-in by the time the editor is closed. At the next opening 480 x 1.25 = 600 pixels.
    g->Resize (1040, 480, 1.25f);
    plug.CloseEditor();
    EXPECT_FLOAT_EQ (plug.GetEditorScale(), 1.25f);
    EXPECT_EQ (plug.GetEditorWidth(), 1040);
    g = plug.OpenEditor();
    EXPECT_FLOAT_EQ (g->GetDrawScale(), 1.25f);
    EXPECT_EQ (g->HeightPixels(), 600);
    plug.CloseEditor();
}

TEST (EditorDelegate, NoFactoryOrNoContextOrAFailedLayoutLeavesTheEditorClosed)
{
    lftest::GainPlug plain;
    EXPECT_FALSE (plain.HasEditorFactory());
    EXPECT_EQ (plain.OpenEditor(), nullptr);

    EditorPlug none;
    none.mMakeGraphicsFunc = [] { return std::unique_ptr<IGraphics>(); };
    EXPECT_EQ (none.OpenEditor(), nullptr);
    EXPECT_EQ (none.GetUI(), nullptr);

    EditorPlug failing;
    failing.throwInLayout = true;
    // The exception reaches the caller, yet the context must be disconnected first; otherwise
    // GetUI() would report an editor that never finished opening.
    EXPECT_THROW (failing.OpenEditor(), std::runtime_error);
    EXPECT_EQ (failing.GetUI(), nullptr);
    EXPECT_EQ (failing.steps, (Steps{"make", "layout connected"})) << "no OnUIOpen";
    failing.throwInLayout = false;
    EXPECT_NE (failing.OpenEditor(), nullptr) << "opens again after a failure";
    failing.CloseEditor();
}

TEST (EditorDelegate, WorkFromOtherThreadsRunsOnTheGuiThreadWhileTheEditorIsOpen)
{
    EditorPlug plug;
    std::vector<std::thread::id> ran;
    const auto record = [&ran] { ran.push_back (std::this_thread::get_id()); };

    bool queuedWhileClosed = true;
    // Joining before the result is read makes the plain bool sufficient here and in the threads
    // below.
    std::thread ([&] { queuedWhileClosed = plug.RunOnUIThread (record); }).join();
    EXPECT_FALSE (queuedWhileClosed) << "no editor: dropped";

    plug.OpenEditor();
    EXPECT_TRUE (plug.IsUIThread());
    bool isUIThreadThere = true;
    bool queued = false;
    std::thread (
        [&]
        {
            // Only stored here and checked after the join, on the test's own thread.
            isUIThreadThere = plug.IsUIThread();
            queued = plug.RunOnUIThread (record);
        })
        .join();
    EXPECT_FALSE (isUIThreadThere);
    EXPECT_TRUE (queued);
    EXPECT_TRUE (ran.empty()) << "waits for the next frame";
    plug.RunUITasks();
    ASSERT_EQ (ran.size(), 1u);
    EXPECT_EQ (ran[0], std::this_thread::get_id());

    // On the GUI thread: at once, except inside a frame.
    EXPECT_TRUE (plug.RunOnUIThread (record));
    EXPECT_EQ (ran.size(), 2u);
    {
        // Marks the GUI thread as busy, as during a frame. The post is accepted but must wait for
        // RunUITasks, although the same call ran at once a few lines above.
        iplug::IEditorDelegate::UIBusyScope busy (plug);
        EXPECT_TRUE (plug.RunOnUIThread (record));
        EXPECT_EQ (ran.size(), 2u);
    }
    plug.RunUITasks();
    EXPECT_EQ (ran.size(), 3u);

    // A task that posts again runs at the following call, not in the same one.
    int reposts = 0;
    // The inner post is made on the GUI thread while RunUITasks is at work, where running it at
    // once would nest one task inside another. It has to count as a post from inside a frame and
    // wait.
    std::thread (
        [&] { plug.RunOnUIThread ([&] { ++reposts, plug.RunOnUIThread ([&] { ++reposts; }); }); })
        .join();
    plug.RunUITasks();
    EXPECT_EQ (reposts, 1);
    plug.RunUITasks();
    EXPECT_EQ (reposts, 2);

    // Values sent to the editor from another thread move the controls on the GUI thread, at the
    // next frame's flush, to the parameter's latest value however many sends came before.
    auto* bar = plug.GetUI()->GetControlWithTag (7);
    const double shown = bar->GetValue();
    std::thread (
        [&]
        {
            for (double v : {0.75, 0.5, 0.25})
            {
                // The parameter is set before each send, because the flush shows the parameter's
                // value. After three sends the control must stand at 0.25, the last one.
                plug.GetParam (0)->SetNormalized (v);
                plug.SendParameterValueFromDelegate (0, v, true);
            }
        })
        .join();
    EXPECT_DOUBLE_EQ (bar->GetValue(), shown) << "not from the other thread";
    plug.FlushParamChangesToUI();
    EXPECT_DOUBLE_EQ (bar->GetValue(), 0.25);

    // What is still waiting when the editor closes runs before OnUIClose.
    std::thread ([&] { plug.RunOnUIThread ([&] { plug.steps.push_back ("task"); }); }).join();
    plug.CloseEditor();
    // The close step is last, so the waiting task must be the one before it.
    EXPECT_EQ (plug.steps[plug.steps.size() - 2], "task");
    EXPECT_EQ (plug.steps.back(), "close connected");
}

TEST (EditorDelegate, PostingFromAThreadThatPostedBeforeAllocatesNothingAndAFullQueueRefuses)
{
    EditorPlug plug;
    plug.OpenEditor();
    int count = 0;
    // Starts at 1 so that the test fails if the thread never reaches the line that stores the real
    // count.
    std::size_t allocations = 1;
    int refused = 0;
    std::thread (
        [&]
        {
            // Made before the counting scope opens, as a thread's first post may allocate.
            plug.RunOnUIThread ([&count] { ++count; }); // registers this thread as a producer
            qm::test::AllocationScope scope;
            // Nothing drains the queue during this loop, so a bounded queue has to fill up and
            // return false.
            for (int i = 0; i < 2000; ++i)
                refused += plug.RunOnUIThread ([&count] { ++count; }) ? 0 : 1;
            allocations = scope.count();
        })
        .join();
    EXPECT_EQ (allocations, 0u);
    EXPECT_GT (refused, 0) << "bounded";
    plug.RunUITasks();
    // One post before the loop plus 2000 in it, less those refused: with 500 refusals, 1501 tasks
    // must run. A refused task must not run later, and an accepted one must not get lost.
    EXPECT_EQ (count, 2001 - refused);
    plug.CloseEditor();
}
