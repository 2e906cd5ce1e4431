#pragma once
// The OPTO22 digital I/O module: up to 32 named bits on four 8-bit ports
// (ports 0-2 writable, port 3 read only) from "data/opto_new.cfg", the
// output word built from the line inputs, the base state and the
// board-state (light tower) bits and passed through the flexible mapping of
// "data/flex_events.txt", the flashing lamps, the SMEMA handshake lines to
// the next machine, the ring lights and laser, and the board cycle of a
// machine on an OPTO22 line. The ports are reached through the engine's
// digital I/O device (digital_io_read / digital_io_write).
//
// One process-wide module (opto22_module()), installed as the engine's
// Opto22Link. Start-up, the automatic-run loop and the inspection thread
// share it: one (re-entrant) lock guards its state, and no wait or
// inspection runs under it. While the module is not configured every
// operation does nothing and answers 0 (lookups -1).

#include "engine/machineio/links/Opto22Link.h"
#include "engine/machineio/opto22/Opto22Files.h"
#include "platform/time/Clock.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct IoListing
{
    struct Item
    {
        std::string name;
        bool activeLow = false;
        int index = 0;
    };
    std::vector<Item> inputs;
    std::vector<Item> outputs;
};

class Opto22Module final : public Opto22Link
{
public:
    // ---- the engine's link
    std::optional<int> SetOutput(const std::string& name, int value) override;
    std::optional<int> SetRingLights(int mask) override;
    std::optional<int> SetLights(int mask) override;
    std::optional<std::string> LightsOnText() override;
    void SetLightingControllerPresent(int flag) override;
    bool Configured() override;
    void SetStateBits(int bits) override;
    void MaskStateBits(int mask) override;
    void SetBaseState(int state) override;
    void ResetOutputs() override;
    void SetOutputPendingFlag() override;
    std::optional<int> ReadInput(const std::string& name) override;
    std::optional<int> CachedInput(const std::string& name) override;
    std::optional<int> ReadPort0() override;
    bool HasName(const std::string& name) override;
    void SetLamp(int lamp, bool on) override;
    void SetFlasher(int lamp, bool on) override;

    // ---- set-up
    void SetConfigured(bool configured);
    void SetVerbose(bool verbose);
    int Init();
    int ReadConfig();
    int ReadFlexEvents(bool print);

    // ---- names and outputs
    int FindName(const std::string& name, bool report);
    int SetShadowBit(const std::string& name, int on);
    int OutputState(const std::string& name);
    int WriteOutputs();
    void UpdateTimedOutputs();
    int ToggleNamedOutput(const std::string& name);
    int ToggleOutputByBit(int bit);
    void AllOff();
    int TimedStateDue();
    IoListing ListEntries();

    // ---- the board cycle
    void SetBoardSampling(bool on);
    void SetSampleEveryN(int n);
    int BoardSamplingDue();
    bool BoardSkipped();
    int BoardCycle();
    int RunAutoInspection();
    int RunningOnAuto();
    int SetGoodOrBadSMEMA(bool noFail);
    int SetGoodBarcode(int n);

    // The two flags of the published table.
    const std::atomic<int>& InitialisedFlag() const { return initialised_; }
    const std::atomic<int>& FinishPendingFlag() const { return finishPending_; }

    // Back to the state at program start (not configured, empty map).
    void Reset();

private:
    int ReadPort(int port);
    void WritePort(int port);
    bool Present(const char* name);
    // Shadow bit of a name that may be missing, without a report.
    void SetShadowIfPresent(const char* name, int on);
    bool BoardFailed();
    void SetRailResults(bool good);
    void SleepSeconds(double seconds);

    std::recursive_mutex mutex_;
    bool configured_ = false;
    bool verbose_ = false;
    std::atomic<int> initialised_{0};
    std::atomic<int> finishPending_{0};

    IoMap map_;
    FlexEvents flex_;
    int shadow_[3] = {};
    int cachedInput_ = 0;
    int boardState_ = 0;
    int requestedState_ = 0;
    int baseState_ = 0;
    bool flashEnable_[4] = {};
    bool flashPhase_[4] = {};
    kyv::timing::SteadyTime lastFlash_{};
    int history_[2] = {-1, -1};
    int hasGoodBarcode_ = -1;
    std::string lightsText_ = "No lights on";

    bool reversePending_ = false;
    bool timedActive_ = false;
    kyv::timing::SteadyTime timedStart_{};
    bool sampling_ = false;
    int samplingCounter_ = 0;
    int sampleEveryN_ = 1;
    bool boardSkipped_ = false;
    int autoRun_ = 0;
    bool newLightingController_ = false;
};

Opto22Module& opto22_module();
