// "kyvconsole xytable": the XY-table engineering menu ("stage comms").
// "kyvconsole odd-rulers": teaching a new odd-part type's rulers, one key
// each: t starts a type, a adds a ruler at the image centre (the cross
// hair), p at a typed image point, d draws the rulers, m measures them, k
// deletes the last, s saves the type; x or Esc ends.

#include "engine/console/ConsoleTools.h"

#include "engine/frame/legacy/OlderRequestChecks.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/ConsoleInput.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/machineio/legacy/OddRulers.h"
#include "engine/machineio/legacy/XyTableMenu.h"
#include "engine/machineio/links/XyMenuLink.h"

#include <cstdio>
#include <string>

namespace
{

struct ComponentCentre
{
    int x = 0;
    int y = 0;
};

// The component is centred in the current view.
ComponentCentre CurrentCentre()
{
    ComponentCentre centre;
    xy_menu_link().CurrentViewPosition(&centre.x, &centre.y);
    return centre;
}

void AddAtTypedPoint()
{
    const std::string answer =
        console_input().ReadLine("\nType image point x y : ").value_or(std::string());
    int x = 0;
    int y = 0;
    if (std::sscanf(answer.c_str(), "%d %d", &x, &y) != 2 || x < 0 || y < 0 || x >= XS || y >= YS)
    {
        ConsolePrintf("\nError: %s is no image point\n", answer.c_str());
        return;
    }
    const ComponentCentre centre = CurrentCentre();
    odd_ruler_add(x, y, centre.x, centre.y);
}

void RulerKey(int key)
{
    const ComponentCentre centre = CurrentCentre();
    const int count = static_cast<int>(odd_rulers().size());
    switch (key)
    {
    case 't':
        odd_type_start();
        break;
    case 'a':
        odd_ruler_add(XS / 2, YS / 2, centre.x, centre.y);
        break;
    case 'p':
        AddAtTypedPoint();
        break;
    case 'd':
        odd_rulers_draw(centre.x, centre.y, count, 0);
        break;
    case 'm':
        odd_rulers_draw(centre.x, centre.y, count, 1);
        break;
    case 'k':
        odd_ruler_delete();
        break;
    case 's':
        odd_type_save(0);
        break;
    default:
        break;
    }
}

} // namespace

int run_console_xytable(int count, char** /*arguments*/)
{
    if (count > 1)
    {
        ConsolePuts("usage: kyvconsole xytable");
        return 2;
    }
    return xytable_menu();
}

int run_console_odd_rulers(int count, char** /*arguments*/)
{
    if (count > 1)
    {
        ConsolePuts("usage: kyvconsole odd-rulers");
        return 2;
    }
    ConsoleInput& input = console_input();
    for (;;)
    {
        ConsolePrintf("\nRulers: t(ype, a(dd at centre, p(oint, d(raw, m(easure, k(ill last, "
                      "s(ave, x  [%s, %d rulers] > ",
                      odd_type_name().c_str(), static_cast<int>(odd_rulers().size()));
        if (check_stop_request() != 0 || !input.HasKeySource())
            return 0;
        const int key = input.ReadKey();
        if (key < 0 || key == 'x' || key == console_keys::kEscape)
            return 0;
        RulerKey(key);
    }
}
