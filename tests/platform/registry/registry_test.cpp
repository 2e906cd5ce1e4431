/*
 * Checks a registry kept in text files, one REGEDIT4 file per hive, through calls that mirror the
 * Windows ones and their result codes. The calls are free functions that find their folder through
 * the environment, so the store cases begin with a temporary registry that must outlive them.
 * Changes go to the hive file, and reads must notice when another process has replaced it. Text
 * that cannot be read changes nothing, whether it comes from an import or from the hive file
 * itself. The import and export cases check the text format in both directions.
 */
#include "platform/registry/HiveStore.h"
#include "platform/registry/KeyTree.h"
#include "platform/registry/Registry.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace kyv::registry;

namespace
{

// A private registry folder for one test.
class TempRegistry : public kyv::testing::TempDrives
{
public:
    std::filesystem::path Folder() const { return Root() / "registry"; }
};

// Without the variable the fixture is looked for in the working folder.
std::filesystem::path RegistryFixture(const std::string& name)
{
    const char* folder = std::getenv("KYV_REGISTRY_FIXTURES");
    return std::filesystem::path(folder ? folder : ".") / name;
}

} // namespace

namespace
{

const char* const kFrameStore = "SOFTWARE\\Kyvora\\KT-4\\FrameStore";

// Opened as binary so that line ends are compared byte for byte.
std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(Registry, FixtureImportsWithTypesAndCaseInsensitiveNames)
{
    TempRegistry registry;
    std::string error;
    // Passes the importer's message on, so a failure shows which line it stopped at.
    ASSERT_EQ(ImportFile(RegistryFixture("station.reg"), &error), kSuccess) << error;

    // The path and the value name are given in lower case here; lookups ignore case on both.
    EXPECT_EQ(ReadString(Hive::LocalMachine, "software\\tessary technologies\\qm72", "regroot", ""),
              "SOFTWARE\\Kyvora\\");
    EXPECT_EQ(ReadString(Hive::LocalMachine, kFrameStore, "TYPE", ""), "Dummy");
    // The empty name stands for the default value of the key, written as @ in the file.
    EXPECT_EQ(ReadString(Hive::LocalMachine, kFrameStore, "", ""), "default text");
    EXPECT_EQ(ReadString(Hive::LocalMachine, kFrameStore, "Quote", ""), "say \"hi\"");
    EXPECT_EQ(ReadDWord(Hive::LocalMachine, kFrameStore, "Lines", 0), 0x400u);
    EXPECT_EQ(ReadString(Hive::CurrentUser, "Software\\Kyvora\\GUISettings", "SkewSettings", ""),
              "microns");

    RegistryValue value;
    ASSERT_EQ(GetValue(Hive::LocalMachine, kFrameStore, "table", value), kSuccess);
    EXPECT_EQ(value.type, ValueType::Binary);
    EXPECT_EQ(value.data, (std::vector<std::uint8_t>{1, 2, 10, 255, 0}));
    // Asked for as table, but the value comes back with the name it was stored under.
    EXPECT_EQ(value.name, "Table");

    ASSERT_EQ(GetValue(Hive::LocalMachine, kFrameStore, "Path", value), kSuccess);
    EXPECT_EQ(value.type, ValueType::ExpandString);
    EXPECT_EQ(value.AsString(), "%");
    // The reported size includes the closing NUL: one character and the NUL make 2.
    EXPECT_EQ(value.ReportedSize(), 2u);
}

TEST(Registry, ExportWritesRegedit4)
{
    TempRegistry registry;
    // Creates the missing keys on the way as well, so the key above Plc can take values in the
    // next step.
    ASSERT_EQ(CreateKey(Hive::LocalMachine, "SOFTWARE\\Kyvora\\KT-4\\Plc"), kSuccess);
    ASSERT_EQ(SetValue(Hive::LocalMachine, "SOFTWARE\\Kyvora\\KT-4",
                       RegistryValue::FromString("Folder", "c:\\zqx\\ \"new\"")),
              kSuccess);
    ASSERT_EQ(SetValue(Hive::LocalMachine, "SOFTWARE\\Kyvora\\KT-4",
                       RegistryValue::FromDWord("Port", 0xbeef)),
              kSuccess);
    ASSERT_EQ(SetValue(Hive::LocalMachine, "SOFTWARE\\Kyvora\\KT-4\\Plc",
                       RegistryValue::FromBinary("Mask", {0x00, 0x7f, 0xff})),
              kSuccess);
    ASSERT_EQ(SetValue(Hive::LocalMachine, "SOFTWARE\\Kyvora\\KT-4\\Plc",
                       RegistryValue::FromString("", "two\nlines")),
              kSuccess);

    std::string text;
    ASSERT_EQ(ExportKey(Hive::LocalMachine, "SOFTWARE\\Kyvora\\KT-4", text), kSuccess);
    // A key's own values come before its subkeys, and a number always has eight hex digits.
    // Backslashes and quotes are escaped. A text with a line break would not fit on one line, so
    // it is written as hex(1) bytes with its closing NUL: the nine characters of the default value
    // become ten bytes.
    EXPECT_EQ(text, "REGEDIT4\n"
                    "\n"
                    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kyvora\\KT-4]\n"
                    "\"Folder\"=\"c:\\\\zqx\\\\ \\\"new\\\"\"\n"
                    "\"Port\"=dword:0000beef\n"
                    "\n"
                    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kyvora\\KT-4\\Plc]\n"
                    "\"Mask\"=hex:00,7f,ff\n"
                    "@=hex(1):74,77,6f,0a,6c,69,6e,65,73,00\n");

    // The export imports back into an empty store unchanged.
    TempRegistry other;
    // The second temporary registry has taken over as the current one, so this import starts from
    // nothing and the second export can only hold what the text carried.
    ASSERT_EQ(ImportText(text), kSuccess);
    std::string again;
    ASSERT_EQ(ExportKey(Hive::LocalMachine, "SOFTWARE\\Kyvora\\KT-4", again), kSuccess);
    EXPECT_EQ(again, text);
}

TEST(Registry, HiveFileIsRegedit4PerHive)
{
    TempRegistry registry;
    ASSERT_EQ(CreateKey(Hive::CurrentUser, "Software\\Kyvora"), kSuccess);
    ASSERT_EQ(
        SetValue(Hive::CurrentUser, "Software\\Kyvora", RegistryValue::FromString("User", "op")),
        kSuccess);
    // Software has no values but gets a section of its own, ahead of its subkey, so empty keys
    // survive in the file.
    EXPECT_EQ(ReadFile(registry.Folder() / "HKEY_CURRENT_USER.reg"),
              "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software]\n\n[HKEY_CURRENT_USER\\Software\\Kyvora]"
              "\n\"User\"=\"op\"\n");
    // A hive that was never written to gets no file.
    EXPECT_FALSE(std::filesystem::exists(registry.Folder() / "HKEY_LOCAL_MACHINE.reg"));
}

TEST(Registry, HiveFileIsTheOwnersAloneAndLeavesNoTemporaries)
{
    TempRegistry registry;
    ASSERT_EQ(CreateKey(Hive::LocalMachine, "SOFTWARE\\Kyvora"), kSuccess);
    // The second key makes the store replace a file that exists, so both the first write and a
    // rewrite are covered.
    ASSERT_EQ(CreateKey(Hive::LocalMachine, "SOFTWARE\\Kyvora\\KT-4"), kSuccess);
    const auto perms =
        std::filesystem::status(registry.Folder() / "HKEY_LOCAL_MACHINE.reg").permissions();
    // Exactly 0600: the owner reads and writes, and nobody else has a right to the file.
    EXPECT_EQ(perms & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // Next to the hive file only its lock file may remain; the leftover of an unfinished write
    // would have another extension.
    for (const auto& entry : std::filesystem::directory_iterator(registry.Folder()))
        EXPECT_TRUE(entry.path().extension() == ".reg" || entry.path().extension() == ".lock")
            << entry.path();
}

TEST(Registry, ResultCodesCallersTest)
{
    TempRegistry registry;
    bool created = false;
    ASSERT_EQ(CreateKey(Hive::LocalMachine, "A\\B", &created), kSuccess);
    EXPECT_TRUE(created);
    // The same key in another case is found, not made again. The call still succeeds, and only the
    // flag tells the difference.
    ASSERT_EQ(CreateKey(Hive::LocalMachine, "a\\b", &created), kSuccess);
    EXPECT_FALSE(created);

    RegistryValue value;
    EXPECT_EQ(KeyExists(Hive::LocalMachine, "A\\Missing"), kNotFound);
    EXPECT_EQ(GetValue(Hive::LocalMachine, "A", "missing", value), kNotFound);
    // A missing key and a missing value give the same code, so a caller cannot tell from it which
    // of the two was absent.
    EXPECT_EQ(GetValue(Hive::LocalMachine, "A\\Missing", "x", value), kNotFound);
    // Unlike CreateKey, setting a value does not make the key it belongs to.
    EXPECT_EQ(SetValue(Hive::LocalMachine, "A\\Missing", RegistryValue::FromDWord("x", 1)),
              kNotFound);
    EXPECT_EQ(DeleteValue(Hive::LocalMachine, "A", "missing"), kNotFound);
    // A still holds B. A key with subkeys is refused here and goes only through DeleteKeyTree, as
    // at the end of this case.
    EXPECT_EQ(DeleteKey(Hive::LocalMachine, "A"), kAccessDenied);
    // The empty path means the hive itself, which cannot be deleted.
    EXPECT_EQ(DeleteKey(Hive::LocalMachine, ""), kInvalidParameter);

    std::string name;
    // Callers count up from 0 until kNoMoreItems. A has one subkey and no values, so index 1 ends
    // the first list and index 0 already ends the second.
    EXPECT_EQ(EnumerateKey(Hive::LocalMachine, "A", 0, name), kSuccess);
    EXPECT_EQ(name, "B");
    EXPECT_EQ(EnumerateKey(Hive::LocalMachine, "A", 1, name), kNoMoreItems);
    EXPECT_EQ(EnumerateValue(Hive::LocalMachine, "A", 0, value), kNoMoreItems);

    EXPECT_EQ(DeleteKey(Hive::LocalMachine, "A\\B"), kSuccess);
    EXPECT_EQ(DeleteKey(Hive::LocalMachine, "A\\B"), kNotFound);
    ASSERT_EQ(CreateKey(Hive::LocalMachine, "A\\C\\D"), kSuccess);
    EXPECT_EQ(DeleteKeyTree(Hive::LocalMachine, "A"), kSuccess);
    EXPECT_EQ(KeyExists(Hive::LocalMachine, "A"), kNotFound);
}

TEST(Registry, ValuesKeepStoredNameAndOrderAndKeysSortIgnoringCase)
{
    TempRegistry registry;
    ASSERT_EQ(CreateKey(Hive::LocalMachine, "K\\beta"), kSuccess);
    ASSERT_EQ(CreateKey(Hive::LocalMachine, "K\\Alpha"), kSuccess);
    ASSERT_EQ(SetValue(Hive::LocalMachine, "K", RegistryValue::FromDWord("Zeta", 1)), kSuccess);
    ASSERT_EQ(SetValue(Hive::LocalMachine, "K", RegistryValue::FromDWord("Eta", 2)), kSuccess);
    // Equal to Zeta but for case, so it replaces the data, and even the type, of that value. The
    // stored name and its place in the order stay.
    ASSERT_EQ(SetValue(Hive::LocalMachine, "K", RegistryValue::FromString("ZETA", "replaced")),
              kSuccess);

    std::string name;
    ASSERT_EQ(EnumerateKey(Hive::LocalMachine, "K", 0, name), kSuccess);
    // Created after beta but listed first: subkeys come sorted, whereas values keep the order in
    // which they were added.
    EXPECT_EQ(name, "Alpha");
    RegistryValue value;
    ASSERT_EQ(EnumerateValue(Hive::LocalMachine, "K", 0, value), kSuccess);
    EXPECT_EQ(value.name, "Zeta");
    EXPECT_EQ(value.AsString(), "replaced");

    KeyInfo info;
    ASSERT_EQ(QueryKeyInfo(Hive::LocalMachine, "k", info), kSuccess);
    EXPECT_EQ(info.subkeyCount, 2u);
    EXPECT_EQ(info.valueCount, 2u);
    // The lengths are those of Alpha, 5 against 4 for beta, and of Zeta, 4 against 3 for Eta.
    EXPECT_EQ(info.longestSubkeyName, 5u);
    EXPECT_EQ(info.longestValueName, 4u);
    EXPECT_EQ(info.longestValueData, 9u); // "replaced" and its NUL
}

TEST(Registry, DefaultsWhenMissingOrOfAnotherType)
{
    TempRegistry registry;
    EXPECT_EQ(ReadString(Hive::LocalMachine, "SOFTWARE\\Nothing", "RegRoot", "SOFTWARE\\Kyvora\\"),
              "SOFTWARE\\Kyvora\\");
    ASSERT_EQ(CreateKey(Hive::LocalMachine, "S"), kSuccess);
    ASSERT_EQ(SetValue(Hive::LocalMachine, "S", RegistryValue::FromString("N", "12")), kSuccess);
    // The value is a text. It is not converted to 12; the default comes back, just as it would for
    // a missing value.
    EXPECT_EQ(ReadDWord(Hive::LocalMachine, "S", "N", 77), 77u);
    EXPECT_EQ(ReadString(Hive::LocalMachine, "S", "N", "x"), "12");
}

TEST(Registry, ImportRefusesTextItCannotReadAndChangesNothing)
{
    TempRegistry registry;
    struct Case
    {
        const char* text;
        const char* where;
    };
    const Case cases[] = {
        {"[HKEY_LOCAL_MACHINE\\X]\n\"a\"=\"1\"\n", "line 1"},
        {"REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\X]\n\"a\"=dword:xyz\n", "line 4"},
        {"REGEDIT4\n\"a\"=\"1\"\n", "line 2"},
        {"REGEDIT4\n[HKEY_NOWHERE\\X]\n", "line 2"},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\X]\n\"a\"=\"open\n", "line 3"},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\X]\n\"a\"=hex:1g\n", "line 3"},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\X\\a\x01"
         "b]\n",
         "line 2"},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\X]\n\"a\x1b"
         "b\"=\"1\"\n",
         "line 3"},
    };
    for (const Case& c : cases)
    {
        std::string error;
        EXPECT_EQ(ImportText(c.text, &error), kInvalidParameter) << c.text;
        // A backwards search limited to position 0 finds the text only at the very start, so the
        // message must begin with the line.
        EXPECT_EQ(error.rfind(c.where, 0), 0u) << error;
    }
    // Several of the texts open the key X properly and fail on a later line. The key must not
    // exist, so an import applies as a whole or not at all.
    EXPECT_EQ(KeyExists(Hive::LocalMachine, "X"), kNotFound);
}

TEST(Registry, NamesTheHiveFileCannotHoldAreRefusedAndTheHiveStaysUsable)
{
    TempRegistry registry;
    ASSERT_EQ(CreateKey(Hive::LocalMachine, "Good"), kSuccess);
    // Control characters would break the line format of the hive file. They are refused in any
    // part of the path, also below a key that exists.
    for (const char* path : {"a\nb", "Good\\a\rb", "t\tab", "\x7f", "esc\x1b"})
    {
        // Starts as true, so the check below shows that a refused call still writes the flag.
        bool created = true;
        EXPECT_EQ(CreateKey(Hive::LocalMachine, path, &created), kInvalidParameter) << path;
        EXPECT_FALSE(created);
    }
    for (const char* name : {"a\nb", "\x01"})
        EXPECT_EQ(SetValue(Hive::LocalMachine, "Good", RegistryValue::FromString(name, "v")),
                  kInvalidParameter);
    // Every operation on the hive still works.
    EXPECT_EQ(SetValue(Hive::LocalMachine, "Good", RegistryValue::FromString("n", "line\nend")),
              kSuccess);
    // Data may hold the line break that a name may not, since such a text can be written as hex
    // bytes.
    EXPECT_EQ(ReadString(Hive::LocalMachine, "Good", "n", ""), "line\nend");
    EXPECT_EQ(CreateKey(Hive::LocalMachine, "Good\\Sub"), kSuccess);
}

TEST(Registry, ValuesOfTheHiveItselfAreKept)
{
    TempRegistry registry;
    // An empty path sets the value on the hive itself, above all its keys.
    ASSERT_EQ(SetValue(Hive::CurrentUser, "", RegistryValue::FromString("AtTheRoot", "kept")),
              kSuccess);
    ASSERT_EQ(CreateKey(Hive::CurrentUser, "Other"), kSuccess); // the hive file is written again
    // Still there after the rewrite, so the section of the hive itself is written and read back
    // like that of a key.
    EXPECT_EQ(ReadString(Hive::CurrentUser, "", "AtTheRoot", ""), "kept");
}

TEST(Registry, KeysDeeperThan512LevelsAreRefused)
{
    TempRegistry registry;
    std::string deepest;
    // The text ends in a backslash, which does not count as a level of its own: it names a key at
    // exactly the deepest level allowed, and one more part goes beyond it.
    for (std::size_t level = 0; level < kMaxKeyDepth; ++level)
        deepest += "k\\";
    EXPECT_EQ(CreateKey(Hive::CurrentUser, deepest), kSuccess);
    EXPECT_EQ(KeyExists(Hive::CurrentUser, deepest), kSuccess);
    EXPECT_EQ(CreateKey(Hive::CurrentUser, deepest + "one_more"), kInvalidParameter);
    std::string error;
    EXPECT_EQ(ImportText("REGEDIT4\n[HKEY_CURRENT_USER\\" + deepest + "x]\n", &error),
              kInvalidParameter);
    // A hand-edited hive file with a deeper key is not read, nor overwritten.
    const std::filesystem::path file = registry.Folder() / "HKEY_LOCAL_MACHINE.reg";
    const std::string text = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\" + deepest + "x]\n";
    // The stream is a temporary that closes at the end of this statement, so the whole text is in
    // the file before the next call reads it.
    std::ofstream(file) << text;
    EXPECT_EQ(CreateKey(Hive::LocalMachine, "A"), kStoreCorrupt);
    // Writing the hive back without the key it could not read would have lost that key, so the
    // file must still hold the same bytes.
    EXPECT_EQ(ReadFile(file), text);
}

TEST(Registry, ImportDeletesValuesAndKeys)
{
    TempRegistry registry;
    ASSERT_EQ(ImportText("REGEDIT4\n[HKEY_LOCAL_MACHINE\\A\\B]\n\"keep\"=\"1\"\n\"drop\"=\"2\"\n["
                         "HKEY_LOCAL_MACHINE\\C]\n"),
              kSuccess);
    // A minus in place of the data removes that value, and a minus right after the opening bracket
    // removes the key.
    ASSERT_EQ(
        ImportText("REGEDIT4\n[HKEY_LOCAL_MACHINE\\A\\B]\n\"drop\"=-\n[-HKEY_LOCAL_MACHINE\\C]\n"),
        kSuccess);
    RegistryValue value;
    EXPECT_EQ(GetValue(Hive::LocalMachine, "A\\B", "keep", value), kSuccess);
    EXPECT_EQ(GetValue(Hive::LocalMachine, "A\\B", "drop", value), kNotFound);
    EXPECT_EQ(KeyExists(Hive::LocalMachine, "C"), kNotFound);

    // A nested key goes from under its own parent only.
    ASSERT_EQ(ImportText("REGEDIT4\n[HKEY_LOCAL_MACHINE\\A\\B\\C]\n[HKEY_LOCAL_MACHINE\\A\\C]\n"
                         "[HKEY_LOCAL_MACHINE\\C]\n[HKEY_LOCAL_MACHINE\\B\\C]\n"),
              kSuccess);
    // The name C also stands in three other places: under A, under B and directly in the hive.
    // Only the one with the full path A\B\C may go.
    ASSERT_EQ(ImportText("REGEDIT4\n[-HKEY_LOCAL_MACHINE\\A\\B\\C]\n"), kSuccess);
    EXPECT_EQ(KeyExists(Hive::LocalMachine, "A\\B\\C"), kNotFound);
    for (const char* kept : {"A\\B", "A\\C", "C", "B\\C"})
        EXPECT_EQ(KeyExists(Hive::LocalMachine, kept), kSuccess) << kept;
    EXPECT_EQ(GetValue(Hive::LocalMachine, "A\\B", "keep", value), kSuccess);
}

TEST(Registry, DamagedHiveFileIsNeitherReadNorOverwritten)
{
    TempRegistry registry;
    const std::filesystem::path file = registry.Folder() / "HKEY_LOCAL_MACHINE.reg";
    {
        // The inner block closes the stream, so the text has reached the file before the registry
        // looks at it.
        std::ofstream out(file);
        out << "not a registry file\n";
    }
    EXPECT_EQ(KeyExists(Hive::LocalMachine, "A"), kStoreCorrupt);
    // A write has to load the hive first, so it fails with the same code and does not start a new
    // file over the damaged one.
    EXPECT_EQ(CreateKey(Hive::LocalMachine, "A"), kStoreCorrupt);
    EXPECT_EQ(ReadFile(file), "not a registry file\n");
}

TEST(Registry, ChangesByAnotherWriterAreSeen)
{
    TempRegistry registry;
    ASSERT_EQ(CreateKey(Hive::LocalMachine, "K"), kSuccess);
    EXPECT_EQ(ReadDWord(Hive::LocalMachine, "K", "V", 0), 0u); // now cached
    {
        std::ofstream out(registry.Folder() / "HKEY_LOCAL_MACHINE.reg.new");
        out << "REGEDIT4\n[HKEY_LOCAL_MACHINE\\K]\n\"V\"=dword:00000005\n";
    }
    // A rename swaps the complete file in one step, so a reader sees either the old or the new
    // one, never a half-written one.
    std::filesystem::rename(registry.Folder() / "HKEY_LOCAL_MACHINE.reg.new",
                            registry.Folder() / "HKEY_LOCAL_MACHINE.reg");
    // The value 0 was read from memory a moment ago; a 5 shows that the replaced file was noticed
    // and loaded again.
    EXPECT_EQ(ReadDWord(Hive::LocalMachine, "K", "V", 0), 5u);
}

TEST(Registry, ProcessesWritingAtOnceLoseNothing)
{
    TempRegistry registry;
    // Made before the fork, since the children only set values and that does not create the key.
    ASSERT_EQ(CreateKey(Hive::LocalMachine, "Shared"), kSuccess);
    constexpr int kWriters = 4;
    constexpr int kValuesEach = 40;
    std::vector<pid_t> children;
    for (int writer = 0; writer < kWriters; ++writer)
    {
        // Each child has its own copy of the memory, so a lock inside one process would not help.
        // A change must be guarded across processes from reading the hive to writing it back, or
        // one child's file would drop the values of another.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            int failures = 0;
            for (int i = 0; i < kValuesEach; ++i)
            {
                const std::string name = "w" + std::to_string(writer) + "_" + std::to_string(i);
                if (SetValue(Hive::LocalMachine, "Shared",
                             RegistryValue::FromDWord(name, static_cast<std::uint32_t>(i))) !=
                    kSuccess)
                    ++failures;
            }
            // Ends the child on the spot. Leaving by a return would run the destructor of its copy
            // of the temporary registry and go on with the remaining tests.
            _exit(failures == 0 ? 0 : 1);
        }
        children.push_back(child);
    }
    for (pid_t child : children)
    {
        int status = 0;
        // All the children must have ended before the values are counted; a count taken earlier
        // could miss late writes.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    KeyInfo info;
    ASSERT_EQ(QueryKeyInfo(Hive::LocalMachine, "Shared", info), kSuccess);
    // Four writers with 40 values each make 160. Their names differ by writer and number, so none
    // replaces another.
    EXPECT_EQ(info.valueCount, static_cast<std::uint32_t>(kWriters * kValuesEach));
    for (int writer = 0; writer < kWriters; ++writer)
        for (int i = 0; i < kValuesEach; ++i)
            EXPECT_EQ(ReadDWord(Hive::LocalMachine, "Shared",
                                "w" + std::to_string(writer) + "_" + std::to_string(i), 999),
                      static_cast<std::uint32_t>(i));
}

TEST(Registry, FolderComesFromTheEnvironment)
{
    const char* savedRegistry = std::getenv("KYV_REGISTRY");
    // Copied at once, because the pointer from getenv may no longer hold once the environment is
    // changed.
    const std::string saved = savedRegistry ? savedRegistry : "";
    unsetenv("KYV_REGISTRY");
    setenv("XDG_CONFIG_HOME", "/tmp/kyv-config-test", 1);
    EXPECT_EQ(RegistryFolder(), std::filesystem::path("/tmp/kyv-config-test/kyvora"));
    // With both variables gone, the folder is looked for under .config in the home folder.
    unsetenv("XDG_CONFIG_HOME");
    const char* savedHome = std::getenv("HOME");
    const std::string home = savedHome ? savedHome : "";
    setenv("HOME", "/tmp/kyv-home-test", 1);
    EXPECT_EQ(RegistryFolder(), std::filesystem::path("/tmp/kyv-home-test/.config/kyvora"));
    // HOME is put back as soon as it has served, and KYV_REGISTRY at the end, because the tests
    // that follow run in the same process.
    setenv("HOME", home.c_str(), 1);
    setenv("KYV_REGISTRY", "/tmp/kyv-reg-test", 1);
    // KYV_REGISTRY names the folder itself, so nothing is added to it but the file name of the
    // hive.
    EXPECT_EQ(HiveFile(Hive::LocalMachine),
              std::filesystem::path("/tmp/kyv-reg-test/HKEY_LOCAL_MACHINE.reg"));
    if (savedRegistry)
        setenv("KYV_REGISTRY", saved.c_str(), 1);
    else
        unsetenv("KYV_REGISTRY");
}
