// The truth file read back, its reader's refusals, the library merge, and
// the program's command line.

#include "tools/boardsynth/lib/BoardSynth.h"

#include "platform/process/Spawn.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{

using namespace kyv::boardsynth;

// Makes a round trip in memory: a synthesised board's truth is written by TruthText, parsed by
// ParseTruth and compared with the board's own records field by field, in the same order.
TEST(TruthFile, WhatIsWrittenIsReadBack)
{
    BoardSpec spec;
    // The last two checks look for a bridge row and a clean row, so the board made from this spec
    // must hold at least one of each.
    spec.locationsPerPanel = 30;
    const SynthBoard board = Synthesise(spec);
    const std::string text = TruthText(board);
    // The header has to be the first line and kTruthHeader carries no line end of its own, since
    // the text is cut just before the first newline.
    EXPECT_EQ(text.substr(0, text.find('\n')), kTruthHeader);
    std::string error;
    const auto read = ParseTruth(text, error);
    ASSERT_TRUE(read) << error;
    // Equal sizes are asserted, not just expected, because the loop indexes both lists with one
    // counter.
    ASSERT_EQ(read->size(), board.truth.size());
    for (std::size_t i = 0; i < read->size(); ++i)
    {
        const TruthRecord& a = (*read)[i];
        const TruthRecord& b = board.truth[i];
        EXPECT_EQ(a.location, b.location);
        EXPECT_EQ(a.kind, b.kind);
        EXPECT_EQ(a.bit, b.bit);
        EXPECT_EQ(a.heightUm, b.heightUm);
        EXPECT_EQ(a.areaPct10, b.areaPct10);
        EXPECT_EQ(a.volumePct10, b.volumePct10);
        EXPECT_EQ(a.offsetXUm, b.offsetXUm);
        EXPECT_EQ(a.offsetYUm, b.offsetYUm);
    }
    // Bits are hexadecimal as the error bits are written.
    EXPECT_NE(text.find(",bridge,0x200,"), std::string::npos);
    // The commas on both sides pin the whole field, so a bit written as 0 or 0x00 would not match.
    EXPECT_NE(text.find(",clean,0x0,"), std::string::npos);
}

TEST(TruthFile, TheReaderRefusesMalformedRows)
{
    // With a valid header in front, a case can fail only on its row; the first two cases leave it
    // out to test the header check itself.
    const std::string head = std::string(kTruthHeader) + "\n";
    struct Case
    {
        std::string text;
        std::string error;
    };
    // Fields are counted from one in the messages: 1x is the fourth and 999999999999, too big for
    // 32 bits, the eighth. Seven and nine fields are both refused, and 16 fails for lack of the 0x
    // prefix. The 300-letter row also has too few fields, yet must be reported as too long.
    const Case cases[] = {
        {"", "empty"},
        {"location,kind\n", "header"},
        {head + "1:r1,clean,0x0,150,1000,1000,0\n", "8 fields"},
        {head + "1:r1,clean,0x0,150,1000,1000,0,0,9\n", "8 fields"},
        {head + "1:r1,dirty,0x0,150,1000,1000,0,0\n", "unknown kind"},
        {head + "1:r1,clean,16,150,1000,1000,0,0\n", "hexadecimal"},
        {head + "1:r1,clean,0xg,150,1000,1000,0,0\n", "hexadecimal"},
        {head + "1:r1,clean,0x0,1x,1000,1000,0,0\n", "field 4"},
        {head + "1:r1,clean,0x0,150,1000,1000,0,999999999999\n", "field 8"},
        {head + ",clean,0x0,150,1000,1000,0,0\n", "location name"},
        {head + std::string(300, 'a') + "\n", "too long"},
    };
    for (const Case& c : cases)
    {
        // A fresh string for each case keeps an earlier message from satisfying a later check.
        std::string error;
        EXPECT_FALSE(ParseTruth(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
    }
    std::string error;
    // A carriage return before the newline and an empty last line are accepted; without that
    // tolerance the last field would read as 0 plus a stray character.
    EXPECT_TRUE(ParseTruth(head + "1:r1,missing,0x1,0,0,0,0,0\r\n\n", error)) << error;
}

TEST(LibraryMerge, RecordsOfTheSameNameAreReplacedAndOthersKept)
{
    const std::string existing = "! header\n\nUSER      PN-A\nDEVICE    Alpha\nSEARCH 1 1\n\n"
                                 "DEVICE    beta\nSEARCH 2 2\n\n";
    // The added alpha replaces the existing Alpha, so names are matched without regard to case.
    const std::string merged =
        MergeLibraryText(existing, "USER      PN-NEW\nDEVICE    alpha\nSEARCH 9 9\n\n");
    // The replaced record goes together with the USER line above its DEVICE line, the file's
    // header and beta stay as they were, and the new record comes last.
    EXPECT_EQ(merged, "! header\n\nDEVICE    beta\nSEARCH 2 2\n\n"
                      "USER      PN-NEW\nDEVICE    alpha\nSEARCH 9 9\n\n");
}

// The program run with `arguments`, its output and error output captured.
kyv::process::RunResult RunTool(const std::string& program, std::vector<std::string> arguments)
{
    kyv::process::SpawnRequest request;
    request.program = program;
    request.arguments = std::move(arguments);
    request.output = kyv::process::Stream::Capture;
    request.errorOutput = kyv::process::Stream::Capture;
    request.timeout = std::chrono::minutes(2); // a hang guard
    return kyv::process::RunProgram(request);
}

std::filesystem::path Program()
{
    // getenv gives null for an unset variable, from which no path may be built, so an empty path
    // stands in.
    const char* program = std::getenv("BOARDSYNTH_PROGRAM");
    return program != nullptr ? program : "";
}

TEST(BoardsynthProgram, WritesTheInstallationAndSaysWhatItWrote)
{
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("boardsynth_cli_" + std::to_string(getpid()));
    // A failed ASSERT returns before the removal at the end, so a folder left by an earlier run
    // with the same id is cleared here.
    std::filesystem::remove_all(folder);
    const auto run =
        RunTool(Program().string(), {"--install", folder.string(), "--board", "demo", "--panels",
                                     "2", "--locations", "12", "--seed", "3", "--noise", "1.5"});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    for (const char* file : {"cad/demo.plx", "cad/demo.pro.xml", "cad/demo.vew", "cad/demo.home",
                             "data/dizovid.dat", "demo.scene", "demo.truth.csv"})
    {
        EXPECT_TRUE(std::filesystem::exists(folder / file)) << file;
        EXPECT_NE(run.output.find("wrote " + (folder / file).string()), std::string::npos) << file;
    }
    // The total covers the whole board: 2 panels of 12 locations make 24.
    EXPECT_NE(run.output.find("24 locations, clean "), std::string::npos) << run.output;
    // The same arguments again give the same files.
    std::ifstream first(folder / "demo.scene");
    // The scene is held in memory because the second run writes to the same path.
    const std::string scene((std::istreambuf_iterator<char>(first)), {});
    ASSERT_EQ(
        RunTool(Program().string(), {"--install", folder.string(), "--board", "demo", "--panels",
                                     "2", "--locations", "12", "--seed", "3", "--noise", "1.5"})
            .exitCode,
        0);
    std::ifstream second(folder / "demo.scene");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(second)), {}), scene);
    // Neither run so far asked for a layout. This has to be checked before the next run, which
    // creates the file.
    EXPECT_FALSE(std::filesystem::exists(folder / "cad/demo.past"));

    // On request, the PAS layout file: the copies and pitch, one block of
    // the first panel's clean locations.
    const auto layout =
        RunTool(Program().string(),
                {"--install", folder.string(), "--board", "demo", "--panels", "2", "--locations",
                 "12", "--seed", "3", "--noise", "1.5", "--pas-layout", "3:2000"});
    ASSERT_EQ(layout.exitCode, 0) << layout.errorOutput;
    std::ifstream past(folder / "cad/demo.past");
    std::string line;
    ASSERT_TRUE(std::getline(past, line));
    // The option's 3:2000 comes out as the copies, then the pitch.
    EXPECT_EQ(line, "Layout 3 2000");
    ASSERT_TRUE(std::getline(past, line));
    EXPECT_EQ(line, "s");
    int named = 0;
    // The loop also stops at the end of the file, so the line is tested again below to tell a
    // closed block from one cut short.
    while (std::getline(past, line) && line != "end_scan")
    {
        // A search from the back limited to position 0 is a test for the prefix: names of panel 1
        // only, though the board has two.
        EXPECT_EQ(line.rfind("l 1:r", 0), 0u) << line;
        ++named;
    }
    EXPECT_EQ(line, "end_scan");
    EXPECT_GT(named, 0);
    std::filesystem::remove_all(folder);
}

TEST(BoardsynthProgram, BadArgumentsAreRefusedWithTheReason)
{
    // Strictly option and value in turn, which the replacing loop below relies on when it steps by
    // two.
    const std::vector<std::string> base = {
        "--install", "/nonexistent/x", "--board", "b",       "--panels", "1", "--locations",
        "2",         "--seed",         "1",       "--noise", "0"};
    struct Case
    {
        std::vector<std::string> change; // option, value
        std::string reason;
    };
    // Where an option depends on another, the partner is given or left out to reach one particular
    // refusal: a,a comes with --pad-steps so that the repeated name is the fault, while a lone a
    // fails for want of it.
    const Case cases[] = {
        {{"--panels", "x"}, "--panels must be"},
        {{"--seed", "-1"}, "--seed must be"},
        {{"--noise", "nan"}, "--noise must be"},
        {{"--defects", "some"}, "all or none"},
        {{"--board", "Bad"}, "lower-case"},
        {{"--colour", "red"}, "unknown argument"},
        {{"--pas-layout", "3"}, "COPIES:PITCH_UM"},
        {{"--pas-layout", "0:100"}, "COPIES:PITCH_UM"},
        {{"--pas-layout", "101:100"}, "the PAS layout takes"},
        {{"--omit-mark", "1"}, "with --fiducial-marks"},
        {{"--placement", "300,-250"}, "DX,DY,DEG"},
        {{"--placement", "300,-250,6"}, "DX,DY,DEG"},
        {{"--placement", "6000,0,0"}, "DX,DY,DEG"},
        {{"--region-types", "--pad-steps"}, "goes with --camera-views"},
        {{"--split-components", "--camera-views"}, "--split-components goes with --components"},
        {{"--saved-scans", "1"}, "N@SCALE"},
        {{"--saved-scans", "0@S"}, "N@SCALE"},
        {{"--saved-scans", "1@a/b"}, "plain file name"},
        {{"--move-saved-plan", "2"}, "with --saved-scans"},
        {{"--locations", "2.5"}, "--locations must be"},
        {{"--shift-x", "0"}, "--shift-x must be"},
        {{"--shift-x", "1001"}, "--shift-x must be"},
        {{"--vendors", "a,a", "--pad-steps"}, "distinct names"},
        {{"--vendors", "a"}, "with --pad-steps"},
        {{"--label-misprint", "--camera-views"}, "--label-misprint goes with --label"},
        {{"--feeders", "100"}, "--feeders takes"},
        // Told in the order the options are read: the feeders before the mark.
        {{"--feeders", "0", "--omit-mark", "1"}, "--feeders takes"},
        {{"--untrained", "3"}, "--untrained takes"},
        {{"--snap-camera", "2.1,0", "--fiducial-marks"}, "--snap-camera takes"},
        {{"--snap-camera", "1,0"}, "--snap-camera takes"},
        {{"--calibration-pins", "10,x"}, "--calibration-pins takes"},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> words = base;
        bool replaced = false;
        // A change to an option already in the base overwrites its value, so --panels x turns the
        // 1 into x; other changes are appended whole. Only the first two words are used when
        // replacing, so a longer change must not begin with a base option.
        for (std::size_t i = 0; i + 1 < words.size(); i += 2)
            if (words[i] == c.change[0])
            {
                words[i + 1] = c.change[1];
                replaced = true;
            }
        if (!replaced)
            words.insert(words.end(), c.change.begin(), c.change.end());
        const auto run = RunTool(Program().string(), words);
        EXPECT_EQ(run.exitCode, 2) << c.reason;
        EXPECT_NE(run.errorOutput.find(c.reason), std::string::npos) << run.errorOutput;
    }
    // Other options are absent here too, but --install has to be named in the message.
    const auto missing = RunTool(Program().string(), {"--board", "b"});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.errorOutput.find("--install is required"), std::string::npos);
    // Help needs no other option, succeeds, and goes to the standard output rather than the error
    // output.
    const auto help = RunTool(Program().string(), {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("--defects all|none"), std::string::npos);
}

} // namespace
