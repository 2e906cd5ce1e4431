// The JPEG conversion of a tile by the converter the registry names.
#include "engine/inspection/legacy/lineside/BoardTiles.h"
#include "engine/inspection/legacy/lineside/ReportPrograms.h"

#include "engine/frame/log/Console.h"
#include "engine/frame/registry/RegistryKey.h"
#include "engine/frame/registry/RootPaths.h"

#include <algorithm>
#include <filesystem>

namespace
{

std::string ConverterProgram()
{
    CRegistryKey key(nullptr);
    std::string program;
    const bool found = key.Connect(HKEY_LOCAL_MACHINE, nullptr) &&
                       key.Open(MakeRegistryKeyPath(kJpegConverterKey).c_str(), KEY_READ) &&
                       key.ReadStringValue(kJpegConverterValue, program) && !program.empty();
    key.Close();
    return found ? program : kDefaultJpegConverter;
}

} // namespace

int jpeg_convert(const char* file, int quality)
{
    const int q = std::clamp(quality, kJpegQualityMin, kJpegQualityMax);
    const std::string input = file != nullptr ? file : "";
    const std::string output = std::filesystem::path(input).replace_extension(".jpg").string();
    const std::string program = ConverterProgram();
    // cjpeg reads one input file and names its output with -outfile; a
    // site converter named instead takes the input and output in turn.
    const bool cjpeg = std::filesystem::path(program).filename() == kDefaultJpegConverter;
    const std::vector<std::string> arguments =
        cjpeg ? std::vector<std::string>{"-quality", std::to_string(q), "-outfile", output, input}
              : std::vector<std::string>{"-quality", std::to_string(q), input, output};
    std::string command = program;
    for (const std::string& word : arguments)
        command += " " + word;
    ConsolePrintf("Jpeg command <%s>\n", command.c_str());
    return run_report_program("jpeg_convert", board_tile_services().runProgram, program, arguments);
}
