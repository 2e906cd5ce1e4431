#pragma once
// The command buttons of the device editor (suiButtonsPanel): the ten items
// as designed, which of them are enabled for the edited type and the loaded
// board, and what a click runs. Every click first corrects the value last
// edited; only an enabled item then runs its action.

#include <QString>

namespace gui
{

class ButtonStrip;
struct StripItem;

// The window's side of the buttons: one operation per command.
class DeviceEditorActions
{
public:
    virtual ~DeviceEditorActions() = default;
    // Runs before every click, also on a disabled item: corrects the value
    // last edited and clears the just-saved mark.
    virtual void BeforeAnyClick() = 0;
    virtual void Inspect() = 0;
    virtual void InspectAll(bool repeated) = 0;
    virtual void Reset() = 0;
    virtual void Next() = 0;
    virtual void Remake() = 0;
    virtual void ToggleGraphics() = 0;
    virtual void Save() = 0;
    virtual void Create() = 0;
    virtual void Assign() = 0;
};

// Adds the items, separator and drop-down as designed ("cmdRemake" and
// "cmdToggleGraphics" hidden).
void BuildDeviceEditorButtons(ButtonStrip& strip);

// The enabling for the edited type: "cmdInspect", "cmdNext", "cmdCreateNewAl"
// and "cmdAssign" unless a global type is edited; "cmdInspectAll" enabled;
// "cmdReset" disabled until a parameter changes.
void UpdateDeviceEditorButtons(ButtonStrip& strip, bool editingGlobalType);

// The enabling for the loaded board: in the saved-image view inspecting is
// possible and stepping on is not; otherwise a loaded board that has not been
// inspected (its name differs from the last inspected) allows neither.
void UpdateDeviceEditorInspectButtons(ButtonStrip& strip, bool savedImageView,
                                      const QString& loadedBoard,
                                      const QString& lastInspectedBoard);

// A click on an item of the strip, enabled or not: what every click does
// first, then the enabled item's command.
void RunDeviceEditorButton(const StripItem& item, DeviceEditorActions& actions);

} // namespace gui
