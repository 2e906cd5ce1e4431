// The board scan's answers to the component type editor's display and image
// calls, reached through the editor's own commands: the zoom onto the
// current component, the redraw of the last box (F11), the saved image shown
// again (F1 with images from files), the image saved (F5 of the threshold
// screen) and the alternative marks renewed when the editor closes.

#include "RoadFixture.h"

#include "engine/board/legacy/editor/EditorClosing.h"
#include "engine/board/legacy/editor/EditorState.h"
#include "engine/board/legacy/editor/TypeEditor.h"
#include "engine/board/legacy/library/InFilesFlag.h"
#include "engine/image/legacy/files/MappedPgm.h"
#include "engine/inspection/legacy/algorithms/Dispatch.h"
#include "engine/inspection/legacy/algorithms/DispatchSteps.h"
#include "engine/inspection/legacy/board/ScanEngineLinks.h"
#include "engine/inspection/legacy/images/ImageSaveState.h"
#include "engine/inspection/legacy/navigation/DeviceNavigation.h"
#include "engine/inspection/legacy/navigation/DisplayZoom.h"
#include "engine/inspection/links/OlderClassifierLink.h"

#include <climits>
#include <vector>

namespace
{

// The error boxes drawn with the last box.
struct DrawnErrorBoxes : OlderClassifierLink
{
    std::vector<int> modes;
    int DrawErrorBoxes(int mode) override
    {
        modes.push_back(mode);
        return 0;
    }
};

class TypeEditorRun : public RoadFixture
{
protected:
    void SetUp() override
    {
        RoadFixture::SetUp();
        // Over the fixture's own run link.
        scanRunInstalled = install_inspection_run_link(scanRun);
        LoadLibrary("DEVICE c1\nSEARCH 100 100\n\nDEVICE c2\nSEARCH 100 100\n\n");
        register_component_algorithm("Chip", "c",
                                     [this](const AlgEntryCall& call, AlgResults&)
                                     {
                                         inspected.push_back(call.name);
                                         return 1;
                                     });
        // A view of 1280 x 960 microns at the fixture's 10 microns a pixel,
        // shown through a viewport of 64 x 48 pixels.
        saved_ = {view_size[0], view_size[1], viewport_width, viewport_height};
        view_size[0] = 1280;
        view_size[1] = 960;
        viewport_width = 64;
        viewport_height = 48;
        const int view = AddView(10000, 10000);
        AddRow(view, "c10", "c1", -50, -50, 50, 50);
        ASSERT_EQ(goto_device("c10", 1), 1);
        reset_image_save_state();
        set_in_files(0);
    }
    void TearDown() override
    {
        set_component_zoom(0);
        inspection_run_link().ZoomDisplay(-4, 0, 0);
        set_in_files(0);
        reset_image_save_state();
        older_road_steps().saveComponentImage = {};
        remove_component_algorithm("Chip");
        view_size[0] = saved_.viewW;
        view_size[1] = saved_.viewH;
        viewport_width = saved_.portW;
        viewport_height = saved_.portH;
        scanRunInstalled.Uninstall();
        RoadFixture::TearDown();
    }
    CurrentComponent& Current() { return scan_context().road.component; }

    std::vector<std::string> inspected;
    BoardScanRunLink scanRun;
    LinkInstallation<InspectionRunLink> scanRunInstalled;

private:
    struct
    {
        int viewW, viewH, portW, portH;
    } saved_{};
};

TEST_F(TypeEditorRun, TheDisplayZoomsOntoASmallComponentAndBack)
{
    // The 10 x 5 pixel box fits half the viewport: one step toward its
    // centre, taken once however often the editor asks.
    EXPECT_EQ(set_component_zoom(1), 1);
    EXPECT_TRUE(component_zoomed());
    EXPECT_EQ(display_zoom_level(), 2);
    EXPECT_EQ(set_component_zoom(1), 1);
    EXPECT_EQ(display_zoom_level(), 2);
    EXPECT_EQ(set_component_zoom(0), 0);
    EXPECT_EQ(display_zoom_level(), 1);

    // A box wider than half the viewport is not zoomed onto.
    Current().x2 = Current().x1 + viewport_width / 2 + 1;
    const std::optional<ComponentZoomPlan> plan = inspection_run_link().ZoomPlanForComponent();
    ASSERT_TRUE(plan.has_value());
    EXPECT_EQ(plan->steps, 0);
    EXPECT_EQ(set_component_zoom(1), 0);
    EXPECT_EQ(display_zoom_level(), 1);

    // Images from files keep the display as it is.
    Current().x2 = Current().x1 + 4;
    set_in_files(1);
    EXPECT_EQ(set_component_zoom(1), 1);
    EXPECT_EQ(display_zoom_level(), 1);

    // Any step count stays within the display's four levels.
    EXPECT_EQ(inspection_run_link().ZoomDisplay(INT_MAX, 10, 10), std::optional<int>(4));
    EXPECT_EQ(inspection_run_link().ZoomDisplay(INT_MIN, 10, 10), std::optional<int>(1));
}

TEST_F(TypeEditorRun, F11RedrawsTheLastBoxInItsNextDisplayMode)
{
    DrawnErrorBoxes drawn;
    const auto installed = install_older_classifier_link(drawn);
    scan_context().road.dispatch.leadToPadCoverageFlag = 0;
    EXPECT_EQ(threshold_screen_command(1011), 1);
    // Outside the colour applications the box is shown with its error
    // boxes (display mode 1).
    EXPECT_EQ(drawn.modes, std::vector<int>{0});
}

TEST_F(TypeEditorRun, F5OfTheThresholdScreenSavesTheComponentsImage)
{
    std::vector<std::string> saved;
    older_road_steps().saveComponentImage =
        [&saved](const DispatchBox&, int, const std::string& name, const std::string&)
    { saved.push_back(name); };
    scan_context().entry.wantTotalSave = 0;
    inspected.clear();
    EXPECT_EQ(threshold_screen_command(1005), 1);
    EXPECT_EQ(saved, std::vector<std::string>{"c10"});
    EXPECT_EQ(inspected, std::vector<std::string>{"c10"});
    EXPECT_EQ(scan_context().entry.wantTotalSave, 0) << "the save setting is put back";
}

TEST_F(TypeEditorRun, F1WithImagesFromFilesShowsTheLoadedImageAgain)
{
    set_in_files(1);
    EXPECT_EQ(inspect_cur_dev_type(), -1) << "no saved image loaded yet";

    std::filesystem::create_directories("img");
    const std::vector<unsigned char> grey(40 * 30, 50);
    ASSERT_TRUE(write_pgm_file("img/r1.pgm", grey.data(), 40, 30,
                               "2:r1 c1 0 0 40 30 0 100 100 100 100 999 -999 0 ! x ^ 1 2 3"));
    image_save_state().loadedImagePath = "img/r1.pgm";
    inspected.clear();
    inspect_cur_dev_type();
    EXPECT_EQ(Current().name, "2:r1") << "the image's component became current";
    EXPECT_TRUE(inspected.empty()) << "the board's component is not inspected instead";
}

TEST_F(TypeEditorRun, ClosingTheEditorMarksAlternativesWhoseTypesGainedLightingFlags)
{
    Write("data/alternative_types.dat", "a c1 c2\n");
    ASSERT_EQ(load_alternative_types(), 1);
    EXPECT_EQ(get_alternative_lighting_flag("c1"), 0);
    // The editor's LEDS ON/OFF field of the alternative type.
    dev_types[find_dev_type("c2")].params[16] = 1;
    select_type("c1");
    close_editor();
    EXPECT_EQ(get_alternative_lighting_flag("c1"), 1);
    EXPECT_EQ(inspection_run_link().MarkAlternativesWithOffsets(), std::optional<int>(1));
}

} // namespace
