#pragma once
// Fiducial location on the dummy stage: a board of up to three fiducials, a
// camera of 10 microns per pixel and a test correlation that scores the
// mark planted at the table position of the last snap. The working folder is
// a temporary one, so the location's logs land there.

#include "engine/machineio/StageFixture.h"

#include "engine/board/legacy/geometry/FiducialModel.h"
#include "engine/board/legacy/geometry/PanelGeometry.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/inspection/legacy/fiducials/FiducialLocation.h"
#include "engine/inspection/links/FiducialSearchLink.h"
#include "engine/paste/calibration/Scales.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fiducial_test
{

// A mark found `dx`, `dy` pixels from the box centre with `score`.
struct PlantedMark
{
    int score = 900;
    int dx = 0;
    int dy = 0;
};

class PlantedCorrelation : public FiducialSearchLink
{
public:
    std::optional<int> InitCorrelation() override { return 0; }
    std::optional<int> BuildTemplate() override { return 0; }
    std::optional<int> SnapEndAndMove(int, int) override
    {
        xy_location(&snapX_, &snapY_);
        snaps.emplace_back(snapX_, snapY_);
        return 0;
    }
    std::optional<int> Search(int x1, int y1, int x2, int y2, int* cx, int* cy) override
    {
        searched.emplace_back(snapX_, snapY_);
        const auto found = marks.find({snapX_, snapY_});
        const PlantedMark mark = found != marks.end() ? found->second : PlantedMark{0, 0, 0};
        *cx = (x1 + x2) * 50 + mark.dx * 100;
        *cy = (y1 + y2) * 50 + mark.dy * 100;
        if (searched.size() <= drift.size())
        {
            *cx += drift[searched.size() - 1].first;
            *cy += drift[searched.size() - 1].second;
        }
        return mark.score;
    }

    std::map<std::pair<int, int>, PlantedMark> marks; // by table position
    // Hundredths of a pixel added to the centre found by each search in turn.
    std::vector<std::pair<int, int>> drift;
    std::vector<std::pair<int, int>> snaps;
    std::vector<std::pair<int, int>> searched;

private:
    int snapX_ = -1;
    int snapY_ = -1;
};

class FiducialTest : public stage_test::StageTest
{
protected:
    FiducialTest()
    {
        std::filesystem::create_directories(drives.Root() / "work" / "log");
        std::filesystem::current_path(drives.Root() / "work");
        RunCommandChecked({"stage", "driver", "dummy"});
        xy_init();
        set_xy_origin(0, 0);
        allocate_board_model();
        clear_board_model();
        reset_panel_geometry();
        reset_fid_models();
        savedX_ = older_paste_scales().XScale();
        savedY_ = older_paste_scales().YScale();
        older_paste_scales().SetXScale({1000, 100});
        older_paste_scales().SetYScale({1000, 100});
    }
    ~FiducialTest() override
    {
        older_paste_scales().SetXScale(savedX_);
        older_paste_scales().SetYScale(savedY_);
        clear_board_model();
        reset_panel_geometry();
        reset_fid_models();
        std::filesystem::current_path(previous_);
    }

    void RunCommandChecked(std::vector<std::string> words)
    {
        ASSERT_EQ(stage_test::RunCommand(stage_command, std::move(words)), 0);
    }

    // Fiducials 1-3 of the board (microns); count entries 0-3.
    void SetFiducials(std::pair<int, int> f1, std::pair<int, int> f2, std::pair<int, int> f3)
    {
        fid_table[1] = {f1.first, f1.second, 0, 0};
        fid_table[2] = {f2.first, f2.second, 0, 0};
        fid_table[3] = {f3.first, f3.second, 0, 0};
        fid_count = 4;
    }

    void Plant(std::pair<int, int> at, PlantedMark mark) { camera.marks[at] = mark; }

    std::pair<int, int> TablePosition()
    {
        int x = 0;
        int y = 0;
        xy_location(&x, &y);
        return {x, y};
    }

    static std::string ReadFile(const char* path)
    {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    FiducialScanState state;
    PlantedCorrelation camera;
    LinkInstallation<FiducialSearchLink> cameraInstalled = install_fiducial_search_link(camera);

private:
    std::filesystem::path previous_ = std::filesystem::current_path();
    ScalePair savedX_;
    ScalePair savedY_;
};

} // namespace fiducial_test
