/*
 * Carries out training, device-type and false-fail commands by finding the window concerned
 * through SeamOf and passing the work to it or to StartupClient. Windows that are absent are
 * skipped or traced, so the procedures can run with either main window. They share global state:
 * SetDeviceType updates the current type and the untrained flags, and SetDeviceTypeByLocation
 * wraps it with typeFromLocation. The false-fail path runs from FalseFailCheck, which makes the
 * failed component current, to FalseFailReason, which marks it. CheckPreferneces answers from the
 * customer settings that GetCustomerSettings loads.
 */
#include "gui/startup/training/RW38General.h"

#include "gui/dialogs/inputbox/InputBox.h"
#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/runtime/files/FileQueries.h"
#include "gui/runtime/forms/Form.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceLog.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/client/StartupClient.h"
#include "gui/startup/config/CCustomerSettings.h"
#include "gui/startup/general/CRegistry.h"
#include "gui/startup/inspection/BoardProgram.h"
#include "gui/startup/links/LaterWindows.h"

namespace gui::RW38General
{

namespace
{

constexpr int kOperatorMayChooseBoard = 1;
constexpr int kFalseFailAsksReason = 2;

Form* EngineerOwner()
{
    EngineerWindowLink* engineer = SeamOf<EngineerWindowLink>().Find();
    return engineer ? &engineer->Window() : nullptr;
}

// Shows the training assistant over the engineer window, refreshed; null
// (traced) while the assistant's feature is not there.
TrainingAssistantLink* OpenTrainingAssistant(const char* procedure)
{
    TrainingAssistantOpenLink* opener = SeamOf<TrainingAssistantOpenLink>().Find();
    if (opener)
        opener->ShowTrainingAssistant(EngineerOwner());
    // Looked up only after the opener has run, so an assistant that becomes available by being
    // shown is found as well.
    TrainingAssistantLink* assistant = SeamOf<TrainingAssistantLink>().Find();
    if (!assistant)
    {
        General::TraceLog(procedure, 0, QStringLiteral("The training assistant is not available"));
        return nullptr;
    }
    assistant->Refresh();
    return assistant;
}

bool LightingFileMissing(const QString& file, int textId)
{
    // The two strings are joined as they are, so the separator has to be part of installRoot or of
    // the file name.
    if (FileExists(installRoot + file))
        return false;
    // The preferences window is hidden before the box appears, and nothing here shows it again.
    if (PreferencesWindowLink* preferences = SeamOf<PreferencesWindowLink>().Find())
        preferences->Hide();
    QString key;
    sharedMessageBox().MsgBoxEx(TextOrEmpty(textId), 0x10, TextOrEmpty(1542), QString(), 0, key, 0,
                                nullptr, QString());
    return true;
}

} // namespace

bool LightingControllerFilesCheck()
{
    TraceScope trace("RW38General::LightingControllerFilesCheck", Procedure::Function);
    const StartupClient::LightingFiles files = StartupClient().LightingControllerFiles();
    // Both checks run, so both boxes can appear.
    const bool noConfiguration = LightingFileMissing(files.configuration, 1582);
    const bool noTargetMeans = LightingFileMissing(files.targetMeans, 1584);
    const bool missing = noConfiguration || noTargetMeans;
    // The page opens only when both files exist. With both missing, two boxes have appeared by now
    // and the result is true.
    if (!missing)
    {
        if (LightingControllerPageLink* page = SeamOf<LightingControllerPageLink>().Find())
            page->ShowModeless(EngineerOwner());
        else
            General::TraceLog("RW38General::LightingControllerFilesCheck", 0,
                              QStringLiteral("The lighting-controller page is not available"));
    }
    return missing;
}

void Train(const QString& selectedItem, int itemType, const QString& target, bool jogToComponent)
{
    TraceScope trace("RW38General::Train", Procedure::Sub);
    // Train and ReTrain share the opening step and differ only in the update call; without an
    // assistant both end after the trace entry.
    if (TrainingAssistantLink* assistant = OpenTrainingAssistant("RW38General::Train"))
        assistant->UpdateTrainingAssistant(itemType, selectedItem, target, jogToComponent);
}

void ReTrain(const QString& location, int itemType, bool jogToComponent)
{
    TraceScope trace("RW38General::ReTrain", Procedure::Sub);
    if (TrainingAssistantLink* assistant = OpenTrainingAssistant("RW38General::ReTrain"))
        assistant->UpdateReTrain(location, itemType, jogToComponent);
}

void SetDeviceType(const QString& deviceType, bool openEditor)
{
    TraceScope trace("RW38General::SetDeviceType", Procedure::Sub,
                     "Entering with parameters (%, %)", deviceType, openEditor);
    // An empty type changes nothing: the flags, the current type and the editor all stay as they
    // were.
    if (deviceType.isEmpty())
        return trace.Exit();
    // Compares exactly eight characters: "pa_9999_12" sets the flag, while "pa_9999" is one
    // character short and clears it.
    untrainedTypeSelected = deviceType.left(8) == QLatin1String("pa_9999_");
    if (DeviceEditorLink* editor = SeamOf<DeviceEditorLink>().Find())
    {
        // The same type again leaves the open editor alone. For a new one the order matters:
        // SaveOption runs while currentDeviceType still names the old type, and InitialiseForm
        // only once it names the new one.
        if (deviceType != currentDeviceType)
        {
            editor->SaveOption();
            editor->SetDeviceTypeChangedFlag(false);
            currentDeviceType = deviceType;
            editor->InitialiseForm();
        }
    }
    else if (openEditor)
    {
        // Set before the editor is shown, so it opens on the new type. With no editor open and
        // openEditor false, neither branch runs and currentDeviceType keeps its value, though both
        // untrained flags still follow deviceType.
        currentDeviceType = deviceType;
        if (DeviceEditorOpenLink* opener = SeamOf<DeviceEditorOpenLink>().Find())
            opener->ShowDeviceEditor(EngineerOwner());
        if (DeviceEditorLink* opened = SeamOf<DeviceEditorLink>().Find())
            opened->InitialiseForm();
        else
            General::TraceLog("RW38General::SetDeviceType", 0,
                              QStringLiteral("The device editor is not available"));
    }
    numberedUntrainedType = General::GetUntrainedTypeNumber(deviceType) > 0;
}

void SetDeviceTypeByLocation(const QString& location, bool openEditor)
{
    TraceScope trace("RW38General::SetDeviceTypeByLocation", Procedure::Sub,
                     "Entering with parameters (%, %)", location, openEditor);
    // The lookup works on a copy, so the comparison and the display call below use the location
    // exactly as it was passed in.
    QString component = location;
    const QString deviceType = General::GetTypeAssociatedWithComponent(false, component);
    // This type name ends the procedure before the display or any flag has changed.
    if (deviceType == QLatin1String("n0000"))
        return;
    if (location != General::GetCurrentLocation())
    {
        if (EngineerDisplayLink* engineer = SeamOf<EngineerDisplayLink>().Find())
            engineer->DisplayCurrentData(true, location);
    }
    // True just for the length of the SetDeviceType call, so editor code run from there can tell
    // that the type came from a location.
    typeFromLocation = true;
    SetDeviceType(deviceType, openEditor);
    typeFromLocation = false;
}

void InpectAllRowsForLargeSoic()
{
    TraceScope trace("RW38General::InpectAllRowsForLargeSoic", Procedure::Sub);
    StartupClient().InpectAllRowsForLargeSoic();
}

bool FalseFailReason(bool askForReason)
{
    TraceScope trace("RW38General::FalseFailReason", Procedure::Function,
                     "Entering with parameters (%)", askForReason);
    QString reason;
    // Created even when no reason is asked, because ButtonClicked is read from it further down.
    const std::shared_ptr<InputBox> box = InputBox::Create();
    if (askForReason)
    {
        const int title = reverseLogicMode ? 1237 : 13;
        reason = box->InputBoxEx(TextOrEmpty(27), TextOrEmpty(title), std::nullopt, std::nullopt,
                                 std::nullopt, QString(), 0, 0)
                     .toString();
    }
    // A reason of nothing but spaces counts as none and is replaced by the default text. This also
    // happens after a cancel, where the text is then not used.
    if (reason.trimmed().isEmpty())
        reason = TextOrEmpty(1219);
    // Button 2 is Cancel: leaving here means the location is not marked and the failure count does
    // not change.
    if (box->ButtonClicked() == 2)
        return true;
    StartupClient().MarkCurrentLocationAsFalseFail(reason);
    // The count is the operator window's: without that window (the
    // engineer's action on failure) nothing is counted.
    OperatorErrorsLink* operatorWindow = SeamOf<OperatorErrorsLink>().Find();
    // The window's flag makes each component count once: with three failures the first marking
    // leaves two, and marking the same component again still leaves two.
    if (operatorWindow && !operatorWindow->ComponentFalseFailed())
    {
        --failedComponentCount;
        operatorWindow->SetComponentFalseFailed(true);
    }
    return false;
}

void FalseFailCheck()
{
    TraceScope trace("RW38General::FalseFailCheck", Procedure::Sub);
    // Must come first, since FalseFailReason marks whatever location is current.
    StartupClient().SetCurrentComponent(currentFailLocation, kyvLocation);
    // The question is left out only when customer settings exist, are switched on, and
    // CheckPreferneces answers false for this setting; then the default reason is used.
    const bool ask = !customerSettings || customerSettings->m_iOn_Off == 0 ||
                     CheckPreferneces(kFalseFailAsksReason);
    FalseFailReason(ask);
}

void GotoNextError(bool cancelled)
{
    TraceScope trace("RW38General::GotoNextError", Procedure::Sub, "Entering with parameters (%)",
                     cancelled);
    if (cancelled)
        return;
    // The operator window takes precedence; the engineer's action-on-failure window is stepped
    // only when there is no operator window.
    if (OperatorErrorsLink* operatorWindow = SeamOf<OperatorErrorsLink>().Find())
        operatorWindow->OperatorNextError(operatorDisplayMode);
    else if (SeamOf<EngineerWindowLink>().Find())
    {
        if (ActionOnFailureLink* aof = SeamOf<ActionOnFailureLink>().Find())
            aof->NextError();
    }
}

void GetCustomerSettings()
{
    TraceScope trace("RW38General::GetCustomerSettings", Procedure::Sub);
    // Settings are read only after the connection has succeeded; otherwise the values already held
    // remain.
    if (customerSettings && customerSettings->MakeConnection())
        customerSettings->GetSettings();
}

void InitialiseCustomerOperatorSettings()
{
    TraceScope trace("RW38General::InitialiseCustomerOperatorSettings", Procedure::Sub);
    const QString noAof = sharedRegistry().QueryValue(
        HKEY_LOCAL_MACHINE, registryRoot + QStringLiteral("KT-4\\GUISettings"),
        QStringLiteral("NoActionOnFailureForOperators"), QStringLiteral("true"));
    StartupClient().SetAOFEnabled(noAof.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
    // The rest concerns the board selection button, which stays as it is when settings are absent,
    // have a wrong path or are switched off.
    if (!customerSettings || customerSettings->m_bWrongPath || customerSettings->m_iOn_Off == 0)
        return;
    if (CheckPreferneces(kOperatorMayChooseBoard))
        return;
    OperatorWindowLink* operatorWindow = SeamOf<OperatorWindowLink>().Find();
    QWidget* button =
        operatorWindow
            ? operatorWindow->Window().findChild<QWidget*>(QStringLiteral("cmdBoardSelect"))
            : nullptr;
    // The button is only ever hidden here, so a later call with other settings does not bring it
    // back.
    if (button)
        button->setVisible(false);
}

bool CheckPreferneces(int settingId)
{
    TraceScope trace("RW38General::CheckPreferneces", Procedure::Function,
                     "Entering with parameters (%)", settingId);
    // A setting present as "FALSE" ends the walk with False; any other
    // setting makes the answer True; the setting with another text changes
    // nothing (so alone, or with no settings at all, the answer is False).
    bool result = false;
    if (!customerSettings)
        return result;
    // With setting 1 "TRUE" followed by setting 2 "FALSE", asking for 2 sets the result true at
    // the first entry and returns false at the second; asking for 1 returns true because of entry
    // 2.
    for (int i = 0; i < customerSettings->m_iNumSettings; ++i)
    {
        if (customerSettings->ID(i) != settingId)
            result = true;
        else if (customerSettings->Enabled(i) == QLatin1String("FALSE"))
            return false;
    }
    return result;
}

} // namespace gui::RW38General
