/*
 * Lays out the device editor's command strip, sets which buttons are enabled and turns a click
 * into a call on DeviceEditorActions. The item keys tie these together, so a key must be spelled
 * alike in the layout, the enabling and the command table. The two enabling functions write to the
 * same buttons, so the later call decides.
 */
#include "gui/deviceeditor/window/DeviceEditorButtons.h"

#include "gui/runtime/controls/buttonstrip/ButtonStrip.h"

#include <functional>

namespace gui
{

void BuildDeviceEditorButtons(ButtonStrip& strip)
{
    strip.AddItem("cmdInspect", "Inspect");
    strip.AddItem("cmdInspectAll", "Inspect All");
    strip.AddSubItem("cmdInspectAll", "cmdSingleInspectAll", "Single Inspect");
    strip.AddSubItem("cmdInspectAll", "cmdRepeatability", "Repeatability");
    strip.AddSeparator();
    strip.AddItem("cmdReset", "Reset");
    strip.AddItem("cmdNext", "Next..");
    strip.AddItem("cmdRemake", "Remake");
    strip.SetVisible("cmdRemake", false);
    strip.AddItem("cmdToggleGraphics", "Toggle Graphics");
    strip.SetToolTip("cmdToggleGraphics", "Toggle Graphics");
    strip.SetVisible("cmdToggleGraphics", false);
    strip.AddItem("cmdSave", "Save");
    strip.AddItem("cmdCreateNewAl", "Create");
    strip.AddItem("cmdAssign", "Assign");
}

void UpdateDeviceEditorButtons(ButtonStrip& strip, bool editingGlobalType)
{
    // Keys not listed here, such as cmdSave, keep the state they had.
    strip.SetEnabled("cmdInspect", !editingGlobalType);
    strip.SetEnabled("cmdInspectAll", true);
    strip.SetEnabled("cmdReset", false);
    strip.SetEnabled("cmdNext", !editingGlobalType);
    strip.SetEnabled("cmdCreateNewAl", !editingGlobalType);
    strip.SetEnabled("cmdAssign", !editingGlobalType);
}

void UpdateDeviceEditorInspectButtons(ButtonStrip& strip, bool savedImageView,
                                      const QString& loadedBoard, const QString& lastInspectedBoard)
{
    // When the loaded board equals the last inspected one, neither branch runs and the buttons
    // keep their state: board A after A changes nothing, B after A disables all three.
    if (savedImageView)
    {
        strip.SetEnabled("cmdInspect", true);
        strip.SetEnabled("cmdInspectAll", true);
        strip.SetEnabled("cmdNext", false);
    }
    else if (loadedBoard != lastInspectedBoard)
    {
        strip.SetEnabled("cmdInspect", false);
        strip.SetEnabled("cmdInspectAll", false);
        strip.SetEnabled("cmdNext", false);
    }
}

void RunDeviceEditorButton(const StripItem& item, DeviceEditorActions& actions)
{
    // Comes before the enabled check, so the check sees the item as this call leaves it.
    actions.BeforeAnyClick();
    // A sub-item is reached through its parent's drop-down: a disabled
    // parent disables it too.
    if (!item.enabled || (item.parent && !item.parent->enabled))
        return;
    struct Command
    {
        const char* key;
        std::function<void()> run;
    };
    // Inspect All and its Single Inspect sub-item do the same; only Repeatability passes true. The
    // lambdas hold actions by reference and run before this function returns.
    const Command commands[] = {
        {"cmdInspect", [&] { actions.Inspect(); }},
        {"cmdInspectAll", [&] { actions.InspectAll(false); }},
        {"cmdSingleInspectAll", [&] { actions.InspectAll(false); }},
        {"cmdRepeatability", [&] { actions.InspectAll(true); }},
        {"cmdReset", [&] { actions.Reset(); }},
        {"cmdNext", [&] { actions.Next(); }},
        {"cmdRemake", [&] { actions.Remake(); }},
        {"cmdToggleGraphics", [&] { actions.ToggleGraphics(); }},
        {"cmdSave", [&] { actions.Save(); }},
        {"cmdCreateNewAl", [&] { actions.Create(); }},
        {"cmdAssign", [&] { actions.Assign(); }},
    };
    // Keys are compared without regard to case and the first match ends the search; a key not in
    // the table runs nothing.
    for (const Command& command : commands)
        if (item.key.compare(QLatin1String(command.key), Qt::CaseInsensitive) == 0)
            return command.run();
}

} // namespace gui
