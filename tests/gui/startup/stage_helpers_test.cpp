// The display, stage and fiducial helpers against the fake engine: panning at
// the view port's edges, the display's pointer, jogging to a component,
// saving an image and the fiducial helpers.

#include "EngineEventsFixture.h"
#include "LaterWindowFakes.h"

#include "gui/dialogs/forms/frmCommonControls.h"
#include "gui/runtime/forms/Form.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/resources/DisplayCursors.h"
#include "gui/startup/stage/DisplayHelpers.h"

#include <QWidget>

using namespace gui;
using guitest::EngineEvents;
using guitest::LaterWindowsFake;
using guitest::Out;
using guitest::OutI4;

namespace
{

class Stage : public EngineEvents
{
protected:
    void SetUp() override
    {
        EngineEvents::SetUp();
        TakeEngine();
        viewPortWidth = 640;
        viewPortHeight = 480;
    }
    QStringList Pan(int x, int y, bool dragging, General::PanResult* result = nullptr)
    {
        engine.ClearCalls();
        const General::PanResult panned = General::JogXYTable(x, y, dragging);
        if (result)
            *result = panned;
        guitest::ProcessEvents(); // the next pass of the event loop
        return CallsMade();
    }
    LaterWindowsFake windows;
};

// The pointer the display box shows: its cursor number, 0 for the default.
int Pointer(const QWidget& box)
{
    return box.property("MousePointer").toInt() == kCustomPointer
               ? box.property("MouseIcon").toInt()
               : 0;
}

TEST_F(Stage, PanningAtTheEdges)
{
    engine.Returns("IStage::Move", {OutI4("XMove", 100), OutI4("YMove", 0)});
    struct Case
    {
        int x;
        int y;
        QStringList calls;
    };
    const Case cases[] = {
        {50, 240, {}},                       // on the limit: no pan
        {320, 50, {}},                       // likewise at the top
        {49, 240, {"IStage::Move(2,1,0)"}},  // left: west
        {591, 240, {"IStage::Move(0,1,0)"}}, // right: east (the engine's +x)
        {320, 49, {"IStage::Move(3,1,0)"}},  // top: north
        {320, 431, {"IStage::Move(1,1,0)"}}, // bottom: south (the engine's +y)
        {600, 10, {"IStage::Move(7,1,0)"}},  // top right: north-east
        {10, 10, {"IStage::Move(6,1,0)"}},   // top left: north-west
        {600, 470, {"IStage::Move(4,1,0)"}}, // bottom right: south-east
        {10, 470, {"IStage::Move(5,1,0)"}},  // bottom left: south-west
    };
    for (const Case& c : cases)
        EXPECT_EQ(Pan(c.x, c.y, false), c.calls) << c.x << "," << c.y;

    // Inside: nothing moves, stagePannedAway stays.
    stagePannedAway = false;
    General::PanResult result;
    Pan(320, 240, false, &result);
    EXPECT_FALSE(result.panned);
    EXPECT_EQ(result.dx, 0);
    EXPECT_FALSE(stagePannedAway);
    Pan(600, 10, false, &result);
    EXPECT_TRUE(result.panned);
    EXPECT_EQ(result.dx, 100);
    EXPECT_TRUE(stagePannedAway);

    // In action on failure, and while dragging, only the display pans; the
    // drag gets the direction back.
    systemState = kyvErrorOnBoard;
    systemCause = kyvActionOnFailure;
    EXPECT_EQ(Pan(49, 240, false), QStringList{"IStage::Move(2,1,2)"});
    systemState = kyvWaitingForBoard;
    EXPECT_EQ(Pan(600, 10, true, &result), QStringList{"IStage::Move(7,1,2)"});
    EXPECT_EQ(result.direction, kyvNE);
}

TEST_F(Stage, ADragAsksAtMostOncePerPassOfTheEventLoop)
{
    engine.ClearCalls();
    for (int i = 0; i < 5; ++i)
        General::JogXYTable(10, 240, true);
    EXPECT_EQ(engine.CountOf("IStage::Move"), 1);
    guitest::ProcessEvents();
    General::JogXYTable(10, 240, true);
    EXPECT_EQ(engine.CountOf("IStage::Move"), 2);
}

TEST_F(Stage, TheDisplaysPointer)
{
    QWidget box;
    systemState = kyvWaitingForBoard;
    displayViewMode = 0;
    struct Case
    {
        int x;
        int y;
        int cursor;
        int edge; // panEdgeCursor after, from 0
    };
    const Case cases[] = {
        {600, 10, 7, 0}, {600, 470, 9, 0}, {600, 240, 5, 5}, {10, 10, 8, 0},   {10, 470, 10, 0},
        {10, 240, 6, 6}, {320, 10, 3, 3},  {320, 470, 4, 4}, {320, 240, 0, 0},
    };
    for (const Case& c : cases)
    {
        panEdgeCursor = 0;
        General::SetDisplayMousePointer(c.x, c.y, box);
        EXPECT_EQ(Pointer(box), c.cursor) << c.x << "," << c.y;
        EXPECT_EQ(panEdgeCursor, c.edge) << c.x << "," << c.y;
    }
    // Machine in use, or the results view: unchanged.
    General::SetDisplayMousePointer(10, 240, box);
    systemState = kyvMachineInUse;
    General::SetDisplayMousePointer(320, 240, box);
    EXPECT_EQ(Pointer(box), 6);
    systemState = kyvErrorOnBoard;
    displayViewMode = 3;
    General::SetDisplayMousePointer(320, 240, box);
    EXPECT_EQ(Pointer(box), 6);
    // The live XY position shows the move cursor; the colour tool the pipette
    // anywhere.
    displayViewMode = 18;
    xyPositionShown = true;
    General::SetDisplayMousePointer(320, 240, box);
    EXPECT_EQ(Pointer(box), 105);
    Form* colour = new Form("frmColour");
    colour->Load();
    General::SetDisplayMousePointer(320, 240, box);
    EXPECT_EQ(Pointer(box), 11);
    colour->Unload(UnloadMode::Code);
    // A window tagged 4 keeps the pointer.
    xyPositionShown = false;
    Form* tagged = new Form("frmTagged");
    tagged->Tag = QStringLiteral("4");
    tagged->Load();
    General::SetDisplayMousePointer(10, 240, box);
    EXPECT_EQ(Pointer(box), 11);
    tagged->Unload(UnloadMode::Code);
    // The move cursor's hot spot is its centre, the arrows' the top left.
    EXPECT_EQ(DisplayCursor(105)->hotSpot(), QPoint(16, 15));
    EXPECT_EQ(DisplayCursor(7)->hotSpot(), QPoint(0, 0));
    EXPECT_EQ(DisplayCursor(7)->pixmap().size(), QSize(32, 32));
    EXPECT_FALSE(DisplayCursor(12).has_value());

    // The magnifiers on the engineer's display.
    windows.Install<EngineerDisplayLink>();
    General::SetMagnifyCursor(false);
    EXPECT_EQ(Pointer(windows.display), 103);
    General::SetMagnifyCursor(true);
    EXPECT_EQ(Pointer(windows.display), 102);
}

TEST_F(Stage, JoggingToAComponent)
{
    windows.Install<EngineerDisplayLink>();
    windows.Install<DeviceEditorLink>();
    windows.Install<TrainingAssistantLink>();
    engine.Returns("IDatabase::GetCurrentData", {Out("type", "n0000")});
    currentDeviceType = QStringLiteral("n0000");

    General::JogToComponent(QString(), 0, false, true, true);
    EXPECT_TRUE(CallsMade().isEmpty()) << "an empty name does nothing, not even the zoom";

    stagePannedAway = true;
    displayViewMode = 3;
    General::JogToComponent(QStringLiteral("R1"), 0, false, true, true);
    EXPECT_EQ(CallsMade(), (QStringList{"IDisplay::Zoom(1)", "IDatabase::JogToComponent(R1,0)",
                                        "IDatabase::GetCurrentData()"}));
    EXPECT_EQ(windows.calls,
              (QStringList{"SetEditingGlobalType(0)", "UpdateTrainingAssistant(1,,False,1)",
                           "SetViewMode(0,1)", "DisplaySelectedComponentInfo"}));
    EXPECT_FALSE(stagePannedAway);

    // In the entire frame: no zoom, no view switch; a trained type retrains.
    engine.ClearCalls();
    windows.calls.clear();
    engine.Returns("IDatabase::GetCurrentData", {Out("type", "t12")});
    displayViewMode = 7;
    General::JogToComponent(QStringLiteral("R2"), 0, false, false, true);
    EXPECT_EQ(CallsMade(),
              (QStringList{"IDatabase::JogToComponent(R2,0)", "IDatabase::GetCurrentData()"}));
    EXPECT_TRUE(windows.calls.contains("UpdateReTrain(R2,0,0)"));
    EXPECT_FALSE(windows.calls.contains("SetViewMode(0,1)"));
    EXPECT_EQ(currentDeviceType, QStringLiteral("t12"));
}

TEST_F(Stage, SavingTheImage)
{
    imgFolder = QStringLiteral("c:\\zqx\\img\\");
    services.files.Choose(QStringLiteral("c:\\zqx\\img\\R1-1.ppm"));
    General::SaveImageInDir(QStringLiteral("R1:1:2"));
    ASSERT_EQ(services.files.Requests().size(), 1u);
    EXPECT_EQ(services.files.Requests()[0].fileName, QStringLiteral("R1-1:2"));
    EXPECT_EQ(services.files.Requests()[0].initialFolder, imgFolder);
    EXPECT_EQ(CallsMade(), (QStringList{"IDatabase::InspectCurDevType(false,false)",
                                        "IImages::SaveImage(\\zqx\\img\\R1-1.ppm)"}));
    EXPECT_EQ(LoadedInstance<frmCommonControls>(), nullptr);

    // Cancel and an empty name save nothing and show nothing.
    engine.ClearCalls();
    General::SaveImageInDir(QStringLiteral("R2"));
    General::SaveImageInDir(QString());
    EXPECT_TRUE(CallsMade().isEmpty());
    EXPECT_EQ(services.files.Requests().size(), 2u);
    EXPECT_TRUE(services.dialogs.ShownBoxes().empty());
}

TEST_F(Stage, Fiducials)
{
    windows.Install<FiducialEditorLink>();
    windows.Install<FidFailEngineerLink>();
    engine.Returns("IFiducial::GetFiducialAtPoint", {OutI4("fiducial", 2)});
    General::AutoCheckFiducial(5, 6);
    EXPECT_EQ(CallsMade(),
              (QStringList{"IFiducial::GetFiducialAtPoint(5,6)", "IFiducial::GotoFiducial(2)"}));
    EXPECT_EQ(displayViewMode, 17);
    EXPECT_TRUE(stageKeysActive);
    ASSERT_EQ(services.dialogs.ShownBoxes().size(), 1u);
    EXPECT_EQ(services.dialogs.ShownBoxes()[0].prompt, QStringLiteral("Fiducial 2 Found"));
    EXPECT_EQ(services.dialogs.ShownBoxes()[0].title, QStringLiteral("Fiducial AutoCheck"));

    // In a fiducial failure the inspection is retried instead.
    engine.ClearCalls();
    windows.calls.clear();
    systemState = kyvErrorOnBoard;
    systemCause = kyvFiducialError;
    General::SetFiducialAtPoint(1, 7, 8);
    EXPECT_EQ(CallsMade(), (QStringList{"IFiducial::SetFiducialAtPoint(1,7,8)",
                                        "IActionOnFailure::RetryInspection()"}));
    EXPECT_EQ(windows.calls, (QStringList{"Close", "UpdateForFiducial(1)"}));

    // No fiducial at the point.
    engine.Returns("IFiducial::GetFiducialAtPoint", {OutI4("fiducial", 0)});
    General::AutoCheckFiducial(1, 1);
    EXPECT_EQ(services.dialogs.ShownBoxes().back().prompt, QStringLiteral("No Fiduicial Found"));
    EXPECT_EQ(services.dialogs.ShownBoxes().back().buttons, 48);
}

} // namespace
