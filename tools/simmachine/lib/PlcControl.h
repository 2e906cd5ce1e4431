#pragma once
// Changing the PLC's input words while the profile's sim_plc runs: a line
// "W0,W1,W2,W3" written into its control pipe in the run folder; the next
// input packet carries the words.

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

} // namespace kyv::simmachine
