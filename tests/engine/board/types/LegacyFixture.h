/*
 * Puts fake links, a temporary installation and freshly set global state under the board code for
 * the length of one test. SetUp enters the folder, installs one fake for each link and then resets
 * the globals that would carry over from an earlier test; TearDown removes the observer and the
 * links before it leaves the folder. Tests steer the fakes through their public fields, and read
 * what the engine did from the counters, the recorded texts and the files. A derived fixture runs
 * this SetUp before its own steps and this TearDown after them, because its library loads depend
 * on the folder and the links.
 */
#pragma once
// A temporary working folder (data, cad, log, out_box) for the older board
// code, with links that behave as a paste machine with known scales, no real
// waits, and every console and log text recorded.

#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/board/legacy/library/TypeMaintenance.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/links/InspectionRunLink.h"
#include "engine/board/links/LightingLink.h"
#include "engine/board/links/OlderConsole.h"
#include "engine/board/links/ScaleLink.h"
#include "engine/frame/links/InspectionUnitLink.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

// The three scales differ on purpose of telling axes apart: 100 microns are 10 pixels in X, 5
// pixels in Y and 20 scan lines, so a conversion along the wrong axis changes the expected number.
struct TestScales : ScaleLink
{
    bool ScalesAvailable() const override { return true; }
    // 10 microns a pixel in X, 20 in Y, 5 a scan line.
    std::optional<double> MicronsToPixelsX(double m) const override { return m / 10.0; }
    std::optional<double> MicronsToPixelsY(double m) const override { return m / 20.0; }
    std::optional<double> MicronsToScanLines(double m) const override { return m / 5.0; }
    std::optional<double> PixelsToMicronsX(double p) const override { return p * 10.0; }
    std::optional<double> PixelsToMicronsY(double p) const override { return p * 20.0; }
    std::optional<double> ScanLinesToMicrons(double l) const override { return l * 5.0; }
    std::optional<int> UnitsFactor() const override { return 25; }
    std::optional<std::pair<int, int>> CameraImageSize() const override
    {
        return std::make_pair(640, 480);
    }
    std::string GetIntensityStatusText() const override { return intensityText; }
    void SetIntensityStatusText(const std::string& text) override { intensityText = text; }
    std::string intensityText = "not calibrated for intensity yet\n";
};

// The answers come from plain fields, so a test can change the application in the middle of its
// run.
struct TestLighting : LightingLink
{
    bool pasteMachine = true;
    int application = 3;
    std::optional<bool> IsLightTypeOne() const override { return pasteMachine; }
    std::optional<int> CurrentApplication() const override { return application; }
};

// Requested sleeps are added up and return at once, so a test can check the total without waiting.
struct TestRun : InspectionRunLink
{
    int sleptSeconds = 0;
    void SleepSeconds(int seconds) override { sleptSeconds += seconds; }
    std::optional<int> LoadAlternativeTypes() override { return 0; }
};

struct TestUnit : InspectionUnitLink
{
    bool active = false;
    bool IsInspectionUnitActive() const override { return active; }
};

// Returns without a key press, which would otherwise block an unattended run, and counts the call.
struct CountingConsole : OlderConsole
{
    int keyWaits = 0;
    void WaitKey() override { ++keyWaits; }
};

class LegacyFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The working folder is the installation folder c:\zqx, as in the
        // engine, so relative and rooted paths name the same files.
        root_ = drives_.DriveC() / "zqx";
        std::filesystem::create_directories(root_);
        // The working folder belongs to the whole process. It has to exist before this call, and
        // the relative paths used by the engine resolve inside it from here on.
        ASSERT_EQ(::chdir(root_.c_str()), 0);
        for (const char* folder : {"data", "cad", "log", "out_box", "data/ocr"})
            std::filesystem::create_directories(root_ / folder);
        scalesInstalled_ = install_scale_link(scales_);
        lightingInstalled_ = install_lighting_link(lighting_);
        runInstalled_ = install_inspection_run_link(run_);
        unitInstalled_ = install_inspection_unit_link(unit_);
        consoleInstalled_ = install_older_console(console_);
        // The callback holds this fixture's address, so it must be removed before the fixture goes
        // away. Text from a channel other than Console is added to log.
        legacy_output::SetObserver(
            [this](legacy_output::Channel channel, const std::string& text)
            { (channel == legacy_output::Channel::Console ? console : log) += text; });
        legacy_start_mode = 1;
        library_debug_level = 0;
        library_file_name = "data/dizovid.dat";
        database_name = "none";
        // Every test is a run of its own: the default database's file is
        // read again, whatever an earlier test read.
        default_database_name = "data/dizovid.dat";
        default_database_file_read = false;
        // -1 stands for no selected type until a test calls select_dev_type.
        cur_dev_addr = -1;
        cur_orientation = 0;
        reset_library_error_counts();
        set_view_file_name("board1.vew");
        set_cad_directory("cad");
    }

    void TearDown() override
    {
        legacy_output::SetObserver({});
        consoleInstalled_.Uninstall();
        unitInstalled_.Uninstall();
        runInstalled_.Uninstall();
        lightingInstalled_.Uninstall();
        scalesInstalled_.Uninstall();
        std::error_code ec;
        // Leaves the temporary folder before drives_ is destroyed. The error code overload keeps a
        // failure here from throwing out of TearDown.
        std::filesystem::current_path("/tmp", ec); // the folders go with drives_
    }

    void Write(const std::string& relative, const std::string& text)
    {
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before the engine opens the file. The parent folder must already exist.
        std::ofstream(root_ / relative, std::ios::binary) << text;
    }

    // A file that cannot be opened reads as an empty string, so use Exists to tell an absent file
    // from an empty one.
    std::string Read(const std::string& relative) const
    {
        std::ifstream in(root_ / relative, std::ios::binary);
        std::ostringstream data;
        data << in.rdbuf();
        return data.str();
    }

    bool Exists(const std::string& relative) const
    {
        return std::filesystem::exists(root_ / relative);
    }

    // Writes a library file and reads it as the current library.
    void LoadLibrary(const std::string& text, const std::string& path = "data/dizovid.dat")
    {
        Write(path, text);
        // Dropping the current database first lets a test replace the library its SetUp loaded,
        // even under the same path.
        forget_current_database();
        ASSERT_EQ(load_library_file(path), 1);
    }

    const DeviceTypeRecord& Type(const char* name)
    {
        // An unknown name fails the test but still yields entry 0, which avoids a negative index.
        // The reference points into dev_types and is not a copy.
        const int index = find_type_index_exact(name);
        EXPECT_GE(index, 0) << name;
        return dev_types[index < 0 ? 0 : index];
    }

    // Members are destroyed in reverse order, so the folders outlast the other members and each
    // installation handle goes before the fake it was given.
    kyv::testing::TempDrives drives_;
    std::filesystem::path root_;
    std::string console;
    std::string log;
    TestScales scales_;
    TestLighting lighting_;
    TestRun run_;
    TestUnit unit_;
    CountingConsole console_;
    LinkInstallation<ScaleLink> scalesInstalled_;
    LinkInstallation<LightingLink> lightingInstalled_;
    LinkInstallation<InspectionRunLink> runInstalled_;
    LinkInstallation<InspectionUnitLink> unitInstalled_;
    LinkInstallation<OlderConsole> consoleInstalled_;
};

// A minimal complete type record in the library file format.
inline std::string TypeText(const std::string& name, const std::string& extra = "")
{
    // The extra text carries its own line ends, and the last newline leaves a blank line after the
    // record. SEARCH 100 200 is what the search size tests later expect back.
    return "DEVICE " + name +
           "\nSEARCH 100 200\nBODY 1 2 3 4 5 6\nTHRESH 10 20 30 40 50 60 70 80 90 95 11 12\n" +
           extra + "\n";
}
