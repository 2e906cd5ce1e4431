#pragma once
// The calls the frame store and the camera image source make on the frame
// grabber's driver: objects (channels and surfaces) made from model handles,
// integer and text parameters passed by number, acquisition start and stop,
// waits for a signal and a callback for the signals of a channel. This
// machine has no grabber: platform/sim/grabber implements these calls on a
// simulated grabber (SimulatedGrabber.h).
//
// Every call returns kMcOk (0) or a negative status.

#include <cstdint>

using McHandle = std::uint32_t;
using McStatus = int;

inline constexpr McStatus kMcOk = 0;
inline constexpr McStatus kMcNoBoardFound = -1;
inline constexpr McStatus kMcBadParameter = -2;
inline constexpr McStatus kMcInvalidHandle = -3;
inline constexpr McStatus kMcBadValue = -4;
inline constexpr McStatus kMcTimeout = -5;
inline constexpr McStatus kMcNotOpen = -6;
inline constexpr McStatus kMcBusy = -7;
inline constexpr McStatus kMcNoSignal = -8;

// Model handles objects are created from.
inline constexpr McHandle kMcChannelModel = 0x8009FFFF;
inline constexpr McHandle kMcSurfaceModel = 0x4FFFFFFF;

// Channel parameters.
inline constexpr std::uint32_t kMcChannelConnector = 0;
inline constexpr std::uint32_t kMcCamFile = 0x2C000;
inline constexpr std::uint32_t kMcCluster = 0x30000; // + cluster index
inline constexpr std::uint32_t kMcClusterReady = 0x34000;
inline constexpr std::uint32_t kMcChannelState = 0x3C000;
inline constexpr std::uint32_t kMcSurfaceIndex = 0x44000;
inline constexpr std::uint32_t kMcSeqLengthFrames = 0x5C000;
inline constexpr std::uint32_t kMcSignalEnable = 0x60000; // + signal number
inline constexpr std::uint32_t kMcAcqTimeoutMs = 0xE0000;
inline constexpr std::uint32_t kMcExposeTime = 0xCF8000;
inline constexpr std::uint32_t kMcLutEnable = 0x108000;
inline constexpr std::uint32_t kMcLutSurface = 0x10C000;
inline constexpr std::uint32_t kMcExactLines = 0x1FAC000;

// Surface parameters.
inline constexpr std::uint32_t kMcSurfaceSize = 0x6C000;
inline constexpr std::uint32_t kMcSurfaceAddress = 0x70000;
inline constexpr std::uint32_t kMcSurfaceSampleBits = 0x74000;
inline constexpr std::uint32_t kMcSurfacePlanes = 0x78000;
inline constexpr std::uint32_t kMcSurfaceState = 0x7C000;

// Values.
inline constexpr std::intptr_t kMcChannelIdle = 1;
inline constexpr std::intptr_t kMcChannelActive = 2;
inline constexpr std::intptr_t kMcSignalOn = 5;
inline constexpr std::intptr_t kMcSurfaceFree = 1;
inline constexpr std::intptr_t kMcSurfaceFilling = 2;
inline constexpr std::intptr_t kMcSurfaceFilled = 3;

// Signals.
inline constexpr int kMcSigSurfaceFilled = 2;
inline constexpr int kMcSigOverrun = 3;
inline constexpr int kMcSigTriggerViolation = 4;
inline constexpr int kMcSigAcquisitionFailure = 7;
inline constexpr int kMcSigClusterUnavailable = 8;

struct McSignalInfo
{
    void* context = nullptr; // the context given with the callback
    McHandle instance = 0;   // the channel
    int signal = 0;
    McHandle signalInfo = 0; // signal 2: the filled surface
    std::uint32_t signalContext = 0;
};

using McCallback = void (*)(McSignalInfo* info);

McStatus McOpenDriver(const char* instanceName);
McStatus McCloseDriver();
McStatus McCreate(McHandle model, McHandle* instance);
McStatus McDelete(McHandle instance);
// Memory addresses travel as integer values (kMcSurfaceAddress).
McStatus McSetParamInt(McHandle instance, std::uint32_t parameter, std::intptr_t value);
McStatus McSetParamStr(McHandle instance, std::uint32_t parameter, const char* value);
McStatus McGetParamInt(McHandle instance, std::uint32_t parameter, std::intptr_t* value);
// Driver-wide acquisition switch (instance 0) or one channel.
McStatus McStartAcq(McHandle instance = 0);
McStatus McStopAcq(McHandle instance = 0);
// Waits up to timeoutMs (real time) for `signal` (or a failure signal) on
// the channel;
// kMcOk with the signal in `info` when it is the one asked for.
McStatus McWaitSignal(McHandle instance, int signal, unsigned timeoutMs, McSignalInfo* info);
// Callbacks run on the driver's own thread.
McStatus McRegisterCallback(McHandle instance, McCallback callback, void* context);
