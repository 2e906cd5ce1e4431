// The OPTO22 module's map, flexible events, output word, flashing lamps,
// lights and alarm inputs against the simulated port board.

#include "Opto22Fixture.h"

#include "engine/frame/control/MachineWatcher.h"
#include "engine/frame/control/SystemState.h"
#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/machineio/links/MachineIOForFrame.h"
#include "engine/machineio/opto22/Opto22Files.h"
#include "engine/machineio/wrappers/MachineIOWrappers.h"

#include <thread>

namespace
{

using kyv::sim::PortBoard;
using opto_test::kMachineMap;
using opto_test::Opto22Test;

// The reader's verdict on each line shows only through later look-ups, because its return value
// does not change with the number of lines kept.
TEST_F(Opto22Test, TheMapTakesNamesAnyCaseAndSkipsWhatDoesNotFit)
{
    WriteConfig("Green 10 Output low\n"
                "# comment 3 output high\n"
                "outside 32 output high\n"
                "last 31 output high\n"
                "neither 4 x high\n"
                "abcdefghijklmnopqrstuvw 5 input high\n"    // 23 characters
                "abcdefghijklmnopqrstuvwx 6 input high\n"); // 24: too long
    // "outside", "neither" and the 24-character name are refused below, yet the result is still
    // 32, so it does not count accepted lines. Use opto_find_name to learn whether an entry
    // exists.
    ASSERT_EQ(read_opto_config(), 32);
    EXPECT_EQ(opto_find_name("green", 0), 10);
    // The look-up matches on the first word, so text after the name does not prevent a hit.
    EXPECT_EQ(opto_find_name("green extra words", 0), 10);
    EXPECT_EQ(opto_find_name("outside", 0), -1);
    EXPECT_EQ(opto_find_name("last", 0), 31);
    EXPECT_EQ(opto_find_name("neither", 0), -1);
    EXPECT_EQ(opto_find_name("abcdefghijklmnopqrstuvw", 0), 5);
    EXPECT_EQ(opto_find_name("abcdefghijklmnopqrstuvwx", 0), -1);

    EXPECT_EQ(opto_set_output("green", 1), 1);
    // Index 10 is port 1, bit 2 (10 = 8 + 2), which is why switching the output off again gives
    // 0x04.
    EXPECT_EQ(Port(1), 0x00); // active low: on clears bit 2
    EXPECT_EQ(opto_output_state("green"), 1);
    opto_set_output("green", 0);
    EXPECT_EQ(Port(1), 0x04);
    EXPECT_EQ(opto_output_state("nothing"), -1);

    kyv::testing::TempDrives::WriteFile(Zqx() / "data" / "opto_new.cfg", "");
    std::filesystem::remove(Zqx() / "data" / "opto_new.cfg");
    // A missing file gives -1 and also drops the map read before: "green" was found above and is
    // gone afterwards.
    EXPECT_EQ(read_opto_config(), -1);
    EXPECT_EQ(opto_find_name("green", 0), -1);
}

TEST_F(Opto22Test, FlexibleEventsMapTheOutputWord)
{
    FlexEvents none;
    // With no events the word passes through except for its low bits: 0x0263 has bits 0, 1, 5, 6
    // and 9 set, and bits 0 and 1 are missing from the result.
    EXPECT_EQ(map_output_word(none, 0x0263), 0x0260);

    WriteFlex("!       Input1  Input2  Input3\n"
              "short\n"
              "out0      =  !  &\n"
              "out1      |! |  =\n");
    // The heading line and "short" add nothing to the count, which leaves the two outputs. The
    // same file is then read into a local table, so that the mapping can be checked apart from the
    // module's own.
    ASSERT_EQ(read_flex_events(0), 2);
    FlexEvents events;
    ASSERT_EQ(read_flex_file((Zqx() / "data" / "flex_events.txt").string(), events, false), 2);
    struct Case
    {
        int word;
        int mapped;
    };
    // out0 = (NOT bit 1) AND bit 2: the "=" of bit 0 is replaced.
    // out1 = bit 2 alone: the last "=" replaces what came before.
    const Case cases[] = {{0x4, 0x3}, {0x6, 0x2}, {0x1, 0x0}, {0x5, 0x3}, {0x0, 0x0}};
    // Output n lands in bit n of the result. For 0x6, bits 1 and 2 are on: out0 is (NOT 1) AND 1 =
    // 0 and out1 is 1, giving 0x2. For 0x4, bit 1 is off, so both outputs are 1 and the result is
    // 0x3.
    for (const Case& c : cases)
        EXPECT_EQ(map_output_word(events, c.word), c.mapped) << c.word;
}

TEST_F(Opto22Test, FlexibleEventLinesThatDoNotFitAreRefused)
{
    std::string text;
    // Twenty well-formed outputs overfill the table, which holds 18. The over-long name comes
    // after it is full, so its own refusal is shown by the single-line cases further down.
    for (int i = 0; i < 20; ++i)
        text += "output" + std::to_string(i) + "  = \n";
    text += std::string(50, 'n') + " = = =\n";
    WriteFlex(text);
    FlexEvents events;
    EXPECT_EQ(read_flex_file((Zqx() / "data" / "flex_events.txt").string(), events, false), 18);

    // Names of up to 49 characters; lines of more than 9 characters with
    // their line end.
    const struct
    {
        std::string line;
        int outputs;
    } lines[] = {{std::string(49, 'n') + " = = =\n", 1},
                 {std::string(50, 'n') + " = = =\n", 0},
                 {"out0  = !\n", 1},
                 {"out0 = !\n", 0}};
    // "out0  = !" has 9 characters and its line end makes 10, so it is read; with one space fewer
    // the total is 9 and it is refused. The same table is reused for each read, and the count
    // starts afresh each time.
    for (const auto& l : lines)
    {
        WriteFlex(l.line);
        EXPECT_EQ(read_flex_file((Zqx() / "data" / "flex_events.txt").string(), events, false),
                  l.outputs)
            << l.line;
    }

    std::string operators;
    // Twenty operators are given but 16 are kept, one for each bit of a 16-bit word. Since each
    // "=" replaces the value so far, the result depends on input 15 alone, which 0x8000 sets.
    for (int i = 0; i < 20; ++i)
        operators += " =";
    WriteFlex("wide      " + operators + "\n");
    ASSERT_EQ(read_flex_file((Zqx() / "data" / "flex_events.txt").string(), events, false), 1);
    EXPECT_EQ(events.maxOperators, 16);
    EXPECT_EQ(map_output_word(events, 0x8000), 1); // the last "=" reads input 15
}

TEST_F(Opto22Test, StartUpSetsEachPortUpAndSwitchesEverythingOff)
{
    WriteConfig(kMachineMap);
    EXPECT_EQ(opto_init(), 0);
    const auto writes = PortBoard().Writes();
    // This must be an ASSERT: the copy below takes nine elements from begin() and would run past
    // the end of a shorter list.
    ASSERT_GE(writes.size(), 9u);
    const std::vector<std::pair<int, int>> setup(writes.begin(), writes.begin() + 9);
    // The nine writes form three groups, one for each address pair (0/1, 2/3, 4/5): 0 to the odd
    // address, a port-specific value to the even one, then 52 to the odd one. The order within a
    // group matters, so the sequence is compared whole. Later writes are left out of the
    // comparison.
    EXPECT_EQ(
        setup,
        (std::vector<std::pair<int, int>>{
            {1, 0}, {0, 0x80}, {1, 52}, {3, 0}, {2, 0xfb}, {3, 52}, {5, 0}, {4, 0x7f}, {5, 52}}));
    EXPECT_EQ(opto22_table().initialised->load(), 1);
    EXPECT_EQ(Port(1) & 0x40, 0); // goodbarcode off
    EXPECT_EQ(opto_output_state("laser"), 0);

    // The module is reset so that opto_init starts over with the board marked absent. It still
    // answers 0, so success does not tell a caller that a board is there.
    set_opto_present(0);
    opto22_module().Reset();
    PortBoard().ClearWrites();
    EXPECT_EQ(opto_init(), 0);
    EXPECT_TRUE(PortBoard().Writes().empty());
    EXPECT_EQ(opto_set_output("finished", 1), 1); // not configured: logged, nothing written
    EXPECT_TRUE(PortBoard().Writes().empty());
}

TEST_F(Opto22Test, FlashingLampsToggleEachSecondAndTheTogglesFollowTheirNames)
{
    WriteConfig(kMachineMap);
    ASSERT_EQ(opto_init(), 0);
    const auto green = [] { return (Port(2) >> 1) & 1; };
    // Setting the state bits does not light the lamp by itself; the change comes with
    // opto_update_timed_outputs.
    opto_set_state_bits(32); // flashing green
    EXPECT_EQ(green(), 0);
    std::vector<int> seen;
    for (int step = 0; step < 4; ++step)
    {
        // 1001 ms passes the one-second mark, so the update toggles the lamp. The 500 ms that
        // follow are too short for another toggle, and together with the next 1001 ms they pass
        // the mark again. Each state is therefore seen twice.
        clock.Advance(std::chrono::milliseconds(1001));
        opto_update_timed_outputs();
        seen.push_back(green());
        clock.Advance(std::chrono::milliseconds(500));
        opto_update_timed_outputs();
        seen.push_back(green());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 1, 0, 0, 1, 1, 0, 0}));

    opto_set_state_bits(0);
    PortBoard().ClearWrites();
    EXPECT_EQ(toggle_output_by_bit(16), 0); // "unknown_bit": nothing changes
    EXPECT_TRUE(PortBoard().Writes().empty());
    // Bit 32 is the one that flashed green above, and it drives the output named "finished". The
    // lamp was off after the loop, so one toggle gives 1.
    EXPECT_EQ(toggle_output_by_bit(32), 1);
    EXPECT_EQ(opto_output_state("finished"), 1);
    EXPECT_EQ(toggle_named_output("red"), 1);
    EXPECT_EQ((Port(2) >> 2) & 1, 1);
}

TEST_F(Opto22Test, BoardSamplingTakesEveryNthBoard)
{
    std::vector<int> due;
    set_board_sampling(1);
    set_sample_every_n(3);
    // The first board after the set-up is due, then every third: calls 0 and 3 of the six answer
    // 1.
    for (int i = 0; i < 6; ++i)
        due.push_back(board_sampling_due());
    EXPECT_EQ(due, (std::vector<int>{1, 0, 0, 1, 0, 0}));
    // An interval of 0 does not stop the sampling: the board counts as due. The same answer comes
    // below with sampling switched off, even though the interval is 3 again.
    set_sample_every_n(0);
    EXPECT_EQ(board_sampling_due(), 1);
    set_board_sampling(0);
    set_sample_every_n(3);
    EXPECT_EQ(board_sampling_due(), 1);
}

TEST_F(Opto22Test, RingLightsSwitchTheirBitsAndNameThemselves)
{
    WriteConfig(kMachineMap);
    ASSERT_EQ(opto_init(), 0);
    // The laser bit 0x80 takes effect only while laserArray is set, as the second half of the test
    // shows.
    older_config().laserArray = 1;
    // The result repeats the requested bits: 0x1 + 0x2 + 0x4 + 0x40 + 0x80 = 0xc7.
    EXPECT_EQ(set_ring_lights(0x1 | 0x2 | 0x4 | 0x40 | 0x80), 0xc7);
    EXPECT_EQ(get_lights_on_text(), "15, 45, 80 Ledslaser"); // no "yring30" in the map
    EXPECT_EQ(opto_output_state("leds"), 1);
    EXPECT_EQ((Port(1) >> 7) & 1, 1); // written with "leds"
    EXPECT_EQ(opto_output_state("laser"), 1);

    older_config().laserArray = 0;
    set_ring_lights(0x80);
    EXPECT_EQ(get_lights_on_text(), "");
    EXPECT_EQ(opto_output_state("laser"), 1); // untouched without the laser array

    set_new_lighting_controller(1);
    // The requested value comes back, but the text of lit rings stays empty, so the two cannot be
    // used in place of each other here.
    EXPECT_EQ(set_lights(5), 5);
    EXPECT_EQ(get_lights_on_text(), "");
}

// The newer lighting switches the rings through the lighting controller.
TEST_F(Opto22Test, WithTheNewerLightingModesTheRingsGoToTheController)
{
    struct Lighting : RingLightingLink
    {
        bool NewLightingModes() override { return true; }
        bool SendCurrentApplicationRing(int& application, int& subMode, int& colour) override
        {
            application = 6;
            subMode = colour = 0;
            ++sent;
            return found;
        }
        int sent = 0;
        bool found = true;
    } lighting;
    WriteConfig(kMachineMap);
    ASSERT_EQ(opto_init(), 0);
    // The returned object is declared after `lighting` and is therefore destroyed before it, so
    // the link is not left installed on a dead object by the order of the locals.
    auto installed = install_ring_lighting_link(lighting);
    PortBoard().ClearWrites();
    // The controller's answer becomes the result: 0 when it found the ring, -1 when it did not.
    // Both calls reach it, hence the count of 2.
    EXPECT_EQ(set_ring_lights(0x41), 0);
    lighting.found = false;
    EXPECT_EQ(set_ring_lights(0x41), -1);
    EXPECT_EQ(lighting.sent, 2);
    EXPECT_TRUE(PortBoard().Writes().empty()); // no OPTO22 light switched
}

TEST_F(Opto22Test, AlarmBitsComeFromTheScriptedInputs)
{
    WriteConfig(kMachineMap);
    ASSERT_EQ(opto_init(), 0);
    struct Case
    {
        std::uint8_t port0;
        int bits;
    };
    // The emergency stop is active low, the others active high; the board's
    // inputs are on at 0.
    const Case cases[] = {{0xfe, 0}, {0xff, 1}, {0xfc, 2},
                          {0xfa, 4}, {0xf6, 8}, {0xf1, 1 | 2 | 4 | 8}};
    // The privilege outlives this test, so it is saved and put back. The loop uses EXPECT, not
    // ASSERT, so that a failing case still reaches the restore.
    const int privilege = get_privilege();
    set_privilege(1); // the doors count below operator level 3
    for (const Case& c : cases)
    {
        // Bits 0 to 3 of port 0 yield alarm bits 1, 2, 4 and 8. 0xfa clears bits 0 and 2: the
        // emergency stop is on and thus quiet, and input 2 raises 4. 0xf1 sets bit 0 and clears
        // bits 1 to 3, which raises all four.
        PortBoard().SetInput(0, c.port0);
        EXPECT_EQ(get_machine_alarm_bits(), c.bits) << int(c.port0);
    }
    set_privilege(privilege);
    // The stop input is bit 0 of port 3: 0 there means not clear, 1 means clear. The check is
    // switched off again at the end for the tests that follow.
    set_xy_stop_check(1);
    PortBoard().SetInput(3, 0xfe);
    EXPECT_FALSE(xy_stop_clear());
    PortBoard().SetInput(3, 0xff);
    EXPECT_TRUE(xy_stop_clear());
    set_xy_stop_check(0);
}

TEST_F(Opto22Test, TheMachineWatcherEntersTheEmergencyStopOnTheInput)
{
    WriteConfig(kMachineMap);
    ASSERT_EQ(opto_init(), 0);
    kyv::machineio::MachineLinkForControl machine;
    auto machineInstalled = install_machine_link(machine);
    // The circuit starts closed, so that the watcher finds no alarm when it starts and the later
    // change is what causes the stop.
    PortBoard().SetInput(0, 0xfe);
    CSystemState systemState(nullptr, nullptr);
    systemState.SetState(kStateWaitingForBoard, 0);
    // The watcher is given a pointer to systemState, so it is declared after it and destroyed
    // first.
    CMachineWatcher watcher(5, nullptr, &systemState);
    ASSERT_TRUE(watcher.Start());
    PortBoard().SetInput(0, 0xff); // the emergency-stop circuit opens
    bool stopped = false;
    // The watcher reacts on its own time, so the state is polled: 2500 turns of 2 ms allow at
    // least five seconds.
    for (int i = 0; i < 2500 && !stopped; ++i)
    {
        stopped = systemState.GetState() == kStateEmergencyStop;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(stopped);
    EXPECT_EQ(systemState.GetCause(), kCauseEmergencyStop);
}

TEST_F(Opto22Test, ListsSplitTheMapByKind)
{
    WriteConfig(kMachineMap);
    ASSERT_EQ(read_opto_config(), 32);
    // 33 slots hold the map's 32 entries and a closing null.
    const char* inputs[33] = {};
    int inputLow[33] = {};
    int inputIndex[33] = {};
    const char* outputs[33] = {};
    int outputLow[33] = {};
    int outputIndex[33] = {};
    // The result is the number of outputs, 15, not the total: the six inputs end at slot 5, whose
    // index 24 is port 3, bit 0.
    EXPECT_EQ(list_io_entries(inputs, inputLow, inputIndex, outputs, outputLow, outputIndex), 15);
    EXPECT_STREQ(inputs[0], "emergencystop");
    EXPECT_EQ(inputLow[0], 1);
    EXPECT_EQ(inputIndex[5], 24);
    EXPECT_EQ(inputs[6], nullptr);
    EXPECT_STREQ(outputs[14], "laser");
    EXPECT_EQ(outputs[15], nullptr);

    const char* inputLines[33] = {};
    const char* outputLines[33] = {};
    EXPECT_EQ(format_io_list(inputLines, outputLines), 15);
    // The name is padded so that the index ends in column 21, and the level is right-aligned in
    // five more characters.
    EXPECT_STREQ(inputLines[0], "emergencystop       0  Low");
    EXPECT_STREQ(outputLines[0], "reset_relay         7 High");
}

TEST_F(Opto22Test, SmallHelpers)
{
    int value = 7;
    EXPECT_EQ(zero_int(&value), &value);
    EXPECT_EQ(value, 0);
    const int profile[5] = {1, 4, 9, 16, 25};
    int out[5] = {-1, -1, -1, -1, -1};
    // Each result is the next value minus the current one, over the range 1 to 4 with its end
    // excluded: 9 - 4 = 5, 16 - 9 = 7. The last slot of the range has no successor inside it and
    // gets 0; slots outside keep their -1.
    diff_profile(profile, out, 1, 4);
    EXPECT_EQ(std::vector<int>(out, out + 5), (std::vector<int>{-1, 5, 7, 0, -1}));
}

} // namespace
