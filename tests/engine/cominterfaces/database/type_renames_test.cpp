// Renaming and deleting device types of the loaded library.

#include "DatabaseFixture.h"

namespace
{

using kyv::com::Bstr;
using namespace kyv::testing;

// Renames and deletes types through the database object and looks at the library in memory, the
// library file and the log to see what happened. The calls return S_OK even when they refuse, so
// each test has to check the effect. This function answers for the memory side, ReadRooted for the
// files.
bool LibraryHolds(const std::string& type)
{
    // Held until the function returns, so the index is looked up while nobody else holding this
    // mutex changes the library.
    std::lock_guard lock(legacy_type_library_mutex());
    return find_type_index_exact(type.c_str()) >= 0;
}

class DatabaseTypes : public DatabaseFixture
{
protected:
    // The call takes pointers to the strings, so both need to be named variables.
    void Rename(const std::string& from, const std::string& to)
    {
        Bstr oldType(from), newType(to);
        ASSERT_EQ(object_.RenameDeviceType(&oldType, &newType), S_OK);
    }
};

TEST_F(DatabaseTypes, ARenameStaysInMemoryUntilCommitted)
{
    const std::string before = ReadRooted("data/fixture.dat");
    // The old name is found without regard to case: the library holds "e1206".
    Rename("E1206", "e1207");
    EXPECT_TRUE(LibraryHolds("e1207"));
    EXPECT_FALSE(LibraryHolds("e1206"));
    EXPECT_EQ(ReadRooted("data/fixture.dat"), before);
    ASSERT_EQ(object_.CommitChangesToDatabase(), S_OK);
    const std::string after = ReadRooted("data/fixture.dat");
    // The line break is part of the search, so a longer name starting with e1207 would not count.
    EXPECT_NE(after.find("DEVICE    e1207\n"), std::string::npos);
    EXPECT_EQ(after.find("DEVICE    e1206\n"), std::string::npos);
    // Another class of type, or a name taken, is refused.
    Rename("e1207", "c9999");
    Rename("e1207", "c0603");
    EXPECT_TRUE(LibraryHolds("e1207"));
    EXPECT_FALSE(LibraryHolds("c9999"));
}

TEST_F(DatabaseTypes, DeletingALibraryTypeGoesOnAsIfAnsweredYesAndLogs)
{
    // With the old log gone, the whole file can be compared and one extra line would fail the
    // test.
    std::filesystem::remove(Rooted("log/edit_database.log"));
    ASSERT_EQ(object_.DeleteDeviceType(Bstr("c0603")), S_OK);
    EXPECT_FALSE(LibraryHolds("c0603"));
    EXPECT_EQ(ReadRooted("log/edit_database.log"), "DELETED Device Type [ c0603 ]\n");
    // Deleting a type that is not there returns S_OK too but adds no line to the log.
    ASSERT_EQ(object_.DeleteDeviceType(Bstr("no_such")), S_OK);
    EXPECT_EQ(ReadRooted("log/edit_database.log"), "DELETED Device Type [ c0603 ]\n");
}

TEST_F(DatabaseTypes, DeletingIsRefusedInAnEmergencyStop)
{
    // The state belongs to the control and not to the fixture, so it is put back to waiting after
    // the call.
    TheControl()->SystemState().SetState(kStateEmergencyStop, 0);
    ASSERT_EQ(object_.DeleteDeviceType(Bstr("c0603")), S_OK);
    TheControl()->SystemState().SetState(kStateWaitingForBoard, 0);
    EXPECT_TRUE(LibraryHolds("c0603"));
}

} // namespace
