#pragma once
// Talking to the profile's sim_plc while it runs, through its control pipe
// in the run folder: new input words (a line "W0,W1,W2,W3"; the next input
// packet carries them) and boards the upstream machine offers (a line
// "boards COUNT PERIOD_MS NAME[,NAME...]").

#include "platform/sim/plc/LineConveyor.h"

#include <filesystem>
#include <string>

namespace kyv::simmachine
{

// The control pipe below the run folder.
inline constexpr const char* kPlcControl = "plc.inputs";

// Checks the words (four, 0 to 65535 each) and hands them to the running
// peer; false, with `error`, for bad words or when no sim_plc reads the
// folder's pipe.
bool SendPlcInputs(const std::filesystem::path& folder, const std::string& words,
                   std::string& error);

// Hands the offer to the running peer (whose conveyor must run: a profile
// brought up with arrivals); false, with `error`, when no sim_plc reads the
// folder's pipe.
bool SendBoardOffer(const std::filesystem::path& folder, const kyv::sim::BoardOffer& offer,
                    std::string& error);

} // namespace kyv::simmachine
