// The loaders' type library interface over the real older library, loaded
// from the synthetic library file.

#include "LegacyLibraryFolder.h"

#include "engine/board/LegacyTypeLibrary.h"

namespace
{

// Starts each test with the older library loaded from a fresh folder that holds the synthetic
// types plus rwire and pwire. Calls go through the interface, while many checks read the older
// library's own globals or the file on disk, which shows that both work on the same data.
class LegacyTypeLibraryTest : public wiring::LegacyLibraryFolder
{
protected:
    // The order matters: the base class makes the folder and enters it, the library file is
    // written there, and the load then finds it by its relative path. If the load fails, the
    // assertion keeps the test body from running.
    void SetUp() override
    {
        LegacyLibraryFolder::SetUp();
        InstallLibrary();
        ASSERT_TRUE(library.load_board_database());
    }

    LegacyTypeLibrary library;
};

TEST_F(LegacyTypeLibraryTest, SyntheticLibraryLoadsAsTheBoardDatabase)
{
    EXPECT_EQ(get_database_name(), "data/dizovid.dat");
    EXPECT_EQ(n_dev_types, 123) << "120 synthetic types, the two known ones and the default type";
    const int rwire = library.find_dev_type("rwire");
    EXPECT_GE(rwire, 0);
    EXPECT_EQ(library.find_dev_type("RWire"), rwire)
        << "names are looked up as the library stores them";
    EXPECT_GE(library.find_dev_type("n0000"), 0);
    EXPECT_LT(library.find_dev_type("nosuch"), 0);
    // The file was rewritten in the library's canonical form.
    EXPECT_NE(Read("data/dizovid.dat").find("DEVICE    pwire\n"), std::string::npos);
}

TEST_F(LegacyTypeLibraryTest, CurrentTypeGroupsAreTheStoredValues)
{
    // Selected in capitals, the type is reported in the library's lower case. The getters with cur
    // in their names read this selection, the others take a type name.
    library.set_cur_dev_type("RWIRE");
    EXPECT_EQ(library.GetCurDevType(), "rwire");

    int search1 = 0, search2 = 0, body1 = 0, body2 = 0;
    library.get_cur_dev_search_raw(search1, search2);
    library.get_dev_type_body("rwire", body1, body2);
    EXPECT_EQ(search1, 2400);
    EXPECT_EQ(search2, 1200);
    EXPECT_EQ(body1, 1600);
    EXPECT_EQ(body2, 800);

    ComponentTypeLibrary::Paste paste{};
    library.get_dev_type_paste("rwire", paste);
    EXPECT_EQ(paste, (ComponentTypeLibrary::Paste{1, 2, 3, 4, 5, 6, 95, 8}));
    ComponentTypeLibrary::CamData camdata{};
    library.get_cur_dev_camdata(camdata);
    EXPECT_EQ(camdata, (ComponentTypeLibrary::CamData{40, 2, 30, 100}));
    // No scales are installed: the lead values still come, unconverted.
    ComponentTypeLibrary::Leads leads{};
    library.get_cur_dev_leads(leads);
    EXPECT_EQ(leads, (ComponentTypeLibrary::Leads{300, 400, 10, 20, 500, 7}));
    ComponentTypeLibrary::GeneralParameters general{};
    library.set_cur_dev_type("pwire");
    library.get_cur_dev_alocation_general_raw(general);
    // The group joins two lines of the file: the three values of ALocation_p, then the first five
    // of GENERAL_p. The sixth GENERAL_p value, 1, is not part of it.
    EXPECT_EQ(general,
              (ComponentTypeLibrary::GeneralParameters{100, 200, 300, 400, 500, 600, 700, 800}));
}

TEST_F(LegacyTypeLibraryTest, SettersWriteTheLibrary)
{
    library.set_cur_dev_type("rwire");
    library.set_cur_dev_leads_mode(0);
    library.set_cur_dev_camdata({41, 0, 31, 101});
    library.set_dev_type_paste("rwire", {0, 0, 0, 0, 0, 0, 175, 0});
    // Reads the loaded parameters directly, so the check does not depend on the getters. CAMDATA
    // starts at 37 and PASTE at 89, so the seventh paste value, 175, lands in 89 + 6 = 95.
    const int* p = Params("rwire");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[16], 0);
    EXPECT_EQ(p[37], 41);
    // A zero is stored for CAMDATA, unlike the zeros given for PASTE, which leave the old values
    // in place.
    EXPECT_EQ(p[38], 0);
    EXPECT_EQ(p[95], 175);
    EXPECT_EQ(p[89], 1) << "zero values leave the parameter";
}

TEST_F(LegacyTypeLibraryTest, UnknownTypeIsReportedAndChangesNothing)
{
    library.set_cur_dev_type("rwire");
    library.set_cur_dev_type("nosuch");
    // A failed selection keeps the earlier one, so later calls on the current type still work on
    // rwire.
    EXPECT_EQ(library.GetCurDevType(), "rwire");
    EXPECT_NE(console.find("Device Type (nosuch) NOT found in Library"), std::string::npos);

    // The starting values differ from any result expected of a real type, so they show that the
    // outputs were left untouched.
    int body1 = -5, body2 = -6;
    library.get_dev_type_body("nosuch", body1, body2);
    EXPECT_EQ(body1, -5);
    EXPECT_EQ(body2, -6);
    ComponentTypeLibrary::Paste paste{9, 9, 9, 9, 9, 9, 9, 9};
    library.get_dev_type_paste("nosuch", paste);
    EXPECT_EQ(paste[6], 9);
}

TEST_F(LegacyTypeLibraryTest, SearchSizeAtAnAngleFallsBackToTheDefaultType)
{
    struct Case
    {
        const char* type;
        int angle;
        int dx, dy;
    };
    // SEARCH 2400 1200 gives dx 1200 and dy 2400 at angle 0, and 90 degrees exchanges them. The
    // unknown type gets 4000 x 4000 from the default type and not an error.
    for (const Case& c : {Case{"rwire", 0, 1200, 2400}, Case{"rwire", 90, 2400, 1200},
                          Case{"nosuch", 0, 4000, 4000}})
    {
        int dx = 0, dy = 0;
        library.get_dev_type_search_size(c.type, "r1", c.angle, dx, dy);
        EXPECT_EQ(dx, c.dx) << c.type << " at " << c.angle;
        EXPECT_EQ(dy, c.dy) << c.type << " at " << c.angle;
    }
}

TEST_F(LegacyTypeLibraryTest, AutomaticTypesAreCreatedAndSavedOnClose)
{
    library.add_automatic_paste_type("pa_9999x9999f999", "PN9999x9999f999", "SH_9999");
    const int* paste = Params("pa_9999x9999f999");
    ASSERT_NE(paste, nullptr);
    EXPECT_EQ(paste[91], 100);
    EXPECT_EQ(paste[95], 150);

    // The size is read from the name: 300x200 fills parameters 0 and 1. The result is 1 for a new
    // type, 0 for a known one and -1 when the name gives no size.
    EXPECT_EQ(library.add_automatic_bridge_type("wbr_300x200", "PNB1"), 1);
    const int* bridge = Params("wbr_300x200");
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(bridge[0], 300);
    EXPECT_EQ(bridge[1], 200);
    EXPECT_EQ(library.add_automatic_bridge_type("wbr_300x200", "PNB2"), 0) << "already known";
    EXPECT_EQ(library.add_automatic_bridge_type("wbr_big", "PNB3"), -1) << "no size in the name";

    library.set_library_changed(true);
    library.close_component_database(2, 2, 1);
    // Clearing the mark here means that the pending change checked at the end can come only from
    // wbr_400x100.
    library.set_library_changed(false);
    EXPECT_EQ(library_changed, 0);
    const std::string saved = Read("data/dizovid.dat");
    EXPECT_NE(saved.find("DEVICE    pa_9999x9999f999\n"), std::string::npos);
    EXPECT_NE(saved.find("DEVICE    wbr_300x200\n"), std::string::npos);
    EXPECT_NE(saved.find("PNB1  "), std::string::npos);

    // Another flag closes without writing: the change stays pending.
    library.add_automatic_bridge_type("wbr_400x100", "PNB4");
    library.close_component_database(2, 2, 0);
    EXPECT_EQ(Read("data/dizovid.dat"), saved);
    EXPECT_GT(library_changed, 0);
}

TEST_F(LegacyTypeLibraryTest, BoardDatabaseComesBeforeTheDefaultLibrary)
{
    Write("cad/other.dat", "DEVICE    ronly\nSEARCH 10 20\nBODY 1 2\nTHRESH 1 2 3 4 5\n\n");
    // The database name follows the view file's, so other.vew leads to other.dat in the cad
    // folder. The default library is already loaded by SetUp, and the missing rwire shows that the
    // new load replaces it and does not add to it.
    set_view_file_name("other.vew");
    ASSERT_TRUE(library.load_board_database());
    EXPECT_EQ(get_database_name(), "cad/other.dat");
    EXPECT_GE(library.find_dev_type("ronly"), 0);
    EXPECT_LT(library.find_dev_type("rwire"), 0);
}

} // namespace
