#pragma once
// A temporary installation folder (data, cad, log) as the working folder of
// the older library, holding the synthetic library of tools/typelib with
// two hand-made types appended whose values the tests know: rwire (a chip)
// and pwire (a paste deposit). The generated file's path comes in
// WIRING_SYNTHETIC_LIBRARY.

#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/links/OlderConsole.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace wiring
{

// THRESH carries 27, 30, 31, 32, 97-102, 28, 29; PASTE 89-96; CAMDATA 37-40.
inline const char* const kKnownTypes =
    "USER      PN-RWIRE  R3-BOARD\n"
    "DEVICE    rwire\n"
    "SEARCH    2400   1200\n"
    "BODY      1600   800   0   0   0   0\n"
    "LEADS     300   400   10   20   500   7\n"
    "THRESH    700   25   35   1300   60   90   70   140   240   130   -150   -160\n"
    "FILTER    0   0   0   0\n"
    "CAMDATA   40   2   30   100\n"
    "PASTE     1   2   3   4   5   6   95   8\n"
    "\n"
    "DEVICE    pwire\n"
    "SEARCH    800   600\n"
    "BODY      400   300   0   0   0   0\n"
    "LEADS     0   0   0   0   0   2\n"
    "THRESH    100   220   230   1300   55   110   60   150   280   145   -210   -190\n"
    "FILTER    35   0   0   0\n"
    "CAMDATA   45   3   25   90\n"
    "PASTE     400   300   79   600   70   11   180   95\n"
    "ALocation_p   100   200   300\n"
    "GENERAL_p   400   500   600   700   800   1\n"
    "\n";

struct QuietConsole : OlderConsole
{
    int keyWaits = 0;
    void WaitKey() override { ++keyWaits; }
};

class LegacyLibraryFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The working folder is the installation folder c:\zqx, as in the
        // engine, so the library's relative paths and rooted paths agree.
        root_ = drives_.DriveC() / "zqx";
        for (const char* folder : {"data", "cad", "log"})
            std::filesystem::create_directories(root_ / folder);
        ASSERT_EQ(::chdir(root_.c_str()), 0);
        consoleInstalled_ = install_older_console(console_);
        legacy_output::SetObserver(
            [this](legacy_output::Channel channel, const std::string& text)
            { (channel == legacy_output::Channel::Console ? console : log) += text; });
        legacy_start_mode = 1;
        library_file_name = "data/dizovid.dat";
        forget_current_database();
        cur_dev_addr = -1;
        reset_library_error_counts();
        set_cad_directory("cad");
        set_view_file_name("board.vew");
    }

    void TearDown() override
    {
        legacy_output::SetObserver({});
        consoleInstalled_.Uninstall();
        std::error_code ec;
        std::filesystem::current_path("/tmp", ec); // the folders go with drives_
    }

    static std::string SyntheticLibrary()
    {
        std::ifstream in(WIRING_SYNTHETIC_LIBRARY, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The synthetic library with the known types, as the default database.
    void InstallLibrary()
    {
        const std::string synthetic = SyntheticLibrary();
        ASSERT_NE(synthetic.find("DEVICE"), std::string::npos) << "synthetic library missing";
        Write("data/dizovid.dat", synthetic + kKnownTypes);
    }

    void Write(const std::string& relative, const std::string& text) const
    {
        std::ofstream(root_ / relative, std::ios::binary) << text;
    }

    std::string Read(const std::string& relative) const
    {
        std::ifstream in(root_ / relative, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The stored parameters of a type of the loaded library.
    static const int* Params(const char* name)
    {
        const int index = find_type_index_exact(name);
        EXPECT_GE(index, 0) << name;
        return index >= 0 ? dev_types[index].params : nullptr;
    }

    kyv::testing::TempDrives drives_;
    std::filesystem::path root_;
    std::string console;
    std::string log;
    QuietConsole console_;
    LinkInstallation<OlderConsole> consoleInstalled_;
};

} // namespace wiring
