// The older code's board description: each placement load publishes a new
// one (a load that fails keeps the last), and the board's end links each
// committed result to its location there by the name of its CAD row.

#include "engine/board/BoardInfo.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/results/ResultsStore.h"
#include "engine/results/legacy/StoreEntries.h"
#include "engine/results/legacy/locations/OlderCodeDescription.h"
#include "engine/results/legacy/module/RecordFields.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "engine/results/links/ResultsUnitLink.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

namespace col = OlderColumn;

// Hands out the next description it holds for each load (none when it has
// run out), and keeps the paths it was asked for.
struct DescriptionsByLoad : ResultsUnitLink
{
    // The path is recorded before the check for a remaining board, so a load that fails still
    // shows up in `asked`. `next` moves only when a board is handed out.
    std::shared_ptr<const BoardInfo> LoadBoardDescription(const std::string& cadPath) override
    {
        asked.push_back(cadPath);
        if (next >= boards.size())
            return nullptr;
        return boards[next++];
    }
    std::vector<std::shared_ptr<const BoardInfo>> boards;
    std::size_t next = 0;
    std::vector<std::string> asked;
};

std::shared_ptr<const BoardInfo> Board(const std::vector<std::string>& names)
{
    auto board = std::make_shared<BoardInfo>();
    for (const std::string& name : names)
        board->Locations.emplace_back().name = name;
    return board;
}

// A split component's pieces, each a location named by the component.
std::shared_ptr<const BoardInfo> SplitBoard()
{
    auto board = std::make_shared<BoardInfo>();
    // The three pieces share one name and one Y, so only X can tell them apart. The feeder text
    // repeats X, which lets a test see which piece a record was linked to.
    for (const int x : {1000, 1700, 300})
    {
        Location& piece = board->Locations.emplace_back();
        piece.name = "1:u1";
        piece.XPosition = x;
        piece.YPosition = 500;
        piece.MachineFeederHead = "f" + std::to_string(x);
    }
    return board;
}

class OlderCodeDescription : public ::testing::Test
{
protected:
    // The store and the board model are global, so every test builds them anew. The store has to
    // be set before it can be initialised, and the rows are allocated before they are cleared.
    OlderCodeDescription()
    {
        older_results_module().Reset();
        SetResultsStore(MakeDevicePtr(new ResultsStore, DeleteDevice<ResultsStore>));
        init_results_store(*TheResultsStore(), 8);
        allocate_board_model();
        clear_board_model();
    }
    // The store is taken down before the module is reset, and the rows are cleared so that no name
    // is left for the next test's links.
    ~OlderCodeDescription() override
    {
        clear_board_model();
        SetResultsStore({});
        older_results_module().Reset();
    }
    // CAD row `row` named `name`, and a committed record of it (of the
    // component `parent` at (x, y)).
    static void AddRow(int row, const char* name, const char* parent = "", int x = 0, int y = 0)
    {
        std::strncpy(row_table[row].name, name, sizeof row_table[row].name - 1);
        // Taking the larger value keeps the row count covering every row added, even if rows were
        // added out of order.
        c_row = std::max(c_row, row + 1);
        ResultRecord r(ResultRecord::kIntegers, ResultRecord::kFlags, ResultRecord::kReals,
                       ResultRecord::kStrings);
        kyv::results::SetInt(r, col::Row, row);
        kyv::results::SetInt(r, col::X, x);
        kyv::results::SetInt(r, col::Y, y);
        // Text 0 carries the component a record belongs to. A row without a parent is its own
        // component, so its own name goes there.
        kyv::results::SetText(r, 0, *parent != '\0' ? parent : name);
        TheResultsStore()->AddRecord(r);
        // Linking is checked through the committed records, so each record is committed at once.
        // Record n then belongs to the n-th AddRow call.
        TheResultsStore()->Commit();
    }
    static std::vector<std::string> LinkedNames()
    {
        std::vector<std::string> names;
        TheResultsStore()->ForEachCommitted(
            [&](const ResultRecord& r)
            { names.push_back(r.location != nullptr ? r.location->name : "(none)"); });
        return names;
    }

    kyv::testing::TempDrives drives_;
    DescriptionsByLoad loads_;
    // This is declared after loads_ and is therefore destroyed before it, so the installed link
    // does not outlast the object it was given.
    LinkInstallation<ResultsUnitLink> installed_ = install_results_unit_link(loads_);
};

TEST_F(OlderCodeDescription, EachLoadPublishesTheFileWithoutItsExtensionAndAFailedLoadKeepsTheLast)
{
    // Only two boards are held, so the third load below gets nullptr and plays the failed load.
    loads_.boards = {Board({"1:r1"}), Board({"1:r2"})};
    EXPECT_EQ(older_code_board_description(), nullptr);
    load_board_description_for_older_code("e2e.pls");
    const std::shared_ptr<const BoardInfo> first = older_code_board_description();
    EXPECT_EQ(first, loads_.boards[0]);
    // Only the text from the last dot on is dropped: "e2e.v2.plx" asks for "e2e.v2". A name
    // without a dot, such as "other", is asked for as it stands.
    load_board_description_for_older_code("e2e.v2.plx");
    EXPECT_EQ(older_code_board_description(), loads_.boards[1]);
    load_board_description_for_older_code("other");
    EXPECT_EQ(older_code_board_description(), loads_.boards[1]) << "a failed load keeps the last";
    EXPECT_EQ(loads_.asked,
              (std::vector<std::string>{MakeRootedPath("cad\\e2e"), MakeRootedPath("cad\\e2e.v2"),
                                        MakeRootedPath("cad\\other")}));
}

TEST_F(OlderCodeDescription, ARowLinksToItsOwnNameBeforeOneThatHoldsIt)
{
    // "1:r10" stands before "1:r1" and contains it, so a search that took the first name holding
    // the row's name would link row 0 wrongly. "1:u1" has no exact match and takes the first name
    // in board order that holds it, "1:u1_nw".
    loads_.boards = {Board({"1:r10", "1:r1", "1:u1_nw", "1:u1_ne"})};
    load_board_description_for_older_code("e2e.pls");
    AddRow(0, "1:r1");
    AddRow(1, "1:u1");
    AddRow(2, "1:r10");
    AddRow(3, "1:q9");
    link_results_to_locations();
    EXPECT_EQ(LinkedNames(), (std::vector<std::string>{"1:r1", "1:u1_nw", "1:r10", "(none)"}));
}

TEST_F(OlderCodeDescription, APieceOfASplitComponentIsTheComponentAtItsPlaceUnderItsOwnName)
{
    loads_.boards = {SplitBoard()};
    load_board_description_for_older_code("e2e.pls");
    // The record's place need not match a piece exactly: (1690, 510) goes to the piece at (1700,
    // 500) and (310, 490) to the one at (300, 500). The third row lies exactly on a piece but
    // belongs to "1:u2", which the description lacks, so place alone links nothing.
    AddRow(0, "1:u1_ga", "1:u1", 1690, 510);
    AddRow(1, "1:u1_raa", "1:u1", 310, 490);
    AddRow(2, "1:u2_ga", "1:u2", 1700, 500);
    link_results_to_locations();
    EXPECT_EQ(LinkedNames(), (std::vector<std::string>{"1:u1_ga", "1:u1_raa", "(none)"}));
    std::vector<std::string> feeders;
    TheResultsStore()->ForEachCommitted([&](const ResultRecord& r)
                                        { feeders.push_back(kyv::results::Feeder(r)); });
    // The linked names are the rows' own, although the description calls every piece "1:u1". The
    // feeders therefore prove which piece was chosen, and an unlinked record has an empty one.
    EXPECT_EQ(feeders, (std::vector<std::string>{"f1700", "f300", ""}));
}

TEST_F(OlderCodeDescription, LinkedRecordsKeepTheirDescriptionWhenANewOneIsPublished)
{
    loads_.boards = {Board({"1:r1"}), Board({"1:r2"})};
    load_board_description_for_older_code("e2e.pls");
    AddRow(0, "1:r1");
    link_results_to_locations();
    // A weak pointer watches the first description without keeping it alive, so the checks below
    // see only the other owners.
    const std::weak_ptr<const BoardInfo> linked = loads_.boards[0];
    load_board_description_for_older_code("e2e.pls");
    // With the second description published and the test's own pointers dropped, what still holds
    // the first description is the link made for the records.
    loads_.boards.clear();
    EXPECT_FALSE(linked.expired()) << "the records still point into it";
    EXPECT_EQ(LinkedNames(), std::vector<std::string>{"1:r1"});
    // Linking again moves the records to the new description, which has only "1:r2". The record
    // "1:r1" finds no location there, and the last hold on the old description ends.
    link_results_to_locations();
    EXPECT_TRUE(linked.expired());
    EXPECT_EQ(LinkedNames(), std::vector<std::string>{"(none)"});
}

} // namespace
