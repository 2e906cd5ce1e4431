// The board object's packages through the engine object: a board packed
// into an existing folder on a worker, and the names and folders that
// start nothing.

#include "support/engine/InProcessEngine.h"

#include "engine/board/plx/PlacementTable.h"
#include "engine/frame/control/Control.h"
#include "engine/frame/control/SystemState.h"
#include "engine/frame/registry/RootPaths.h"
#include "platform/paths/Paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace
{

using kyv::com::Bstr;

// Both tests count the "AsynchRequest" events to tell whether a worker ran: the first waits for
// one more, the second expects the number to stay the same.
class BoardPackages : public ::testing::Test
{
protected:
    BoardPackages() { TheControl()->SystemState().SetState(kStateWaitingForBoard, 0); }

    long Ends() const
    {
        const std::vector<std::string> events = engine_.Events();
        return std::count_if(events.begin(), events.end(),
                             [](const std::string& e) { return e.rfind("AsynchRequest", 0) == 0; });
    }

    kyv::testing::InProcessEngine engine_;
    CComKT4& object_ = engine_.Object();
};

// Lists the archive's entries, one per line, by running tar through the shell. The quotes keep a
// path with blanks in one piece. If the pipe can't be opened the result is empty, and the searches
// in the test then fail.
std::string TarListing(const std::filesystem::path& archive)
{
    std::string listing;
    FILE* pipe = ::popen(("tar -tzf '" + archive.string() + "'").c_str(), "r");
    if (pipe == nullptr)
        return listing;
    // A read takes at most 255 characters. A longer line arrives in pieces that are appended in
    // order, so a name is still found whole.
    std::array<char, 256> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr)
        listing += buffer.data();
    ::pclose(pipe);
    return listing;
}

TEST_F(BoardPackages, BoardIsPackedIntoAnExistingFolderOnAWorker)
{
    // The temporary stream closes at the end of this statement, so the board file is complete
    // before the request reads it.
    std::ofstream(kyv::paths::ToNative(plx_cad_path("pack.plx"))) << "P 1\n";
    const std::string folder = MakeRootedPath("packed");
    // The folder has to exist beforehand: the other test shows that an absent one is refused with
    // -1.
    std::filesystem::create_directories(kyv::paths::ToNative(folder));

    const long before = Ends();
    std::int32_t id = -1;
    ASSERT_EQ(object_.StartPackage(Bstr("pack"), Bstr(folder), 0, &id), S_OK);
    ASSERT_GE(id, 0);
    for (int i = 0; i < 3000 && Ends() == before; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_GT(Ends(), before) << "the request did not end";
    // The archive is named after the board: "pack" gives packPackage.tar.gz, with packPackage.xml
    // inside.
    const auto archive = kyv::paths::ToNative(folder + "\\packPackage.tar.gz");
    ASSERT_TRUE(std::filesystem::exists(archive));
    const std::string listing = TarListing(archive);
    EXPECT_NE(listing.find("pack.plx"), std::string::npos) << listing;
    EXPECT_NE(listing.find("packPackage.xml"), std::string::npos) << listing;
}

TEST_F(BoardPackages, NamesAndFoldersThatAreRefusedStartNothing)
{
    const std::string folder = MakeRootedPath("packed");
    std::filesystem::create_directories(kyv::paths::ToNative(folder));
    const long before = Ends();
    struct Case
    {
        const char* board;
        std::string destination;
    };
    // Each case has one bad part: a path in the board name, no board name, a folder that does not
    // exist, a line break in the folder, no folder.
    for (const Case& c :
         {Case{"../pack", folder}, Case{"", folder}, Case{"pack", MakeRootedPath("absent")},
          Case{"pack", folder + "\n"}, Case{"pack", ""}})
    {
        // 7 is neither a refusal nor the start value used elsewhere, so -1 can only come from the
        // call. The refusal shows in the id alone; the result is still S_OK.
        std::int32_t id = 7;
        ASSERT_EQ(object_.StartPackage(Bstr(c.board), Bstr(c.destination), 0, &id), S_OK);
        EXPECT_EQ(id, -1) << c.board << " " << c.destination;
    }
    // The second name is only the ending, with no board name in front of it.
    for (const char* file : {"../xPackage.tar.gz", "Package.tar.gz", "a\tPackage.tar.gz"})
    {
        std::int32_t id = 7;
        ASSERT_EQ(object_.StartReloadPackage(Bstr(folder), Bstr(file), Bstr("c:\\"), &id), S_OK);
        EXPECT_EQ(id, -1) << file;
    }
    // Leaves a wrongly started worker time to report its end before the count is compared.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(Ends(), before);
}

} // namespace
