#pragma once
// The SECS/GEM link of the older results code: connection to the GEM server
// through the host library (platform/vendor/gem), the start-up announcements,
// board types and program list, and the remote-command and
// equipment-constant state that the host's callbacks set and the board scan
// polls.
//
// Everything is active only while the older configuration's SECS/GEM switch
// ("G" line) is on and the link is up. A failed connection or a failed send
// takes the link down for the rest of the run; boards go on being inspected.
// The callbacks run on the library's reader thread and only set atomics.

#include "platform/vendor/gem/GemHostLibrary.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Message kinds.
inline constexpr int kGemKindState = 25603;
inline constexpr int kGemKindText = 25613;
inline constexpr int kGemKindError = 25635;
inline constexpr int kGemKindAbort = 25641;
inline constexpr int kGemKindCommands = 25647;

// What the link needs of the rest of the engine; the engine program sets
// them at start-up.
struct GemLinkServices
{
    // The engine's software version text ("SOFTREV").
    std::function<std::string()> softwareVersion;
    // Services the machine's timed outputs between groups of report messages.
    std::function<void()> serviceTimedOutputs;
    // The board's bad fiducials and its fiducials' scores (up to three each),
    // from the board scan.
    std::function<int()> badFiducials;
    std::function<std::vector<std::array<double, 3>>()> fiducialScores;
};

void set_gem_link_services(GemLinkServices services);
const GemLinkServices& gem_link_services();

// The four remote-command flags and the two equipment constants.
struct GemCommandState
{
    std::atomic<int> start{0};
    std::atomic<int> stop{0};
    std::atomic<int> abort{0};
    std::atomic<int> programSelect{0};
    std::atomic<std::uint32_t> constantA{0};
    std::atomic<std::uint32_t> constantB{0};
};
GemCommandState& gem_command_state();

// The switch is on and the connection up.
bool gem_link_up();
// Sends one message while the link is up; a failed send takes the link down
// (logged). 1 sent, 0 not.
int gem_send_text(int kind, const std::string& text, int timeoutMs);

// 1 connected and announced; -1 not (the caller switches GEM off).
int init_gem_link();
void close_gem_link();
void clear_gem_command_flags();
int gem_abort_requested();
int gem_stop_requested();
// The "CadList {...}" of the cad folder's placement files, in name order.
int UpDateCadList();
// 0 with the switch off; else sends "BoardType <name without extension>".
int send_board_type_to_gem(const std::string& name);
// Cuts at the last '.'; 0 for an empty text, else 1.
int strip_extension(std::string& text);
// The host library's serviced wait while the link is up, else the clock's.
void gem_serviced_sleep_ms(int milliseconds);

// The callbacks' answers (the library calls them with its requests).
std::string gem_remote_command(const kyv::gem::HostRequest& request);
std::string gem_equipment_constant(const kyv::gem::HostRequest& request);
