// The component type editor's seams as the engine program fills them.

#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/legacy/editor/EditorState.h"
#include "engine/board/legacy/library/InFilesFlag.h"
#include "engine/board/links/InspectionRunLink.h"
#include "engine/cominterfaces/kt4/links/BoardRequestLinks.h"
#include "engine/components/colour/ColourTrainingMode.h"
#include "engine/components/links/ComponentLinks.h"
#include "engine/image/links/OlderImageLinks.h"
#include "engine/inspection/links/InspectorLinks.h"

#include "support/engine/InstalledEngineLinks.h"
#include "support/installation/WorkingFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

TEST(TypeEditorLinks, TheEngineAnswersTheEditorsSeams)
{
    kyv::testing::InstalledEngineLinks links;
    // An inspect-all request turns the editor's flag on and off.
    board_request_links().SetDatabaseEditor(true);
    EXPECT_TRUE(in_database_editor());
    board_request_links().SetDatabaseEditor(false);
    EXPECT_FALSE(in_database_editor());

    // The field editor's "r" key follows the F6 option.
    set_type_editor_option(true);
    EXPECT_TRUE(older_image_services().GetTypeEditorOption());
    set_type_editor_option(false);
    EXPECT_FALSE(older_image_services().GetTypeEditorOption());

    // The inspectors ask whether images come from files.
    set_in_files(1);
    EXPECT_EQ(stored_images_link().HasStoredImageNames(), std::optional<bool>(true));
    set_in_files(0);
    EXPECT_EQ(stored_images_link().HasStoredImageNames(), std::optional<bool>(false));

    // The run answers the editor's facts, and the colour screen's F12 steps
    // the colour training mode.
    EXPECT_TRUE(inspection_run_link().EditorFacts().has_value());
    const int mode = get_colour_training_mode();
    inspection_run_link().ColourScreenCommand(1012, "r0805");
    EXPECT_EQ(get_colour_training_mode(), (mode + 1) & 3);
    set_colour_training_mode(mode);

    // The run answers the editor's zoom, redraw and closing marks.
    EXPECT_TRUE(inspection_run_link().ZoomPlanForComponent().has_value());
    EXPECT_TRUE(inspection_run_link().RedrawDisplay().has_value());
    EXPECT_TRUE(inspection_run_link().MarkAlternativesWithOffsets().has_value());

    // The component algorithms' F1 reaches the editor's inspection.
    std::string logged;
    legacy_output::SetObserver([&logged](legacy_output::Channel, const std::string& text)
                               { logged += text + "\n"; });
    type_editor_link().InspectCurDevType();
    legacy_output::SetObserver({});
    EXPECT_NE(logged.find("inspect_cur_dev_type: start"), std::string::npos) << logged;
}

TEST(TypeEditorLinks, TheColourScreenReachesTheGoodAndBadSets)
{
    kyv::testing::InstalledEngineLinks links;
    const kyv::testing::WorkingFolder folder{std::filesystem::temp_directory_path() /
                                             ("colour_screen_" + std::to_string(::getpid()))};
    // Without img_good/good_bad.txt the summary stops with its error; the
    // scan's own link leaves the command unanswered.
    EXPECT_EQ(inspection_run_link().ColourScreenCommand(1009, "r0805"), std::optional<int>(1));
}
