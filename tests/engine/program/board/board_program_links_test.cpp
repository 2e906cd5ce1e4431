// The board program's files and switching as the engine program installs
// them: the board entry's CAD pair switching by the barcode list, the width
// adjustment's barcode list, the fiducial location's alternates, and the
// field editor's key for the current component.

#include "engine/board/legacy/cad/CadSwitching.h"
#include "engine/board/legacy/cad/FiducialTypes.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/legacy/OlderCodeFolder.h"
#include "engine/frame/legacy/config/DataFileNames.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/image/links/OlderImageLinks.h"
#include "engine/inspection/legacy/board/links/CadPairLink.h"
#include "engine/inspection/links/FiducialRunLink.h"
#include "engine/machineio/links/NeighbourLinks.h"

#include "support/engine/InstalledEngineLinks.h"

#include <gtest/gtest.h>

namespace
{

class EngineBoardProgramLinks : public kyv::testing::OlderCodeFolder
{
protected:
    EngineBoardProgramLinks()
    {
        std::filesystem::create_directories(Folder() / "cad");
        kyv::cad::reset_cad_switch_state();
        kyv::cad::reset_fiducial_parms();
        set_cad_directory("cad");
        set_view_file_name("board1.vew");
        older_config().barcodeReaderPresent = 1;
    }
    ~EngineBoardProgramLinks() override
    {
        kyv::cad::reset_cad_switch_state();
        kyv::cad::reset_fiducial_parms();
    }

    kyv::testing::InstalledEngineLinks links;
};

TEST_F(EngineBoardProgramLinks, BoardEntrySwitchesByTheBarcodeList)
{
    // Without a reader the history answers "BarCode"; the list maps it to
    // the board already loaded, and another code to a board not on disk.
    Write("data/barcode_list.txt", "s ********\nm 0\nb barcode board1.vew\n");
    ASSERT_EQ(load_barcode_list(), 1);
    EXPECT_EQ(cad_pair_link().SwitchPlxFileBasedOnBarcodes(), 1);
    EXPECT_STREQ(get_view_file_name(), "board1.vew");

    // The same barcodes again count as no new board ("BarCode0").
    EXPECT_EQ(cad_pair_link().SwitchPlxFileBasedOnBarcodes(), -1);

    kyv::cad::reset_cad_switch_state();
    Write("data/barcode_list.txt", "s ********\nm 0\nb barcode missing.vew\n");
    ASSERT_EQ(load_barcode_list(), 1);
    EXPECT_EQ(cad_pair_link().SwitchPlxFileBasedOnBarcodes(), -1); // refuses the board
    EXPECT_TRUE(console_->Saw("Major Error: File <missing.vew> no longer exists"));

    older_config().barcodeReaderPresent = 0;
    EXPECT_EQ(cad_pair_link().SwitchPlxFileBasedOnBarcodes(), -2);
}

TEST_F(EngineBoardProgramLinks, WidthAdjustmentFindsItsFileInTheBarcodeList)
{
    Write("data/barcode_list.txt", "s *****\nb ab123 wide.vew\nb ab124 narrow.vew\n");
    ASSERT_EQ(load_barcode_list(), 2);
    EXPECT_EQ(barcode_list_entry_count(), 2);
    std::string name;
    EXPECT_EQ(search_barcode_list("AB124-XYZ", name), 1);
    EXPECT_EQ(name, "narrow.vew");
    EXPECT_EQ(search_barcode_list("ZZ", name), -1);
}

TEST_F(EngineBoardProgramLinks, FiducialLocationSelectsTheFilesAlternates)
{
    Write("cad/board1.fid", "p 1500 1500 500 500 520 520 150 150 250 2 0 0 0 0 1 0\n"
                            "p 1800 1800 600 600 640 640 250 150 50 2 0 0 0 0 2 0\n");
    ASSERT_EQ(load_fiducial_parms(0), 0);
    FiducialRunLink& run = fiducial_run_link();
    EXPECT_TRUE(run.FiducialNeedsAlternativeLeds());
    EXPECT_TRUE(run.HasDifferentAlternativeLedsStatus());
    EXPECT_EQ(run.SetAlternateFidParms(1), 1);
    EXPECT_FALSE(run.FiducialNeedsAlternativeLeds());
    EXPECT_EQ(run.SetAlternateFidParms(2), -1);
    EXPECT_FALSE(run.CanSwitchFileOnFiducialFail()); // no dual-file pair
}

TEST_F(EngineBoardProgramLinks, FieldEditorKeyNeedsACurrentComponent)
{
    // The board run has no current component before a board is inspected.
    EXPECT_EQ(older_image_services().GotoCurrentDevice(), -1);
}

} // namespace
