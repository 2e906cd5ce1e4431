/*
 * Builds named group boxes at twip positions and asks the shared message box, filling in the
 * arguments its callers have no use for.
 */
#include "gui/setup/common/SetupParts.h"

#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/runtime/forms/Twips.h"

namespace gui::SetupParts
{

QGroupBox* Frame(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    return PlaceNamed(new QGroupBox(parent), name, left, top, width, height);
}

int Box(const QString& prompt, int buttons, const QString& title, int timeOutMs)
{
    // Whatever MsgBoxEx leaves in key is dropped.
    QString key;
    return sharedMessageBox().MsgBoxEx(prompt, buttons, title, QString(), 0, key, timeOutMs,
                                       nullptr, QString());
}

} // namespace gui::SetupParts
