/*
 * Gives the overlay tests a board, an acquisition plan and a display whose results can be read
 * back three ways: pixels in a byte buffer, records in the graphics list, and texts noted by the
 * display. The link classes answer with whatever a test puts in their fields; the fixture installs
 * the camera geometry itself, and a test installs the others when it needs them. The graphics
 * list, frame display and laser row are shared by the whole process, so they are reset before and
 * after each test. Tests add locations and points first, then draw.
 */
#pragma once
// A small board and plan drawn onto an in-memory 768 x 576 display.
//
// The board's first panel spans (0, 0) - (72800, 53600) microns; CAD, table
// and camera coordinates coincide (no fiducial model, no frame store), so
// DrawPlan's display oracle has scale 100 and puts board (x, y) at display
// ((x + 2000) / 100, (y + 2000) / 100), drawn at row 576 - y.

#include "engine/acquisition/plan/AcquisitionPlan.h"
#include "engine/acquisition/profile/LaserNominalRow.h"
#include "engine/board/BoardInfo.h"
#include "engine/board/links/BoardCameraGeometry.h"
#include "engine/frame/links/InspectionUnitLink.h"
#include "engine/frame/registry/RegistryKey.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/image/display/DirectDisplay.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/GraphicsList.h"
#include "engine/inspection/ResultOverlay.h"
#include "engine/inspection/links/CalibratedOracleLink.h"
#include "engine/inspection/links/ResultOverlayLinks.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace overlay_test
{

// A direct display that also notes every text asked of it, with its colour.
class RecordingDisplay : public CDirectDisplay
{
public:
    struct Text
    {
        int x;
        int y;
        std::string text;
        int colour;
        bool operator==(const Text&) const = default;
    };

    explicit RecordingDisplay(unsigned char* buffer)
        : CDirectDisplay(768, 576, 768, 576, 0, buffer, 0)
    {
    }
    // The base class is not called, so a text leaves no pixels that could disturb a Pixel check.
    // The colour noted is the one in force at the moment of the call.
    int DrawText(int x, int y, const char* text) override
    {
        texts.push_back({x, y, text, GetColour()});
        return 1;
    }
    std::vector<Text> texts;
};

class IdentityCameraGeometry : public BoardCameraGeometry
{
public:
    void CadToCamera(double&, double&) const override {}
    bool IsSavingScansOfTypeZero() const override { return false; }
};

class TestCameraView : public InspectionUnitLink
{
public:
    std::optional<CameraViewSettings> CameraView() const override { return settings; }
    CameraViewSettings settings;
};

class TestOmittedPanels : public OmittedPanelsLink
{
public:
    // Notes the index even when it lies outside the table, where the answer is 0. With the table
    // {0, 0, 1}, index 2 gives 1 and index 3 gives 0.
    std::optional<std::int32_t> Entry(int panelIndex) override
    {
        asked.push_back(panelIndex);
        return panelIndex >= 0 && panelIndex < static_cast<int>(table.size()) ? table[panelIndex]
                                                                              : 0;
    }
    std::vector<std::int32_t> table;
    std::vector<int> asked;
};

class TestResults : public OverlayResultsLink
{
public:
    std::optional<std::vector<OverlayLocationResult>> LocationResults() override { return records; }
    std::optional<PlacementOffsets> MeanPlacementOffsets() override { return offsets; }
    std::optional<int> FirstPanel() override { return firstPanel; }
    std::vector<OverlayLocationResult> records;
    PlacementOffsets offsets;
    int firstPanel = 1;
};

// A failed ASSERT_TRUE leaves this helper but not the test that called it. A literal 0 fits both
// overloads and will not compile; write 0u for the number.
inline void SetGuiSetting(const char* name, std::uint32_t value)
{
    CRegistryKey key;
    ASSERT_TRUE(key.Connect(HKEY_LOCAL_MACHINE));
    ASSERT_TRUE(key.Create(MakeRegistryKeyPath("KT-4\\GUISettings").c_str()));
    ASSERT_TRUE(key.SetDWordValue(name, value));
}

inline void SetGuiSetting(const char* name, const char* text)
{
    CRegistryKey key;
    ASSERT_TRUE(key.Connect(HKEY_LOCAL_MACHINE));
    ASSERT_TRUE(key.Create(MakeRegistryKeyPath("KT-4\\GUISettings").c_str()));
    ASSERT_TRUE(key.SetStringValue(name, text));
}

class OverlayTest : public ::testing::Test
{
protected:
    OverlayTest()
    {
        resume_graphics_recording();
        clear_graphics_list();
        set_frame_display(&display);
        display_attach(0, 0, 0, 0);
        theLaserNominalY = 0.0;

        // The panel must exist before the first AddLocation, which links each location to
        // Panels.front().
        board.Panels.emplace_back("1", 0, 0);
        Panel& panel = board.Panels.back();
        board.CurrentPanelName = "1";
        // 1A and 1B touch opposite corners of the panel and so fix the scale: with 2000 microns of
        // margin on each side, 76800 / 768 and 57600 / 576 both give 100.
        AddLocation("1A", 1000, 1000, 2000, 2000);
        AddLocation("1B", 71800, 52600, 2000, 2000);
        AddLocation("1C", 10000, 10000, 2000, 1000);
        AddLocation("1D", 20000, 10000, 2000, 1000);
        // This runs once, so a location that a test adds later is on the board but not among the
        // panel's elements. The pointers need board.Locations to keep its entries in place when it
        // grows.
        for (Location& location : board.Locations)
            panel.Elements.push_back(&location);
        plan.Board = &board;
    }
    // The body runs before the members are destroyed, so the display is detached while it still
    // exists.
    ~OverlayTest() override
    {
        set_frame_display(nullptr);
        display_attach(0, 0, 0, 0);
        clear_graphics_list();
        theLaserNominalY = 0.0;
    }

    // Takes the centre and the size and derives the corners by integer halving, so an odd width or
    // height loses a micron: 2001 wide spans 2000.
    Location& AddLocation(const std::string& name, int x, int y, int width, int height)
    {
        Location location;
        location.name = name;
        location.DeviceType = "r0805";
        location.XPosition = x;
        location.YPosition = y;
        location.Width = width;
        location.Height = height;
        location.X1 = x - width / 2;
        location.Y1 = y - height / 2;
        location.X2 = x + width / 2;
        location.Y2 = y + height / 2;
        location.Inspect = true;
        location.ContainingPanel = &board.Panels.front();
        board.Locations.push_back(location);
        return board.Locations.back();
    }
    // The name must be on the board, since the result is dereferenced unchecked.
    Location& Find(const std::string& name) { return *FindNamedLocation(name); }
    Location* FindNamedLocation(const std::string& name)
    {
        for (Location& location : board.Locations)
            if (location.name == name)
                return &location;
        return nullptr;
    }

    // Names are looked up during the call, so the locations must already exist under these names.
    AcquisitionPoint& AddPoint(AcquisitionPoint::PointType type, int x0, int y0, int x1, int y1,
                               std::vector<std::string> locations = {})
    {
        auto point = std::make_unique<AcquisitionPoint>();
        point->SetType(type);
        point->SetPosition(0, x0, y0);
        point->SetPosition(1, x1, y1);
        for (const std::string& name : locations)
            point->GetLocations().push_back(&Find(name));
        // Taken before the move, after which point is null.
        AcquisitionPoint& added = *point;
        plan.AddPoint(std::move(point));
        return added;
    }

    unsigned char Pixel(int x, int y) const
    {
        // Rows are stored from the top, 768 bytes each; x and y must lie on the display.
        return buffer[static_cast<std::size_t>(y) * 768 + x];
    }

    // The recorded overlay graphics of a kind (and colour, when given).
    std::vector<GraphicItem> Records(char kind, std::optional<int> colour = std::nullopt) const
    {
        std::vector<GraphicItem> found;
        for (int i = 0; i < graphics_list_count(); ++i)
        {
            const GraphicItem& item = *graphics_list_item(i);
            // The cast lets colours above 127, such as 255, match even where the stored value is a
            // signed char.
            if (item.kind == kind &&
                (!colour || static_cast<unsigned char>(item.colour) == *colour))
                found.push_back(item);
        }
        return found;
    }
    // Compares the four numbers exactly. For boxes they are two corners; the fiducial tests pass a
    // circle's centre and its two radii.
    static bool Has(const std::vector<GraphicItem>& items, int x0, int y0, int x1, int y1)
    {
        for (const GraphicItem& item : items)
            if (item.x0 == x0 && item.y0 == y0 && item.x1 == x1 && item.y1 == y1)
                return true;
        return false;
    }
    bool HasText(const std::string& text) const
    {
        for (const auto& t : display.texts)
            if (t.text == text)
                return true;
        return false;
    }

    kyv::testing::TempDrives environment;
    // The order of these members matters: the display takes its pointer from the buffer, and the
    // installation is released before the geometry it refers to.
    std::vector<unsigned char> buffer = std::vector<unsigned char>(768 * 576, 0);
    RecordingDisplay display{buffer.data()};
    IdentityCameraGeometry geometry;
    LinkInstallation<const BoardCameraGeometry> geometryInstalled_ =
        install_board_camera_geometry(geometry);
    BoardInfo board;
    AcquisitionPlan plan;
};

} // namespace overlay_test
