#pragma once
// Writing one line into the control pipe of a profile's running peer (the
// named pipe below its run folder that the peer reads while it serves).

#include <filesystem>
#include <string>

namespace kyv::simmachine
{

// Writes `text` and a line end into run/<pipe> of the folder; false, with
// `error`, at once when the pipe is missing or no `peer` reads it (no
// symbolic link is followed).
bool WriteControlLine(const std::filesystem::path& folder, const char* pipe, const char* peer,
                      const std::string& text, std::string& error);

} // namespace kyv::simmachine
