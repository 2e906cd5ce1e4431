// The OPTO22 module's map, shadows, output word, flashing lamps and toggles.

#include "engine/machineio/opto22/Opto22Module.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/machineio/devices/DigitalIOAccess.h"
#include "engine/machineio/status/ProcessStates.h"
#include "engine/machineio/wrappers/MachineIOWrappers.h"

#include <chrono>
#include <sstream>

namespace
{

using Lock = std::lock_guard<std::recursive_mutex>;

constexpr int kBoardAddress = 544;
// Ports 0-2, map indices 0-23, can be written; indices 24-31 have no output shadow in use.
constexpr int kWritablePorts = 3;
constexpr int kSetupWrite = 52;
constexpr auto kFlashInterval = std::chrono::milliseconds(1000);
// Board-state bits of the lamps: alarm, green, red, amber.
constexpr int kLampBits[4] = {1, 2, 4, 8};
// In the order of kLampBits, as the lamp number indexes both.
const char* const kLampNames[4] = {"alarm", "green", "red", "amber"};

// Ports lie two addresses apart, port 2 at 544 + 4 = 548. The odd address after each one takes the
// set-up writes in Init.
int DataAddress(int port)
{
    return kBoardAddress + 2 * port;
}

std::string FirstWord(const std::string& text)
{
    std::istringstream words(text);
    std::string word;
    words >> word;
    return word;
}

} // namespace

// Built on the first call and shared by all callers from then on.
Opto22Module& opto22_module()
{
    static Opto22Module module;
    return module;
}

void Opto22Module::Reset()
{
    Lock lock(mutex_);
    configured_ = false;
    verbose_ = false;
    initialised_ = 0;
    finishPending_ = 0;
    for (IoEntry& entry : map_)
        entry = IoEntry{};
    flex_ = FlexEvents{};
    for (int& s : shadow_)
        s = 0;
    cachedInput_ = boardState_ = requestedState_ = baseState_ = 0;
    for (int i = 0; i < 4; ++i)
        flashEnable_[i] = flashPhase_[i] = false;
    lastFlash_ = {};
    // No mapped word is negative, so -1 makes the first one count as new and be logged.
    history_[0] = history_[1] = -1;
    hasGoodBarcode_ = -1;
    lightsText_ = "No lights on";
    reversePending_ = timedActive_ = sampling_ = boardSkipped_ = false;
    timedStart_ = {};
    samplingCounter_ = 0;
    sampleEveryN_ = 1;
    autoRun_ = 0;
    newLightingController_ = false;
}

// ---------------------------------------------------------------- set-up

void Opto22Module::SetConfigured(bool configured)
{
    Lock lock(mutex_);
    configured_ = configured;
}

void Opto22Module::SetVerbose(bool verbose)
{
    Lock lock(mutex_);
    verbose_ = verbose;
}

bool Opto22Module::Configured()
{
    Lock lock(mutex_);
    return configured_;
}

// Works without the configured flag, so the map can be loaded before the module is enabled.
int Opto22Module::ReadConfig()
{
    Lock lock(mutex_);
    return read_io_map(MakeRootedPath("data/opto_new.cfg"), map_, verbose_);
}

int Opto22Module::ReadFlexEvents(bool print)
{
    Lock lock(mutex_);
    return read_flex_file(MakeRootedPath("data/flex_events.txt"), flex_, print);
}

// Returns 0 whether or not it ran; initialised_ tells the difference. The map is read first
// because the port masks come from it. The mutex is recursive, as this method and others call
// further locking methods while holding it.
int Opto22Module::Init()
{
    Lock lock(mutex_);
    if (!configured_)
        return 0;
    ReadConfig();
    ReadFlexEvents(false);
    log_printf("pasab: hi1=%d hi2=%d hi3=%d hl2= %d ho1= %d", Present("input1"), Present("input2"),
               Present("input3"), Present("line_2"), Present("output1"));
    for (int port = 0; port < kWritablePorts; ++port)
    {
        // One bit for each output of the port: outputs at indices 8 and 10 give port 1 the mask 5.
        int mask = 0;
        for (int bit = 0; bit < 8; ++bit)
            if (map_[static_cast<std::size_t>(8 * port + bit)].kind == 'o')
                mask |= 1 << bit;
        if (verbose_)
            ConsolePrintf("opto22 Initing %3x to %x\n", DataAddress(port), mask);
        // The mask must reach the data address between the two writes to the address after it;
        // keep this order.
        digital_io_write(DataAddress(port) + 1, 0);
        digital_io_write(DataAddress(port), mask);
        digital_io_write(DataAddress(port) + 1, kSetupWrite);
    }
    AllOff();
    SetOutput("goodbarcode", 0);
    SetOutput("laser", 0);
    // Set last, so on a first start a reader of the flag sees 1 after the outputs have been
    // switched off.
    initialised_ = 1;
    return 0;
}

// ---------------------------------------------------------------- ports

int Opto22Module::ReadPort(int port)
{
    return digital_io_read(DataAddress(port));
}

// Sends the full shadow byte, so the other seven outputs of the port keep their stored state.
void Opto22Module::WritePort(int port)
{
    digital_io_write(DataAddress(port), shadow_[port]);
}

// ---------------------------------------------------------------- names

int Opto22Module::FindName(const std::string& name, bool report)
{
    Lock lock(mutex_);
    const std::string word = FirstWord(name);
    // Unused map entries have empty names, so an empty word would match the first free one.
    if (!word.empty())
        for (int i = 0; i < kOptoBits; ++i)
            if (map_[static_cast<std::size_t>(i)].name == word)
                return i;
    if (report)
        ConsolePrintf("Opto Error: Cannot find %s, Check data/opto_new.cfg\n", name.c_str());
    return -1;
}

bool Opto22Module::Present(const char* name)
{
    return FindName(name, false) >= 0;
}

bool Opto22Module::HasName(const std::string& name)
{
    return FindName(name, false) >= 0;
}

// Returns the index even for port 3, where nothing is stored.
int Opto22Module::SetShadowBit(const std::string& name, int on)
{
    Lock lock(mutex_);
    if (!configured_)
        return -1;
    const int index = FindName(name, true);
    if (index < 0)
        return -1;
    const int port = index / 8;
    const int bit = 1 << (index % 8);
    if (port < kWritablePorts)
    {
        // An active-low output stores the opposite level. Index 17 is bit 1 of port 2; switching
        // it on clears that bit when it is active low and sets it otherwise.
        const bool set = (on != 0) != map_[static_cast<std::size_t>(index)].activeLow;
        shadow_[port] = set ? (shadow_[port] | bit) : (shadow_[port] & ~bit);
    }
    return index;
}

// Checks first because SetShadowBit reports an unknown name on the console, and outputs may be
// left out of the map.
void Opto22Module::SetShadowIfPresent(const char* name, int on)
{
    if (Present(name))
        SetShadowBit(name, on);
}

// Updates the shadow and writes its port at once. An unknown name still returns the value; an
// empty result means not configured.
std::optional<int> Opto22Module::SetOutput(const std::string& name, int value)
{
    Lock lock(mutex_);
    if (!configured_)
        return std::nullopt;
    const int index = SetShadowBit(name, value);
    if (index < 0)
        return value;
    const int port = index / 8;
    if (port < kWritablePorts)
        WritePort(port);
    else
        log_printf("ofs=%2d for %s at %2d", 2 * port, name.c_str(), index);
    return value;
}

std::optional<int> Opto22Module::ReadInput(const std::string& name)
{
    Lock lock(mutex_);
    if (!configured_)
        return std::nullopt;
    const int index = FindName(name, false);
    if (index < 0)
        return std::nullopt;
    // The port is inverted before it is kept: a raw 0xfb becomes 0x04, so index 2 reads 1, or 0
    // when it is marked active low. It must be stored before the next call, because WriteOutputs
    // takes the line inputs from it.
    cachedInput_ = ~ReadPort(index / 8) & 0xff;
    // Polling inputs is thus also what moves the flashing lamps on.
    UpdateTimedOutputs();
    const int bit = (cachedInput_ >> (index % 8)) & 1;
    return bit ^ (map_[static_cast<std::size_t>(index)].activeLow ? 1 : 0);
}

// The cache holds one port, that of the last ReadInput, so the name must lie on that port for the
// answer to be its own.
std::optional<int> Opto22Module::CachedInput(const std::string& name)
{
    Lock lock(mutex_);
    if (!configured_)
        return std::nullopt;
    const int index = FindName(name, true);
    if (index < 0)
        return std::nullopt;
    const int bit = (cachedInput_ >> (index % 8)) & 1;
    return bit ^ (map_[static_cast<std::size_t>(index)].activeLow ? 1 : 0);
}

// Undoes the polarity applied by SetShadowBit, so 1 means on for both kinds of output.
int Opto22Module::OutputState(const std::string& name)
{
    Lock lock(mutex_);
    const int index = FindName(name, false);
    if (!configured_ || index < 0)
        return -1;
    const int port = index / 8;
    const int bit = port < kWritablePorts ? (shadow_[port] >> (index % 8)) & 1 : 0;
    return bit ^ (map_[static_cast<std::size_t>(index)].activeLow ? 1 : 0);
}

// Leaves the cached input untouched. When not configured the result holds -1 and is not empty.
std::optional<int> Opto22Module::ReadPort0()
{
    Lock lock(mutex_);
    if (!configured_)
        return -1;
    return ~ReadPort(0) & 0xff;
}

// ---------------------------------------------------------------- state bits

void Opto22Module::SetStateBits(int bits)
{
    Lock lock(mutex_);
    if (!configured_)
        return;
    // With state outputs disabled the alarm bit is dropped, while the other lamps still follow the
    // request.
    if (!get_state_outputs_enabled())
        bits &= ~1;
    // requestedState_ keeps what was asked for, while flashing changes boardState_; a lamp returns
    // to the request when its flashing ends.
    boardState_ = requestedState_ = bits & 0xff;
    WriteOutputs();
}

// Can clear state bits but not set them, as the mask is applied to the current state.
void Opto22Module::MaskStateBits(int mask)
{
    Lock lock(mutex_);
    if (!configured_)
        return;
    boardState_ = requestedState_ = boardState_ & mask & 0xff;
    WriteOutputs();
}

// These are the low eight bits of the output word: 16 reverse, 32 finished, 64 inspecting, 128
// failed.
void Opto22Module::SetBaseState(int state)
{
    Lock lock(mutex_);
    if (!configured_)
        return;
    baseState_ = state & 0xff;
    WriteOutputs();
}

// Changes the shadow only; the lamp follows when its port is next written. A lamp number outside
// 0-3 is ignored.
void Opto22Module::SetLamp(int lamp, bool on)
{
    Lock lock(mutex_);
    if (lamp >= 0 && lamp < 4)
        SetShadowIfPresent(kLampNames[lamp], on ? 1 : 0);
}

// Only marks the lamp; UpdateTimedOutputs does the switching.
void Opto22Module::SetFlasher(int lamp, bool on)
{
    Lock lock(mutex_);
    if (lamp >= 0 && lamp < 4)
        flashEnable_[lamp] = on;
}

// Builds the output word from stored state, maps it, spreads the result over the named shadows and
// writes ports 1 and 2. It is the common end of the state, base and flashing methods, so a change
// here affects them all.
int Opto22Module::WriteOutputs()
{
    Lock lock(mutex_);
    if (!configured_)
        return 0;
    const char* const lineInputs[4] = {"input1", "input2", "input3", "line_2"};
    int lines = 0;
    for (int i = 0; i < 4; ++i)
    {
        const int index = FindName(lineInputs[i], false);
        if (index >= 0 && (((cachedInput_ >> (index % 8)) & 1) ^
                           (map_[static_cast<std::size_t>(index)].activeLow ? 1 : 0)) == 1)
            lines |= 1 << i;
    }
    const int word = baseState_ + 256 * boardState_ + lines;
    const int mapped = map_output_word(flex_, word);
    // Comparing with the last two words keeps a lamp flashing between two states from filling the
    // log.
    if (mapped != history_[0] && mapped != history_[1])
    {
        log_printf("opto Output IO  %2x", mapped);
        history_[1] = history_[0];
        history_[0] = mapped;
    }
    set_light_tree_bits(static_cast<unsigned char>(mapped / 256));
    const OlderConfigSettings& config = older_config();
    // Finished also hands on the board's result. A failed board is passed as good when the
    // configuration says never to fail downstream.
    if (mapped & 32)
        SetRailResults(BoardFailed() ? config.neverFailDownstream != 0
                                     : board_inspected_normally());
    // Reverse wins over finished: with both bits set, finished is switched off.
    if (mapped & 16)
    {
        SetShadowIfPresent("reverse", 1);
        SetShadowIfPresent("finished", 0);
    }
    else
    {
        // Without this setting the reverse output is not cleared here and keeps its stored level.
        if (config.reversiblePlcControl)
            SetShadowIfPresent("reverse", 0);
        SetShadowIfPresent("finished", (mapped >> 5) & 1);
    }
    SetShadowIfPresent("inspecting", (mapped >> 6) & 1);
    SetShadowIfPresent("failed", (mapped >> 7) & 1);
    if (config.mmsMode)
        SetShadowIfPresent("goodbarcode", 1);
    SetShadowIfPresent("output1", mapped & 1);
    SetShadowIfPresent("output2", (mapped >> 1) & 1);
    SetShadowIfPresent("output3", (mapped >> 2) & 1);
    WritePort(1);
    WritePort(2);
    return mapped;
}

// At most once per interval, flips each flashing lamp and rewrites the outputs, even when no lamp
// flashes. It changes boardState_ directly, because SetStateBits would overwrite the requested
// state too.
void Opto22Module::UpdateTimedOutputs()
{
    Lock lock(mutex_);
    if (!configured_)
        return;
    const auto now = kyv::timing::SteadyNow();
    if (now - lastFlash_ <= kFlashInterval)
        return;
    for (int i = 0; i < 4; ++i)
    {
        const int bit = kLampBits[i];
        if (flashEnable_[i])
            boardState_ ^= bit;
        else if (flashPhase_[i])
            boardState_ = (boardState_ & ~bit) | (requestedState_ & bit);
    }
    for (int i = 0; i < 4; ++i)
        flashPhase_[i] = flashEnable_[i];
    WriteOutputs();
    lastFlash_ = now;
}

// ---------------------------------------------------------------- toggles

int Opto22Module::ToggleNamedOutput(const std::string& name)
{
    Lock lock(mutex_);
    if (!configured_)
        return 0;
    const int state = OutputState(name);
    if (state < 0)
        return 0;
    SetOutput(name, !state);
    // Not empty here, because OutputState has found the name, so n[0] can be read.
    const std::string n = FirstWord(name);
    const char third = n.size() > 2 ? n[2] : '\0';
    // The longer prefixes must be tested first: "al" before 'a' separates alarm from amber, and
    // "fi" before 'f' separates finished from failed. The third letter tells red from reverse.
    if (n.rfind("al", 0) == 0)
        SetStateBits(boardState_ ^ 1);
    else if (n[0] == 'a')
        SetStateBits(boardState_ ^ 8);
    else if (n.rfind("gr", 0) == 0)
        SetStateBits(boardState_ ^ 2);
    else if (n[0] == 'r' && third == 'd')
        SetStateBits(boardState_ ^ 4);
    else if (n.rfind("fi", 0) == 0)
        SetBaseState(baseState_ ^ 32);
    else if (n[0] == 'f')
        SetBaseState(baseState_ ^ 128);
    else if (n[0] == 'i')
        SetBaseState(baseState_ ^ 64);
    else if (n[0] == 'r' && third == 'v')
        SetBaseState(baseState_ ^ 16);
    return !state;
}

int Opto22Module::ToggleOutputByBit(int bit)
{
    switch (bit)
    {
    case 32:
        return ToggleNamedOutput("finished");
    case 64:
        return ToggleNamedOutput("inspecting");
    case 128:
        return ToggleNamedOutput("failed");
    default:
        // Returns 0 unless the map has an entry of this name.
        return ToggleNamedOutput("unknown_bit");
    }
}

// State and base are cleared separately, and each call writes the outputs, so the ports are
// written more than once.
void Opto22Module::AllOff()
{
    Lock lock(mutex_);
    if (!configured_)
        return;
    SetStateBits(0);
    reset_relay(0);
    set_lights(0);
    SetBaseState(0);
}

// Returns copies in index order, so the listing stays valid after the lock is released and the map
// is read again.
IoListing Opto22Module::ListEntries()
{
    Lock lock(mutex_);
    IoListing listing;
    for (int i = 0; i < kOptoBits; ++i)
    {
        const IoEntry& entry = map_[static_cast<std::size_t>(i)];
        if (entry.name.empty() || static_cast<unsigned char>(entry.name[0]) <= ' ')
            continue;
        IoListing::Item item{entry.name, entry.activeLow, i};
        (entry.kind == 'i' ? listing.inputs : listing.outputs).push_back(item);
    }
    return listing;
}
