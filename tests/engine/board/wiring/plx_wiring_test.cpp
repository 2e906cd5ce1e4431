// Placement files through the loaders with the real type library behind
// them: types found, part numbers mapped to types, automatic paste and bridge
// types created, and the library saved.

#include "LegacyLibraryFolder.h"

#include "engine/board/LegacyTypeLibrary.h"
#include "engine/board/legacy/LegacyText.h"
#include "engine/board/links/CadLink.h"
#include "engine/board/plx/PLXBoardInfoSource.h"
#include "engine/board/plx/PlacementTable.h"
#include "engine/board/plx/PlxFakes.h"

#include <memory>

namespace
{

// The part key "<component>-<board>" in upper case, as the CAD pipeline
// builds it.
struct PartKeyCadLink : CadLink
{
    // The name and the view file up to its last dot are joined and upper-cased, so "r3" with a
    // view file "board" of any extension gives "R3-BOARD". A file name without a dot is used
    // whole, since substr then gets npos as its length. A key is returned for every input, never
    // an empty optional.
    std::optional<std::string> MakePartKey(const std::string& name,
                                           const std::string& viewFile) override
    {
        const std::string board = viewFile.substr(0, viewFile.rfind('.'));
        return legacy_text::Upper(name + "-" + board);
    }
};

// Each test gets a fresh library folder, a loaded type library and the CAD link installed. The
// tests differ in the way in: the first two load through PLXBoardInfoSource into `board`, the
// third through read_plx_file into the global placement table.
class PlxWiringTest : public wiring::LegacyLibraryFolder
{
protected:
    void SetUp() override
    {
        LegacyLibraryFolder::SetUp();
        cadInstalled_ = install_cad_link(cadLink);
        InstallLibrary();
        // The library can be loaded only after InstallLibrary has put it in place. A failure here
        // is fatal, so the test body does not run on an unloaded library.
        ASSERT_TRUE(library.load_board_database());
    }
    void TearDown() override
    {
        // The global pointer may still refer to this fixture's `library`, which is destroyed with
        // the fixture; left set, it would dangle into the next test.
        set_placement_type_library(nullptr);
        cadInstalled_.Uninstall();
        LegacyLibraryFolder::TearDown();
    }

    // An unknown name fails the test without stopping it and yields the first location, so the
    // board must hold at least one; callers assert the number of locations first.
    const Location& Named(const std::string& name) const
    {
        for (const Location& location : board.Locations)
            if (location.name == name)
                return location;
        ADD_FAILURE() << "no location " << name;
        return board.Locations.front();
    }

    // Declared before its installation, so that it is destroyed after it.
    PartKeyCadLink cadLink;
    LinkInstallation<CadLink> cadInstalled_;
    LegacyTypeLibrary library;
    FakeBoardServices services;
    BoardInfo board;
};

TEST_F(PlxWiringTest, LoaderTakesSizesAndPasteValuesFromTheLibrary)
{
    // r2 spells the type in upper case and must still get rwire's sizes; r3 names a type n0000 and
    // reaches rwire only through its part key.
    Write("cad/board.plx", "F 1000 1000\n"
                           "F 90000 1000\n"
                           "d 10000 20000 r1 rwire 0 PN-RWIRE mca-1 r1 SH1\n"
                           "d 30000 20000 r2 RWIRE 90 PN-RWIRE mca-1 r2 SH1\n"
                           "d 50000 20000 r3 n0000 0 PN-R3 mca-1 r3 SH2\n");
    PLXBoardInfoSource source("c:\\zqx\\cad\\board", 0, 0, 0, 0, false, 0, 0, library, services);
    board.Source = &source;
    ASSERT_TRUE(board.Load(false));
    ASSERT_EQ(board.Locations.size(), 3u);

    const Location& r1 = Named("r1");
    EXPECT_EQ(r1.Width, 1600);
    EXPECT_EQ(r1.Height, 800);
    EXPECT_EQ(r1.PasteParameter7, 95);
    EXPECT_EQ(r1.PasteParameter4, 4);
    EXPECT_TRUE(r1.BridgingActive);
    const Location& r2 = Named("r2");
    EXPECT_EQ(r2.Width, 800) << "body swapped at a quarter turn";
    EXPECT_EQ(r2.Height, 1600);
    // r3's part key R3-BOARD is linked to rwire in the library.
    const Location& r3 = Named("r3");
    EXPECT_EQ(r3.DeviceType, "rwire");
    EXPECT_EQ(r3.Width, 1600);
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(services.errors.empty()) << services.errors.front();

    EXPECT_EQ(Params("rwire")[16], 0) << "a lead mode other than 0, 1 or 2 is reset";
}

TEST_F(PlxWiringTest, PasteTemplatesAreCreatedAndTheLibrarySaved)
{
    Write("cad/board.plx", "d 10000 20000 r1 rwire 0 PN-RWIRE mca-1 r1 SH1\n"
                           "d 70000 20000 r4 pa_300x200f100x175 0 PN-PA mca-1 r4 SH3\n");
    PLXBoardInfoSource source("c:\\zqx\\cad\\board", 0, 0, 0, 0, false, 0, 0, library, services);
    board.Source = &source;
    ASSERT_TRUE(board.Load(false));

    EXPECT_GE(library.find_dev_type("pa_9999x9999f999"), 1);
    EXPECT_GE(library.find_dev_type("pa_9999x9999f999x999"), 1);
    // The type r4 asked for, pa_300x200f100x175, is expected under a name that keeps only its last
    // number, 175, with nines for the others.
    const int* variant = Params("pa_9999x9999f999x175");
    ASSERT_NE(variant, nullptr);
    EXPECT_EQ(variant[95], 175) << "the variant's seventh paste value is its number";

    // No save is called here: the file must have been written by Load itself.
    const std::string saved = Read("data/dizovid.dat");
    for (const char* text : {"DEVICE    pa_9999x9999f999\n", "DEVICE    pa_9999x9999f999x999\n",
                             "DEVICE    pa_9999x9999f999x175\n", "PN9999x9999f999X175  "})
        EXPECT_NE(saved.find(text), std::string::npos) << text;
    EXPECT_EQ(library_changed, 0);
}

TEST_F(PlxWiringTest, PlacementReadCreatesAutomaticTypesAndSearchSizes)
{
    set_placement_type_library(&library);
    // The table is global, so rows left by an earlier read are cleared before the count is
    // checked.
    thePlacementTable = PlacementTable{};
    Write("cad/board.plx", "d 1000 2000 r1 rwire 0 PN-RWIRE mca-1 r1 SH1\n"
                           "d 5000 2000 b1 wbr_300x200 0 PNB1 mca-1 b1 -\n"
                           "d 9000 2000 p1 pa_250x150f100 90 PNP1 mca-1 p1 SHP\n"
                           "d 9000 4000 u1 nosuch 0 PNX mca-1 u1 SHX\n");
    set_plx_file_name("board.plx");
    ASSERT_EQ(read_plx_file(0), 1);
    ASSERT_EQ(thePlacementTable.d_count, 4);

    const int* bridge = Params("wbr_300x200");
    const int* paste = Params("pa_250x150f100");
    ASSERT_NE(bridge, nullptr);
    ASSERT_NE(paste, nullptr);
    EXPECT_EQ(bridge[0], 300);
    EXPECT_EQ(bridge[1], 200);
    EXPECT_EQ(paste[5], 250);
    EXPECT_EQ(paste[6], 150);

    struct Expected
    {
        int dx, dy;
    };
    // In row order r1, b1, p1, u1. b1 expects 200 by 300, the reverse of its type's first two
    // values; p1, placed at 90, expects its type's first two in their own order; u1, whose type is
    // unknown, expects 4000 by 4000.
    const Expected expected[] = {{1200, 2400}, {200, 300}, {paste[0], paste[1]}, {4000, 4000}};
    for (int i = 0; i < 4; ++i)
    {
        const dev& d = thePlacementTable.devs[static_cast<std::size_t>(i)];
        EXPECT_EQ(d.dx, expected[i].dx) << d.name;
        EXPECT_EQ(d.dy, expected[i].dy) << d.name;
    }
}

} // namespace
