// The unit's own drawing and speed-fit slots: they reach its display, its
// frame store, its switches and its board.

#include "RecordingEvents.h"
#include "UnitFixture.h"

#include "engine/acquisition/framestore/BaseFS.h"
#include "engine/acquisition/plan/AcquisitionPoint.h"
#include "engine/image/display/DirectDisplay.h"

#include <gtest/gtest.h>

namespace unit_test
{
namespace
{

using kyv::inspection::RunOutcome;

// A frame store of the other camera type with a window of 100 rows.
class WindowStore : public CBaseFS
{
public:
    WindowStore() : CBaseFS(1280, 1024, 0, 8) {}
    int Initialise(int) override { return 1; }
    int Snap() override { return 1; }
    int GetCameraType() override { return 2; }
    void GetWOI(int& start, int& height) override
    {
        start = m_start;
        height = m_height;
    }
    void SetWOI(int start, int height) override
    {
        m_start = start;
        m_height = height;
    }

private:
    // The window starts at row 200 and is 100 rows high until SetWOI changes it.
    int m_start = 200;
    int m_height = 100;
};

class UnitSlots : public ::testing::Test
{
protected:
    UnitSlots()
    {
        kyv::testing::TempDrives::WriteFile(
            kyv::paths::ToNative("c:\\cfg\\slots.xml"),
            "<Config><InspectionUnit><InspectionPlanGenerator><ScanSpeed>100"
            "</ScanSpeed></InspectionPlanGenerator></InspectionUnit></Config>");
        ClearConfigDocumentCache();
        EXPECT_TRUE(world.unit->Initialise(
            XMLConfig::Load("c:\\cfg\\slots.xml")->GetSection("/Config/InspectionUnit")));
        EXPECT_FALSE(world.unit->LoadBoard("c:\\zqx\\cad\\MISSING", 0)); // an empty board
    }

    // The order of these members matters: the display draws into the buffer, and the world is
    // given pointers to the display and the store, so each must be built before its user and
    // destroyed after it. The buffer must not be resized, or the display would hold an old
    // address.
    std::vector<unsigned char> buffer = std::vector<unsigned char>(768 * 576, 0);
    CDirectDisplay display{768, 576, 768, 576, 0, buffer.data(), 0};
    WindowStore store;
    unittest::UnitWorld world{&display, &store};
    RecordingEvents events;
    ConnectedPipe pipe{events};
};

TEST_F(UnitSlots, ASpeedTheCameraCannotFollowRefusesTheRun)
{
    AcquisitionPlan plan;
    auto point = std::make_unique<AcquisitionPoint>();
    point->SetSpeed(105000);
    point->SetYResolution(20);
    plan.AddPoint(std::move(point));

    world.unit->SetAlterResForSpeed(true);
    // The refusal comes before the acquisition starts, and the user gets one message about the
    // changed resolution.
    EXPECT_EQ(world.unit->RunInspection(&plan, 1), RunOutcome::NotRun);
    EXPECT_EQ(world.acquisition->acquires, 0);
    ASSERT_EQ(events.messages.size(), 1u);
    EXPECT_NE(events.messages[0].text.find("The resolution has been modified"), std::string::npos);

    // Within what the camera follows the run goes on.
    plan.GetPoint(0)->SetSpeed(59000);
    EXPECT_EQ(world.unit->RunInspection(&plan, 1), RunOutcome::Completed);
    EXPECT_EQ(world.acquisition->acquires, 1);
    EXPECT_EQ(events.messages.size(), 1u);
}

TEST_F(UnitSlots, ImageOverlayDrawsTheCrossOnTheUnitsDisplay)
{
    EXPECT_TRUE(world.unit->DrawImageOverlay(0, 0, "RefDes", 0));
    // A pixel's index is row times 768 plus column. This one lies in row 10 of the middle column,
    // 768 / 2 = 384, and the next in column 10 of the middle row, 576 / 2 = 288: one point on each
    // arm of the cross. The buffer starts as zeros, so the 7 was drawn.
    EXPECT_EQ(buffer[10 * 768 + 384], 7);
    EXPECT_EQ(buffer[288 * 768 + 10], 7);
    EXPECT_TRUE(world.unit->DrawPlanOverlay(0, 1, "RefDes", 0, false, false, 1.0));
}

} // namespace
} // namespace unit_test
