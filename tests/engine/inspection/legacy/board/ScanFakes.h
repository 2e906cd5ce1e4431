#pragma once
// The fakes of the older board scan's links (the road's support library
// holds them) and the fixture of its tests: a working folder, the scan
// context, the older configuration and board model, and the dummy stage at
// their start, with every fake installed.

#include "tools/roadworld/ScanWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace scan_test
{

class ScanFixture : public ::testing::Test
{
protected:
    ScanFixture()
    {
        std::filesystem::create_directories(folder / "log");
        std::filesystem::current_path(folder);
        scan_context().Reset();
        reset_older_config();
        allocate_board_model();
        clear_board_model();
        reset_panel_geometry();
        xy_table_reset();
        xycompat_reset();
        xydummy_reset();
        set_xy_origin(0, 0);
        set_privilege(2);
    }
    ~ScanFixture() override
    {
        std::filesystem::current_path(previous);
        scan_context().Reset();
    }

    // Views at (1000 * (i + 1), 500) microns, each with no rows.
    void MakeViews(int n)
    {
        c_view = n;
        for (int i = 0; i < n; ++i)
            view_table[i] = ViewRecord{1000 * (i + 1), 500, -1, 0, 0};
        road.table.clear();
        for (int i = 0; i < n; ++i)
            road.table.push_back(i);
    }

    std::string ErrorsLog() const
    {
        std::ifstream in(folder / "log" / "errors.log");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    kyv::testing::TempDrives drives;
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::path folder = drives.DriveC() / "work";
    FakeResults results;
    FakeCadPair cadPair;
    FakeViewRoad road;
    FakeFiducials fids;
    FakePaste paste;
    QuietClassifiers classifiers;
    LinkInstallation<ScanResultsLink> resultsInstalled = install_scan_results_link(results);
    LinkInstallation<CadPairLink> cadPairInstalled = install_cad_pair_link(cadPair);
    LinkInstallation<ViewRoadLink> roadInstalled = install_view_road_link(road);
    LinkInstallation<ScanFiducialsLink> fidsInstalled = install_scan_fiducials(fids);
    LinkInstallation<PasteCalibrationLink> pasteInstalled = install_paste_calibration_link(paste);
    LinkInstallation<ClassifierLink> classifiersInstalled = install_classifier_link(classifiers);
};

} // namespace scan_test
