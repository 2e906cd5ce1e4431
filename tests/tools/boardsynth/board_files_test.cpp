// The board program's files as the engine's own readers load them: the
// type library with the pad types' values, the placement file with every
// location and panel, the view file of the older model, and the board
// settings; and the installation written as a whole.

#include "engine/board/types/LegacyFixture.h"

#include "tools/boardsynth/lib/BoardSynth.h"

#include "engine/board/BoardInfo.h"
#include "engine/board/LegacyTypeLibrary.h"
#include "engine/board/PartNumberAssigner.h"
#include "engine/board/legacy/program/ViewFile.h"
#include "engine/board/plx/PLXBoardInfoSource.h"
#include "engine/board/plx/PlxFakes.h"
#include "engine/paste/LegacyPasteTypeLibrary.h"

#include <map>
#include <memory>
#include <sstream>

namespace
{

using namespace kyv::boardsynth;

// A record of the installation's library that the synthesiser leaves alone,
// and an older psyn_chip that it replaces.
const std::string kExistingLibrary = "!   library\n!\n\n"
                                     "USER      PN-KEEP\n" +
                                     TypeText("keepme") +
                                     "USER      PSYN-CHIP\n"
                                     "DEVICE    psyn_chip\n"
                                     "SEARCH    1   1\n"
                                     "BODY      1   1   0   0   0   0\n"
                                     "THRESH    1   1   1   1   1   1   1   1   1   1   1   1\n\n";

// A board program loaded from its placement file by the engine's loader.
struct PlacementLoad
{
    // board holds a raw pointer to source, and source is built from library and services. Members
    // are destroyed in reverse order, so the board goes before what it points at.
    LegacyTypeLibrary library;
    FakeBoardServices services;
    std::unique_ptr<PLXBoardInfoSource> source;
    BoardInfo board;
};

// Every test starts with a synthesised board's installation written under root_ and its type
// library loaded. Tests that need another board write a further installation, and load its library
// anew where they depend on it.
class BoardFiles : public LegacyFixture
{
protected:
    // Fills a load the caller owns, because a function that uses ASSERT must return void. A failed
    // ASSERT leaves only this function, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to
    // stop as well.
    static void LoadPlacement(const std::string& name, PlacementLoad& load)
    {
        ASSERT_TRUE(load.library.load_board_database());
        load.source = std::make_unique<PLXBoardInfoSource>(
            "c:\\zqx\\cad\\" + name, 0, 0, 0, 0, false, 0, 0, load.library, load.services);
        load.board.Source = load.source.get();
        ASSERT_TRUE(load.board.Load(false));
    }

    void SetUp() override
    {
        LegacyFixture::SetUp();
        BoardSpec spec;
        spec.name = "synth";
        // Two panels, so that a location loaded on the wrong panel can be told from one on the
        // right panel.
        spec.panels = 2;
        spec.locationsPerPanel = 14;
        spec.seed = 21;
        spec.noiseSigma = 2;
        board = Synthesise(spec);
        // Written before the installation, so that WriteInstallation finds a library with one
        // record to keep and an older psyn_chip to replace.
        Write("data/dizovid.dat", kExistingLibrary);
        std::string error;
        ASSERT_TRUE(WriteInstallation(board, root_, "data/dizovid.dat", DefaultProXmlSettings(),
                                      written, error))
            << error;
        // The library file has just been rewritten, so the current database is dropped before the
        // file is loaded.
        forget_current_database();
        ASSERT_EQ(load_library_file("data/dizovid.dat"), 1) << console;
    }

    // Finds the synthesised location behind a name that the engine loaded. An unknown name fails
    // the test without stopping it; the first location is returned then only because a reference
    // has to refer to something.
    const SynthLocation& Planted(const std::string& name) const
    {
        for (const SynthLocation& location : board.locations)
            if (location.name == name)
                return location;
        ADD_FAILURE() << "no location " << name;
        return board.locations.front();
    }

    SynthBoard board;
    WrittenFiles written;
};

// Each pad type is read back in two ways: as the raw parameters of its device record, and as paste
// values through LegacyPasteTypeLibrary. A value written to the wrong column shows in one or the
// other.
TEST_F(BoardFiles, TheLibraryHoldsEachPadTypesValuesAndKeepsItsOtherRecords)
{
    EXPECT_GE(find_type_index_exact("keepme"), 0);
    LegacyPasteTypeLibrary paste;
    for (const PadType& type : board.types)
    {
        SCOPED_TRACE(type.name);
        const DeviceTypeRecord& record = Type(type.name.c_str());
        EXPECT_EQ(record.params[dev_param::kSearchW], type.searchWidth);
        EXPECT_EQ(record.params[dev_param::kSearchH], type.searchLength);
        EXPECT_EQ(record.params[dev_param::kBodyW], type.padWidth);
        EXPECT_EQ(record.params[dev_param::kBodyL], type.padLength);
        PasteTypeValues v;
        ASSERT_TRUE(paste.GetPasteValues(type.name, false, v));
        EXPECT_EQ(v.nominalHeight, type.nominalHeight);
        EXPECT_EQ(v.pasteThreshold, type.pasteThreshold);
        // The two fills and the copper thickness are expected to be the same for every pad type,
        // so they are compared with constants.
        EXPECT_EQ(v.areaFill, 100);
        EXPECT_EQ(v.volumeFill, 100);
        EXPECT_EQ(v.copperThickness, 0);
        EXPECT_EQ(v.lowerArea, type.lowerArea);
        EXPECT_EQ(v.upperArea, type.upperArea);
        EXPECT_EQ(v.lowerHeight, type.lowerHeight);
        EXPECT_EQ(v.upperHeight, type.upperHeight);
        EXPECT_EQ(v.lowerVolume, type.lowerVolume);
        EXPECT_EQ(v.upperVolume, type.upperVolume);
        EXPECT_EQ(v.lowerXOffsetUm, type.lowerOffsetX);
        EXPECT_EQ(v.upperXOffsetUm, type.upperOffsetX);
        EXPECT_EQ(v.lowerYOffsetUm, type.lowerOffsetY);
        EXPECT_EQ(v.upperYOffsetUm, type.upperOffsetY);
        // The library holds a mode number and the pad type a flag, so only zero against non-zero
        // is compared. The threshold is compared only for types that have bridging on.
        EXPECT_EQ(v.bridgingMode != 0, type.bridging);
        if (type.bridging)
        {
            EXPECT_EQ(v.bridgeThreshold, type.bridgeThreshold);
        }
    }
    // The older psyn_chip is gone, the new one there once.
    const std::string library = Read("data/dizovid.dat");
    // A search from the front and one from the back meet at the same position when the record
    // occurs once; a second psyn_chip would give two positions.
    EXPECT_EQ(library.find("DEVICE    psyn_chip"), library.rfind("DEVICE    psyn_chip"));
    // This search line belongs to the older psyn_chip, so it has to go together with that record.
    EXPECT_EQ(library.find("SEARCH    1   1"), std::string::npos);
}

TEST_F(BoardFiles, ThePlacementFileLoadsEveryLocationOnItsPanelWithItsType)
{
    PlacementLoad load;
    ASSERT_NO_FATAL_FAILURE(LoadPlacement("synth", load));
    const BoardInfo& loaded = load.board;
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(load.services.errors.empty()) << load.services.errors.front();
    ASSERT_EQ(loaded.Panels.size(), board.panels.size());
    ASSERT_EQ(loaded.Locations.size(), board.locations.size());
    for (const Location& location : loaded.Locations)
    {
        SCOPED_TRACE(location.name);
        const SynthLocation& planted = Planted(location.name);
        const PadType& type = board.types[planted.type];
        EXPECT_EQ(location.DeviceType, type.name);
        EXPECT_EQ(location.XPosition, planted.x);
        EXPECT_EQ(location.Width, type.padWidth);
        EXPECT_EQ(location.Height, type.padLength);
        // Fatal, because the next check dereferences the pointer. The synthesiser counts panels
        // from 1, so its panel 2 has to load as "1".
        ASSERT_NE(location.ContainingPanel, nullptr);
        // The loader names panels from 0.
        EXPECT_EQ(location.ContainingPanel->Name, std::to_string(planted.panel - 1));
        EXPECT_EQ(location.BridgingActive, type.bridging);
    }
}

TEST_F(BoardFiles, FeedersAreNamedInTurnOnlyWhenAsked)
{
    {
        // The first load has a scope of its own, so it is gone before the installation is written
        // again under the same name.
        PlacementLoad plain;
        ASSERT_NO_FATAL_FAILURE(LoadPlacement("synth", plain));
        for (const Location& location : plain.board.Locations)
            EXPECT_EQ(location.MachineFeederHead, "mca-1") << location.name;
    }

    BoardSpec spec = board.spec;
    spec.feeders = 3;
    // Replaces the fixture's board as well, so the names and their order below are those of the
    // files just written.
    board = Synthesise(spec);
    std::string error;
    ASSERT_TRUE(WriteInstallation(board, root_, "data/dizovid.dat", DefaultProXmlSettings(),
                                  written, error))
        << error;
    PlacementLoad load;
    ASSERT_NO_FATAL_FAILURE(LoadPlacement("synth", load));
    // Keyed by name, so the check does not depend on the order in which the loader lists the
    // locations.
    std::map<std::string, std::string> feederOf;
    for (const Location& location : load.board.Locations)
        feederOf[location.name] = location.MachineFeederHead;
    // The feeders go round in the board's order: with three of them, locations 0, 1 and 2 get
    // fdr1, fdr2 and fdr3, and location 3 gets fdr1 again. A location that was not loaded yields
    // an empty string here and fails the comparison.
    for (std::size_t i = 0; i < board.locations.size(); ++i)
        EXPECT_EQ(feederOf[board.locations[i].name], "fdr" + std::to_string(i % 3 + 1))
            << board.locations[i].name;
}

TEST_F(BoardFiles, TheViewFileHoldsOneViewAPanelAndEveryLocationAsARow)
{
    // The older model lives in globals: it is allocated first, then read_view_file fills it, and
    // the results are read from real_c_view, real_c_row and row_table.
    allocate_board_model();
    set_view_file_name("synth.vew");
    ViewFileCounts counts;
    ASSERT_EQ(read_view_file(&counts), 0);
    EXPECT_EQ(real_c_view, static_cast<int>(board.panels.size()));
    // Fatal, because real_c_row bounds the loop over row_table below.
    ASSERT_EQ(real_c_row, static_cast<int>(board.locations.size()));
    EXPECT_EQ(counts.missingTypes, 0);
    EXPECT_EQ(counts.mixedViews, 0);
    EXPECT_EQ(local_fid_count, static_cast<int>(board.panels.size()));
    std::map<std::string, int> seen;
    for (int row = 0; row < real_c_row; ++row)
    {
        const RowRecord& r = row_table[row];
        const SynthLocation& planted = Planted(r.name);
        const PadType& type = board.types[planted.type];
        ++seen[r.name];
        EXPECT_STREQ(r.type, type.name.c_str());
        // Relative to the view: Y runs downwards.
        EXPECT_EQ(r.box[2] - r.box[0], type.padWidth) << r.name;
        EXPECT_EQ(r.box[3] - r.box[1], type.padLength) << r.name;
    }
    // With as many rows as locations, as many different names as locations means that each name
    // stands in exactly one row.
    EXPECT_EQ(seen.size(), board.locations.size());
}

TEST_F(BoardFiles, TheSettingsAreTheDefaultFileWithTheProfilesValuesAndTheRestIsBeside)
{
    const std::string proXml = Read("cad/synth.pro.xml");
    EXPECT_NE(proXml.find("<ScanResolution visible=\"false\">20</ScanResolution>"),
              std::string::npos);
    EXPECT_NE(proXml.find("<ScanSpeed visible=\"false\">100000</ScanSpeed>"), std::string::npos);
    EXPECT_EQ(Read("cad/synth.home"), "o synth -30000 5000 0\n");
    std::string error;
    // The scene is read back with the simulator's own reader, so the check covers what the
    // simulator will see. The noise of 2 is the one set in SetUp.
    const auto scene = kyv::sim::ReadSceneFile(root_ / "synth.scene", error);
    ASSERT_TRUE(scene) << error;
    EXPECT_EQ(scene->noiseSigma, 2);
    // Fatal, because the next line dereferences the optional laser.
    ASSERT_TRUE(scene->laser);
    EXPECT_EQ(scene->laser->zeroHeightRow, 520);
    const auto truth = ParseTruth(Read("synth.truth.csv"), error);
    ASSERT_TRUE(truth) << error;
    EXPECT_EQ(truth->size(), board.locations.size());
    EXPECT_EQ(written.files.size(), 8u);
    // The board's barcode: one line, "KYV" and eight characters of the seed.
    const std::string barcode = Read("synth.barcode");
    // Three letters, eight characters and the line feed make 12.
    ASSERT_EQ(barcode.size(), 12u) << barcode;
    EXPECT_EQ(barcode.substr(0, 3), "KYV");
    EXPECT_EQ(barcode.back(), '\n');
    EXPECT_EQ(barcode.find_first_not_of("0123456789ABCDEFGHJKLMNPQRSTUVWXYZ", 3), 11u);

    // A setting the default file does not hold is refused, and nothing written.
    WrittenFiles none;
    EXPECT_FALSE(WriteInstallation(board, root_ / "other", "data/dizovid.dat",
                                   {{"NoSuchSetting", "1"}}, none, error));
    EXPECT_NE(error.find("NoSuchSetting"), std::string::npos);
    EXPECT_TRUE(none.files.empty());
    // A library path that leads out of the installation is refused too. Both refusals come before
    // any writing, as the target directory does not exist after them.
    EXPECT_FALSE(WriteInstallation(board, root_ / "other", "../outside.dat", {}, none, error));
    EXPECT_FALSE(std::filesystem::exists(root_ / "other"));
}

TEST_F(BoardFiles, TheLibraryFileIsTheOneTheConfigurationNames)
{
    std::string error;
    EXPECT_EQ(*LibraryFileOf(root_, error), std::filesystem::path("data/dizovid.dat"));
    // The library's name is the third word of the n line and is taken as a file in data/; the
    // lines around it do not disturb the search.
    Write("data/config.txt", "! machine\nn KT-4 other.dat\nw 0 1 512 3\n");
    EXPECT_EQ(*LibraryFileOf(root_, error), std::filesystem::path("data/other.dat"));
    // A name with directory parts gives no path at all, only an error, so the configuration cannot
    // lead the library out of data/.
    Write("data/config.txt", "n KT-4 ../../etc/passwd\n");
    EXPECT_FALSE(LibraryFileOf(root_, error));
    EXPECT_NE(error.find("plain file name"), std::string::npos);
}

TEST_F(BoardFiles, PadStepsStandUnderTheDepositsAndMakeTheVendorsPlane)
{
    BoardSpec spec = board.spec;
    spec.padSteps = true;
    // Seed and counts are those of the fixture's board, so the two boards can be compared location
    // by location.
    const SynthBoard stepped = Synthesise(spec);
    WrittenFiles files;
    std::string error;
    ASSERT_TRUE(WriteInstallation(stepped, root_ / "stepped", "data/dizovid.dat",
                                  DefaultProXmlSettings(), files, error))
        << error;
    // The same board, its deposits on copper.
    ASSERT_EQ(stepped.truth.size(), board.truth.size());
    // The true height is the paste's own: a step under the deposit does not add to it.
    for (std::size_t i = 0; i < board.truth.size(); ++i)
        EXPECT_EQ(stepped.truth[i].heightUm, board.truth[i].heightUm);
    const std::string ref = Read("stepped/cad/synth.vendor_a.ref");
    // rfind from position 0 can match only at the very start, so this checks how the file begins,
    // including its CRLF line ends.
    EXPECT_EQ(ref.rfind("#QM72 Reference Plane File\r\n\r\n#Vendor vendor_a\r\n", 0), 0u);
    const auto scene = kyv::sim::ReadSceneFile(root_ / "stepped" / "synth.scene", error);
    ASSERT_TRUE(scene) << error;
    std::size_t steps = 0;
    for (const SynthLocation& location : stepped.locations)
    {
        // A location without a deposit gets no step and is not counted.
        if (!location.deposit)
        {
            EXPECT_EQ(location.stepUm, 0);
            continue;
        }
        ++steps;
        EXPECT_GE(location.stepUm, kMinPadStep);
        EXPECT_LE(location.stepUm, kMaxPadStep);
        // One line for each step, as "d name type step 0", the step in whole microns.
        EXPECT_NE(ref.find("d " + location.name + " " + stepped.types[location.type].name + " " +
                           std::to_string(location.stepUm) + " 0\r\n"),
                  std::string::npos)
            << location.name;
    }
    // Each step is a deposit of its own in the scene, so the scene grows by exactly the number of
    // steps counted above.
    EXPECT_EQ(scene->deposits.size(), SceneOf(board).deposits.size() + steps);
    const std::string proXml = Read("stepped/cad/synth.pro.xml");
    // The settings must also switch the plane on and name its vendor. Matching from ">" to the
    // closing tag tests the whole value, whatever attributes the opening tag has.
    for (const char* value : {">True</RefPlaneEnabled>", ">True</ForceUseOfSpecificRefPlane>",
                              ">vendor_a</RefPlaneOverride>"})
        EXPECT_NE(proXml.find(value), std::string::npos) << value;
}

TEST_F(BoardFiles, NamedVendorsEachGetTheStepsWithADateOfTheirOwn)
{
    BoardSpec spec = board.spec;
    spec.padSteps = true;
    spec.vendors = {"A", "B"};
    const SynthBoard stepped = Synthesise(spec);
    WrittenFiles files;
    std::string error;
    ASSERT_TRUE(WriteInstallation(stepped, root_ / "vendors", "data/dizovid.dat",
                                  DefaultProXmlSettings(), files, error))
        << error;
    // Named vendors take the place of vendor_a, so no file is written for that one.
    EXPECT_FALSE(std::filesystem::exists(root_ / "vendors/cad/synth.vendor_a.ref"));
    const std::string a = Read("vendors/cad/synth.A.ref");
    const std::string b = Read("vendors/cad/synth.B.ref");
    EXPECT_NE(a.find("#Vendor A\r\n#Date 01/01/26 00:00:00\r\n"), std::string::npos);
    EXPECT_NE(b.find("#Vendor B\r\n#Date 01/02/26 00:00:00\r\n"), std::string::npos);
    // From #RefPlaneAverage on, the files must be identical; vendor and date differ above it. Were
    // the heading absent, substr would throw and fail the test.
    EXPECT_EQ(a.substr(a.find("#RefPlaneAverage")), b.substr(b.find("#RefPlaneAverage")));
    // With several vendors, the first one named is the override.
    EXPECT_NE(Read("vendors/cad/synth.pro.xml").find(">A</RefPlaneOverride>"), std::string::npos);
    // Letters and digits are accepted, up to 15 of them; the last name of the second list has 16.
    // An empty name, an underscore, a hyphen, a space or a path is refused.
    for (const char* name : {"A", "b9", "abcdefghijklmno"})
        EXPECT_TRUE(IsVendorName(name)) << name;
    for (const char* name : {"", "a_b", "a-b", "a b", "../x", "abcdefghijklmnop"})
        EXPECT_FALSE(IsVendorName(name)) << name;
}

// Answers that the unit exists and is initialised, so the assignment can be run without a real
// inspection unit.
struct ReadyUnit : AssignmentUnit
{
    bool Exists() const override { return true; }
    bool IsInitialised() const override { return true; }
    void ResetImageCoordinates() override {}
};

TEST_F(BoardFiles, PartNumberTypesAreMadeFromTheShapeTemplatesWithThePadSizes)
{
    BoardSpec spec = board.spec;
    // Another name puts this board's files beside those of synth, but both share data/dizovid.dat,
    // which is why the database is forgotten again before the load.
    spec.name = "pnt";
    spec.partNumberTypes = true;
    const SynthBoard numbered = Synthesise(spec);
    WrittenFiles files;
    std::string error;
    ProXmlSettings settings = DefaultProXmlSettings();
    // Only the first of the part-number settings is added to the default ones; the file must then
    // hold AutoAssignToPartNumAlg as false.
    settings.push_back(PartNumberTypeProXmlSettings().front());
    ASSERT_TRUE(WriteInstallation(numbered, root_, "data/dizovid.dat", settings, files, error))
        << error;
    EXPECT_NE(Read("cad/pnt.pro.xml").find(">false</AutoAssignToPartNumAlg>"), std::string::npos);

    forget_current_database();
    PlacementLoad load;
    ASSERT_NO_FATAL_FAILURE(LoadPlacement("pnt", load));
    const BoardInfo& loaded = load.board;
    PartNumberAssigner assigner(load.board, load.library);
    ReadyUnit unit;
    // The types are assigned in this step, after the load, so the locations are compared only once
    // it has run.
    after_board_load(assigner, *load.source, unit);

    ASSERT_EQ(loaded.Locations.size(), numbered.locations.size());
    for (const Location& location : loaded.Locations)
    {
        SCOPED_TRACE(location.name);
        // Planted searches the fixture's board, while the type is taken from numbered. That works
        // because the two specs differ only in name and partNumberTypes, so location names and
        // type indexes agree.
        const PadType& type = numbered.types[Planted(location.name).type];
        EXPECT_EQ(location.DeviceType, AssignedTypeName(type));
        // The type made from its shape's template: the template's limits,
        // the pad size its name carries and the search area in proportion.
        const DeviceTypeRecord& made = Type(location.DeviceType.c_str());
        const DeviceTypeRecord& shape = Type(ShapeTemplateName(type).c_str());
        EXPECT_EQ(made.params[dev_param::kBodyW], type.padWidth);
        EXPECT_EQ(made.params[dev_param::kBodyL], type.padLength);
        EXPECT_EQ(made.params[dev_param::kSearchW], type.searchWidth);
        EXPECT_EQ(made.params[dev_param::kSearchH], type.searchLength);
        // Parameter 37 comes over from the template unchanged, while 38 follows the pad type: 3
        // with bridging, 0 without.
        EXPECT_EQ(made.params[37], shape.params[37]);
        EXPECT_EQ(made.params[38], type.bridging ? 3 : 0);
        EXPECT_EQ(made.params[dev_param::kPresence], shape.params[dev_param::kPresence]);
    }
}

TEST(BoardFilesText, UntrainedLocationsAreWrittenAsN0000AndTheRestStayByteForByte)
{
    BoardSpec spec;
    const SynthBoard plain = Synthesise(spec);
    spec.untrained = 2;
    const SynthBoard untrained = Synthesise(spec);
    // Splits at line feeds only, so a carriage return stays in its line and a changed line end
    // would show as a difference.
    const auto lines = [](const std::string& text)
    {
        std::vector<std::string> split;
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            split.push_back(text.substr(start, end - start));
        return split;
    };
    // Both writers turn a board into text, so one check serves the placement file and the view
    // file.
    for (const auto& write : {PlacementText, ViewFileText})
    {
        const std::vector<std::string> before = lines(write(plain));
        const std::vector<std::string> after = lines(write(untrained));
        // Fatal, because the loop below indexes both lists with one counter.
        ASSERT_EQ(before.size(), after.size());
        std::vector<std::string> changedNames;
        for (std::size_t i = 0; i < before.size(); ++i)
        {
            if (before[i] == after[i])
                continue;
            // Only the type column changed: every other word is the same.
            std::istringstream was(before[i]);
            std::istringstream now(after[i]);
            std::vector<std::string> differing;
            // Walks both lines word by word and keeps the new word wherever they differ; exactly
            // one may, and it must be n0000.
            for (std::string a, b; was >> a && now >> b;)
                if (a != b)
                    differing.push_back(b);
            EXPECT_EQ(differing, std::vector<std::string>{"n0000"}) << after[i];
            changedNames.push_back(after[i]);
        }
        // untrained = 2 takes the first two locations of the board, and their lines appear in that
        // order.
        ASSERT_EQ(changedNames.size(), 2u);
        EXPECT_NE(changedNames[0].find(untrained.locations[0].name), std::string::npos);
        EXPECT_NE(changedNames[1].find(untrained.locations[1].name), std::string::npos);
    }
    // The scene and the truth know nothing of it.
    EXPECT_EQ(untrained.locations.size(), plain.locations.size());
    // The board keeps its real types; n0000 is put in only when the two texts are written.
    for (std::size_t i = 0; i < plain.locations.size(); ++i)
        EXPECT_EQ(untrained.locations[i].type, plain.locations[i].type);
}

} // namespace
