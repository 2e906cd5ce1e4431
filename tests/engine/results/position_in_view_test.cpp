/*
 * Checks the position-in-view text made from a small board, the view box buffer after its
 * initialisation, and the calls a reinspection makes. The board tests share a fixture that
 * installs a process-wide results store, fills it from a constant table and commits it. The
 * functions under test are not handed a store, so the configuration, the store and the view file
 * name must be in place before they are called. The reinspection test needs no board: it installs
 * two link objects with fixed answers and compares the text in which the inspection calls were
 * noted.
 */
#include "engine/board/BoardElements.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/results/ResultsStore.h"
#include "engine/results/legacy/StoreEntries.h"
#include "engine/results/legacy/module/RecordFields.h"
#include "engine/results/legacy/verdict/BoardLimits.h"
#include "engine/results/legacy/views/PositionInView.h"
#include "engine/results/legacy/views/Reinspection.h"
#include "engine/results/legacy/views/ViewBoxBuffer.h"
#include "engine/results/links/ClassifierResultsLink.h"
#include "engine/results/links/OlderInspectionLink.h"
#include "platform/paths/Paths.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>

namespace
{

namespace col = OlderColumn;
namespace fs = std::filesystem;
using kyv::results::SetInt;

// One board location with its results. The fixture copies name and type into a Location and the
// numbers into integer columns of a record: area goes to Presence, x to TopOffset and y to
// EndOffset.
struct PivRow
{
    const char* name;
    const char* type;
    int orientation;
    int area;
    int x;
    int y;
    // Nonzero marks a failed row. r4 carries 0x10 and an area of 900, so it would stand out beside
    // r3 with 610 if it were taken as the example.
    int errors;
};

// Chips ("t"), small outlines ("s") and a bigger part ("b") at both angles;
// failed and sub-component rows never count as examples.
constexpr PivRow kPivBoard[] = {
    {"r1", "t0603", 0, 520, 10, -4, 0}, {"r2", "t0603", 0, 540, 30, 2, 0},
    {"r3", "t0805", 90, 610, -6, 8, 0}, {"r4", "t0805", 90, 900, 0, 0, 0x10},
    {"u1", "s08", 0, 300, 5, 5, 0},     {"u1_1", "s08", 90, 999, 0, 0, 0},
    {"b1", "b12", 0, 100, 1, 1, 0},
};

// Puts the table into the store as committed results and takes the store away afterwards. The
// configuration is reset at both ends because it outlives a single test.
class PositionInView : public ::testing::Test
{
protected:
    PositionInView()
    {
        reset_older_config();
        SetResultsStore(MakeDevicePtr(new ResultsStore, DeleteDevice<ResultsStore>));
        init_results_store(*TheResultsStore(), 16);
        set_view_file_name("golden.vew");
        for (const PivRow& row : kPivBoard)
        {
            // The record keeps the address of this element, so it must not move. A deque leaves
            // earlier elements in place when it grows at the end; a growing vector would not.
            Location& location = locations_.emplace_back();
            location.name = row.name;
            location.DeviceType = row.type;
            ResultRecord r(ResultRecord::kIntegers, ResultRecord::kFlags, ResultRecord::kReals,
                           ResultRecord::kStrings);
            r.location = &location;
            SetInt(r, col::Presence, row.area);
            SetInt(r, col::TopOffset, row.x);
            SetInt(r, col::EndOffset, row.y);
            SetInt(r, col::Errors, row.errors);
            SetInt(r, col::Orientation, row.orientation);
            TheResultsStore()->AddRecord(r);
        }
        TheResultsStore()->Commit();
    }
    ~PositionInView() override
    {
        // The store goes first: its records point into locations_, which is destroyed only after
        // this body has run.
        SetResultsStore({});
        reset_older_config();
    }

    kyv::testing::TempDrives drives_;
    std::deque<Location> locations_;
};

// Text 5 is compared whole with a golden file, so the date is passed in as a fixed word. Text 3
// also lists b1, and it has a "Not found" line for p at 90 degrees because no row of the table has
// a type beginning with p.
TEST_F(PositionInView, FiveListsOnlyTheChipAndOutlineClasses)
{
    const std::string golden =
        kyv::testing::TempDrives::ReadFile(fs::path(RESULTS_GOLDEN_DIR) / "position_in_view_5.piv");
    EXPECT_EQ(position_in_view_text(5, "DATE"), golden);
    const std::string all = position_in_view_text(3, "DATE");
    EXPECT_NE(all.find("r b1       3 3 2 !  0"), std::string::npos) << all;
    EXPECT_NE(all.find("! p        at 90 degrees Not found on board"), std::string::npos);
}

TEST_F(PositionInView, TheFileIsWrittenWholeBesideTheViewFile)
{
    // The file is written under a relative name, so the current directory is moved to the
    // temporary drive first. That directory belongs to the whole process and is put back at the
    // end for the tests that follow.
    const fs::path before = fs::current_path();
    fs::current_path(drives_.DriveC());
    EXPECT_EQ(get_nonblank_text(), std::nullopt);
    EXPECT_EQ(write_position_in_view_file(5), 1);
    const std::string text = kyv::testing::TempDrives::ReadFile(drives_.DriveC() / "golden.piv");
    EXPECT_NE(text.find("! Automatcially generated for the board golden.vew at "),
              std::string::npos);
    EXPECT_NE(text.find("f golden_piv5.txt\n"), std::string::npos);
    // Empty before the write, this now gives the name of the written file: golden.vew with its
    // extension changed to piv.
    EXPECT_EQ(get_nonblank_text(), "golden.piv");
    fs::current_path(before);
}

TEST(ViewBoxBuffer, InitEmptiesTheBuffer)
{
    vbc_init();
    EXPECT_EQ(view_box_buffer_count(), 0);
}

// Records what the older inspection was asked, and the message level it saw.
struct ReinspectingInspection : OlderInspectionLink
{
    // Asks for the level at the moment of the call, so a note shows what was in force while the
    // inspection ran, not before or after it.
    int MessageLevelNow()
    {
        int level = 0, logging = 0, errors = 0;
        get_board_options(&level, &logging, &errors);
        return level;
    }
    void InspectCurrentComponent() override
    {
        calls += "component@" + std::to_string(MessageLevelNow());
    }
    void InspectCurrentBox() override { calls += "box@" + std::to_string(MessageLevelNow()); }
    void CentreDisplayOn(int x, int y) override
    {
        calls += " centre " + std::to_string(x) + "," + std::to_string(y);
    }
    int LocateTwoFiducials() override { return located; }
    int FiducialCorrelationThreshold() override { return 700; }
    int ScanViews() override { return 5; }
    // Notes are appended without a separator between calls, which is why the expected text
    // contains "34box".
    std::string calls;
    int located = 800;
};

// The last inspection's first error box.
struct ErrorBoxAt12And34 : ClassifierResultsLink
{
    std::optional<std::pair<int, int>> ErrorBoxCentre() override { return std::pair{12, 34}; }
};

// The argument chooses the inspection: true asks for the component, false for the box. In both
// cases the display is centred afterwards on the error box given by the other link. The level is 3
// outside, must read 0 inside both inspections and must be 3 again at the end.
TEST(Reinspection, HoldsTheMessageLevelAtZeroAndRestoresIt)
{
    ReinspectingInspection older;
    // The link objects are declared before their installations, so they are destroyed after them.
    LinkInstallation<OlderInspectionLink> installed = install_older_inspection_link(older);
    ErrorBoxAt12And34 errorBox;
    LinkInstallation<ClassifierResultsLink> boxInstalled =
        install_classifier_results_link(errorBox);
    set_board_options(3, 1, 30);
    reinspect_current_component(true);
    reinspect_current_component(false);
    EXPECT_EQ(older.calls, "component@0 centre 12,34box@0 centre 12,34");
    EXPECT_EQ(older.MessageLevelNow(), 3);

    EXPECT_EQ(rr_inspection_pass(), 5);
    // The threshold is 700. With 800 located the pass returns the 5 of ScanViews; 699 falls short
    // and gives -1.
    older.located = 699;
    EXPECT_EQ(rr_inspection_pass(), -1);
}

} // namespace
