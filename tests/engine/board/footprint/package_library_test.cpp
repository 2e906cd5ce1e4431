// The package library: its hash tables (growth, slot reuse, group updates,
// failed lookups), the pad and lead files and the flat functions.

#include "LegacyFixture.h"

#include "engine/board/legacy/footprint/PackageLibrary.h"
#include "engine/board/legacy/footprint/PackageLibraryFlat.h"
#include "engine/board/legacy/footprint/PackageOverlays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{

// Builds a record whose 15 values count up from first, so one number identifies the whole set:
// first = 100 gives a SizeX of 100 and, as the last value, a RowYDistance of 114.
PadInfo Pad(const std::string& name, const std::string& group, std::int32_t first = 1)
{
    PadInfo r;
    r.SetName(PadInfo::kComponentName, name);
    // The key is the component name with "prte" added, and lookups by name build the same key. A
    // record stored under another key would not be found by its name.
    r.SetName(PadInfo::kKey, package_key(name.c_str()));
    r.SetName(PadInfo::kAuxName, "aux_" + name);
    r.SetName(PadInfo::kGroupName, group);
    r.SetName(PadInfo::kPackageClass, "2Lead");
    std::array<std::int32_t, PadInfo::kValueCount> values{};
    for (int i = 0; i < PadInfo::kValueCount; ++i)
        values[static_cast<std::size_t>(i)] = first + i;
    r.SetValues(values);
    return r;
}

// Walks through the slots instead of using the table's own lookup, so the position found does not
// depend on the hash. Slots that are not active are skipped, whatever their record holds, and -1
// means the key is absent.
int SlotOf(const PackageTable<PadInfo>& table, const std::string& name)
{
    const std::string key = package_key(name.c_str());
    const auto& slots = table.Slots();
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i].state == PackageSlotState::Active &&
            key == slots[i].record.Name(PadInfo::kKey))
            return static_cast<int>(i);
    return -1;
}

// The active records of a table, as their file lines, by component name.
std::map<std::string, std::string> Records(const PackageTable<PadInfo>& table)
{
    // The map sorts by component name, so comparisons do not depend on slot order or table size.
    // Of the numbers only SizeX and WPins are kept, one from the start and one from the end of a
    // file line.
    std::map<std::string, std::string> out;
    for (const auto& slot : table.Slots())
        if (slot.state == PackageSlotState::Active)
            out[slot.record.Name(PadInfo::kComponentName)] =
                std::string(slot.record.Name(PadInfo::kKey)) + "|" +
                slot.record.Name(PadInfo::kAuxName) + "|" + slot.record.Name(PadInfo::kGroupName) +
                "|" + slot.record.Name(PadInfo::kPackageClass) + "|" +
                std::to_string(slot.record.Value(PadInfo::kSizeX)) + "," +
                std::to_string(slot.record.Value(PadInfo::kWPins));
    return out;
}

// Growth asks for a prime from twice the size plus one: 2 * 11 + 1 = 23, then 47, then 95, which
// is raised to 97. A number that is already prime is returned as it is, while 24 goes up to 29.
// Since growth changes the capacity, the five records are looked up again afterwards to show that
// they can still be reached.
TEST(PackageTable, TheFifthInsertGrowsElevenToTwentyThreeAndKeepsAllFive)
{
    PackageLibrary library;
    for (int i = 1; i <= 4; ++i)
        library.ReplacePad(Pad("r" + std::to_string(i), "g"));
    EXPECT_EQ(library.PadTable().Capacity(), 11);
    library.ReplacePad(Pad("r5", "g"));
    EXPECT_EQ(library.PadTable().Capacity(), 23);
    for (int i = 1; i <= 5; ++i)
    {
        const std::string name = "r" + std::to_string(i);
        EXPECT_STREQ(library.FindPad(name.c_str()).Name(PadInfo::kComponentName), name.c_str());
    }
    // The sizes that follow: the next prime above twice the size.
    for (const auto& [from, to] :
         std::vector<std::pair<int, int>>{{23, 23}, {47, 47}, {95, 97}, {24, 29}})
        EXPECT_EQ(next_package_table_size(from), to) << from;
}

TEST(PackageTable, TheKeyHashReadsTheFirstTwentyBytesAsWeightedWords)
{
    // "r12prte": words 'r','1','2','p' / 'r','t','e',0 / zeros.
    const std::uint32_t w0 = 'r' | '1' << 8 | '2' << 16 | static_cast<std::uint32_t>('p') << 24;
    // The first character goes into the lowest byte. The key has seven characters, so the top byte
    // of the second word stays 0 and this word is 0x657472.
    const std::uint32_t w1 = 'r' | 't' << 8 | 'e' << 16;
    // The second word has the weight 7, and the words after it are 0 and add nothing. The sum is
    // unsigned, so an overflow simply wraps.
    EXPECT_EQ(package_key_hash("r12prte"), w0 + 7u * w1);
    // Bytes after the twentieth do not count.
    EXPECT_EQ(package_key_hash("abcdefghijklmnopqrstXYZ"),
              package_key_hash("abcdefghijklmnopqrst"));
}

TEST(PackageTable, AReplacedRecordKeepsItsSlotAndAnInsertOfAPresentKeyChangesNothing)
{
    PackageLibrary library;
    library.ReplacePad(Pad("c1", "g", 1));
    library.ReplacePad(Pad("c2", "g", 1));
    const int slot = SlotOf(library.PadTable(), "c1");
    ASSERT_GE(slot, 0);
    // Replacing overwrites the record in place: the slot stays and SizeX goes from 1 to 50.
    library.ReplacePad(Pad("c1", "g", 50));
    EXPECT_EQ(SlotOf(library.PadTable(), "c1"), slot);
    EXPECT_EQ(library.FindPad("c1").Value(PadInfo::kSizeX), 50);

    PackageTable<PadInfo> table;
    EXPECT_TRUE(table.Insert(Pad("c1", "g", 1)));
    // Insert, unlike ReplacePad, refuses a key that is present: it returns false and the stored
    // SizeX stays 1, not 9.
    EXPECT_FALSE(table.Insert(Pad("c1", "g", 9)));
    // The table is searched by the full key, whereas the library's FindPad takes the component
    // name and adds the ending itself.
    EXPECT_EQ(table.Find("c1prte")->Value(PadInfo::kSizeX), 1);
}

TEST(PackageTable, AGroupUpdateGivesEveryMemberTheValuesAndKeepsTheirNames)
{
    PackageLibrary library;
    for (const char* name : {"u1", "u2", "u3"})
        library.ReplacePad(Pad(name, "soic8", 1));
    library.ReplacePad(Pad("u4", "qfp", 1));
    // Enough entries that the updates grow the table on the way.
    for (int i = 0; i < 3; ++i)
        library.ReplacePad(Pad("x" + std::to_string(i), "other", 1));
    // Only u2 is passed, but its group name selects the records to change, so u1 and u3 take the
    // values 100 to 114 too. u4 is in another group and must keep its own.
    library.UpdatePad(Pad("u2", "soic8", 100));
    for (const char* name : {"u1", "u2", "u3"})
    {
        const PadInfo& r = library.FindPad(name);
        EXPECT_EQ(r.Value(PadInfo::kSizeX), 100) << name;
        EXPECT_EQ(r.Value(PadInfo::kRowYDistance), 114) << name;
        // Only the values are shared within a group. Copying the whole record would give u1 and u3
        // the names of u2.
        EXPECT_EQ(std::string(r.Name(PadInfo::kAuxName)), std::string("aux_") + name);
    }
    EXPECT_EQ(library.FindPad("u4").Value(PadInfo::kSizeX), 1);
    // A lead update reaches the lead table only.
    LeadInfo lead;
    // Pad() returns a PadInfo, so only the base part of the lead record is assigned.
    static_cast<PadInfo&>(lead) = Pad("u1", "soic8", 7);
    library.UpdateLead(lead);
    // The lead table was empty before, so this also shows that an update adds a record that is not
    // there yet.
    EXPECT_EQ(library.FindLead("u1").Value(PadInfo::kSizeX), 7);
    EXPECT_EQ(library.FindPad("u1").Value(PadInfo::kSizeX), 100);
}

TEST(PackageTable, AFailedLookupClearsNamesAndValuesButKeepsKeyAndClass)
{
    PackageLibrary library;
    PadInfo multi = Pad("q1", "g");
    multi.SetName(PadInfo::kPackageClass, "Multi");
    library.ReplacePad(multi);
    // This successful lookup is needed first: it fills the record whose key and class the failed
    // lookup below leaves standing.
    ASSERT_STREQ(library.FindPad("q1").Name(PadInfo::kComponentName), "q1");
    const PadInfo& missing = library.FindPad("nothere");
    // An empty component name is the sign of a miss. The key cannot serve for that, as it still
    // names the part found before.
    EXPECT_STREQ(missing.Name(PadInfo::kComponentName), "");
    EXPECT_STREQ(missing.Name(PadInfo::kAuxName), "");
    EXPECT_STREQ(missing.Name(PadInfo::kGroupName), "");
    EXPECT_STREQ(missing.Name(PadInfo::kKey), "q1prte");
    EXPECT_STREQ(missing.Name(PadInfo::kPackageClass), "Multi");
    EXPECT_EQ(missing.Values(), (std::array<std::int32_t, PadInfo::kValueCount>{}));
    // The lookup takes the name as given: case makes another key.
    EXPECT_STREQ(library.FindPad("Q1").Name(PadInfo::kComponentName), "");
}

// Adds nothing of its own; the base fixture supplies the file helpers, the root folder and the log
// text that these tests use.
class PackageFiles : public LegacyFixture
{
};

TEST_F(PackageFiles, ThreeLinesLoadThreeRecordsWithClassesMappedAndNamesLowerCased)
{
    Write("cad/b.pad", "R12 aux g1 THREE 10 20 0 0 1 2 3 4 5 6 7 8 9 10 11 12 13\n"
                       "r13 aux g1 TWO 30 40 0 0 1 2 3 4 5 6 7 8 9 10 11 12 13\n"
                       "u1 aux g2 MULTIPLE 50 60 0 0 1 2 3 4 5 6 7 8 9 10 11 12 14\n");
    PackageLibrary library;
    library.LoadPadInfo("cad/b.pad");
    EXPECT_EQ(library.PadFileName(), "cad/b.pad");
    const auto records = Records(library.PadTable());
    // The lookups with at() throw on a missing name, so a wrong count ends the test here.
    ASSERT_EQ(records.size(), 3u);
    // The name is lower-cased before the key is made, so R12 in the file is stored as r12 under
    // r12prte.
    EXPECT_EQ(records.at("r12"), "r12prte|aux|g1|3Lead|10,13");
    EXPECT_EQ(records.at("r13"), "r13prte|aux|g1|2Lead|30,13");
    EXPECT_EQ(records.at("u1"), "u1prte|aux|g2|Multi|50,14");
    const PadInfo& r = library.FindPad("r12");
    // File order: sizes, two reserved, row distances, pitch, pitch X/Y,
    // N/S/E/W pitches, N/S/E/W pins.
    const std::array<std::int32_t, 15> expected = {10, 20, 3,  4,  5,  6, 7, 8,
                                                   9,  10, 11, 12, 13, 1, 2};
    // The row distances 1 and 2 come before the pitches in the file but stand last in the record.
    // The two reserved zeros are not among the 15 values.
    EXPECT_EQ(r.Values(), expected);

    library.SavePadInfo("cad/saved.pad");
    const std::string saved = Read("cad/saved.pad");
    // A save writes the mapped class name and the lower-case component name, and puts the two
    // reserved zeros back. A file that is loaded and saved can therefore differ in text from the
    // original.
    EXPECT_NE(saved.find("r12 aux g1 3Lead 10 20 0 0 1 2 3 4 5 6 7 8 9 10 11 12 13\n"),
              std::string::npos)
        << saved;
    EXPECT_EQ(saved.find("THREE"), std::string::npos);
}

TEST_F(PackageFiles, ABlankLineOrARepeatedComponentEndsTheReading)
{
    const std::string line = " aux g 2Lead 1 2 0 0 1 2 3 4 5 6 7 8 9 10 11 12 13\n";
    struct Case
    {
        const char* name;
        std::string text;
        std::vector<std::string> loaded;
    };
    // Names are compared after lower-casing, so "A1" repeats "a1" and ends the reading before a3.
    // A blank line ends it only after a record has been read: the last case starts with one and
    // still loads a1.
    const std::vector<Case> cases = {
        {"blank line", "a1" + line + "\n" + "a2" + line, {"a1"}},
        {"repeated component", "a1" + line + "a2" + line + "A1" + line + "a3" + line, {"a1", "a2"}},
        // A line with fewer fields takes the rest from the previous line.
        {"short line",
         "a1" + line + "a2" + line + "a3 only\n" + "a4" + line,
         {"a1", "a2", "a3", "a4"}},
        {"no line end", "a1" + line + "a2" + line.substr(0, line.size() - 1), {"a1", "a2"}},
        {"blank first line", "\n" + std::string("a1") + line, {"a1"}},
    };
    for (const Case& c : cases)
    {
        Write("cad/case.pad", c.text);
        // Each case needs a fresh library, or the records of the case before would still be in the
        // table.
        PackageLibrary library;
        library.LoadPadInfo("cad/case.pad");
        std::vector<std::string> names;
        for (const auto& [name, text] : Records(library.PadTable()))
            names.push_back(name);
        // The names come out of a sorted map, so the expected lists are in alphabetical order,
        // whatever the order of loading.
        EXPECT_EQ(names, c.loaded) << c.name;
    }
    // "a3 only" keeps the previous line's other fields.
    Write("cad/case.pad", "a1" + line + "a3 only\n");
    PackageLibrary library;
    library.LoadPadInfo("cad/case.pad");
    // The second word of the short line is still taken as the auxiliary name; only the fields
    // after it are carried over.
    EXPECT_STREQ(library.FindPad("a3").Name(PadInfo::kAuxName), "only");
    EXPECT_STREQ(library.FindPad("a3").Name(PadInfo::kPackageClass), "2Lead");
    EXPECT_EQ(library.FindPad("a3").Value(PadInfo::kWPins), 13);
}

TEST_F(PackageFiles, OutsideTextIsBoundedAndNumbersOutsideThirtyTwoBitsStopTheLine)
{
    const std::string longWord(300, 'x');
    Write("cad/long.pad", "c1 " + longWord + " " + longWord +
                              " 2Lead 1 2 0 0 1 2 3 4 5 6 7 8 9 10 11 12 13\n" +
                              "c2 a g 2Lead 99999999999 5\n");
    PackageLibrary library;
    library.LoadPadInfo("cad/long.pad");
    // The words of 300 characters are cut to 19 and 51, each field having its own limit.
    EXPECT_EQ(std::strlen(library.FindPad("c1").Name(PadInfo::kAuxName)), 19u);
    EXPECT_EQ(std::strlen(library.FindPad("c1").Name(PadInfo::kGroupName)), 51u);
    // The number that does not fit stops the scan: c2 keeps c1's sizes.
    EXPECT_EQ(library.FindPad("c2").Value(PadInfo::kSizeX), 1);
    // The 5 behind the oversized number is not read either, so SizeY stays 2. These carried values
    // also show that c1's numbers landed in their fields despite the long words.
    EXPECT_EQ(library.FindPad("c2").Value(PadInfo::kSizeY), 2);
}

TEST_F(PackageFiles, SaveAndReloadGiveTheSameRecordsAndPercentSignsStay)
{
    std::string text;
    // Thirty records force the table to grow during both loads. The last number on each line, the
    // W pins, is 0 or negative, so signs have to survive the round trip too.
    for (int i = 0; i < 30; ++i)
        text += "c" + std::to_string(i) + " a%s%d g" + std::to_string(i % 4) + " Multi " +
                std::to_string(i) + " 2 0 0 3 4 5 6 7 8 9 10 11 12 13 14 -" + std::to_string(i) +
                "\n";
    Write("cad/b.lead", text);
    PackageLibrary first;
    first.LoadLeadInfo("cad/b.lead");
    EXPECT_EQ(first.LeadFileName(), "cad/b.lead");
    first.SaveLeadInfo("cad/b2.lead");
    // Names must be written as data and never as a format, or "%s%d" would be expanded on saving.
    EXPECT_NE(Read("cad/b2.lead").find(" a%s%d "), std::string::npos);
    PackageLibrary second;
    second.LoadLeadInfo("cad/b2.lead");
    std::map<std::string, std::array<std::int32_t, 15>> a, b;
    for (const auto& slot : first.LeadTable().Slots())
        if (slot.state == PackageSlotState::Active)
            a[slot.record.Name(PadInfo::kComponentName)] = slot.record.Values();
    for (const auto& slot : second.LeadTable().Slots())
        if (slot.state == PackageSlotState::Active)
            b[slot.record.Name(PadInfo::kComponentName)] = slot.record.Values();
    // Without this count two empty tables would also compare equal.
    EXPECT_EQ(a.size(), 30u);
    EXPECT_EQ(a, b);
}

TEST_F(PackageFiles, AFailedSaveIsLoggedAndLeavesTheFileAndAMissingFileLoadsNothing)
{
    Write("cad/keep.pad", "old content\n");
    PackageLibrary library;
    library.ReplacePad(Pad("r1", "g"));
    // A folder in the way of the temporary file's rename.
    std::filesystem::create_directories(root_ / "cad" / "dir.pad");
    // The target is a folder, so the finished temporary file cannot take its place and the save
    // has to report failure.
    library.SavePadInfo("cad/dir.pad");
    EXPECT_NE(log.find("Can't open file to save pad info"), std::string::npos) << log;
    library.SavePadInfo("nofolder/x.pad");
    EXPECT_EQ(Read("cad/keep.pad"), "old content\n");

    library.LoadPadInfo("cad/missing.pad");
    // The file name is remembered even though the load failed, so a name that is set does not
    // prove that records were loaded.
    EXPECT_EQ(library.PadFileName(), "cad/missing.pad");
    EXPECT_NE(log.find("Can't open file cad/missing.pad"), std::string::npos) << log;
    EXPECT_EQ(library.FileExists("cad/missing.pad"), 0);
    EXPECT_EQ(library.FileExists("cad/keep.pad"), 1);
    // A folder does not count as an existing file, although the path is there.
    EXPECT_EQ(library.FileExists("cad/dir.pad"), 0);
}

TEST_F(PackageFiles, TheFlatFunctionsFindCutAndExchangeTheCurrentRecords)
{
    const std::string longName(40, 'n');
    Write("cad/flat.pad",
          "flatc1 " + longName + " grp THREE 1 2 0 0 3 4 5 6 7 8 9 10 11 12 13 14 15\n");
    // The flat functions take no library argument: they share one library and one current record
    // for pads and another for leads.
    load_pad_info("cad/flat.pad");
    EXPECT_STREQ(get_pad_file_name(), "cad/flat.pad");
    PadInfoRecord found{};
    // The lookup copies the record out to the caller and also makes it the current one, which the
    // check on current_pad_info below relies on.
    find_pad_info("flatc1", &found);
    EXPECT_STREQ(found.ComponentName, "flatc1");
    EXPECT_STREQ(found.Key, "flatc1prte");
    EXPECT_EQ(std::strlen(found.AuxName), 19u); // the file's limit, inside the field's 29
    EXPECT_STREQ(found.PackageClass, "3Lead");
    // After the two sizes and two zeros come the row distances 3 and 4, then the pitch 5, so
    // PitchX is 6.
    EXPECT_EQ(found.PitchX, 6);
    EXPECT_EQ(found.RowXDistance, 3);
    EXPECT_STREQ(current_pad_info().Name(PadInfo::kComponentName), "flatc1");

    // An update through the flat record takes its Key as given.
    found.SizeX = 77;
    update_pad_info(&found);
    PadInfoRecord again{};
    find_pad_info("flatc1", &again);
    EXPECT_EQ(again.SizeX, 77);

    set_current_pad_info(&again);
    PadInfoRecord out{};
    get_current_pad_info(&out);
    // The comparison covers whole records, including the bytes after the end of each name. Both
    // therefore start zeroed, and leftovers in those bytes would count as a difference.
    EXPECT_EQ(std::memcmp(&out, &again, sizeof out), 0);
    LeadInfoRecord lead{};
    std::strcpy(lead.ComponentName, "flatc1");
    // The key is stored as given, so it must be the name with "prte" added for find_lead_info to
    // find the record.
    std::strcpy(lead.Key, "flatc1prte");
    std::strcpy(lead.PackageClass, "3Lead");
    lead.WPins = 4;
    replace_lead_info(&lead);
    LeadInfoRecord back{};
    find_lead_info("flatc1", &back);
    EXPECT_EQ(back.WPins, 4);
    // The lead lookup has set the current lead record, just as the pad lookup did for pads.
    EXPECT_STREQ(current_lead_info().Name(PadInfo::kPackageClass), "3Lead");
}

} // namespace
