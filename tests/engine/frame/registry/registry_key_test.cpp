/*
 * Drives CRegistryKey against a registry filled from REGEDIT4 text. The usual order is Connect to
 * a root, Open or Create a key, then work on the values and subkeys of that open key. A failure
 * leaves a Windows error number for GetErrorCode, and some calls also put a text into the caller's
 * string, whose address the constructor was given. Several tests read the result back through the
 * registry functions or the exported file, so that the class is not checked only by itself.
 */
#include "engine/frame/registry/RegistryKey.h"
#include "platform/registry/Registry.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace reg = kyv::registry;
using kyv::testing::TempDrives;

namespace
{

const char* const kKt4 = "SOFTWARE\\Kyvora\\KT-4";

// Gives each test a key object without a connection and a small tree: KT-4 with the values Folder,
// Lines and Blob, in that order, and one subkey FrameStore. The counts and indexes in the tests
// depend on this content.
class RegistryKeyTest : public ::testing::Test
{
protected:
    RegistryKeyTest() : key(&errorText)
    {
        reg::ImportText("REGEDIT4\n"
                        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kyvora\\KT-4]\n"
                        "\"Folder\"=\"c:\\\\zqx\\\\\"\n"
                        "\"Lines\"=dword:00000400\n"
                        "\"Blob\"=hex:01,02\n"
                        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kyvora\\KT-4\\FrameStore]\n"
                        "\"Type\"=\"dummy\"\n");
    }

    // The order of these members matters. The drives exist before the constructor body imports the
    // tree, and errorText is built before key, which gets its address, and destroyed after it.
    TempDrives drives;
    // Starts with some text so that a test can see a successful Connect clear it.
    std::string errorText = "old text";
    CRegistryKey key;
};

std::string LocalName()
{
    // gethostname need not end a cut-off name with a NUL. The buffer starts as zeros and its last
    // byte is never offered, so the result is a proper string in any case.
    char name[256] = {};
    gethostname(name, sizeof name - 1);
    return name;
}

TEST_F(RegistryKeyTest, NullNamesGiveError87AndTheCallersText)
{
    ASSERT_TRUE(key.Connect(HKEY_LOCAL_MACHINE));
    ASSERT_TRUE(key.Open(kKt4, KEY_READ));
    std::string text = "kept?";
    std::uint32_t number = 0;
    struct Case
    {
        const char* what;
        bool result;
    };
    // The calls run here, in the order written, while the table is filled. The loop only looks at
    // the stored results, and the error code checked afterwards is that of the last call.
    const Case cases[] = {
        {"GetStringValue", key.GetStringValue(nullptr, text)},
        {"GetDWordValue", key.GetDWordValue(nullptr, number)},
        {"ReadStringValue", key.ReadStringValue(nullptr, text)},
        {"ReadDWordValue", key.ReadDWordValue(nullptr, number)},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(c.result) << c.what;
    EXPECT_EQ(key.GetErrorCode(), 87);
    EXPECT_EQ(errorText, "Registry Error, Attempted to read Null Value");

    // Emptied first, so that a text left by one of the three calls below would show.
    errorText.clear();
    EXPECT_FALSE(key.SetDWordValue(nullptr, 1));
    EXPECT_FALSE(key.DeleteKey(nullptr));
    EXPECT_FALSE(key.Create(nullptr));
    EXPECT_EQ(key.GetErrorCode(), 87);
    EXPECT_EQ(errorText, ""); // these say nothing to the caller
}

TEST_F(RegistryKeyTest, ConnectOpenAndReadValues)
{
    // A null computer name means this machine, which GetComputerName then reports by its host
    // name.
    ASSERT_TRUE(key.Connect(HKEY_LOCAL_MACHINE, nullptr));
    EXPECT_EQ(errorText, "");
    std::string text;
    key.GetRootKeyName(text);
    EXPECT_EQ(text, "HKEY_LOCAL_MACHINE");
    key.GetComputerName(text);
    EXPECT_EQ(text, LocalName());

    // The key is found without regard to case, but GetKeyName gives back the spelling of the call
    // and not the stored one.
    ASSERT_TRUE(key.OpenPath("software\\kyvora\\kt-4", KEY_READ));
    key.GetKeyName(text);
    EXPECT_EQ(text, "software\\kyvora\\kt-4");
    EXPECT_EQ(key.GetNumberOfSubkeys(), 1u);
    EXPECT_EQ(key.GetNumberOfValues(), 3u);

    ASSERT_TRUE(key.GetStringValue("folder", text));
    EXPECT_EQ(text, "c:\\zqx\\");
    std::uint32_t lines = 0;
    ASSERT_TRUE(key.GetDWordValue("LINES", lines));
    EXPECT_EQ(lines, 0x400u);
    EXPECT_EQ(key.GetErrorCode(), 0);
}

TEST_F(RegistryKeyTest, FailuresLeaveCodesAndTexts)
{
    ASSERT_TRUE(key.Connect(HKEY_LOCAL_MACHINE));
    EXPECT_FALSE(key.Open("SOFTWARE\\Missing", KEY_READ));
    // 2 is the Windows code for something not found. It serves for a missing key here and for a
    // missing value below.
    EXPECT_EQ(key.GetErrorCode(), 2);
    EXPECT_EQ(errorText, "Registry Error Key Open - SOFTWARE\\Missing");

    ASSERT_TRUE(key.Open(kKt4, KEY_READ));
    // A call that succeeds clears the text of the failure before it.
    EXPECT_EQ(errorText, "");
    std::string text = "stale";
    EXPECT_FALSE(key.GetStringValue("Nothing", text));
    EXPECT_EQ(key.GetErrorCode(), 2);
    // The two readers differ on failure: the string is emptied, while the number further down
    // keeps its old value of 7. A caller can therefore preset a default for a number but not for a
    // string.
    EXPECT_EQ(text, "");
    EXPECT_EQ(errorText, std::string("Registry Error Reading Value - ") + kKt4 + "\\Nothing");

    // A value of another type is not read as this one.
    std::uint32_t number = 7;
    EXPECT_FALSE(key.GetDWordValue("Folder", number));
    EXPECT_EQ(number, 7u);
    EXPECT_FALSE(key.GetStringValue("Lines", text));

    // Opened for reading only: no writes.
    EXPECT_FALSE(key.SetDWordValue("Lines", 1));
    // 5 is access denied: the key was opened with KEY_READ, so the existing value cannot be
    // changed through it.
    EXPECT_EQ(key.GetErrorCode(), 5);
}

TEST_F(RegistryKeyTest, ConnectToAnotherComputer)
{
    // For another computer the current user's root is refused at once with 6, invalid handle,
    // while the machine root fails with 53, network path not found. This computer's own name
    // counts as local, so even the user's root connects.
    EXPECT_FALSE(key.Connect(HKEY_CURRENT_USER, "otherpc"));
    EXPECT_EQ(key.GetErrorCode(), 6);
    EXPECT_EQ(errorText, "Registry Error Connecting to otherpc");
    EXPECT_FALSE(key.Connect(HKEY_LOCAL_MACHINE, "otherpc"));
    EXPECT_EQ(key.GetErrorCode(), 53);
    EXPECT_TRUE(key.Connect(HKEY_CURRENT_USER, LocalName().c_str()));
}

TEST_F(RegistryKeyTest, QueryValueFollowsTheBufferRules)
{
    ASSERT_TRUE(key.Connect(HKEY_LOCAL_MACHINE));
    ASSERT_TRUE(key.Open(kKt4, KEY_READ));
    std::uint32_t type = 0;
    std::uint32_t size = 0;
    // Without a buffer the call succeeds and only reports type and size, so a caller can ask first
    // and allocate then.
    ASSERT_TRUE(key.QueryValue("Folder", type, nullptr, size));
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 8u); // c:\zqx\ and its NUL

    char small[4];
    // The size goes both ways: in goes the room in the buffer, out comes the room needed. Here 4
    // goes in, 8 comes out, and 234, more data, tells the caller to try again with a larger
    // buffer.
    size = sizeof small;
    EXPECT_FALSE(key.QueryValue("Folder", type, small, size));
    EXPECT_EQ(key.GetErrorCode(), 234);
    EXPECT_EQ(size, 8u);

    unsigned char blob[8];
    size = sizeof blob;
    ASSERT_TRUE(key.QueryValue("Blob", type, blob, size));
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(size, 2u);
    EXPECT_EQ(blob[1], 2);

    std::string name;
    // Set again because the call above left 2 in it, too little for the four bytes of the number
    // read next.
    size = sizeof blob;
    // Values are counted from 0 in the order they were imported: Folder, Lines, Blob. Index 3 is
    // past the end and gives 259, no more items, which is how a loop over them knows when to stop.
    ASSERT_TRUE(key.EnumerateValues(1, name, type, blob, size));
    EXPECT_EQ(name, "Lines");
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_FALSE(key.EnumerateValues(3, name, type, blob, size));
    EXPECT_EQ(key.GetErrorCode(), 259);

    std::string className;
    ASSERT_TRUE(key.EnumerateKeys(0, name, className));
    EXPECT_EQ(name, "FrameStore");
    // FrameStore is the only subkey, so index 1 already ends the enumeration.
    EXPECT_FALSE(key.EnumerateKeys(1, name, className));
    EXPECT_EQ(key.GetErrorCode(), 259);
}

TEST_F(RegistryKeyTest, CreateSetAndDeleteThroughTheOpenKey)
{
    ASSERT_TRUE(key.Connect(HKEY_LOCAL_MACHINE));
    std::uint32_t disposition = 0;
    // Create makes the key if it is missing and opens it otherwise; the disposition tells which.
    // The second call differs only in case and must find the same key.
    ASSERT_TRUE(key.Create("SOFTWARE\\Kyvora\\KT-4\\Plc", "", REG_OPTION_NON_VOLATILE,
                           KEY_ALL_ACCESS, nullptr, &disposition));
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    ASSERT_TRUE(key.Create("SOFTWARE\\Kyvora\\KT-4\\plc", nullptr, 0, KEY_ALL_ACCESS, nullptr,
                           &disposition));
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);

    // Create leaves its key open, so these calls need no path and write into Plc. The checks below
    // read it through the registry functions instead of the object.
    ASSERT_TRUE(key.SetStringValue("Port", "COM3"));
    ASSERT_TRUE(key.SetDWordValue("Baud", 9600));
    EXPECT_EQ(reg::ReadString(reg::Hive::LocalMachine, "SOFTWARE\\Kyvora\\KT-4\\Plc", "Port", ""),
              "COM3");
    EXPECT_EQ(reg::ReadDWord(reg::Hive::LocalMachine, "SOFTWARE\\Kyvora\\KT-4\\Plc", "Baud", 0),
              9600u);
    // The name matches without regard to case. The second call finds nothing left to delete and
    // gives 2.
    ASSERT_TRUE(key.DeleteValue("port"));
    EXPECT_FALSE(key.DeleteValue("port"));
    EXPECT_EQ(key.GetErrorCode(), 2);
    EXPECT_TRUE(key.Flush());
}

TEST_F(RegistryKeyTest, SetValueWithAPathWritesUnderTheMachineRoot)
{
    // No connection and no open key yet: the path is opened first.
    ASSERT_TRUE(key.SetStringValue("Type", "real", "SOFTWARE\\Kyvora\\KT-4\\FrameStore"));
    EXPECT_EQ(
        reg::ReadString(reg::Hive::LocalMachine, "SOFTWARE\\Kyvora\\KT-4\\FrameStore", "Type", ""),
        "real");
    // A path given to a setter is only opened, never created, so a missing key is an error.
    EXPECT_FALSE(key.SetStringValue("Type", "x", "SOFTWARE\\Nowhere"));
    EXPECT_EQ(key.GetErrorCode(), 2);
}

TEST_F(RegistryKeyTest, SetValueOnTheOpenKeyWithoutOneFails)
{
    const std::uint32_t value = 1;
    // The blank path stands for the key already open. None is, so the call gives 6, invalid
    // handle.
    EXPECT_FALSE(key.SetValue("x", REG_DWORD, &value, sizeof value, " "));
    EXPECT_EQ(key.GetErrorCode(), 6);
    // Missing data is noticed before the missing key: the code is 87, invalid parameter, and not
    // 6.
    EXPECT_FALSE(key.SetValue("x", REG_DWORD, nullptr, 4, " "));
    EXPECT_EQ(key.GetErrorCode(), 87);
}

TEST_F(RegistryKeyTest, DeleteKeyOfATwoLevelPathOpensTheFirstLevel)
{
    ASSERT_TRUE(key.Connect(HKEY_LOCAL_MACHINE));
    // Both levels are new, so this one call creates Old and Sub together.
    ASSERT_TRUE(key.Create("SOFTWARE\\Kyvora\\Old\\Sub"));
    // Given a whole path, DeleteKey opens the part before the last backslash and deletes the last
    // name in it. The parent stays open afterwards, so later calls without a path work on Old and
    // no longer on the key created above.
    ASSERT_TRUE(key.DeleteKey("SOFTWARE\\Kyvora\\Old\\Sub"));
    std::string name;
    key.GetKeyName(name);
    EXPECT_EQ(name, "SOFTWARE\\Kyvora\\Old");
    EXPECT_EQ(reg::KeyExists(reg::Hive::LocalMachine, "SOFTWARE\\Kyvora\\Old\\Sub"),
              reg::kNotFound);
    EXPECT_EQ(reg::KeyExists(reg::Hive::LocalMachine, "SOFTWARE\\Kyvora\\Old"), reg::kSuccess);

    // A name without a backslash is a subkey of the open key.
    ASSERT_TRUE(key.Open("SOFTWARE\\Kyvora", KEY_ALL_ACCESS));
    // Old lost its only subkey above and can be deleted. KT-4 still holds FrameStore, so the next
    // call is denied with 5.
    EXPECT_TRUE(key.DeleteKey("Old"));
    EXPECT_FALSE(key.DeleteKey("KT-4")); // still has a subkey
    EXPECT_EQ(key.GetErrorCode(), 5);

    // A parent that cannot be opened leaves the key name as it was.
    EXPECT_FALSE(key.DeleteKey("SOFTWARE\\Missing\\Child"));
    key.GetKeyName(name);
    EXPECT_EQ(name, "SOFTWARE\\Kyvora");
}

TEST_F(RegistryKeyTest, ExportWritesANewRegedit4File)
{
    ASSERT_TRUE(key.Connect(HKEY_LOCAL_MACHINE));
    // The value holds a backslash and quotation marks so that the export has to escape both.
    ASSERT_TRUE(key.SetStringValue("Path", "a\\b \"c\"", kKt4));
    EXPECT_FALSE(key.Export(kKt4, "c:\\export\\kt4.reg")); // the folder does not exist
    std::filesystem::create_directories(drives.DriveC() / "export");
    ASSERT_TRUE(key.Export(kKt4, "c:\\export\\kt4.reg"));
    // The key comes first with its values in the order they were set, the new one last, and then
    // its subkey as a section of its own. A backslash and a quotation mark each get a backslash in
    // front, so a\b "c" is written as a\\b \"c\".
    EXPECT_EQ(TempDrives::ReadFile(drives.DriveC() / "export" / "kt4.reg"),
              "REGEDIT4\n"
              "\n"
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kyvora\\KT-4]\n"
              "\"Folder\"=\"c:\\\\zqx\\\\\"\n"
              "\"Lines\"=dword:00000400\n"
              "\"Blob\"=hex:01,02\n"
              "\"Path\"=\"a\\\\b \\\"c\\\"\"\n"
              "\n"
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kyvora\\KT-4\\FrameStore]\n"
              "\"Type\"=\"dummy\"\n");

    // An existing file is never replaced.
    EXPECT_FALSE(key.Export(kKt4, "c:\\export\\kt4.reg"));
    // 183 means that the file already exists.
    EXPECT_EQ(key.GetErrorCode(), 183);
    // Unlike the calls above, CreateExportFile returns an error number, so 0 is success here.
    EXPECT_EQ(key.CreateExportFile("c:\\export\\empty.reg"), 0);
    EXPECT_TRUE(std::filesystem::exists(drives.DriveC() / "export" / "empty.reg"));
}

TEST_F(RegistryKeyTest, CloseForgetsEverything)
{
    ASSERT_TRUE(key.Connect(HKEY_LOCAL_MACHINE));
    ASSERT_TRUE(key.Open(kKt4, KEY_READ));
    EXPECT_TRUE(key.Close());
    std::string text = "x";
    key.GetKeyName(text);
    EXPECT_EQ(text, "");
    EXPECT_EQ(key.GetNumberOfValues(), 0u);
    // Close drops the connection along with the key, so Open fails with 6 until Connect is called
    // again. Closing once more is still a success.
    EXPECT_FALSE(key.Open(kKt4, KEY_READ));
    EXPECT_EQ(key.GetErrorCode(), 6);
    EXPECT_TRUE(key.Close());
}

} // namespace
