#pragma once
// The device-type operations the windows that list types by algorithm
// folder share: the folders at the root of a tree, the new-device-type
// window opened on a list's selected type, the deletion of a list's
// selected type after a question, and a newly made type shown selected in
// a window's tree and list. (The folders under a parent node and a folder's
// used types are the board tree's, gui/engineer/tree/AlgorithmFolders.h.)

#include <QString>

namespace gui
{

class DeviceTypeListsWindow;
class Form;
class ListViewControl;
class TreeModel;

namespace DeviceMod
{

// True exactly for the key letters "_", the folder never shown at the root.
bool ExcludeAlgorithmFolders(const QString& keyLetters);

// One root node per primary algorithm of the engine, in its order, keyed
// keyPrefix + key letters and named by the algorithm, with the images when
// giveImages. A negative image becomes 1, then a negative selected image
// the image + 1; both are written back. The tree is not cleared: the first
// failure (a key the tree holds already) ends the filling with a box.
void ShowAlgorithmFolders(TreeModel& tree, bool giveImages, const QString& keyPrefix, int& image,
                          int& selectedImage);

// Opens a fresh new-device-type window over owner, based on the list's
// selected type (its name, and its first letter as the new name).
void NewDeviceType(ListViewControl& list, Form& owner);

// Asks, then deletes the list's selected type, takes it out of the list and
// commits; nothing without a selected, named type or on No.
void DeleteDeviceType(ListViewControl& list, Form& owner);

// Selects the folder of the type in the window's tree, has the window list
// that folder's types and selects the type when the list shows it.
void EnsureNewDeviceTypeVisible(const QString& deviceType, DeviceTypeListsWindow& window);

} // namespace DeviceMod

} // namespace gui
