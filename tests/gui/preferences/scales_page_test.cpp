// The manual scale page over the fake engine: each step sends the chosen
// direction times the step, the direction outlives the page, and the page
// sits right under the title panel.

#include "GuiTest.h"
#include "PreferenceTestHost.h"

#include "gui/preferences/scales/frmPrefScales.h"
#include "gui/runtime/forms/Twips.h"

using namespace gui;

namespace
{

class ScalesPage : public guitest::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        TakeEngine();
        scaleDirectionX = 0;
        scaleDirectionY = 0;
        Show();
    }

    void Show()
    {
        page = new frmPrefScales(host);
        host.ShowPage(page);
    }

    std::vector<std::pair<int, int>> Steps() const
    {
        std::vector<std::pair<int, int>> steps;
        for (const auto& call : engine.CallsOf("ICalibration::ManualScale"))
            steps.emplace_back(call.Input("dx")->GetI4(), call.Input("dy")->GetI4());
        return steps;
    }

    guitest::PreferenceTestHost host;
    frmPrefScales* page = nullptr;
};

TEST_F(ScalesPage, EachStepSendsTheDirectionTimesTheStep)
{
    EXPECT_EQ(page->cmdScaleSmall->text(), QStringLiteral("Small"));
    EXPECT_EQ(page->optHorizontalExpand->toolTip(), QStringLiteral("Expand Horizontally"));
    // Before any direction both are 0.
    page->cmdScaleLarge->click();
    page->optHorizontalExpand->click();
    page->cmdScaleSmall->click();
    page->optVerticalContract->click();
    page->cmdScaleLarge->click();
    page->optHorizontalContract->click();
    page->cmdScaleMedium->click();
    EXPECT_EQ(Steps(), (std::vector<std::pair<int, int>>{{0, 0}, {-10, 0}, {0, 500}, {50, 0}}));
}

TEST_F(ScalesPage, TheDirectionOutlivesThePageWhichSitsUnderTheTitle)
{
    page->optVerticalExpand->click();
    const QRect title = host.PanelTitleTwips();
    EXPECT_EQ(page->PlaceTwips(), QPoint(title.left() + 75, title.top() + title.height()));
    host.UnloadPage();
    Show();
    page->cmdScaleMedium->click();
    EXPECT_EQ(Steps(), (std::vector<std::pair<int, int>>{{0, -50}}));
}

} // namespace
