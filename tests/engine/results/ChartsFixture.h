#pragma once
// What the result-chart tests share: a small board's committed results in
// two stencils, an in-memory 768 x 576 display with the project's font, and
// the comparison of the display image with a golden grey image (PGM). A
// drawing that differs from its golden image is written beside the test's
// temporary files for a look.

#include "LocationRecords.h"
#include "engine/board/BoardElements.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/image/display/DirectDisplay.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/GraphicsList.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/display/ScreenText.h"
#include "engine/results/ResultsStore.h"
#include "engine/results/charts/MachinesTable.h"
#include "engine/results/legacy/StoreEntries.h"
#include "engine/results/legacy/module/RecordFields.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "engine/results/links/OlderInspectionLink.h"
#include "support/images/GoldenImage.h"
#include "support/images/ProjectFont.h"
#include "support/installation/TempDrives.h"
#include "support/scans/FixedScales.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace charts_test
{

// The older inspection's state the charts read.
class ChartInspection : public OlderInspectionLink
{
public:
    char CurrentModeLetter() override { return modeLetter; }
    bool MixedLightingViews() override { return mixed; }
    std::string CurrentDeviceTypeName() override { return typeName; }

    char modeLetter = 0;
    bool mixed = false;
    std::string typeName;
    LinkInstallation<OlderInspectionLink> installed = install_older_inspection_link(*this);
};

using kyv::testing::Gunzipped;

class ChartsTest : public ::testing::Test
{
protected:
    static constexpr int kWidth = 768;
    static constexpr int kHeight = 576;

    struct ChartRow
    {
        const char* name;
        const char* type;
        const char* feeder;
        int area;
        int height;
        int volume;
        int x; // hundredths of a pixel, one micron per pixel
        int y;
        int errors;
        int skew;
    };

    // Paste deposits of two stencils with a spread of areas and offsets, one
    // failure in each, a missing deposit, a pad of a split component and a
    // location of a type the charts leave out.
    static const std::vector<ChartRow>& Board()
    {
        static const std::vector<ChartRow> rows = {
            {"1p1", "pad", "stA", 950, 120, 900, 2000, -1000, 0, 1800},
            {"1p2", "pad", "stA", 1010, 131, 1020, -1500, 2500, 0, 0},
            {"1p3", "pad", "stA", 1100, 140, 1150, 3000, 500, 0, 12},
            {"1p4", "pad", "stA", 870, 110, 820, -4000, -3000, 0, -8},
            {"1p5", "pad", "stA", 1320, 165, 1400, 9000, 7000, 0x10, 30},
            {"1p6", "pad", "stB", 990, 125, 980, 500, 1500, 0, 4},
            {"1p7", "pad", "stB", 1050, 128, 1070, -2500, -500, 0, -2},
            {"1p8", "pad", "stB", 760, 95, 700, 1000, 4000, 0x4, 6},
            {"1p9", "pad", "stB", -9999, 0, 0, 0, 0, 0x1, 0},
            {"1p9_1", "pad", "stB", 2000, 300, 2000, 0, 0, 0, 0},
            {"1d1", "dummy", "stB", 1000, 100, 1000, 0, 0, 0, 0},
        };
        return rows;
    }

    ChartsTest()
    {
        reset_older_config();
        older_results_module().Reset();
        kyv::results::ForgetMachinesTable();
        SetResultsStore(MakeDevicePtr(new ResultsStore, DeleteDevice<ResultsStore>));
        init_results_store(*TheResultsStore(), 64);
        set_view_file_name("charts.brd");
        UseFont();
        pixels_.assign(static_cast<std::size_t>(kWidth) * kHeight, 0);
        display_ = std::make_unique<CDirectDisplay>(kWidth, kHeight, kWidth, kHeight, 0,
                                                    pixels_.data(), 0);
        set_frame_display(display_.get());
        display_attach(0, 0, 0, 0);
        vram = pixels_.data();
    }
    ~ChartsTest() override
    {
        vram = nullptr;
        clear_graphics_list();
        reset_screen_text();
        set_font_file(nullptr);
        set_frame_display(nullptr);
        display_attach(0, 0, 0, 0);
        SetResultsStore({});
        older_results_module().Reset();
        kyv::results::ForgetMachinesTable();
        reset_older_config();
    }

    void UseFont()
    {
        const std::filesystem::path data = drives_.DriveC() / "zqx" / "data";
        std::filesystem::create_directories(data);
        std::filesystem::copy_file(kyv::testing::ProjectFontFile(), data / "vile.fnt",
                                   std::filesystem::copy_options::overwrite_existing);
        set_font_file("c:\\zqx\\data\\vile.fnt");
    }

    void AddRow(const ChartRow& row)
    {
        ResultRecord r =
            kyv::testing::RecordOfNewLocation(locations_, row.name, row.type, row.feeder);
        kyv::results::SetInt(r, OlderColumn::Presence, row.area);
        kyv::results::SetInt(r, OlderColumn::Height, row.height);
        kyv::results::SetInt(r, OlderColumn::Volume, row.volume);
        kyv::results::SetInt(r, OlderColumn::TopOffset, row.x);
        kyv::results::SetInt(r, OlderColumn::BottomOffset, row.x);
        kyv::results::SetInt(r, OlderColumn::EndOffset, row.y);
        kyv::results::SetInt(r, OlderColumn::Errors, row.errors);
        kyv::results::SetInt(r, OlderColumn::Skew, row.skew);
        kyv::results::SetInt(r, OlderColumn::Counted, 1);
        TheResultsStore()->AddRecord(r);
    }
    // The rows committed, and the older row count the histograms read.
    void Commit(const std::vector<ChartRow>& rows)
    {
        for (const ChartRow& row : rows)
            AddRow(row);
        TheResultsStore()->Commit();
        const int count = static_cast<int>(rows.size());
        older_results_module().With([count](kyv::results::ResultsModuleState& s)
                                    { s.locations.rowCount = count; });
    }
    void WriteWorkingFile(const std::string& name, const std::string& text)
    {
        std::ofstream(drives_.DriveC() / "zqx" / name, std::ios::binary) << text;
    }

    void ClearPixels() { std::fill(pixels_.begin(), pixels_.end(), 0); }
    std::vector<unsigned char> Pixels() const { return pixels_; }

    // The display image equals the golden image `name` (a gzip-compressed
    // PGM, "<name>.pgm.gz"); a differing image is written to the test's
    // temporary folder as "<name>.pgm".
    ::testing::AssertionResult MatchesGolden(const std::string& name) const
    {
        return kyv::testing::MatchesGoldenImage(
            pixels_, kWidth, kHeight, std::filesystem::path(RESULTS_GOLDEN_DIR) / "charts", name);
    }

    kyv::testing::TempDrives drives_;
    kyv::testing::FixedScales scales_{1.0, 1.0, 1.0};
    ChartInspection older_;
    std::deque<Location> locations_;
    std::vector<unsigned char> pixels_;
    std::unique_ptr<CDirectDisplay> display_;
};

} // namespace charts_test
