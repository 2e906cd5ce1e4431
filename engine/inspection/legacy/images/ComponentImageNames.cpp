/*
 * Builds the file names of saved component images and raw error images; nothing is opened or
 * written here. Outside text goes through image_name_part before it joins a path, so a component
 * name cannot add a folder level. Component image names follow the shared image-save state, read
 * under its lock, and the current component; error image names follow the error-image settings and
 * a pending soft stop. Both kinds can carry the number from image_report_number.
 */
#include "engine/inspection/legacy/images/ComponentImageNames.h"

#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/images/ImageSaveState.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/links/ResultsLink.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/machineio/status/ProcessStates.h"
#include "engine/results/legacy/barcodes/BoardBarcodes.h"
#include "platform/paths/Paths.h"

#include <cstdio>

namespace
{

constexpr std::size_t kRawErrorNameChars = 31;

std::string FormatImageName(const char* format, const std::string& a, const std::string& b,
                            const std::string& c, int n)
{
    char name[512];
    std::snprintf(name, sizeof name, format, a.c_str(), b.c_str(), c.c_str(), n);
    return name;
}

} // namespace

std::string image_name_part(const std::string& text)
{
    return kyv::paths::SafeNamePart(text);
}

int image_report_number()
{
    return results_link().ReportFileNumber().value_or(0);
}

std::string make_component_image_name(const std::string& type, const std::string& name)
{
    ImageSaveState& s = image_save_state();
    const std::lock_guard hold(s.lock);
    const int report = image_report_number();
    const std::string safeType = image_name_part(type);
    const std::string safeName = image_name_part(name);
    // The good/bad housekeeping's class, else the tree the image-save
    // settings file the board's component images into.
    const int tree =
        s.imageSaveClass == 1 || s.imageSaveClass == 2 ? s.imageSaveClass : s.imageSaveMode;
    // With class 0, mode 2 and report 17 the result is "img_bad/<type>/<name>_17.pgm". When
    // neither value is 1 or 2, the naming pattern below decides.
    if (tree == 1 || tree == 2)
    {
        const char* folder = tree == 1 ? "img_good" : "img_bad";
        return std::string(folder) + "/" + safeType + "/" + safeName + "_" +
               std::to_string(report) + ".pgm";
    }
    const CurrentComponent& c = scan_context().road.component;
    const std::string board = image_name_part(get_board_name());
    std::string path = "img/D";
    int parts = 0;
    // A known letter adds one "_" part in pattern order; an unknown one is passed over without
    // counting. With name R1, type r and report 17, the pattern "ntc" gives "img/D_R1_r_17".
    for (const char letter : s.imageNamePattern)
    {
        std::string part;
        switch (letter)
        {
        case 'c':
            part = std::to_string(report);
            break;
        case 'f':
            part = board;
            break;
        case 'n':
            part = safeName;
            break;
        case 'p':
            part = image_name_part(c.partNumber);
            break;
        case 's':
            part = image_name_part(c.shape);
            break;
        case 't':
            part = safeType;
            break;
        default:
            continue;
        }
        path += "_" + part;
        parts += 1;
    }
    // A pattern needs at least two parts to be used. Otherwise the fixed order of name, type,
    // board and report applies, as in "img/D_R1_r_main_17.pgm".
    if (parts > 1)
        return path + ".pgm";
    return FormatImageName("img/D_%s_%s_%s_%d.pgm", safeName, safeType, board, report);
}

std::string make_raw_error_image_name(const std::string& name, int lastBoard)
{
    std::string location = name.substr(0, kRawErrorNameChars);
    if (const std::size_t colon = location.find(':'); colon != std::string::npos)
        location[colon] = '_';
    location = image_name_part(location);
    // With a soft stop pending, lastBoard 1 takes the number before the current one, so 42 becomes
    // "041". An aborted scan clears lastBoard and so keeps the current number.
    const bool softStop = soft_stop_requested() != 0;
    if (softStop && scan_context().scan.aborted.load() != 0)
        lastBoard = 0;
    const int mode = error_image_settings().saveMode;
    // Bit 8 wins over bit 4. The barcode then replaces the report number, so the soft-stop step
    // back has no effect on the name.
    if ((mode & 8) != 0)
        return "img\\Raw\\E_" + image_name_part(announce_board_barcode()) + "_" + location + ".pgm";
    if ((mode & 4) != 0)
    {
        int report = image_report_number();
        if (lastBoard == 1 && softStop)
            report -= 1;
        char number[16];
        std::snprintf(number, sizeof number, "%03d", report);
        return "img/Raw/E_" + std::string(number) + "_" + location + ".pgm";
    }
    return "img/Raw/E_" + location + ".pgm";
}
