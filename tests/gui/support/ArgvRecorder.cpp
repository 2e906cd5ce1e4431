/*
 * Writes a shell script that records its arguments, and reads that record back once it appears.
 * The script fills a .tmp file and renames it at the end, so a record that exists is complete.
 */
#include "ArgvRecorder.h"

#include <QCoreApplication>

#include <chrono>
#include <fstream>
#include <thread>

namespace guitest
{

void WriteArgvRecorder(const std::filesystem::path& program, const std::filesystem::path& record)
{
    std::filesystem::create_directories(program.parent_path());
    std::ofstream(program) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '"
                           << record.string() << ".tmp'\nmv '" << record.string() << ".tmp' '"
                           << record.string() << "'\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
}

std::vector<std::string> RecordedArgv(const std::filesystem::path& record)
{
    // 500 waits of 10 ms make the five seconds. Events are processed in between so that the GUI
    // keeps working while the test waits.
    for (int i = 0; i < 500 && !std::filesystem::exists(record); ++i)
    {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream lines(record);
    std::vector<std::string> argv;
    for (std::string line; std::getline(lines, line);)
        argv.push_back(line);
    return argv;
}

} // namespace guitest
