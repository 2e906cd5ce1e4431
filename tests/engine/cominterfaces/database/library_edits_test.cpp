// Type parameters, library edits and the 2-D global thresholds of the
// database object.

#include "DatabaseFixture.h"

#include "engine/board/legacy/library/DeviceTypeRecord.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/paste/calibration/scales/ScalesFile.h"

#include <algorithm>

namespace
{

using kyv::com::Bstr;
using kyv::com::Variant;
using namespace kyv::testing;

// Interface indices of the limits the 2-D page sets.
constexpr int kPresenceIndex = 27, kHorizontalIndex = 28, kVerticalIndex = 29, kSkewIndex = 30;

// Values are written and read through the database object, while Record looks at the raw type
// table for parameters that the interface does not map. Several tests load the saved file again,
// so that they judge what reached the disk and not what is in memory.
class DatabaseEdits : public DatabaseFixture
{
protected:
    // For loaded types: an unknown one gives an empty list, which callers must not index.
    std::vector<std::int32_t> Parameters(const std::string& type, std::string* comment = nullptr)
    {
        Bstr name(type), text;
        Variant values;
        EXPECT_EQ(object_.GetDeviceTypeParameters(&name, &text, &values), S_OK);
        EXPECT_EQ(name.str(), type);
        if (comment != nullptr)
            *comment = text.str();
        return ToInts(values);
    }

    void SetParameters(const std::string& type, const std::string& comment,
                       const std::vector<std::int32_t>& values)
    {
        Variant list;
        VariantFromIntVector(values, &list);
        ASSERT_EQ(object_.SetDeviceTypeParameters(Bstr(type), Bstr(comment), list), S_OK);
    }

    // Dated copies of the loaded library's file in its folder.
    static std::vector<std::string> LibraryBackups()
    {
        // Any file whose name begins with "fixture" counts, except the library itself, so a test
        // using this must not lay out a file such as fixture.alt.
        std::vector<std::string> backups;
        for (const auto& entry : std::filesystem::directory_iterator(Rooted("data")))
        {
            const std::string name = entry.path().filename().string();
            if (name.rfind("fixture", 0) == 0 && name != "fixture.dat")
                backups.push_back(name);
        }
        return backups;
    }

    // Returns a copy made under the lock, so a record taken before an edit can be compared with
    // one taken after it.
    static std::vector<std::int32_t> Record(const char* type)
    {
        std::lock_guard lock(legacy_type_library_mutex());
        const int index = find_type_index_exact(type);
        EXPECT_GE(index, 0) << type;
        // EXPECT does not stop the helper, so a missing type falls back to entry 0 and the pointer
        // stays inside the table.
        const int32_t* p = dev_types[index < 0 ? 0 : index].params;
        return std::vector<std::int32_t>(p, p + kDevTypeParams);
    }
};

TEST_F(DatabaseEdits, TypeParametersRoundTripAndCommitToTheLibraryFile)
{
    std::string comment;
    const std::vector<std::int32_t> before = Parameters("e1206", &comment);
    ASSERT_EQ(before.size(), 72u);
    EXPECT_EQ(comment, "comment of e1206");
    EXPECT_EQ(before[5], 1000);
    EXPECT_EQ(before[6], 500);

    // Eighty values: the first 72 are written, -1 leaves a value, nothing
    // of the record beyond the 72 mapped parameters changes.
    const std::vector<std::int32_t> recordBefore = Record("e1206");
    // The eight surplus values stay at 7777, a mark that would show up in the record if more than
    // 72 were written.
    std::vector<std::int32_t> values(80, 7777);
    // Every position gets its own number, 2000 for the first and 2071 for the last, so a value
    // stored under the wrong index is noticed.
    for (int k = 0; k < 72; ++k)
        values[static_cast<std::size_t>(k)] = 2000 + k;
    values[5] = -1;
    // The name is given with a capital letter and must still reach e1206.
    SetParameters("E1206", "edited", values);
    std::string newComment;
    const std::vector<std::int32_t> after = Parameters("e1206", &newComment);
    EXPECT_EQ(newComment, "edited");
    for (int k = 0; k < 72; ++k)
        EXPECT_EQ(after[static_cast<std::size_t>(k)], k == 5 ? 1000 : 2000 + k) << k;
    const std::vector<std::int32_t> recordAfter = Record("e1206");
    int changed = 0;
    for (int p = 0; p < kDevTypeParams; ++p)
    {
        changed +=
            recordAfter[static_cast<std::size_t>(p)] != recordBefore[static_cast<std::size_t>(p)];
        EXPECT_NE(recordAfter[static_cast<std::size_t>(p)], 7777) << p;
    }
    // 72 mapped parameters less the one skipped with -1 make 71; a higher count would mean that a
    // parameter outside the mapping was touched.
    EXPECT_EQ(changed, 71) << "every mapped parameter but the one left";

    // An unknown type writes nothing.
    Bstr unknown("zz"), text("kept");
    Variant list;
    ASSERT_EQ(object_.GetDeviceTypeParameters(&unknown, &text, &list), S_OK);
    EXPECT_TRUE(ToInts(list).empty());

    ASSERT_EQ(object_.CommitChangesToDatabase(), S_OK);
    // Loading the file again replaces the types in memory, so the comparison below sees only what
    // the commit wrote.
    LoadLibrary("data/fixture.dat", ReadRooted("data/fixture.dat"));
    EXPECT_EQ(Parameters("e1206"), after);
}

TEST_F(DatabaseEdits, SimilarTypeOfAnInvalidNameIsRefused)
{
    // The first letter names the algorithm; a blank would split the name in
    // the library file.
    for (const std::string name : {"9bad", "bad name"})
    {
        // The call answers S_OK even when it refuses, so the console message and the empty
        // parameter list are the evidence.
        ASSERT_EQ(object_.AddSimilarDeviceType(Bstr("e1206"), Bstr(name)), S_OK);
        EXPECT_NE(
            Console().find("Sorry, Device Type [ " + name + " ] not valid, see Documentation !"),
            std::string::npos)
            << Console();
        Bstr made(name), comment;
        Variant values;
        ASSERT_EQ(object_.GetDeviceTypeParameters(&made, &comment, &values), S_OK);
        EXPECT_TRUE(ToInts(values).empty()) << name;
    }

    ASSERT_EQ(object_.AddSimilarDeviceType(Bstr("e1206"), Bstr("e0805")), S_OK);
    // A valid name gives a type with the same parameters as its model.
    EXPECT_EQ(Parameters("e0805"), Parameters("e1206"));
}

TEST_F(DatabaseEdits, GlobalThresholdsBackUpAndSaveTheLoadedLibrary)
{
    ASSERT_TRUE(LibraryBackups().empty());
    const std::string before = ReadRooted("data/fixture.dat");
    // The first two values are skew and presence, in that order, and 90 and 80 are the horizontal
    // and vertical limits. A -1 leaves its threshold as it is.
    ASSERT_EQ(object_.Set2DGlobalThresholds(1300, 700, -1, -1, 90, 80, -1, 0, 0), S_OK);

    const std::vector<std::string> backups = LibraryBackups();
    ASSERT_EQ(backups.size(), 1u);
    // The copy equals the text read before the call, so it was made before the new limits were
    // saved.
    EXPECT_EQ(ReadRooted("data/" + backups[0]), before);
    EXPECT_NE(Console().find("Deposits changed out of"), std::string::npos) << Console();

    // Saved: the file read back holds the new limits of every paste type.
    LoadLibrary("data/fixture.dat", ReadRooted("data/fixture.dat"));
    const std::vector<std::int32_t> p = Parameters("pa_1000x1000f100");
    EXPECT_EQ(p[kPresenceIndex], 700);
    EXPECT_EQ(p[kSkewIndex], 1300);
    EXPECT_EQ(p[kHorizontalIndex], 90);
    EXPECT_EQ(p[kVerticalIndex], 80);
    // The limits are meant for paste types alone, though other types have a parameter at the same
    // index.
    EXPECT_NE(Parameters("e1206")[kPresenceIndex], 700) << "not a paste type";
}

TEST_F(DatabaseEdits, PassFailTemplateIsMadeWhenMissingAndRefusalGivesNoElement)
{
    // This library has a paste type but not the template pa_9999x9999f999, so asking for the
    // limits has to create it.
    LoadLibrary("data/plain.dat", LibraryType("n0000") + LibraryType("pa_1000x1000f100"));
    Variant thresholds;
    ASSERT_EQ(object_.Get2DPassFailGlobalThresholds(&thresholds), S_OK);
    const std::vector<std::int32_t> limits = ToInts(thresholds);
    const std::vector<std::int32_t> made = Parameters("pa_9999x9999f999");
    ASSERT_EQ(made.size(), 72u) << "the template exists now";
    // The list runs presence, skew, horizontal, vertical, which is not the order of the indices:
    // 27, 30, 28, 29.
    EXPECT_EQ(limits, (std::vector<std::int32_t>{made[kPresenceIndex], made[kSkewIndex],
                                                 made[kHorizontalIndex], made[kVerticalIndex]}));

    std::int32_t mode = 0, bridging = -1;
    ASSERT_EQ(object_.GetPasteModeFlagAndGlobalBridging(&mode, &bridging), S_OK);
    // The mode comes from the template made above, so this check depends on the earlier call.
    EXPECT_EQ(mode, made[16]);

    // From here on the requests are refused. They still answer S_OK, and only the empty arrays
    // tell the client.
    TheControl()->SystemState().SetState(kStateMachineInUse, 0);
    Variant refused;
    ASSERT_EQ(object_.Get2DPassFailGlobalThresholds(&refused), S_OK);
    EXPECT_TRUE(ToInts(refused).empty());
    Variant globals = TextArray({});
    ASSERT_EQ(object_.CreateGlobalTypes(&globals), S_OK);
    EXPECT_TRUE(ToTexts(globals).empty()) << "not while the machine is in use";
}

TEST_F(DatabaseEdits, WithoutTheTemplatePasteModeIs47And0)
{
    LoadLibrary("data/plain.dat", LibraryType("n0000") + LibraryType("e1206"));
    // Both start at values other than the expected 47 and 0, so each must have been written.
    std::int32_t mode = 0, bridging = -1;
    ASSERT_EQ(object_.GetPasteModeFlagAndGlobalBridging(&mode, &bridging), S_OK);
    EXPECT_EQ(mode, 47);
    EXPECT_EQ(bridging, 0);
    Variant globals;
    ASSERT_EQ(object_.CreateGlobalTypes(&globals), S_OK);
    EXPECT_TRUE(ToTexts(globals).empty()) << "no paste type in the library";
}

TEST_F(DatabaseEdits, WantDeltaGoesToTheScalesFileAtItsNextSave)
{
    // The simulated installation has no scales file of its own: one is laid
    // out and read, as the start-up reads the machine's.
    std::ofstream(Rooted(scale_file()), std::ios::binary) << "w 1\n";
    // The scales are read before the edit because the save below has to write the changed value in
    // place of the 1 read here.
    ASSERT_EQ(read_scales(), 1);
    ASSERT_EQ(object_.SetWantDelta(3), S_OK);
    std::int32_t want = 0;
    ASSERT_EQ(object_.GetWantDelta(&want), S_OK);
    EXPECT_EQ(want, 3);
    ASSERT_EQ(save_scales(), 1);
    // The line ends on both sides match the whole line, so "w 30" would not pass.
    EXPECT_NE(ReadRooted(scale_file()).find("\nw 3\n"), std::string::npos);
}

TEST_F(DatabaseEdits, PasteAndPadThresholdsAreTheScalesBaseValues)
{
    std::int32_t paste = 0, pad = 0;
    const std::string library = ReadRooted("data/fixture.dat");
    // Only the third and fourth values are given, the paste and pad thresholds; every type limit
    // is -1.
    ASSERT_EQ(object_.Set2DGlobalThresholds(-1, -1, 111, 122, -1, -1, -1, 0, 1), S_OK);
    // No type threshold given: the library is neither backed up nor saved.
    EXPECT_TRUE(LibraryBackups().empty());
    EXPECT_EQ(ReadRooted("data/fixture.dat"), library);
    EXPECT_EQ(Console().find("Deposits changed out of"), std::string::npos) << Console();
    ASSERT_EQ(object_.GetPastePadThresholds(&paste, &pad), S_OK);
    EXPECT_EQ(paste, 111);
    EXPECT_EQ(pad, 122);
    // The interface's pair is kept at positions 0 and 2 of the scales values: paste 111 in the
    // first, pad 122 in the third.
    EXPECT_EQ(scales_file_values().pasteThresholds[0], 111);
    EXPECT_EQ(scales_file_values().pasteThresholds[2], 122);
}

} // namespace
