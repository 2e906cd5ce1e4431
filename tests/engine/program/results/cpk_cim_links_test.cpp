// The CpK and CIM seams as the engine program installs them: the board load's
// parameters and records, the results chain's samples and saves, the command
// file's test and clear, the older start-up's pid check and shut-down save,
// and the board name the CIM serial process leaves waiting.

#include "engine/board/legacy/cad/route/RouteOptimiser.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/legacy/program/BoardFiles.h"
#include "engine/board/links/CimLink.h"
#include "engine/board/links/ClassifiersLink.h"
#include "engine/components/cpk/CpkParameters.h"
#include "engine/components/cpk/CpkRecords.h"
#include "engine/frame/links/OlderStartupLinks.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/results/commands/CommandServices.h"
#include "engine/results/links/ClassifierResultsLink.h"
#include "platform/paths/Paths.h"

#include "support/engine/InstalledEngineLinks.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{

std::string FileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CpkCimLinks : public ::testing::Test
{
protected:
    CpkCimLinks()
    {
        previous_ = std::filesystem::current_path();
        const std::filesystem::path root = drives_.DriveC() / "zqx";
        for (const char* folder : {"data", "cad", "cpk", "log"})
            std::filesystem::create_directories(root / folder);
        std::filesystem::create_directories(drives_.DriveC() / "tmp");
        std::filesystem::current_path(root);
        SetInstallationRoot("c:\\zqx\\");
        allocate_board_model();
        clear_board_model();
        for (const char* name : {"r1", "r2", "r3"})
        {
            RowRecord& r = row_table[c_row++];
            std::memset(&r, 0, sizeof r);
            std::strncpy(r.name, name, sizeof r.name - 1);
            std::strncpy(r.type, "c0603", sizeof r.type - 1);
            r.values5_8[3] = 90;
        }
        set_view_file_name("board1.vew");
    }
    ~CpkCimLinks() override
    {
        clear_cpk_records();
        set_cpk_parameters(CpkParameters{});
        clear_board_model();
        set_view_file_name("");
        set_cim_enabled(0);
        std::filesystem::current_path(previous_);
    }
    kyv::testing::TempDrives drives_;
    std::filesystem::path previous_;
};

TEST_F(CpkCimLinks, BoardLoadResultsAndCommandFileKeepTheRecords)
{
    kyv::testing::InstalledEngineLinks links;
    std::ofstream("data/cpk_data.prm") << "p 1 3 15 15\n";
    ASSERT_TRUE(classifiers_link().LoadCpkParameters());
    EXPECT_EQ(classifier_results_link().CpkPeriod(), 3);
    std::ofstream("cpk/board1.cpk") << "d r2 300 300 5 25 -5 25 1 0 0 0 0\n";
    ASSERT_TRUE(classifiers_link().LoadCpkRecords());
    // A skew failure (bit 0x400) on r1; an offset and a polarity failure on r2.
    classifier_results_link().AddCpkSample({0, 7, -2, false, true, false, false});
    classifier_results_link().AddCpkSample({1, 5, -5, false, false, true, true});
    classifier_results_link().SaveCpk();
    EXPECT_EQ(FileText("cpk/board1.cpk"),
              "d       r1 300 300      7        49     -2         4    1    0    0    1    0\n"
              "d       r2 300 300     10        50    -10        50    2    0    1    0    1\n");
    // "c 5": the report of the saved records.
    command_services().RunCpkTest(5);
    EXPECT_NE(FileText("cpk/board1.rep").find("Number of components used in calculations   :  2"),
              std::string::npos);
    // "z": cleared and saved.
    command_services().ClearCpkRecords();
    EXPECT_EQ(FileText("cpk/board1.cpk"), "");
    // The shut-down writes the parameters back.
    EXPECT_EQ(older_inspection_startup().SaveCpkParameters(), 0);
    EXPECT_NE(FileText("data/cpk_data.prm").find("p     1         3        15     15"),
              std::string::npos);
}

TEST_F(CpkCimLinks, StartUpTakesTheBoardTheCimProcessNames)
{
    kyv::testing::InstalledEngineLinks links;
    set_cim_enabled(1);
    std::ofstream(kyv::paths::ToNative("/tmp/serialpid")) << "321\n";
    EXPECT_EQ(older_inspection_startup().CimCheckSerialProcess(), 321);
    std::string record(16, '\0');
    record[0] = 1;
    std::string name = "cimboard.plx";
    name.resize(20, '\0');
    std::ofstream(kyv::paths::ToNative("/tmp/serialcomms"), std::ios::binary) << record + name;
    read_default_board_name();
    EXPECT_STREQ(get_view_file_name(), "cimboard.vew");
    EXPECT_EQ(FileText(kyv::paths::ToNative("/tmp/serialcomms"))[0], '\0');
    // Nothing waits now: the stored default is read instead.
    EXPECT_EQ(cim_link().ExchangeBoardName(), std::nullopt);
}

} // namespace
