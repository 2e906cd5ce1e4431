// The saved image set of a board for an off-line station: a raw scan per
// swath of the station's plan showing the board where the plan puts it, the
// panel log with the station's camera window, and the saved plan, which a
// moved first scan changes while the scans stay.

#include "tools/boardsynth/lib/SavedScans.h"

#include "engine/inspection/unit/reports/PanelLogFile.h"
#include "platform/sim/scene/BoardScene.h"
#include "tools/simmachine/lib/ProfileFiles.h"

#include "support/RunTool.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include <unistd.h>

namespace
{

namespace fs = std::filesystem;
using namespace kyv::boardsynth;
using kyv::testing::TempDrives;

TEST(SavedScans, TheSetNameIsANumberAndAPlainScaleName)
{
    std::string error;
    const auto set = ParseSavedSet("12@S", error);
    ASSERT_TRUE(set) << error;
    EXPECT_EQ(set->number, 12);
    EXPECT_EQ(set->scale, "S");
    for (const char* bad : {"", "12", "@S", "0@S", "x@S", "10000@S", "1@", "1@a/b", "1@a#b",
                            "1@a@b", "1@abcdefghijklmnopq"})
        EXPECT_FALSE(ParseSavedSet(bad, error)) << bad;
}

class SavedSetOfAStation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::remove_all(folder);
        const kyv::simmachine::ProfileLayout layout(folder);
        kyv::simmachine::ProfileSettings station{"saved"};
        station.offline = true;
        std::string error;
        ASSERT_TRUE(layout.MakeFolders(error)) << error;
        ASSERT_TRUE(kyv::simmachine::WriteInstallationFiles(layout, station, error)) << error;
        zqx = layout.Installation();
        drives = layout.Drives();
        BoardSpec spec;
        spec.name = "saved";
        spec.panels = 1;
        spec.locationsPerPanel = 12;
        spec.seed = 19;
        board = Synthesise(spec);
        WrittenFiles written;
        ASSERT_TRUE(WriteInstallation(board, zqx, fs::path("data") / "dizovid.dat",
                                      DefaultProXmlSettings(), written, error))
            << error;
    }
    void TearDown() override
    {
        fs::current_path(fs::temp_directory_path());
        fs::remove_all(folder);
    }

    // The location of the first planted kind `kind`.
    const SynthLocation& Planted(PlantedKind kind) const
    {
        for (const SynthLocation& location : board.locations)
            if (location.kind == kind)
                return location;
        ADD_FAILURE() << "not planted";
        return board.locations.front();
    }

    fs::path folder = fs::temp_directory_path() / ("kyv-savedset-" + std::to_string(getpid()));
    fs::path zqx;
    fs::path drives;
    SynthBoard board;
};

int FirstValue(const std::string& text, const char* element)
{
    std::smatch match;
    const std::string pattern = std::string("<") + element + ">(-?[0-9]+)</" + element + ">";
    return std::regex_search(text, match, std::regex(pattern)) ? std::stoi(match[1]) : -999999;
}

TEST_F(SavedSetOfAStation, TheScansShowTheBoardWhereThePlanPutsItBesideTheLogAndThePlan)
{
    std::string error;
    WrittenFiles written;
    ASSERT_TRUE(WriteSavedScans(board, zqx, {3, "T", 0}, written, error)) << error;
    const fs::path scan = drives / "c/offline/saved/saved#3@T/saved#0_Panel0_rep3@T.pgm";
    const fs::path run = drives / "c/tempsaved/saved#3@T";
    const std::string plan = TempDrives::ReadFile(run / "spi_plan_saved3@T.xml");
    EXPECT_TRUE(
        kyv::testing::RunTool("xmllint", {"--noout", (run / "spi_plan_saved3@T.xml").string()}));
    EXPECT_TRUE(fs::exists(zqx / "img/scans/saved/saved#3@T/saved.pro.xml"));

    // The station's window (rows 464 to 527, four steps a row) through the
    // grabber's table: bare board 41, the excess deposit's 240 microns 101.
    const std::string image = TempDrives::ReadFile(scan);
    ASSERT_EQ(image.rfind("P5\n1280 ", 0), 0u);
    const std::size_t pixels = image.find("\n255\n") + 5;
    const int swathX = FirstValue(plan, "X");
    const int firstLine = FirstValue(plan, "Y");
    const auto pixel = [&](const SynthLocation& location)
    {
        // The machine's camera finds each line 46 microns along the scan;
        // its table stood the laser line's 78.5 microns further along (the
        // plan's positions carry them), and the line saw the board there.
        const int column = 640 + (location.x - swathX) / 20;
        const int line = static_cast<int>(std::lround(
            (location.y - 46 + kyv::sim::LaserLineOffset(kyv::sim::SceneLaser{}) - firstLine) /
            20.0));
        return static_cast<unsigned char>(
            image.at(pixels + static_cast<std::size_t>(line) * 1280 + column));
    };
    EXPECT_EQ(pixel(Planted(PlantedKind::Missing)), 41);
    EXPECT_EQ(pixel(Planted(PlantedKind::Excess)), 101);

    std::ifstream log(run / "fidmodelsaved3@T.log");
    std::string text((std::istreambuf_iterator<char>(log)), {});
    EXPECT_NE(text.find("Fiducial model parameters for panel 0"), std::string::npos) << text;
    std::istringstream lines(text);
    const PanelLogSettings settings = ReadPanelLog(lines);
    EXPECT_EQ(settings.bandYStart, 464);
    EXPECT_EQ(settings.bandYHeight, 64);
    EXPECT_EQ(settings.useExtraImageDataForBridging, 0);
    // The laser row the plans were made under, and the height calibration
    // that gives the station the same row.
    EXPECT_EQ(settings.laserNominalY, 520.0);
    const std::string calibration =
        TempDrives::ReadFile(zqx / "data/Paste_3D_Calibration_Datasaved3@T.txt");
    EXPECT_NE(calibration.find("\nw 527 64"), std::string::npos) << calibration;

    // The same set with its plan's first scan moved: the scans stay.
    ASSERT_TRUE(WriteSavedScans(board, zqx, {4, "T", -7}, written, error)) << error;
    const std::string moved =
        TempDrives::ReadFile(drives / "c/tempsaved/saved#4@T/spi_plan_saved4@T.xml");
    EXPECT_EQ(FirstValue(moved, "X"), swathX - 7);
    EXPECT_EQ(FirstValue(moved, "Y"), firstLine);
    EXPECT_EQ(TempDrives::ReadFile(drives / "c/offline/saved/saved#4@T/saved#0_Panel0_rep4@T.pgm"),
              image);
}

TEST_F(SavedSetOfAStation, AnInstallationOutsideTheStationsDrivesIsRefused)
{
    std::string error;
    WrittenFiles written;
    EXPECT_FALSE(WriteSavedScans(board, folder, {1, "S", 0}, written, error));
    EXPECT_NE(error.find("<drives>/c/zqx"), std::string::npos) << error;
}

} // namespace
