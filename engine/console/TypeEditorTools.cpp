// The component type editors on the terminal:
//   "kyvconsole typeedit <type>"         the component type editor
//   "kyvconsole type-thresholds <type>"  its threshold screen alone
//   "kyvconsole coverage <component>"    the lead-to-pad coverage screen
//   "kyvconsole odd-part [type]"         the odd-part editor (asks the type
//                                        when none is given)
// A type's editor starts on the first component of that type on the board
// when there is one, so that its F-keys inspect it.

#include "engine/console/ConsoleTools.h"

#include "engine/board/legacy/editor/CoverageScreen.h"
#include "engine/board/legacy/editor/EditorState.h"
#include "engine/board/legacy/editor/OddPartEditor.h"
#include "engine/board/legacy/editor/TypeEditor.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/board/links/InspectionRunLink.h"
#include "engine/frame/log/Console.h"

#include <string>

namespace
{

constexpr int kUsage = 2;

// Makes the type current (and its first component, when the board has
// one): false with a message when the library has no such type.
bool SelectType(const char* type)
{
    if (find_dev_type(type) < 0)
    {
        ConsolePrintf("no device type %s in the library\n", type);
        return false;
    }
    select_type(type);
    inspection_run_link().GotoDeviceOrType(type, 1, 0);
    return true;
}

} // namespace

int run_console_type_editor(int count, char** arguments)
{
    if (count != 2)
    {
        ConsolePuts("usage: kyvconsole typeedit <device type>");
        return kUsage;
    }
    if (!SelectType(arguments[1]))
        return 1;
    edit_component_type(arguments[1]);
    ConsolePuts("");
    return 0;
}

int run_console_type_thresholds(int count, char** arguments)
{
    if (count != 2)
    {
        ConsolePuts("usage: kyvconsole type-thresholds <device type>");
        return kUsage;
    }
    if (!SelectType(arguments[1]))
        return 1;
    set_in_database_editor(true);
    const int result = edit_type_thresholds();
    set_in_database_editor(false);
    ConsolePuts("");
    return result < 0 ? 1 : 0;
}

int run_console_coverage(int count, char** arguments)
{
    if (count != 2)
    {
        ConsolePuts("usage: kyvconsole coverage <component>");
        return kUsage;
    }
    if (inspection_run_link().GotoDevice(arguments[1], 0).value_or(-1) < 0)
    {
        ConsolePrintf("no component %s on the board\n", arguments[1]);
        return 1;
    }
    set_in_database_editor(true);
    run_coverage_screen();
    set_in_database_editor(false);
    ConsolePuts("");
    return 0;
}

int run_console_odd_part(int count, char** arguments)
{
    if (count > 2)
    {
        ConsolePuts("usage: kyvconsole odd-part [odd-part type]");
        return kUsage;
    }
    if (count == 2)
        select_type(arguments[1]);
    set_in_database_editor(true);
    const int result = edit_odd_part(count == 2 ? 0 : 1);
    set_in_database_editor(false);
    ConsolePuts("");
    return result < 0 ? 1 : 0;
}
