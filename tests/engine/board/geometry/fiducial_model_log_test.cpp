// The fiducial model's per-panel log: its name, written beside the scans and
// read back for a replay, appended blocks, and records that cannot map.

#include "GeometryFixture.h"

#include "engine/board/legacy/geometry/FiducialModelLog.h"
#include "engine/board/legacy/geometry/PanelLogName.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "platform/paths/Paths.h"

#include <cstring>
#include <fstream>
#include <sstream>

namespace
{

using namespace geometry_test;

// Folder and file drop the number when it is 0, and the file then drops the panel part too: number
// 7 with local fiducials gives brd7_Panel3, number 0 gives plain brd.
TEST(PanelLogNames, FollowTheNumberAndTheLocalFiducials)
{
    const struct
    {
        PanelLogName name;
        const char* folder;
        const char* file;
    } cases[] = {
        {{"brd", 7, "s1", 3, true}, "brd#7@s1", "fidmodelbrd7_Panel3@s1.log"},
        {{"brd", 7, "s1", 3, false}, "brd#7@s1", "fidmodelbrd7@s1.log"},
        {{"brd", 0, "s1", 3, true}, "brd@s1", "fidmodelbrd@s1.log"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(panel_log_run_folder(c.name), c.folder);
        EXPECT_EQ(panel_log_file_name(c.name), c.file);
        EXPECT_FALSE(panel_log_name_problem(c.name));
    }
    const PanelLogName name{"brd", 7, "s1", 3, false};
    EXPECT_EQ(written_panel_log_path("c:/zqx/img/scans", name),
              "c:/zqx/img/scans\\brd\\brd#7@s1\\fidmodelbrd7@s1.log");
    // The replay root is joined to the board without a separator.
    EXPECT_EQ(read_panel_log_path("c:/temp", name), "c:/tempbrd\\brd#7@s1\\fidmodelbrd7@s1.log");

    // The board name and the text after the @ both become part of a path, so parent steps,
    // separators and drive letters in them are reported as problems.
    EXPECT_TRUE(panel_log_name_problem({"..", 7, "s1", 3, false}));
    EXPECT_TRUE(panel_log_name_problem({"a\\b", 7, "s1", 3, false}));
    EXPECT_TRUE(panel_log_name_problem({"brd", 7, "x/../..", 3, false}));
    EXPECT_TRUE(panel_log_name_problem({"brd", 7, "c:", 3, false}));
}

class FiducialModelLog : public GeometryTest
{
protected:
    FiducialModelLog()
    {
        std::strcpy(savedViewFile_, view_file_name);
        set_view_file_name("brd.vew");
        *fid_model_exports().write_with_scans = 1;
        // Read back from where the scans are written.
        std::strcpy(fid_model_exports().replay_folder, "c:/zqx/img/scans\\");
        // The number 7 and the text s1 must match the name WrittenLog builds, or the tests would
        // look for the log in another folder.
        results.reportNumber = 7;
        results.replay = ReplayRun{7, "s1"};
    }
    ~FiducialModelLog() override { set_view_file_name(savedViewFile_); }

    // Builds the path with the same naming functions as the log, then turns the drive path into
    // one the host file system can open. Panel 2 matches FitPanelTwo.
    std::filesystem::path WrittenLog(bool localFiducials = false) const
    {
        return kyv::paths::ToNative(
            written_panel_log_path("c:/zqx/img/scans", {"brd", 7, "s1", 2, localFiducials}));
    }

    // Fits record 2, which also writes the log while write_with_scans is set. The ASSERT leaves
    // only this helper, so the calling test goes on after a failed fit.
    void FitPanelTwo()
    {
        set_fid_model(0x38, 0);
        // A logical x of 1000 becomes 2100 along physical y: a quarter turn with a u scale of 2.1.
        // Fiducial 3 lies 100 further in y than fiducial 2, which gives the shear.
        ASSERT_EQ(NewFidModel({500, 500, 0, 0}, {500, 2600, 1000, 0}, {-1400, 2700, 1000, 1000}, 2),
                  0);
    }

    char savedViewFile_[sizeof view_file_name] = {};
};

TEST_F(FiducialModelLog, WrittenLogReadsBackIntoTheRecord)
{
    FitPanelTwo();
    // Held as a copy, so the reset further down cannot change what the loaded record is compared
    // with.
    const fid_model_params fitted = fid_model_record(2);
    ASSERT_TRUE(std::filesystem::exists(WrittenLog())) << WrittenLog();
    EXPECT_STREQ(get_view_file_name(), "brd.vew"); // the board name was cut from a copy

    std::ifstream file(WrittenLog());
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("Fiducial model parameters for panel 2\n"), std::string::npos);
    // 120 is the requested 0x38 (56) plus 64 added by the fit.
    EXPECT_NE(text.str().find("Model type: 120\n"), std::string::npos);
    EXPECT_NE(text.str().find("Theta\t        : 1.570796\n"), std::string::npos);

    // A replay on another run: a record of its own, then the log read back.
    reset_fid_models();
    *fid_model_exports().write_with_scans = 0;
    // The trailing backslash is needed: the root is joined straight to the board name, and without
    // it the path would begin c:/zqx/img/scansbrd.
    std::strcpy(fid_model_exports().replay_folder, "c:/zqx/img/scans\\");
    set_Fid_panel_num(2, "2A");
    ASSERT_EQ(load_fid_model_log(2), 0);
    const fid_model_params loaded = fid_model_record(2);
    EXPECT_EQ(loaded.type, fitted.type);
    // The log holds the angle as text with six decimals, so the value read back can differ from
    // the fitted one by up to half of the last digit.
    EXPECT_NEAR(loaded.angle, fitted.angle, 1e-6);
    EXPECT_NEAR(loaded.u_scale, fitted.u_scale, 1e-6);
    EXPECT_NEAR(loaded.v_scale, fitted.v_scale, 1e-6);
    EXPECT_NEAR(loaded.shear, fitted.shear, 1e-6);
    EXPECT_NEAR(loaded.sine, fitted.sine, 1e-6);
    EXPECT_NEAR(loaded.trans[1], fitted.trans[1], 1e-6);
    EXPECT_STREQ(get_view_file_name(), "brd.vew");
}

TEST_F(FiducialModelLog, TheLastBlockOfAnAppendedLogWins)
{
    FitPanelTwo();
    set_fid_model(0x08, 0);
    // This fit has a u scale of 3000 / 1000 = 3 against 2.1 in the first block, and type 8 against
    // 120, so the checks below can tell which block was read.
    ASSERT_EQ(NewFidModel({0, 0, 0, 0}, {0, 3000, 1000, 0}, {0, 3000, 1000, 0}, 2), 0);
    const fid_model_params second = fid_model_record(2);
    reset_fid_models();
    std::strcpy(fid_model_exports().replay_folder, "c:/zqx/img/scans\\");
    set_Fid_panel_num(2, "2A");
    ASSERT_EQ(load_fid_model_log(2), 0);
    EXPECT_EQ(fid_model_record(2).type, 8);
    EXPECT_NEAR(fid_model_record(2).u_scale, second.u_scale, 1e-6);
    EXPECT_NEAR(fid_model_record(2).u_scale, 3.0, 1e-6);
}

TEST_F(FiducialModelLog, TheLogNameFollowsTheLocalFiducials)
{
    // Set before the fit, since the fit writes the log and the file name depends on this count.
    run.localFiducials = 4;
    FitPanelTwo();
    EXPECT_TRUE(std::filesystem::exists(WrittenLog(true)));
    EXPECT_FALSE(std::filesystem::exists(WrittenLog(false)));
}

TEST_F(FiducialModelLog, NothingIsWrittenOrReadWithoutTheRunsNames)
{
    *fid_model_exports().write_with_scans = 0;
    FitPanelTwo();
    EXPECT_FALSE(std::filesystem::exists(WrittenLog()));
    *fid_model_exports().write_with_scans = 1;
    *fid_model_exports().suppress_log = 5;
    // A nonzero suppress_log comes back as the result itself, and no file is made.
    EXPECT_EQ(write_fid_model_log(2), 5);
    EXPECT_FALSE(std::filesystem::exists(WrittenLog()));
    *fid_model_exports().suppress_log = 0;

    results.replay.reset();
    EXPECT_EQ(write_fid_model_log(2), -1);
    EXPECT_EQ(load_fid_model_log(2), -1);
    results.replay = ReplayRun{7, "s1"};
    // The board name is taken from the view file name, so a parent step there must stop the write
    // before a path is used.
    set_view_file_name("../up.vew");
    EXPECT_EQ(write_fid_model_log(2), -1);
    EXPECT_TRUE(Logged("cannot name a folder"));
    set_view_file_name("brd.vew");
    EXPECT_EQ(load_fid_model_log(2), -1); // never written
    EXPECT_TRUE(Printed("not found!"));
}

TEST_F(FiducialModelLog, ARecordThatCannotMapIsNotLoaded)
{
    FitPanelTwo();
    const fid_model_params fitted = fid_model_record(2);
    {
        // The added uscale line comes after the fitted block and overrides its value. The inner
        // scope closes the stream, so the line is in the file before the load reads it.
        std::ofstream append(WrittenLog(), std::ios::app);
        append << "uscale        : 0.000000\n";
    }
    EXPECT_EQ(load_fid_model_log(2), -1);
    EXPECT_TRUE(Logged("the u scale is zero"));
    const fid_model_params kept = fid_model_record(2);
    // All bytes are compared, so a record that was only partly overwritten before the refusal
    // would show as well.
    EXPECT_EQ(std::memcmp(&kept, &fitted, sizeof fitted), 0);
}

TEST_F(FiducialModelLog, TheIdentityOfACleanModelGoesToTheInstallationLog)
{
    set_fid_model(0x0C, 1);
    const std::filesystem::path log = drives.DriveC() / "zqx" / "log" / "fidmodel.log";
    ASSERT_TRUE(std::filesystem::exists(log));
    std::FILE* file = std::fopen(log.c_str(), "r");
    ASSERT_NE(file, nullptr);
    fid_model_params read;
    EXPECT_EQ(read_fid_model_lines(file, read), 9);
    std::fclose(file);
    EXPECT_EQ(read.type, 0x0C);
    // Without a fit the axes are unit vectors and the scale is 1. These values survive the text
    // form exactly, so plain equality is enough.
    EXPECT_EQ(read.u[0], 1.0);
    EXPECT_EQ(read.v[1], 1.0);
    EXPECT_EQ(read.u_scale, 1.0);
}

} // namespace
