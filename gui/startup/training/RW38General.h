#pragma once
// The module RW38General: opening the training assistant, making a device
// type current in the device editor, marking a component as false fail with
// a reason, applying the customer's operator settings, and checking the
// lighting controller's files before its page opens.

#include <QString>

namespace gui::RW38General
{

// True when a lighting-controller file is missing (one box per missing
// file, and the page stays shut); otherwise opens the page.
bool LightingControllerFilesCheck();
void Train(const QString& selectedItem, int itemType, const QString& target, bool jogToComponent);
void ReTrain(const QString& location, int itemType, bool jogToComponent);
// Makes the type current: the untrained flags follow it, and the device
// editor (open, or opened when asked) shows it.
void SetDeviceType(const QString& deviceType, bool openEditor);
void SetDeviceTypeByLocation(const QString& location, bool openEditor);
void InpectAllRowsForLargeSoic();
// Marks the current location as false fail with the reason asked (or "No
// reason given"); true when the user cancelled.
bool FalseFailReason(bool askForReason);
void FalseFailCheck();
void GotoNextError(bool cancelled);
void GetCustomerSettings();
void InitialiseCustomerOperatorSettings();
// False when the setting is present as "FALSE" (see the walk in the .cpp).
bool CheckPreferneces(int settingId);

} // namespace gui::RW38General
