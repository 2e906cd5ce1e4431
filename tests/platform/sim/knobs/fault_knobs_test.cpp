// The fault-knob table, its value texts, the "fail-call" form and the
// environment's settings of the simulators inside the engine.

#include "platform/sim/knobs/CallFaults.h"
#include "platform/sim/knobs/EnvironmentFaults.h"
#include "platform/sim/knobs/KnobRows.h"
#include "platform/sim/knobs/KnobValues.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <thread>

namespace
{

using namespace kyv::sim;

// A device with one knob of each kind.
class Lamp
{
public:
    // The setters lock mutex_ themselves, so a caller already holding it would deadlock:
    // std::mutex is not recursive.
    void SetBroken(bool on)
    {
        std::lock_guard lock(mutex_);
        broken_ = on;
    }
    void SetDelay(int ms)
    {
        std::lock_guard lock(mutex_);
        delay_ = ms;
    }
    void SetNoise(std::string noise)
    {
        std::lock_guard lock(mutex_);
        noise_ = std::move(noise);
    }
    // The table works on this lamp, not on a copy, so what one Knobs() call applies is seen
    // through the next.
    FaultKnobs<Lamp> Knobs() { return {*this, Rows()}; }
    // A member of Lamp because the rows take pointers to its private fields and mutex.
    static std::span<const FaultKnobRow<Lamp>> Rows()
    {
        // Static, since the returned span only points at the array; a plain local would be gone on
        // return. The delay row carries its range, 0 to 1000, as template arguments, which is why
        // 1001 is refused below.
        static const FaultKnobRow<Lamp> rows[] = {
            FlagKnob<Lamp, &Lamp::broken_, &Lamp::mutex_, &Lamp::SetBroken>("broken",
                                                                            "1: never lights"),
            WholeKnob<Lamp, &Lamp::delay_, &Lamp::mutex_, &Lamp::SetDelay, 0, 1000>(
                "delay", "milliseconds before it lights"),
            TextKnob<Lamp, &Lamp::noise_, &Lamp::mutex_, &Lamp::SetNoise>("noise",
                                                                          "bytes before a reply"),
        };
        return rows;
    }

private:
    std::mutex mutex_;
    bool broken_ = false;
    int delay_ = 5;
    std::string noise_;
};

// The variable belongs to the whole process, so it is removed in the destructor, which runs even
// when an assertion ends the test early.
class EnvironmentFaultsTest : public ::testing::Test
{
protected:
    ~EnvironmentFaultsTest() override { unsetenv(kFaultsVariable); }
};

TEST(FaultKnobs, TheTableShowsEachKnobWithItsValueAndMeaning)
{
    Lamp lamp;
    // A real carriage return goes in here; the table shows it as a backslash and an r, so that
    // control bytes stay readable.
    lamp.SetNoise("\r*");
    EXPECT_EQ(lamp.Knobs().Table(),
              (std::vector<FaultKnob>{{"broken", "0", "1: never lights"},
                                      {"delay", "5", "milliseconds before it lights"},
                                      {"noise", "\\r*", "bytes before a reply"}}));
}

TEST(FaultKnobs, SettingsAreAppliedInOrderAndTheFirstRefusalStopsTheRest)
{
    Lamp lamp;
    std::string error;
    // Blanks around names and values are dropped and the empty setting between the two semicolons
    // is skipped. The doubled backslashes are C++ quoting: the knob gets the escapes as text.
    EXPECT_TRUE(lamp.Knobs().Apply(" broken = on ; delay=250;;noise=@\\x15\\n ", error)) << error;
    EXPECT_EQ(lamp.Knobs().Value("broken"), "1");
    EXPECT_EQ(lamp.Knobs().Value("delay"), "250");
    EXPECT_EQ(lamp.Knobs().Value("noise"), "@\\x15\\n");

    struct Case
    {
        const char* settings;
        const char* error;
    };
    // Each case first moves delay from its default 5 to 7, which shows that Apply does not undo
    // earlier settings when it refuses a later one. The refusals are a bad flag, an unknown name,
    // a number above the range, a bad escape, a missing equals sign and an empty name.
    for (const Case& c :
         {Case{"delay=7;broken=maybe;noise=x", "'maybe' is not a value of broken: 1: never lights"},
          Case{"delay=7;bright=1", "unknown fault knob 'bright'"},
          Case{"delay=7;delay=1001",
               "'1001' is not a value of delay: milliseconds before it lights"},
          Case{"delay=7;noise=\\q", "'\\q' is not a value of noise: bytes before a reply"},
          Case{"delay=7;broken", "not a fault knob setting (name=value): 'broken'"},
          Case{"delay=7;=1", "not a fault knob setting (name=value): '=1'"}})
    {
        Lamp fresh;
        EXPECT_FALSE(fresh.Knobs().Apply(c.settings, error)) << c.settings;
        EXPECT_EQ(error, c.error) << c.settings;
        EXPECT_EQ(fresh.Knobs().Value("delay"), "7") << c.settings; // the settings before it hold
        EXPECT_EQ(fresh.Knobs().Value("noise"), "") << c.settings;  // those after it do not
    }
    // An unknown name gives no value at all, which keeps it apart from a text knob that is empty.
    EXPECT_EQ(Lamp().Knobs().Value("bright"), std::nullopt);
}

TEST(KnobValues, ValuesAreReadExactlyAndTextsComeBackAsTheyWereWritten)
{
    EXPECT_EQ(ParseFlag("off"), false);
    EXPECT_EQ(ParseFlag("true"), true);
    EXPECT_EQ(ParseFlag("yes"), std::nullopt);
    EXPECT_EQ(ParseFlag(""), std::nullopt);
    // Both bounds are inclusive: 12 passes with a maximum of 12, and -1 below with a minimum of
    // -1.
    EXPECT_EQ(ParseWhole("+12", 0, 12), 12);
    EXPECT_EQ(ParseWhole("-1", -1, 5), -1);
    // With the range -1 to 12, "13" and "-2" fail by value and the 20 digits by size; the others
    // fail by form, blanks included.
    for (const char* bad : {"", "+", "13", "-2", "1.5", "1 ", " 1", "0x10", "99999999999999999999"})
        EXPECT_EQ(ParseWhole(bad, -1, 12), std::nullopt) << bad;
    // A lone backslash, fewer than two hex digits after \x, a digit that is not hex and an unknown
    // letter.
    for (const char* bad : {"\\", "\\x", "\\x1", "\\xg0", "\\a"})
        EXPECT_EQ(ParseEscapedText(bad), std::nullopt) << bad;
    // Holds each byte value once, zero included, so it is built char by char and not from a
    // literal.
    const std::string every = []
    {
        std::string all;
        for (int byte = 0; byte < 256; ++byte)
            all += static_cast<char>(byte);
        return all;
    }();
    EXPECT_EQ(ParseEscapedText(EscapedText(every)), every);
    EXPECT_EQ(EscapedText("a\\b\r\n\t\x7f"), "a\\\\b\\r\\n\\t\\x7f");
}

TEST(CallFaults, TheFailCallValueAndThePendingFailuresShareOneForm)
{
    // The order is call, code, calls to skip first, then how many calls fail.
    const auto full = ParseCallFault("mpiMotionStart -3 2 5");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->call, "mpiMotionStart");
    EXPECT_EQ(full->code, -3);
    EXPECT_EQ(full->skip, 2);
    EXPECT_EQ(full->times, 5);
    // Without the last two numbers nothing is skipped and one call fails.
    const auto brief = ParseCallFault("44 7");
    ASSERT_TRUE(brief);
    EXPECT_EQ(brief->skip, 0);
    EXPECT_EQ(brief->times, 1);
    // A code is required and may not be 0, skip may not be negative, and times may be neither 0
    // nor -2. Extra words are refused too.
    for (const char* bad : {"", "call", "call x", "call 0", "call 1 -1", "call 1 0 0",
                            "call 1 0 -2", "call 1 0 1 extra"})
        EXPECT_EQ(ParseCallFault(bad), std::nullopt) << bad;

    // Calls 3 .. 7 fail (skip 2, times 5 after none): after 4 calls, 3 remain
    // and none is skipped any more; after 7 none remains.
    EXPECT_EQ(PendingCallFault("c", -3, 3, 7, 0), "c -3 2 5");
    EXPECT_EQ(PendingCallFault("c", -3, 3, 7, 4), "c -3 0 3");
    EXPECT_EQ(PendingCallFault("c", -3, 3, 7, 7), std::nullopt);
    // LLONG_MAX as the last failing call means no end, written as times -1. Ten calls are past the
    // first failing one, 2, so skip is 0.
    EXPECT_EQ(PendingCallFault("c", 1, 2, LLONG_MAX, 10), "c 1 0 -1");
    EXPECT_EQ(CallFaultsText(""), "none");
}

TEST_F(EnvironmentFaultsTest, EachDeviceTakesItsOwnSettingsAndKeepsWhatItRefused)
{
    setenv(kFaultsVariable, "lamp.delay=30;other.delay=1;lamp.bogus=1;junk;lamp.broken=1", 1);
    // The device prefix is gone and each setting ends in a semicolon. "junk" names no device and
    // is left out.
    EXPECT_EQ(EnvironmentFaultsOf("lamp"), "delay=30;bogus=1;broken=1;");
    EXPECT_EQ(EnvironmentFaultsOf("none"), "");
    Lamp lamp;
    // Unlike a single Apply, which stops at the first refusal, this goes on to broken=1 after
    // refusing bogus.
    ApplyEnvironmentFaults(lamp.Knobs(), "lamp");
    EXPECT_EQ(lamp.Knobs().Value("delay"), "30");
    EXPECT_EQ(lamp.Knobs().Value("broken"), "1"); // a refusal does not stop the others
    EXPECT_EQ(EnvironmentFaultError("lamp"), "unknown fault knob 'bogus'");
    unsetenv(kFaultsVariable);
    // The error is looked up by device name, not by object: applying to another Lamp with the
    // variable unset clears it.
    ApplyEnvironmentFaults(Lamp().Knobs(), "lamp");
    EXPECT_EQ(EnvironmentFaultError("lamp"), "");

    const auto setting = SplitDeviceKnobSetting("grabber.lose-scan=2");
    ASSERT_TRUE(setting);
    EXPECT_EQ(setting->device, "grabber");
    EXPECT_EQ(setting->knob, "lose-scan");
    EXPECT_EQ(setting->value, "2");
    // No dot, an empty device, an empty knob and no equals sign.
    for (const char* bad : {"grabber=1", ".silent=1", "grabber.=1", "grabber.silent"})
        EXPECT_EQ(SplitDeviceKnobSetting(bad), std::nullopt) << bad;
}

TEST(FirstUse, RunsOnceAndLetsItsOwnThreadBackInWhileOthersWait)
{
    FirstUse first;
    int runs = 0;
    int reentered = 0;
    std::thread other;
    first.Once(
        [&]
        {
            ++runs;
            // The nested call must return at once without running its body; if it waited for the
            // outer run to finish, this thread would wait for itself.
            first.Once([&] { ++runs; }); // the simulator reached again through its knobs
            ++reentered;
            // Started while the first run is still going on, so this thread meets an unfinished
            // Once.
            other = std::thread([&] { first.Once([&] { ++runs; }); });
        });
    // Joined only after Once returns: a join inside the callback would block the run that the
    // other thread waits for.
    other.join();
    first.Once([&] { ++runs; });
    // Four Once calls were made, and only the outermost ran its body.
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(reentered, 1);
}

} // namespace
