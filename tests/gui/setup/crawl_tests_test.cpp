// The crawl tests on the fake engine: the saved-image test sends the
// engineering window's selected image set with its shifts, iterations,
// seconds and degrees; the single-component test sends its 31 parameters,
// non-zero only where its seven boxes go, and hides with its values kept.
// Both open through the set-up feature's seams.

#include "GuiTest.h"
#include "MainWindowFake.h"

#include "gui/engineer/links/SetupToolLinks.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/setup/crawltest/frmCrawlTest.h"
#include "gui/setup/crawltest/frmDoCrawlTest.h"
#include "gui/setup/links/SetupToolWindows.h"
#include "gui/startup/windows/ConsoleList.h"

using namespace gui;

namespace
{

class CrawlTests : public guitest::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        TakeEngine();
        seams = InstallSetupToolWindows();
        engineer.console = new ConsoleList(engineer.window);
        engineerSeam = SeamOf<EngineerWindowLink>().Install(engineer);
    }

    std::vector<std::int32_t> SentParameters() const
    {
        const auto calls = engine.CallsOf("ICalibration::MultiInspectBox");
        if (calls.size() != 1)
            return {};
        const auto values = calls[0].Input("MultiBoxParams")->GetArray().Values<std::int32_t>();
        return {values.begin(), values.end()};
    }

    guitest::MainWindowFake engineer{"frmEngineer"};
    SeamInstallation engineerSeam;
    std::vector<SeamInstallation> seams;
};

TEST_F(CrawlTests, TheSingleComponentTestSendsItsBoxesAtTheirElementsOnlyAndKeepsThemWhenHidden)
{
    SingleComponentCrawlTestLink* link = SeamOf<SingleComponentCrawlTestLink>().Find();
    ASSERT_NE(link, nullptr);
    link->ShowModeless(&engineer.Window());
    frmDoCrawlTest* window = LoadedInstance<frmDoCrawlTest>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->parentWidget(), &engineer.Window());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("CrawlTest"));
    EXPECT_EQ(window->Crawl[6]->Value(), 16);
    // The design maximum holds for a typed value too.
    window->Crawl[0]->SetValue(5000);
    EXPECT_EQ(window->Crawl[0]->Value(), 1000);
    for (int i = 0; i < 6; ++i)
        window->Crawl[static_cast<std::size_t>(i)]->SetValue(i + 1);
    window->Crawl[6]->SetValue(20);

    window->cmdPerformCrawlTest->click();
    std::vector<std::int32_t> expected(31, 0);
    for (std::size_t element = 4; element <= 9; ++element)
        expected[element] = static_cast<std::int32_t>(element) - 3;
    expected[11] = 20;
    EXPECT_EQ(SentParameters(), expected);
    EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(LoadedInstance<frmDoCrawlTest>(), window);

    // Opened again: the same window with the previous run's values.
    link->ShowModeless(&engineer.Window());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->Crawl[3]->Value(), 4);
    EXPECT_EQ(window->Crawl[6]->Value(), 20);
}

TEST_F(CrawlTests, TheSavedImageTestBoundsItsIterationsAndSendsTheSelectedSet)
{
    SavedImageCrawlTestLink* link = SeamOf<SavedImageCrawlTestLink>().Find();
    ASSERT_NE(link, nullptr);
    link->ShowModeless(nullptr);
    frmCrawlTest* window = LoadedInstance<frmCrawlTest>();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->windowTitle(), TextOrEmpty(1305));
    EXPECT_EQ(window->lblIteriations->text(), QStringLiteral("Number Of Iterations"));
    EXPECT_EQ(window->numIterations->Value(), 11);
    EXPECT_EQ(window->numSeconds->Value(), 1);
    struct Bound
    {
        double typed;
        double kept;
    };
    for (const Bound& bound : {Bound{5, 11}, Bound{150, 99}, Bound{40, 40}})
    {
        window->numIterations->SetValue(bound.typed);
        EXPECT_EQ(window->numIterations->Value(), bound.kept) << bound.typed;
    }

    struct Case
    {
        const char* selected;
        bool horizontal;
        bool vertical;
        std::vector<int> sent; // shift x, shift y, iterations, seconds, degrees
    };
    const Case cases[] = {
        {"set1", true, false, {1, 0, 40, 1, 5}},
        // Both clear: the images are only turned.
        {"set2", false, false, {0, 0, 40, 1, 5}},
        {"set3", true, true, {1, 1, 40, 1, 5}},
        // No selected set: nothing is sent.
        {"", true, true, {}},
    };
    window->numShiftInDegrees->SetValue(5);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.selected);
        engine.ClearCalls();
        engineer.selectedProgram = QString::fromLatin1(c.selected);
        window->chkHorizontalShift->SetValue(c.horizontal ? CheckBox::Checked
                                                          : CheckBox::Unchecked);
        window->chkVerticalShift->SetValue(c.vertical ? CheckBox::Checked : CheckBox::Unchecked);
        window->cmdCrawlGo->click();
        const auto calls = engine.CallsOf("IInspect::DoCrawlTest");
        if (c.sent.empty())
        {
            EXPECT_TRUE(calls.empty());
            continue;
        }
        ASSERT_EQ(calls.size(), 1U);
        EXPECT_EQ(calls[0].Input("Filename")->GetBstr().str(), c.selected);
        std::vector<int> sent;
        for (const char* name : {"Shift_X", "Shift_Y", "iterations", "Seconds", "Degrees"})
            sent.push_back(calls[0].Input(name)->GetI4());
        EXPECT_EQ(sent, c.sent);
    }
    // The window stays open for another run.
    EXPECT_TRUE(window->isVisible());
}

} // namespace
