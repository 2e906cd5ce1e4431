// The engineering window's tools that open the set-up windows: the two
// crawl tests (the saved-image one without owner, the single-component one
// over the window) and the animated wind chart, which asks its dialog with
// the last accepted run's values and starts the engine's animation only
// when the dialog says so.

#include "EngineerFixture.h"

#include "gui/engineer/links/SetupToolLinks.h"
#include "gui/runtime/globals/Globals.h"

using namespace gui;
using guitest::EngineerWindowTest;

namespace
{

class OpenedWindow : public LaterWindowLink
{
public:
    bool IsLoaded() const override { return opened > 0; }
    void ShowModeless(Form* owner) override
    {
        ++opened;
        lastOwner = owner;
    }
    void Close() override {}
    int opened = 0;
    Form* lastOwner = nullptr;
};
class SavedImageCrawlTest final : public SavedImageCrawlTestLink
{
public:
    bool IsLoaded() const override { return window.IsLoaded(); }
    void ShowModeless(Form* owner) override { window.ShowModeless(owner); }
    void Close() override {}
    OpenedWindow window;
};
class SingleComponentCrawlTest final : public SingleComponentCrawlTestLink
{
public:
    bool IsLoaded() const override { return window.IsLoaded(); }
    void ShowModeless(Form* owner) override { window.ShowModeless(owner); }
    void Close() override {}
    OpenedWindow window;
};

// Answers the scripted choices in turn, recording the blocks handed in.
class AnimationDialog final : public WindChartAnimationLink
{
public:
    WindChartAnimation GetParameterData(const std::vector<int>& dataBlock) override
    {
        blocks.push_back(dataBlock);
        WindChartAnimation answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    std::vector<WindChartAnimation> answers;
    std::vector<std::vector<int>> blocks;
};

class SetupTools : public EngineerWindowTest
{
protected:
    void Fire(const char* id)
    {
        ToolRef tool = window->SSActiveToolBars1->Tools(QString::fromLatin1(id));
        ASSERT_TRUE(tool.Exists()) << id;
        tool.SetState(tool.State());
    }

    std::vector<int> AnimationStarts() const
    {
        std::vector<int> values;
        for (const auto& call : engine.CallsOf("IDisplay::StartAnimatedWindChart"))
            for (const char* name : {"Start", "Length", "iterations"})
                values.push_back(call.Input(name)->GetI4());
        return values;
    }
};

TEST_F(SetupTools, TheCrawlTestToolsOpenTheirWindowsTheSavedImageOneWithoutOwner)
{
    SavedImageCrawlTest saved;
    SingleComponentCrawlTest single;
    const SeamInstallation savedSeam = SeamOf<SavedImageCrawlTestLink>().Install(saved);
    const SeamInstallation singleSeam = SeamOf<SingleComponentCrawlTestLink>().Install(single);
    saved.window.lastOwner = window.get();

    Fire("ID_SavedImageCrawlTest");
    EXPECT_EQ(saved.window.opened, 1);
    EXPECT_EQ(saved.window.lastOwner, nullptr);
    Fire("ID_CrawlTest");
    EXPECT_EQ(single.window.opened, 1);
    EXPECT_EQ(single.window.lastOwner, window.get());
    EXPECT_TRUE(EngineCalls().empty());
}

TEST_F(SetupTools, TheAnimatedWindChartStartsWhatTheDialogAcceptsAndProposesItNextTime)
{
    AnimationDialog dialog;
    dialog.answers = {{true, 10, 5, 3}, {false, 2, 2, 2}, {true, 4, 6, 1}};
    const SeamInstallation seam = SeamOf<WindChartAnimationLink>().Install(dialog);

    window->SetViewMode(11, false);
    EXPECT_EQ(AnimationStarts(), (std::vector<int>{10, 5, 3}));
    // Cancelled: nothing starts and the accepted run's values stay.
    engine.ClearCalls();
    window->SetViewMode(11, false);
    EXPECT_TRUE(EngineCalls().empty());
    window->SetViewMode(11, false);
    EXPECT_EQ(AnimationStarts(), (std::vector<int>{4, 6, 1}));

    const std::vector<std::vector<int>> expected{{}, {10, 5, 3}, {10, 5, 3}};
    EXPECT_EQ(dialog.blocks, expected);
    EXPECT_EQ(displayViewMode, 11);
}

} // namespace
