/*
 * Sets up the older lighting state at load time: first a default application and light type from
 * the machine name, then the values of a text file that can override them. A machine with an
 * LQC410 hands the work to the inspection run's link instead and leaves early. Otherwise the lines
 * go straight into the globals that set_light_mode reads later, so a load changes the lighting of
 * the next mode switch. light_map_path holds the file last tried, which the logs and the editor
 * call rely on.
 */
#include "engine/lighting/legacy/LightMap.h"

#include "engine/frame/legacy/OlderFileLists.h"
#include "engine/frame/legacy/OlderFiles.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/log/Console.h"
#include "engine/image/links/OlderImageLinks.h"
#include "engine/lighting/device/ControllerBridges.h"
#include "engine/lighting/legacy/LightModes.h"
#include "engine/lighting/legacy/LightingSetters.h"
#include "engine/lighting/links/InspectionRunLightingLink.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{

constexpr const char* kUnifiedLightMap = "data/unified_light_map.txt";
constexpr std::size_t kLineRoom = 100; // lines of at most 99 characters
constexpr int kDelayLimit = 50;
constexpr int kDelayAboveLimit = 10;

void SetPath(const char* path)
{
    std::snprintf(light_map_path, sizeof light_map_path, "%s", path);
}

// Application and light type by the machine name's first characters.
void ApplyMachineName(const char* name)
{
    const char first = name[0];
    // The second character is read only when there is a first, so an empty name is in bounds. It
    // matches no branch, and like any unlisted letter leaves both values as they were.
    const char second = first ? name[1] : '\0';
    if (first == 'Z' || first == 'K')
    {
        current_application = 3;
        lighting_type = 0;
    }
    else if (first == 'F')
    {
        current_application = 21;
        lighting_type = 2;
    }
    else if (first == 'H')
    {
        current_application = 18;
        lighting_type = 2;
    }
    else if (first == 'Q' && second == 'M')
    {
        // Tested before the plain Q below, which would otherwise take these names too and give 9
        // and 2.
        current_application = 6;
        lighting_type = 1;
    }
    else if (first == 'Q' || first == 'R' || first == 'P')
    {
        current_application = 9;
        lighting_type = 2;
    }
}

bool ControllerIsLqc410()
{
    char type[32] = {};
    // A failed query counts as another controller, so the plain light map files are used.
    return lcio_get_controller_type(type, sizeof type) == 1 && std::strcmp(type, "LQC410") == 0;
}

// Reads the lines of an open light map; the number of "l" lines taken.
int ReadLightMap(std::FILE* file)
{
    // Also the index of the next table row. Reading stops after the 24th "l" line, so "a", "d" or
    // "m" lines after it have no effect; they belong before the rows.
    int rows = 0;
    char line[kLineRoom];
    // A line longer than the room continues as the next line.
    while (rows < kApplicationModes && std::fgets(line, sizeof line, file))
    {
        int values[3] = {};
        switch (line[0])
        {
        case 'a':
            if (std::sscanf(line, "%*s %d", &values[0]) == 1)
                current_application = values[0];
            break;
        case 'd':
            // A delay of 50 is kept, but 51 becomes 10, not 50. Zero or a negative value passes
            // through and means no wait in set_current_light_mode.
            if (std::sscanf(line, "%*s %d", &values[0]) == 1)
                set_leds_delay(values[0] > kDelayLimit ? kDelayAboveLimit : values[0]);
            break;
        case 'm':
            if (std::sscanf(line, "%*s %d", &values[0]) == 1)
                lighting_type = values[0];
            break;
        case 'l':
        {
            auto& row = light_mode_table[rows];
            // "l 64 76" reads two numbers: columns 0 and 1 change and column 2 keeps its former
            // value. With no number read is -1 or 0 and the loop is skipped.
            const int read = std::sscanf(line, "%*s %d %d %d", &values[0], &values[1], &values[2]);
            for (int column = 0; column < read; ++column)
                row[column] = values[column];
            ++rows; // a row with missing numbers still counts
            break;
        }
        default:
            break; // comments, blank lines, upper-case letters
        }
    }
    return rows;
}

} // namespace

int load_light_map()
{
    const OlderConfigSettings& config = older_config();
    // Must come before the file is read, so that its "a" and "m" lines win over the machine name.
    ApplyMachineName(config.machineName);

    if (ControllerIsLqc410())
    {
        const std::optional<int> read =
            inspection_run_lighting_link().LoadApplicationLines(kUnifiedLightMap);
        if (!read)
            log_printf("load_light_map: the unified light map reader is not available");
        SetPath(kUnifiedLightMap);
        // Ends the load here: the table files, the rounding of the application and the fiducial
        // switch-off below are not reached.
        return 0;
    }

    const bool colour = older_image_services().ColourInspection();
    SetPath(colour ? "data/colour_light_map.txt" : "data/light_map.txt");
    log_printf("loading %s: mcn= %s, Ap= %d lt= %d", light_map_path, config.machineName,
               current_application, lighting_type);
    std::FILE* file = open_older_file(light_map_path, "r");
    // A colour machine without its own map falls back to the plain one; the path is set again so
    // that it names the file really used.
    if (!file && colour)
    {
        SetPath("data/light_map.txt");
        log_printf("reloading %s: mcn= %s, Ap= %d lt= %d", light_map_path, config.machineName,
                   current_application, lighting_type);
        file = open_older_file(light_map_path, "r");
    }
    // Stays 0 when no file opens; the table then keeps its former rows, as it does for rows a
    // short file leaves out.
    int rows = 0;
    if (file)
    {
        rows = ReadLightMap(file);
        std::fclose(file);
        ConsolePrintf("\n%d Lighting lines loaded from %s\n", rows, light_map_path);
    }
    else
    {
        ConsolePrintf("Note: Cannot Open %s for lighting data\n", light_map_path);
    }

    // Integer division drops any sub-mode: 7 becomes 6, and 1 is first raised to 3.
    current_application = std::min(std::max(current_application, 3), 24) / 3 * 3;
    char text[200];
    std::snprintf(text, sizeof text, "Machine Type = [%s], Application = [%s] from %s\n",
                  light_type_name(lighting_type), light_mode_name(current_application),
                  light_map_path);
    ConsolePrintf("%s\n", text);
    log_line(text);
    set_fiducial_lighting_off();
    // The lights keep the fiducial-off mask; the next light mode other than
    // 0 switches them.
    current_light_mode = 0;
    return rows;
}

int edit_light_map()
{
    // The first load settles light_map_path, so the editor opens the file that applies to this
    // machine; the second takes over the edited values.
    load_light_map();
    view_in_notepad(light_map_path);
    return load_light_map();
}
