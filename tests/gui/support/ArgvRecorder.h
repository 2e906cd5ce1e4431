#pragma once
// A stand-in for an outside program: a shell script that writes each of its
// arguments on a line of a record file (whole, once the program has ended).

#include <filesystem>
#include <string>
#include <vector>

namespace guitest
{

// Writes the script at program (executable) that records into record.
void WriteArgvRecorder(const std::filesystem::path& program, const std::filesystem::path& record);
// The recorded arguments, waiting (events running) up to five seconds for
// the program to end; empty when it never wrote its record.
std::vector<std::string> RecordedArgv(const std::filesystem::path& record);

} // namespace guitest
