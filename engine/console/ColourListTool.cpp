// "kyvconsole colour-list": the colour pick list editor. Keys pick its
// commands; typed values answer its prompts; x or the end of the input
// leaves it, saving a changed list.

#include "engine/console/ConsoleTools.h"

#include "engine/frame/log/Console.h"
#include "engine/inspection/legacy/colourpick/ColourPickEditor.h"

int run_console_colour_list(int count, char** /*arguments*/)
{
    if (count > 1)
    {
        ConsolePuts("usage: kyvconsole colour-list");
        return 2;
    }
    return edit_global_colour_list();
}
