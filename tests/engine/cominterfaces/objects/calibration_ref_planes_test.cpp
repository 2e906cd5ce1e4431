// The calibration object's reference planes through the engine object:
// bare-board training of a vendor to its ".ref" file, the vendor list, the
// board's ".pro.xml" keys and the refusal of vendor names that are not file
// names.

#include "support/engine/InProcessEngine.h"

#include "engine/frame/registry/RootPaths.h"
#include "engine/paste/refplanes/RefPlaneManager.h"
#include "platform/com/Conversions.h"
#include "platform/paths/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

// Named apart: the test files are compiled together.
namespace calibration_ref_planes_test
{
namespace
{

namespace fs = std::filesystem;
using kyv::com::Bstr;
using kyv::com::Variant;

// The vendor files checked below take their names from this board path: vendor ACME is saved as
// cad/rp_board.ACME.ref. The tests share the one board, so a test that saves a vendor also deletes
// it before it ends.
constexpr const char* kBoard = "cad/rp_board";

class ReferencePlanes : public ::testing::Test
{
protected:
    ReferencePlanes()
    {
        // A fatal ASSERT cannot be used in a constructor, so a missing manager is only recorded
        // here and the guard skips the load. The pointer lets tests compare the manager's own
        // state with what the engine object reports.
        planes_ = TheRefPlaneManager();
        EXPECT_NE(planes_, nullptr);
        if (planes_ != nullptr)
            planes_->LoadForBoard(kBoard);
    }

    static fs::path Native(const std::string& relative)
    {
        return kyv::paths::ToNative(MakeRootedPath(relative));
    }

    struct Vendors
    {
        std::vector<std::string> names;
        std::vector<std::string> dates;
    };
    // ASSERT needs a function returning void, so a failed call is recorded with EXPECT and the
    // lists are still returned.
    Vendors List()
    {
        Variant names, dates;
        EXPECT_EQ(object_.GetBareBoardVendorList(&names, &dates), S_OK);
        Vendors vendors;
        StringVectorFromVariant(names, vendors.names);
        StringVectorFromVariant(dates, vendors.dates);
        return vendors;
    }

    // Declaration order matters: object_ is bound to a part of engine_, so the engine must be
    // built first and destroyed last.
    kyv::testing::InProcessEngine engine_;
    CComKT4& object_ = engine_.Object();
    RefPlaneManager* planes_ = nullptr;
};

TEST_F(ReferencePlanes, TrainedVendorIsSavedListedAndDeleted)
{
    ASSERT_NE(planes_, nullptr);
    ASSERT_EQ(object_.CreateNewVendorForBareBoardScan(Bstr("ACME")), S_OK);
    EXPECT_TRUE(planes_->InBareBoardTraining());
    // Starts as true so that the false expected below can only come from the call.
    VARIANT_BOOL once = VARIANT_TRUE;
    ASSERT_EQ(object_.GetInspectBareBoardOnce(&once), S_OK);
    EXPECT_EQ(once, VARIANT_FALSE) << "no bare board inspected yet";
    Vendors during = List();
    // A vendor still in training is already listed. This check is fatal because dates[0] is read
    // next.
    ASSERT_EQ(during.names, std::vector<std::string>{"ACME"});
    // Month/day/two-digit year, a blank, 24-hour time.
    EXPECT_TRUE(std::regex_match(during.dates[0], std::regex(R"(\d\d/\d\d/\d\d \d\d:\d\d:\d\d)")))
        << during.dates[0];

    // Zero ends the training and keeps its result: the file exists and the vendor stays listed.
    ASSERT_EQ(object_.ExitBareBoardTrainingMode(0), S_OK);
    EXPECT_FALSE(planes_->InBareBoardTraining());
    EXPECT_TRUE(fs::exists(Native("cad/rp_board.ACME.ref")));
    EXPECT_EQ(List().names, std::vector<std::string>{"ACME"});
    Bstr name;
    ASSERT_EQ(object_.GetRefPlaneVendorName(0, &name), S_OK);
    EXPECT_EQ(name.str(), "ACME");
    // With one vendor saved, index 1 is past the end. The call still succeeds and marks the end by
    // its text, not by an error code.
    ASSERT_EQ(object_.GetRefPlaneVendorName(1, &name), S_OK);
    EXPECT_EQ(name.str(), "NO MORE VENDORS");
    // A board run of the training set the flag: leaving the training clears it.
    planes_->SetInspectBareBoardOnce(true);
    // The training was already closed above, so this exit runs with none open; it still succeeds
    // and clears the flag.
    ASSERT_EQ(object_.ExitBareBoardTrainingMode(1), S_OK);
    once = VARIANT_TRUE;
    ASSERT_EQ(object_.GetInspectBareBoardOnce(&once), S_OK);
    EXPECT_EQ(once, VARIANT_FALSE);

    // Any other value discards the training: no file, the saved vendor kept.
    // A new training starts without a bare board inspected.
    planes_->SetInspectBareBoardOnce(true);
    ASSERT_EQ(object_.CreateNewVendorForBareBoardScan(Bstr("BETA")), S_OK);
    EXPECT_FALSE(planes_->GetInspectBareBoardOnce());
    ASSERT_EQ(object_.ExitBareBoardTrainingMode(1), S_OK);
    EXPECT_FALSE(fs::exists(Native("cad/rp_board.BETA.ref")));
    EXPECT_EQ(List().names, std::vector<std::string>{"ACME"});

    ASSERT_EQ(object_.DeleteRefPlaneVendor(Bstr("ACME")), S_OK);
    EXPECT_FALSE(fs::exists(Native("cad/rp_board.ACME.ref")));
    EXPECT_TRUE(List().names.empty());
}

TEST_F(ReferencePlanes, DeletingAVendorKeepsTheSelectedPlaneOrLeavesNone)
{
    ASSERT_NE(planes_, nullptr);
    for (const char* vendor : {"ACME", "BETA"})
    {
        ASSERT_EQ(object_.CreateNewVendorForBareBoardScan(Bstr(vendor)), S_OK);
        ASSERT_EQ(object_.ExitBareBoardTrainingMode(0), S_OK);
    }
    planes_->LoadForBoard(kBoard);
    ASSERT_TRUE(planes_->IsEnabled());
    // Compares by name because an id may shift when another vendor is deleted. A negative id means
    // no vendor is selected.
    const auto selected = [this]
    {
        std::int32_t vendor = -7;
        EXPECT_EQ(object_.GetRefPlaneVendor(&vendor), S_OK);
        return vendor < 0 ? std::string("none") : planes_->GetVendorName(vendor);
    };
    ASSERT_EQ(object_.SetRefPlaneVendor(planes_->FindVendorByName("BETA")), S_OK);
    ASSERT_EQ(selected(), "BETA");

    // The unselected vendor goes first and must leave the selection alone; deleting the selected,
    // last one then clears it and disables the planes.
    ASSERT_EQ(object_.DeleteRefPlaneVendor(Bstr("ACME")), S_OK);
    EXPECT_EQ(selected(), "BETA");
    ASSERT_EQ(object_.DeleteRefPlaneVendor(Bstr("BETA")), S_OK);
    EXPECT_EQ(selected(), "none");
    EXPECT_FALSE(planes_->IsEnabled());
}

TEST_F(ReferencePlanes, NamesThatAreNotFileNamesAreRefusedAndChangeNothing)
{
    ASSERT_NE(planes_, nullptr);
    ASSERT_EQ(object_.CreateNewVendorForBareBoardScan(Bstr("KEEP")), S_OK);
    ASSERT_EQ(object_.ExitBareBoardTrainingMode(0), S_OK);
    ASSERT_TRUE(fs::exists(Native("cad/rp_board.KEEP.ref")));
    // A parent path, a blank, a wildcard and an empty name. Refusal still returns S_OK, so it
    // shows only in training not starting and KEEP surviving the deletes.
    for (const char* bad : {"../x", "a b", "*", ""})
    {
        SCOPED_TRACE(bad);
        EXPECT_EQ(object_.CreateNewVendorForBareBoardScan(Bstr(bad)), S_OK);
        EXPECT_FALSE(planes_->InBareBoardTraining());
        EXPECT_EQ(object_.DeleteRefPlaneVendor(Bstr(bad)), S_OK);
    }
    EXPECT_EQ(List().names, std::vector<std::string>{"KEEP"});
    EXPECT_TRUE(fs::exists(Native("cad/rp_board.KEEP.ref")));
    // An id that names no vendor is taken as it is.
    ASSERT_EQ(object_.SetRefPlaneVendor(-1), S_OK);
    // Only one vendor is saved, so 7 is out of range; the offset lookup must then give 0.
    ASSERT_EQ(object_.SetRefPlaneVendor(7), S_OK);
    EXPECT_EQ(planes_->GetLocationOffset("R1", ""), 0);
    ASSERT_EQ(object_.DeleteRefPlaneVendor(Bstr("KEEP")), S_OK);
}

TEST_F(ReferencePlanes, StatusRoundTripsThroughTheBoardSettings)
{
    struct Case
    {
        int fromPad, enable, forced;
        const char* plane;
        const char* readBack;
    };
    // An empty plane reads back as a fixed text. ACME is not trained in this test, yet its name
    // comes back as given.
    const Case cases[] = {
        {1, 1, 0, "", "no reference plane selected"},
        {0, 0, 1, "ACME", "ACME"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.readBack);
        ASSERT_EQ(object_.SetRefPlaneStatus(c.fromPad, c.enable, c.forced, Bstr(c.plane)), S_OK);
        // The flags are 0 or 1, so -1 exposes an output left unwritten.
        int fromPad = -1, enable = -1, forced = -1;
        Bstr plane;
        ASSERT_EQ(object_.GetRefPlaneStatus(&fromPad, &enable, &forced, &plane), S_OK);
        EXPECT_EQ(fromPad, c.fromPad);
        EXPECT_EQ(enable, c.enable);
        EXPECT_EQ(forced, c.forced);
        EXPECT_EQ(plane.str(), c.readBack);
        EXPECT_EQ(planes_->EnabledInBoardSettings(), c.enable != 0);
    }
}

} // namespace
} // namespace calibration_ref_planes_test
