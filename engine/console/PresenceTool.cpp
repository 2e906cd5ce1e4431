// "kyvconsole presence <type>": the type presence test on the front line,
// then the good and bad lists stepped through by key ('g' the next good
// component, 'b' the next bad one, 'x' or Esc ends; the end of the input
// ends it too).

#include "engine/console/ConsoleTools.h"

#include "engine/frame/log/Console.h"
#include "engine/frame/log/ConsoleInput.h"
#include "engine/inspection/legacy/engtests/TypePresence.h"
#include "engine/inspection/legacy/navigation/RowQueries.h"
#include "engine/inspection/legacy/navigation/RowSelection.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// Every occurrence with its presence (first alternative) and its list, the
// lowest first.
void PrintOccurrences(const TypePresenceState& s)
{
    std::vector<std::size_t> order;
    for (std::size_t k = 0; k < s.samples.size() && k < s.sampleRows.size(); ++k)
        order.push_back(k);
    auto presence = [&s](std::size_t k) { return s.samples[k].empty() ? 0 : s.samples[k][0]; };
    std::stable_sort(order.begin(), order.end(),
                     [&presence](std::size_t a, std::size_t b)
                     { return presence(a) < presence(b); });
    ConsolePrintf("\nOccurrences of %s by presence:\n", s.type.c_str());
    for (std::size_t k : order)
    {
        const int row = s.sampleRows[k];
        const bool bad = std::find(s.badRows.begin(), s.badRows.end(), row) != s.badRows.end();
        ConsolePrintf("presence %-16s %5d %s\n", row_name(row).c_str(), presence(k),
                      bad ? "bad" : "good");
    }
}

void StepLists()
{
    ConsoleInput& input = console_input();
    for (;;)
    {
        ConsolePrintf("\n'g' next good, 'b' next bad, 'x' exit: ");
        const int key = input.ReadKey();
        if (key < 0 || key == 'x' || key == 'X' || key == console_keys::kEscape)
            return;
        int next = -1;
        if (key == 'g' || key == 'G')
            next = inspect_next_good();
        else if (key == 'b' || key == 'B')
            next = inspect_next_bad();
        else
            continue;
        if (next < 0)
            ConsolePrintf("\nthe list is empty\n");
        else
            ConsolePrintf("\n%s inspected, next index %d\n", get_current_name().c_str(), next);
    }
}

} // namespace

int run_console_presence(int count, char** arguments)
{
    if (count != 2)
    {
        ConsolePuts("usage: kyvconsole presence <type>");
        return 2;
    }
    const std::string type = arguments[1];
    inspect_type_on_front_line(type, 1);
    PrintOccurrences(type_presence_state());
    StepLists();
    ConsolePuts("");
    return 0;
}
