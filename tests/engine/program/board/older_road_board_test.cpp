// A board inspected view by view on the older 2-D road, in process through
// the engine's links with the inspection unit inactive: the synthesised
// board program with views the 2-D camera covers, loaded by the engine's
// board load; the frame grabber over the simulated grabber, whose snaps show
// the board's paste; the MEI stage on the simulated motion controller. Its
// paste rows ('p') are judged by the 2-D presence, with box-statistics
// ('d'), dummy ('n') and no-algorithm ('m') rows beside them; one 'd' row
// fails with its own type and passes with its first alternative (failure
// modes 7, 0, 3, 7). The board's type statistics are read at the load and
// its skip file is written back at the board's end, where a subscriber of
// the engine's board results sees the board once, as its report and errors
// log were written, and as the store still holds it.

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/legacy/program/BoardLoad.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/inspection/legacy/algorithms/TypeStats.h"
#include "engine/inspection/legacy/board/BoardEntry.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/paste/calibration/Scales.h"
#include "engine/paste/calibration/scales/ScalesFile.h"
#include "engine/program/EngineLinks.h"
#include "engine/results/ResultsStore.h"
#include "engine/results/board/BoardResultPublisher.h"
#include "engine/results/legacy/StoreEntries.h"
#include "engine/results/legacy/module/RecordFields.h"
#include "platform/kernel/NamedObjects.h"

#include "support/engine/FreshOlderBoardState.h"
#include "support/engine/InstalledEngineLinks.h"
#include "support/installation/SimulatedBoardInstallation.h"
#include "support/installation/WorkingFolder.h"
#include "support/scans/OlderCodeFrameStore.h"
#include "support/scans/SceneOnGrabber.h"
#include "tools/boardsynth/lib/BoardSynth.h"
#include "tools/roadworld/AcquisitionWorld.h"
#include "tools/roadworld/StageWorld.h"
#include "tools/siminstallation/InstallationTexts.h"
#include "tools/simmachine/lib/ProfileFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{

namespace roadsynth = kyv::boardsynth;

// The board's own rows beside its paste: over a clean deposit, a 'd' type
// that finds it present, the dummy and a no-algorithm type, and last (so
// that its attempts are the road's last) a 'd' type whose presence limit no
// paste reaches, with the working 'd' type as its first alternative.
constexpr const char* kOlderRoadAlternatives = "a dprim dpaste dpaste2 m0805\nm 7 0 3 7 7\n";

struct OlderRoadExtraRow
{
    const char* name;
    const char* type;
};
constexpr OlderRoadExtraRow kOlderRoadExtraRows[] = {
    {"1:d1", "dpaste"}, {"1:n1", "n0000"}, {"1:m1", "m0805"}, {"1:d2", "dprim"}};

std::string OlderRoadFormat(const char* format, auto... values)
{
    char text[256];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// A library record of a 2-D type over a pad: its presence limit and
// CAMDATA; no offset or skew limit is reached by these algorithms.
std::string OlderRoadTypeRecord(const std::string& name, int presence, int padWidth, int padLength)
{
    return "USER      PN_" + name + "\nDEVICE    " + name + "\n" +
           OlderRoadFormat("SEARCH  %5d   %5d\n", padWidth, padLength) +
           OlderRoadFormat("BODY    %5d   %5d       0       0       0       0\n", padWidth,
                           padLength) +
           "LEADS       0       0       0       0       0       0\n" +
           // The offset limits (the last two values) 600 microns, the skew's 1300.
           OlderRoadFormat("THRESH  %5d       0       0    1300       0       0       0       0"
                           "       0       0     600     600\n",
                           presence) +
           "FILTER      0       0       0       0\nCAMDATA     2       0       0       0\n\n";
}

// The words of a clean location's row of the last view of the view file.
std::vector<std::string>
LastViewCleanRow(const std::string& viewFile,
                 const std::map<std::string, roadsynth::PlantedKind>& kinds)
{
    std::vector<std::string> found;
    std::istringstream lines(viewFile);
    std::string line;
    while (std::getline(lines, line))
    {
        if (line.starts_with("V:"))
            found.clear();
        std::istringstream words(line);
        std::vector<std::string> row{std::istream_iterator<std::string>(words),
                                     std::istream_iterator<std::string>()};
        // "R:", the box, four values, 1, the name, three values, the type,
        // the part number, the view, the second name, the shape.
        if (found.empty() && row.size() == 19 && row[0] == "R:" && kinds.contains(row[10]) &&
            kinds.at(row[10]) == roadsynth::PlantedKind::Clean)
            found = row;
    }
    return found;
}

// That row for another component and type.
std::string OlderRoadRowLine(std::vector<std::string> row, const OlderRoadExtraRow& extra)
{
    row[10] = row[17] = extra.name;
    row[14] = extra.type;
    row[15] = std::string("PN_") + extra.type;
    std::string line;
    for (const std::string& word : row)
        line += word + " ";
    line.back() = '\n';
    return line;
}

// The simulated machine with the synthesised camera-view board, its extra
// rows and types, alternatives, type statistics and skip file.
class OlderRoadMachine
{
public:
    OlderRoadMachine()
    {
        roadsynth::BoardSpec spec;
        spec.name = "older";
        spec.panels = 1;
        spec.locationsPerPanel = 12;
        spec.seed = 5;
        spec.cameraViews = true;
        EXPECT_EQ(roadsynth::CheckSpec(spec), "");
        board = roadsynth::Synthesise(spec);
        for (const roadsynth::SynthLocation& location : board.locations)
            kinds[location.name] = location.kind;

        kyv::testing::InstallSynthesisedBoard(
            zqx, board, {.noFiducialsNeeded = true, .noOperatorAction = true});

        // The extra rows over a clean deposit of the last view.
        const std::string viewFile = Read("cad/older.vew");
        const std::vector<std::string> clean = LastViewCleanRow(viewFile, kinds);
        EXPECT_FALSE(clean.empty()) << viewFile;
        std::string rows;
        for (const OlderRoadExtraRow& extra : kOlderRoadExtraRows)
            rows += OlderRoadRowLine(clean, extra);
        Write("cad/older.vew", viewFile + rows);
        const roadsynth::PadType& pad = board.types[0];
        const std::string library = "data/" + std::string(kyv::siminstall::kLibraryFile);
        Write(library, Read(library) +
                           OlderRoadTypeRecord("dpaste", roadsynth::kCameraPresenceLimit,
                                               pad.padWidth, pad.padLength) +
                           OlderRoadTypeRecord("dpaste2", roadsynth::kCameraPresenceLimit,
                                               pad.padWidth, pad.padLength) +
                           OlderRoadTypeRecord("dprim", 250, pad.padWidth, pad.padLength) +
                           OlderRoadTypeRecord("n0000", 0, pad.padWidth, pad.padLength) +
                           OlderRoadTypeRecord("m0805", 0, pad.padWidth, pad.padLength));
        Write("data/alternative_types.dat", kOlderRoadAlternatives);
        Write("cad/older.tyt", "type dpaste 60 0 0 0 0 0 0 0\ngood  0 0 3\nbad   2 1\n!\n");
        Write("cad/older.skip", kSkipText);
    }

    void Write(const std::string& relative, const std::string& text) const
    {
        kyv::testing::TempDrives::WriteFile(zqx / relative, text);
    }
    std::string Read(const std::string& relative) const
    {
        return kyv::testing::TempDrives::ReadFile(zqx / relative);
    }

    static constexpr const char* kSkipText = "s 1:x9 1:x9 d 0 0 r0805\nc 1:m1 32\n";
    kyv::testing::SimulatedDevices devices;
    const std::filesystem::path zqx = devices.temp.DriveC() / "zqx";
    roadsynth::SynthBoard board;
    std::map<std::string, roadsynth::PlantedKind> kinds;
};

// The image work buffers the engine's start-up allocates, freed after.
class OlderRoadWorkBuffers
{
public:
    OlderRoadWorkBuffers() : allocated(alloc_image() == 0) {}
    ~OlderRoadWorkBuffers()
    {
        delete[] profile_work_buffer;
        profile_work_buffer = nullptr;
    }
    OlderRoadWorkBuffers(const OlderRoadWorkBuffers&) = delete;
    OlderRoadWorkBuffers& operator=(const OlderRoadWorkBuffers&) = delete;
    const bool allocated;
};

struct OlderRoadResult
{
    int errors = 0;
    int count = 0;
};

// The board's results by row name.
std::map<std::string, OlderRoadResult> OlderRoadResultsByName()
{
    std::map<std::string, OlderRoadResult> byName;
    TheResultsStore()->ForEachCommitted(
        [&](const ResultRecord& record)
        {
            const int row = record.Int(OlderColumn::Row);
            if (row < 0 || row >= c_row)
                return;
            OlderRoadResult& r = byName[get_row_name(row)];
            r.errors |= record.Int(OlderColumn::Errors);
            r.count += 1;
        });
    return byName;
}

struct BoardResultRecorder : kyv::results::BoardResultSubscriber
{
    void OnBoardResult(const kyv::results::BoardResultPtr& result) override
    {
        seen.push_back(result);
    }
    std::vector<kyv::results::BoardResultPtr> seen;
};

std::vector<std::string> Words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

std::string RecordName(const ResultRecord& record)
{
    return record.location != nullptr ? record.location->name : "";
}

// The board's report (named by the value's report number) lists the value's
// records in order under its identity; the errors log's board line carries
// its identity, verdict and record count, and its error lines name the
// value's failed records.
void ExpectFilesWrittenFrom(const kyv::results::BoardResult& value, const OlderRoadMachine& machine)
{
    ASSERT_TRUE(value.Outcome().settled);
    char report[32];
    std::snprintf(report, sizeof report, "rep/zqx%03d.rep", value.Identity().reportNumber);
    std::istringstream rep(machine.Read(report));
    std::string header;
    ASSERT_TRUE(std::getline(rep, header)) << report;
    EXPECT_EQ(Words(header).at(1), value.Identity().boardName + ",") << header;
    EXPECT_NE(header.find(", BC: " + value.Identity().barcode + " "), std::string::npos) << header;
    std::vector<std::string> reported;
    std::string line;
    for (int skipped = 0; skipped < 2 && std::getline(rep, line); ++skipped)
    {
    }
    while (std::getline(rep, line))
        reported.push_back(line.substr(0, line.find(' ')));
    std::vector<std::string> names, failed;
    for (const ResultRecord& record : value.Records())
    {
        names.push_back(RecordName(record));
        if (record.location != nullptr && record.Int(OlderColumn::Errors) != 0)
            failed.push_back(RecordName(record));
    }
    EXPECT_EQ(reported, names);

    std::istringstream log(machine.Read("log/errors.log"));
    std::vector<std::string> boardLine, errorNames;
    while (std::getline(log, line))
        if (line.rfind("B ", 0) == 0)
            boardLine = Words(line);
        else if (line.rfind("E ", 0) == 0)
            errorNames.push_back(Words(line).at(3));
    ASSERT_EQ(boardLine.size(), 9u);
    EXPECT_EQ(boardLine[1], value.Identity().barcode);
    EXPECT_EQ(boardLine[2], value.Identity().boardName);
    EXPECT_EQ(boardLine[4], std::to_string(value.Outcome().failures));
    EXPECT_EQ(boardLine[6], std::to_string(value.Identity().reportNumber));
    EXPECT_EQ(boardLine[7], std::to_string(value.Records().size()));
    EXPECT_EQ(boardLine[8], std::string(1, value.Outcome().verdict));
    EXPECT_FALSE(failed.empty()) << "the board has planted failures";
    EXPECT_EQ(errorNames, failed);
}

TEST(OlderRoadBoard, EveryRowIsInspectedViewByViewWithOneAlternativeRetryAndTheSkipFileWritten)
{
    const kyv::testing::FreshOlderBoardState fresh;
    OlderRoadMachine machine;
    kyv::testing::InstalledEngineLinks links;
    const kyv::testing::WorkingFolder inInstallation(machine.zqx);
    const kyv::testing::SceneOnGrabber scene(machine.zqx / "older.scene");
    ASSERT_EQ(kyv::sim::SimulatedGrabber::Instance().SceneFileError(), "");
    const auto emergencyStop =
        kyv::kernel::CreateEvent("EvZqxEmergencyStop", kyv::kernel::EventReset::Manual, true);
    SetResultsStore(MakeDevicePtr(new ResultsStore, DeleteDevice<ResultsStore>));
    ASSERT_TRUE(init_results_store(*TheResultsStore(), 200));

    stage_test::PrepareStage(machine.zqx);
    ASSERT_TRUE(stage_test::StartedMeiScanStage());
    kyv::testing::OlderCodeFrameStore frameStore("CAMERA_A501K");
    ASSERT_TRUE(frameStore.Connect());

    // The engine's start-up: the image work buffers, the scales knowing
    // the camera's image, then the configuration and the scales file.
    const OlderRoadWorkBuffers workBuffers;
    ASSERT_TRUE(workBuffers.allocated);
    set_scales_image_size(XS, YS);
    ASSERT_TRUE(load_config(2));
    ASSERT_EQ(open_scales_file("data/scale.wqn"), 1);
    set_view_file_name("older.vew");
    ASSERT_EQ(load_all_data(0, 0, nullptr), 0);
    // The board load read the board's type statistics.
    ASSERT_EQ(type_stats().records.size(), 1u);
    EXPECT_EQ(type_stats().records[0].name, "dpaste");
    // The skip file is written back from the tables at the board's end.
    std::filesystem::remove(machine.zqx / "cad" / "older.skip");

    BoardResultRecorder boardResults;
    const kyv::results::BoardResultSubscription subscribed =
        engine_board_results().Subscribe(boardResults);
    EXPECT_EQ(insp_pcb_immediate(), 0);
    // One value for the board, and the board's files written from it.
    ASSERT_EQ(boardResults.seen.size(), 1u);
    ExpectFilesWrittenFrom(*boardResults.seen[0], machine);
    // Nothing changed the store's records after the board's end: the
    // lists of the ended board are read from the value.
    EXPECT_EQ(boardResults.seen[0]->Identity().recordsRevision,
              TheResultsStore()->RecordsRevision());
    EXPECT_GT(c_view, 1);
    EXPECT_EQ(scan_context().scan.viewsInspected, c_view);

    const std::map<std::string, OlderRoadResult> results = OlderRoadResultsByName();
    int missing = 0;
    for (const auto& [name, kind] : machine.kinds)
    {
        SCOPED_TRACE(name);
        ASSERT_TRUE(results.contains(name));
        EXPECT_EQ(results.at(name).count, 1);
        if (kind == roadsynth::PlantedKind::Missing)
        {
            ++missing;
            EXPECT_EQ(results.at(name).errors & 0x1, 0x1);
        }
        else if (kind == roadsynth::PlantedKind::Clean)
        {
            EXPECT_EQ(results.at(name).errors, 0);
        }
    }
    EXPECT_GT(missing, 0) << "no missing deposit planted";
    for (const OlderRoadExtraRow& extra : kOlderRoadExtraRows)
    {
        SCOPED_TRACE(extra.name);
        ASSERT_TRUE(results.contains(extra.name));
        EXPECT_EQ(results.at(extra.name).count, 1);
        EXPECT_EQ(results.at(extra.name).errors, 0);
    }
    EXPECT_EQ(results.size(), machine.kinds.size() + std::size(kOlderRoadExtraRows));

    // The last row failed with its own type (bit 0x1, which mode 0 of the
    // first alternative retries on) and passed with the alternative.
    const CurrentComponent& last = scan_context().road.component;
    EXPECT_EQ(last.name, "1:d2");
    ASSERT_EQ(last.attempts.size(), 2u);
    EXPECT_EQ(last.attempts[0].type, "dprim");
    EXPECT_EQ(last.attempts[0].er, 0x1);
    EXPECT_EQ(last.attempts[1].type, "dpaste");
    EXPECT_EQ(last.attempts[1].er, 0);

    EXPECT_EQ(machine.Read("cad/older.skip"), OlderRoadMachine::kSkipText);
}

} // namespace
