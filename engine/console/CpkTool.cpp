// "kyvconsole cpk [count]": the CpK test of the current board: its board map
// by X mean, its records saved to cpk/<board>.cpk and the placement report
// cpk/<board>.rep listing the count best and worst components (10 unless
// given).

#include "engine/console/ConsoleTools.h"

#include "engine/components/cpk/CpkReport.h"
#include "engine/frame/log/Console.h"

#include <charconv>
#include <cstring>

namespace
{

constexpr int kDefaultListed = 10;

} // namespace

int run_console_cpk(int count, char** arguments)
{
    int listed = kDefaultListed;
    if (count > 2 ||
        (count == 2 &&
         (std::from_chars(arguments[1], arguments[1] + std::strlen(arguments[1]), listed).ec !=
              std::errc{} ||
          listed < 1)))
    {
        ConsolePuts("usage: kyvconsole cpk [count of best and worst components, 1 or more]");
        return 2;
    }
    return run_cpk_test(listed) < 0 ? 1 : 0;
}
