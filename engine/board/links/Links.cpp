// The installed links of the older board code to its neighbours, each with
// its default until the owning subsystem installs its own.

#include "engine/board/legacy/OlderConsole.h"
#include "engine/board/links/CadLink.h"
#include "engine/board/links/CimLink.h"
#include "engine/board/links/DisplayLink.h"
#include "engine/board/links/InspectionRunLink.h"
#include "engine/board/links/InspectionUnitLink.h"
#include "engine/board/links/LightingLink.h"
#include "engine/board/links/ResultsLink.h"
#include "engine/board/links/ScaleLink.h"

#include "engine/frame/log/Console.h"

#include <chrono>
#include <thread>

namespace
{

template <class Link> struct LinkSlot
{
    Link fallback;
    Link* installed = nullptr;
    Link& Get() { return installed != nullptr ? *installed : fallback; }
};

LinkSlot<CadLink> cadSlot;
LinkSlot<CimLink> cimSlot;
LinkSlot<DisplayLink> displaySlot;
LinkSlot<InspectionRunLink> runSlot;
LinkSlot<InspectionUnitLink> unitSlot;
LinkSlot<LightingLink> lightingSlot;
LinkSlot<OlderConsole> consoleSlot;
LinkSlot<ResultsLink> resultsSlot;
LinkSlot<ScaleLink> scaleSlot;

} // namespace

void OlderConsole::WaitKey()
{
    console_getch();
}

void InspectionRunLink::SleepSeconds(int seconds)
{
    if (seconds > 0)
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
}

CimLink& cim_link()
{
    return cimSlot.Get();
}
void install_cim_link(CimLink* link)
{
    cimSlot.installed = link;
}
CadLink& cad_link()
{
    return cadSlot.Get();
}
void install_cad_link(CadLink* link)
{
    cadSlot.installed = link;
}
DisplayLink& display_link()
{
    return displaySlot.Get();
}
void install_display_link(DisplayLink* link)
{
    displaySlot.installed = link;
}
InspectionRunLink& inspection_run_link()
{
    return runSlot.Get();
}
void install_inspection_run_link(InspectionRunLink* link)
{
    runSlot.installed = link;
}
InspectionUnitLink& inspection_unit_link()
{
    return unitSlot.Get();
}
void install_inspection_unit_link(InspectionUnitLink* link)
{
    unitSlot.installed = link;
}
LightingLink& lighting_link()
{
    return lightingSlot.Get();
}
void install_lighting_link(LightingLink* link)
{
    lightingSlot.installed = link;
}
OlderConsole& older_console()
{
    return consoleSlot.Get();
}
void install_older_console(OlderConsole* console)
{
    consoleSlot.installed = console;
}
ResultsLink& results_link()
{
    return resultsSlot.Get();
}
void install_results_link(ResultsLink* link)
{
    resultsSlot.installed = link;
}
ScaleLink& scale_link()
{
    return scaleSlot.Get();
}
void install_scale_link(ScaleLink* link)
{
    scaleSlot.installed = link;
}
