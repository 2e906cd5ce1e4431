/*
 * Picks the reaction to an event from its SubType: a message box for information and errors, the
 * wait window for a start, and an optional message for an end. A SubType not listed here only
 * cancels a running wait. The user's choice in a box is not evaluated.
 */
#include "gui/startup/events/AWAEventHandler.h"

#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/dialogs/wait/frmWait.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/startup/links/LaterWindows.h"

namespace gui
{

namespace
{

constexpr int kNoticeFlags = 0x1000040; // information icon, no buttons
constexpr int kErrorFlags = 21;         // Retry and Cancel, critical icon
constexpr int kTimeOutMs = 2000;

void Notice(const QString& message, int flags)
{
    // MsgBoxEx requires this variable; its content is not read afterwards.
    QString key;
    sharedMessageBox().MsgBoxEx(message, flags, QStringLiteral("Barcode Auto Width Adjust"),
                                QString(), 0, key, kTimeOutMs, nullptr, QString());
}

void CancelWait()
{
    // LoadedInstance may give null, in which case there is no wait to cancel and nothing is done.
    if (frmWait* wait = LoadedInstance<frmWait>())
        wait->CancelWait();
}

// Finds the owner for the wait window from guiMode: 2 looks for the engineer window, 1 for the
// operator window. The result is null in another mode or when that window is not found.
QWidget* MainWindow()
{
    if (guiMode == 2)
        if (EngineerWindowLink* engineer = SeamOf<EngineerWindowLink>().Find())
            return &engineer->Window();
    if (guiMode == 1)
        if (OperatorWindowLink* operatorWindow = SeamOf<OperatorWindowLink>().Find())
            return &operatorWindow->Window();
    return nullptr;
}

} // namespace

void AWAEventHandler::HandleEvent(GeneralEvent& ev)
{
    try
    {
        // Comes before the parameters are read, so a wait is cancelled even if SubType or Message
        // is missing and GetParameter raises its error. Both are read for every event, so an event
        // without a Message shows nothing.
        CancelWait();
        const QString subType = ev.GetParameter(QStringLiteral("SubType"));
        const QString message = ev.GetParameter(QStringLiteral("Message"));
        if (subType == QLatin1String("Information"))
            Notice(message, kNoticeFlags);
        else if (subType == QLatin1String("AWAStart"))
            FormInstance<frmWait>().Wait(MainWindow(), message, false);
        else if (subType == QLatin1String("AWAEnd"))
        {
            CancelWait();
            if (!message.isEmpty())
                Notice(message, kNoticeFlags);
        }
        else if (subType == QLatin1String("AWAError"))
            Notice(message, kErrorFlags);
    }
    catch (const RuntimeError&)
    {
        // A missing parameter ends the handler silently.
    }
}

} // namespace gui
