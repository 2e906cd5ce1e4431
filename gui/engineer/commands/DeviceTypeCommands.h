#pragma once
// The device-type, fiducial, view and training commands of the engineering
// window's trees: each acts on the item selected in the side panel. They
// read the board tree's selection through TreeSelection (the window's
// GetSelectedTreeNode and GetParentNode), the rest from the window itself.

#include <QString>

namespace gui
{

class frmEngineer;

class TreeSelection
{
public:
    virtual ~TreeSelection() = default;
    // The selected item: category (0 trained, 1 untrained, 2 view), name and
    // kind (a Designator); false when nothing fitting is selected.
    virtual bool SelectedNode(int& category, QString& name, int& designator) const = 0;
    // The trained item the selection belongs to: kind, name, tree index.
    virtual bool ParentNode(int& designator, QString& name, int& index) const = 0;
};

// The window's own selection.
class WindowTreeSelection final : public TreeSelection
{
public:
    explicit WindowTreeSelection(const frmEngineer& window) : window_(window) {}
    bool SelectedNode(int& category, QString& name, int& designator) const override;
    bool ParentNode(int& designator, QString& name, int& index) const override;

private:
    const frmEngineer& window_;
};

// The global type of a device type's height part ("pa_9999x9999f999x150"
// for "pa_0120x0080f090x150"); "pa_9999x9999f999x999" when it has none.
QString GlobalTypeOfHeight(const QString& deviceType);
// The editor's "editing the global settings of a type": kept for the
// editor a command opens, and told to an editor already open.
void SetEditingGlobalType(bool editing);

class DeviceTypeCommands
{
public:
    DeviceTypeCommands(frmEngineer& window, const TreeSelection& selection)
        : window_(window), selection_(selection)
    {
    }

    // Opens the device editor on the selection's device type, by type, by
    // height or by package (programmingMode).
    void EditDeviceType();
    void GotoFiducial();
    void GotoView();
    void InspectView();
    // Trains the untrained item of that kind, jogging to it or not.
    void Train(int designator, bool jog);
    void Retrain();

private:
    // The selection's device type, and whether one counts as found.
    bool FindDeviceType(QString& deviceType);
    bool FindInInspectionTree(QString& deviceType);
    bool FindInBoardTree(QString& deviceType);
    void OpenEditor(const QString& deviceType);
    // The selection's number when it is an item of that kind.
    bool SelectedNumber(int designator, int& number) const;

    frmEngineer& window_;
    const TreeSelection& selection_;
};

} // namespace gui
