// The intensity calibration and the PAS records as the engine reaches them:
// the lighting module's entries, the start-up's links, the board code's
// status text, the fiducial run's question and the board load's tables.

#include "engine/frame/legacy/OlderCodeFolder.h"

#include "engine/board/links/PasteTablesLink.h"
#include "engine/board/links/ScaleLink.h"
#include "engine/frame/links/OlderStartupLinks.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/inspection/links/FiducialRunLink.h"
#include "engine/lighting/legacy/LightingModuleInterface.h"
#include "engine/paste/calibration/RotationTables.h"
#include "engine/paste/calibration/pas/PasCalibration.h"
#include "engine/paste/intensity/IntensityCalibration.h"

#include "support/engine/InstalledEngineLinks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace
{

// Runs the intensity calibration and the PAS tables through the links other subsystems use, then
// checks the result on the paste side or in the file written. The measuring code reads the image
// through global pointers and sizes, so the fixture points these at a small synthetic picture and
// puts the old values back afterwards. Intensity setting, status text and contrast grids are
// shared state too, and the destructor returns them to a neutral state so that tests do not depend
// on their order.
class IntensityLinks : public kyv::testing::OlderCodeFolder
{
protected:
    IntensityLinks()
    {
        saved_ = {vram, XS, YS, image_pitch};
        XS = 64;
        YS = 48;
        // A pitch equal to the width means rows follow each other without padding, which matches
        // how the buffer is filled below.
        image_pitch = XS;
        image_.assign(static_cast<std::size_t>(XS * YS), 0);
        // Each row is the same ramp from 60 in column 0 to 123 in column 63, so no pixel is 0 and
        // no value overflows a byte.
        for (int i = 0; i < XS * YS; ++i)
            image_[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i % XS + 60);
        // The global points into image_'s own storage, so the vector must not be resized while a
        // test runs.
        vram = image_.data();
    }
    ~IntensityLinks() override
    {
        // Restored before image_ is freed, so the global never points at released memory.
        vram = saved_.vram;
        XS = saved_.xs;
        YS = saved_.ys;
        image_pitch = saved_.pitch;
        older_contrast_grids().Replace(ContrastGridSet{});
        set_intensity_setting(0);
        set_intensity_status_text("not calibrated for intensity yet\n");
    }

    kyv::testing::InstalledEngineLinks links_;
    // The member order must match the brace list in the constructor, which fills the fields by
    // position.
    struct
    {
        unsigned char* vram;
        int xs, ys, pitch;
    } saved_{};
    std::vector<unsigned char> image_;
};

TEST_F(IntensityLinks, TheLightingModulesEntriesReachTheIntensityCode)
{
    const LightingModuleInterface& lighting = lighting_module_interface();
    ASSERT_EQ(lighting.measure_grey_grid("data/grid.txt", "w", "map", 0, -1, 0), 1);
    std::ifstream grid("data/grid.txt");
    std::string text((std::istreambuf_iterator<char>(grid)), std::istreambuf_iterator<char>());
    // The label passed in is padded to eight characters: map and five spaces.
    EXPECT_NE(text.find("map     Summary: Mean="), std::string::npos) << text;
    EXPECT_NE(lighting.aperture_gain(), nullptr);
    // The same address, not just equal values: the module hands out the paste code's own table.
    EXPECT_EQ(lighting.aperture_gain(), aperture_gain());
    int means[13 * 13] = {};
    EXPECT_EQ(lighting.measure_cell_means(13, 13, means, nullptr, 0), 0);
    // The darkest pixel is 60, so a mean cannot be lower; a 0 would be the array's initial value,
    // never written.
    EXPECT_GE(means[0], 60);
    EXPECT_EQ(lighting.save_paste_grey_maps(), 1);
    EXPECT_GT(contrast_grid_lookup(0, 0, nullptr, nullptr), 0);
    // These entries share one signature, so a loop can call them all. It asks only for a
    // non-negative answer and does not pin the measured values.
    for (int (*measure)() : {lighting.append_grey_map_with_comment, lighting.grey_card_flatness,
                             lighting.contrast_grid_measure, lighting.regional_histograms,
                             lighting.measure_aperture_mean})
        EXPECT_GE(measure(), 0);
    EXPECT_EQ(lighting.measure_light_rings(0), 1);
    EXPECT_GE(lighting.save_colour_grey_maps(0), 0);
}

TEST_F(IntensityLinks, TheStartupLoadsTheGreyMapAndKeepsTheIntensitySetting)
{
    std::string map;
    for (int r = 0; r < 13; ++r)
        map += "low     00:   1 2 3 4 5 6 7 8 9 10 11 12 13\n";
    std::ofstream(kPasteGreyMapFile) << map;
    // The answer counts the rows read: 13 lines of 13 values each.
    EXPECT_EQ(older_paste_startup().LoadPasteGreyMap(), 13);
    EXPECT_FALSE(fiducial_run_link().IntensityCalibrationActive());
    older_paste_startup().SetIntensitySetting(4);
    EXPECT_TRUE(fiducial_run_link().IntensityCalibrationActive());
}

TEST_F(IntensityLinks, TheBoardCodeKeepsTheStatusTextOfTheCalibration)
{
    set_intensity_status_text("low     Summary: Mean= 100\n");
    // Checked in both directions, since the board code and the paste code must share one text and
    // not hold a copy each.
    EXPECT_EQ(scale_link().GetIntensityStatusText(), "low     Summary: Mean= 100\n");
    scale_link().SetIntensityStatusText("read from the library");
    EXPECT_EQ(get_intensity_status_text(), "read from the library");
}

TEST_F(IntensityLinks, TheBoardLoadReloadsThePasRecordsAndTheConfigurationSetsTheFlag)
{
    std::ofstream(kPasRecordsFile) << "t pa_1 0 0\np 100 10 0 0 0 0\ne\n";
    // The t, p and e lines together form one record, hence 1.
    EXPECT_EQ(paste_tables_link().LoadPasCalibrationRecords(), 1);
    std::ofstream(kRotationTablesFile) << "t pa_1 90 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
    EXPECT_EQ(paste_tables_link().LoadRotationTables(), 1);
    older_paste_startup().Parse090LimitsLine("9 40 41 42");
    // Only the last three numbers become limits; the leading 9 is not among them.
    EXPECT_EQ(get_090_limits(), (std::array<int, 3>{40, 41, 42}));
    older_paste_startup().SetPasCalibration(1);
    EXPECT_EQ(get_pas_calibration(), 1);
    older_paste_startup().SetPasCalibration(0);
    // The fixture does not clear the PAS records or the flag, so the test sets the flag back to 0
    // and publishes an empty table in place of the loaded one.
    older_pas_table().Publish(std::make_shared<const PasRecordTable>());
}

} // namespace
