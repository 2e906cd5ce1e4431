#pragma once
// Talking to the profile's sim_portboard (the digital I/O board of a profile
// brought up with --digital-io) while it runs: new input levels of its four
// data ports, through its control pipe in the run folder.

#include <filesystem>
#include <string>

namespace kyv::simmachine
{

// The board's socket (exported as KYV_SIM_PORT_BOARD) and its control pipe,
// below the run folder.
inline constexpr const char* kPortBoardSocket = "portboard.socket";
inline constexpr const char* kPortBoardControl = "portboard.inputs";

// Checks the levels ("B0,B1,B2,B3", 0 to 255 each, a 0 bit an active line)
// and hands them to the running board; false, with `error`, for bad levels
// or when no sim_portboard reads the folder's pipe.
bool SendDigitalInputs(const std::filesystem::path& folder, const std::string& levels,
                       std::string& error);

} // namespace kyv::simmachine
