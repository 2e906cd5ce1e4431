// Reads one input as a board name (its first line) and a placement file (the
// rest), as the conveyor width follows a newly loaded board program. The
// width is always a finite number; a name that is not a plain file name
// never reaches the file system; nothing crashes, hangs or raises.

#include "fuzz/driver/FuzzWorkspace.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/startup/machine/ConveyorWidth.h"
#include "platform/paths/Paths.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace
{

// The fuzz program's own installation; the GUI's root names it.
std::filesystem::path PrepareMachine()
{
    const std::filesystem::path cad = kyv::fuzz::Installation() / "cad";
    gui::installRoot = QStringLiteral("c:\\zqx\\");
    return cad;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::filesystem::path cad = PrepareMachine();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t end = input.find('\n');
    const std::string_view name = input.substr(0, end);
    const std::string_view file =
        end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    const QString board = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));

    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(cad, ignored))
        std::filesystem::remove_all(entry.path(), ignored);
    if (kyv::paths::IsSafeName(board.toStdString()) && name.size() < 200)
        std::ofstream(cad / (board.toStdString() + ".plx"), std::ios::binary)
            .write(file.data(), static_cast<std::streamsize>(file.size()));

    const double width = gui::General::ReadPlxBoardWidth(board);
    if (!std::isfinite(width))
        std::abort();
    if (!kyv::paths::IsSafeName(board.toStdString()) && width != 0)
        std::abort();
    for (const QString& line :
         QString::fromLatin1(file.data(), static_cast<qsizetype>(file.size())).split(u'\n'))
        if (const auto lineWidth = gui::General::PlxWidthOfLine(line);
            lineWidth && !std::isfinite(*lineWidth))
            std::abort();
    return 0;
}
