// A synthesised board program whose view file is gone is loaded through the
// engine's links with check_and_load: the placement file is made into a new
// view file (placement pipeline, scan, route) and loaded, and the loaded
// board holds every planted location once, in its own panel, with the type
// and part number of the synthesiser's own view file.

#include "OlderCodeFolder.h"

#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/legacy/cad/route/RouteOptimiser.h"
#include "engine/board/legacy/cad/viewgen/PlacementScan.h"
#include "engine/board/legacy/cad/viewgen/ViewFromPlacement.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/legacy/model/RouteOrder.h"
#include "engine/board/legacy/program/ViewOffsets.h"
#include "engine/frame/legacy/OperatorScreen.h"
#include "support/engine/InstalledEngineLinks.h"
#include "tools/boardsynth/lib/BoardSynth.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

struct RowSeen
{
    std::string type;
    std::string partNumber;
    int view = 0;
    // The row's centre on the board (its view's centre plus the row's box,
    // whose y runs downwards).
    int x = 0;
    int y = 0;
};

// name -> what the rows of a view file say of it, and the views by index.
std::map<std::string, RowSeen> RowsOfFile(const std::string& text)
{
    std::map<std::string, RowSeen> rows;
    std::istringstream in(text);
    int view = -1, vx = 0, vy = 0;
    for (std::string line; std::getline(in, line);)
    {
        if (line.rfind("V:", 0) == 0 && std::sscanf(line.c_str(), "V: %d %d", &vx, &vy) == 2)
            ++view;
        if (line.rfind("R:", 0) != 0)
            continue;
        int v[9] = {}, w[3] = {};
        char name[64] = {}, type[64] = {}, part[128] = {};
        if (std::sscanf(line.c_str(), "R: %d %d %d %d %d %d %d %d %d %63s %d %d %d %63s %127s",
                        &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], name, &w[0],
                        &w[1], &w[2], type, part) == 15)
            rows[name] = RowSeen{type, part, view, vx + (v[0] + v[2]) / 2, vy - (v[1] + v[3]) / 2};
    }
    return rows;
}

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ViewGenerationRoad : public kyv::testing::OlderCodeFolder
{
protected:
    ViewGenerationRoad()
    {
        kyv::route::ResetRouteOptimiser();
        kyv::cad::forget_last_view_made();
        kyv::cad::reset_view_offsets();
    }
    ~ViewGenerationRoad() override
    {
        kyv::route::ResetRouteOptimiser();
        reset_route_order_table();
        view_size[0] = view_size[1] = 0;
    }
    kyv::testing::InstalledEngineLinks links;
};

TEST_F(ViewGenerationRoad, BoardWithoutViewFileIsRegeneratedOnLoadWithEveryLocationOnce)
{
    kyv::boardsynth::BoardSpec spec;
    spec.name = "vgroad";
    spec.panels = 2;
    spec.locationsPerPanel = 24;
    const kyv::boardsynth::SynthBoard board = kyv::boardsynth::Synthesise(spec);
    kyv::boardsynth::WrittenFiles written;
    std::string error;
    ASSERT_TRUE(kyv::boardsynth::WriteInstallation(
        board, std::filesystem::current_path(), "data/dizovid.dat",
        kyv::boardsynth::DefaultProXmlSettings(), written, error))
        << error;
    const std::map<std::string, RowSeen> planted = RowsOfFile(ReadText("cad/vgroad.vew"));
    ASSERT_EQ(planted.size(), board.locations.size());
    std::filesystem::remove("cad/vgroad.vew");

    ASSERT_GE(load_comp_data(1), 0);
    route_opt_alloc();
    // The camera's view as the scales give it: 15.36 x 11.52 mm.
    view_size[0] = 15360;
    view_size[1] = 11520;
    char name[64] = "vgroad";
    EXPECT_EQ(check_and_load(name), 1) << "the view file was made again";

    ASSERT_TRUE(std::filesystem::exists("cad/vgroad.vew"));
    EXPECT_TRUE(std::filesystem::exists("cad/vgroad.pls"));
    const std::map<std::string, RowSeen> made = RowsOfFile(ReadText("cad/vgroad.vew"));
    EXPECT_EQ(made.size(), planted.size());
    std::map<int, std::set<char>> panelsOfView;
    for (const kyv::boardsynth::SynthLocation& location : board.locations)
    {
        SCOPED_TRACE(location.name);
        const RowSeen& truth = planted.at(location.name);
        const auto found = made.find(location.name);
        ASSERT_NE(found, made.end());
        EXPECT_EQ(found->second.type, truth.type);
        EXPECT_EQ(found->second.partNumber, truth.partNumber);
        // Where the synthesiser put the pad, within the halving of odd sizes.
        EXPECT_NEAR(found->second.x, location.x, 1);
        EXPECT_NEAR(found->second.y, location.y, 1);
        panelsOfView[found->second.view].insert(location.name[0]);
    }
    for (const auto& [view, panels] : panelsOfView)
        EXPECT_EQ(panels.size(), 1u) << "view " << view << " mixes panels";

    // The loaded model is the new file, and its rows are every location.
    EXPECT_EQ(std::string(view_file_name), "vgroad.vew");
    EXPECT_EQ(c_row, static_cast<int>(planted.size()));
    EXPECT_EQ(route_order(real_c_view).size(), static_cast<std::size_t>(real_c_view));
}

} // namespace

namespace
{

// A board whose devices are all of unknown type, and one of a known type.
constexpr const char* kUnknownBoard = "f 0 0\nf 20000 0\nf 20000 20000\n"
                                      "d 1000 1000 r1 n0000 0 PN1 mca-1 r1 SH1\n"
                                      "d 3000 1000 r2 n0000 0 PN1 mca-1 r2 SH1\n";

class ViewGenerationRequests : public ViewGenerationRoad
{
protected:
    ViewGenerationRequests()
    {
        std::filesystem::create_directories("cad");
        std::ofstream("data/dizovid.dat") << "";
        load_comp_data(1);
        view_size[0] = 15360;
        view_size[1] = 11520;
    }
    static void WriteText(const std::string& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }
};

TEST_F(ViewGenerationRequests, AllUnknownBoardIsMadeOnlyOnTheSecondRequest)
{
    WriteText("cad/unknown.plx", kUnknownBoard);
    EXPECT_EQ(make_vew_from_plx("unknown", 0, 0), 1);
    EXPECT_FALSE(std::filesystem::exists("cad/unknown.vew"));
    EXPECT_EQ(make_vew_from_plx("unknown", 0, 0), 0);
    EXPECT_TRUE(std::filesystem::exists("cad/unknown.vew"));
    EXPECT_EQ(RowsOfFile(ReadText("cad/unknown.vew")).size(), 2u);
}

TEST_F(ViewGenerationRequests, WriterKilledBeforeTheRenameLeavesTheOldViewFile)
{
    WriteText("cad/kill.plx", kUnknownBoard);
    make_vew_from_plx("kill", 0, 0);
    ASSERT_EQ(make_vew_from_plx("kill", 0, 0), 0);
    // The loaded file (in route order) and the scan's own, each whole.
    const std::string before = ReadText("cad/kill.vew");
    ASSERT_GT(scan_devs("kill.plx"), 0);
    const std::string scanned = ReadText("cad/kill.vew");
    ASSERT_NE(before, scanned);
    for (int round = 0; round < 20; ++round)
    {
        WriteText("cad/kill.vew", before);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            for (;;)
                scan_devs("kill.plx");
        }
        ::usleep(static_cast<useconds_t>(300 + 211 * round));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        const std::string now = ReadText("cad/kill.vew");
        EXPECT_TRUE(now == before || now == scanned) << "round " << round << ":\n" << now;
    }
}

TEST_F(ViewGenerationRequests, WithoutRouteArraysTheViewsKeepTheirOrder)
{
    std::string logged;
    legacy_output::SetObserver([&logged](legacy_output::Channel, const std::string& text)
                               { logged += text + "\n"; });
    kyv::route::ResetRouteOptimiser(true);
    EXPECT_EQ(route_opt_alloc(), 0);
    WriteText("cad/noroute.plx", kUnknownBoard);
    make_vew_from_plx("noroute", 0, 0);
    ASSERT_EQ(make_vew_from_plx("noroute", 0, 0), 0);
    legacy_output::SetObserver({});
    EXPECT_NE(logged.find("no route arrays, the view order is kept"), std::string::npos);
    EXPECT_NE(logged.find("Cannot Alloc vector in sa6"), std::string::npos);
    EXPECT_EQ(logged.find("Board Routing Optimiser"), std::string::npos);
    EXPECT_EQ(RowsOfFile(ReadText("cad/noroute.vew")).size(), 2u);
}

} // namespace
