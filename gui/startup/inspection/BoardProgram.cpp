/*
 * Loads, rotates and remakes board programs through the engine and answers questions about
 * components and their types. SetBoardTemplate is the centre: rotating and inspecting a board go
 * through it, and it starts the engine's load, waits for the request to end and then brings the
 * windows and the conveyor width up to date. It relies on the shared globals systemState,
 * asyncRequestPending and remakePending. The engineer window and the editors are reached through
 * links and are skipped when absent. CheckDatabaseSize stands apart and warns when the algorithm
 * database fills up.
 */
#include "gui/startup/inspection/BoardProgram.h"

#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/dialogs/utilities/FormMod.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/forms/Form.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/services/MessageBoxFlags.h"
#include "gui/runtime/services/Services.h"
#include "gui/runtime/text/Conversions.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceLog.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/client/StartupClient.h"
#include "gui/startup/general/General.h"
#include "gui/startup/inspection/EngineWaits.h"
#include "gui/startup/inspection/InspectionControl.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/startup/machine/ConveyorWidth.h"
#include "gui/startup/machine/MachineSettings.h"

#include <cmath>

namespace gui::General
{

namespace
{

constexpr int kHourglass = 11;
constexpr int kArrow = 1;
constexpr int kNotLoadableText = 3006;

// A link alone is not enough: the form must also be loaded. Callers take null to mean that there
// is no window to update.
Form* EngineerWindow()
{
    EngineerWindowLink* engineer = SeamOf<EngineerWindowLink>().Find();
    return engineer && FormMod::IsFormLoaded(QStringLiteral("frmEngineer")) ? &engineer->Window()
                                                                            : nullptr;
}

// MsgBoxEx with only a prompt, buttons and title.
int AskUser(const QString& prompt, int buttons, const QString& title)
{
    QString key;
    return sharedMessageBox().MsgBoxEx(prompt, buttons, title, QString(), 0, key, 0, nullptr,
                                       QString());
}

// The engine is known not to wait for a board: it would refuse the load and
// never end the request.
bool EngineRefusesLoad()
{
    // -1 is the start value, before any state is known; the load is tried then, as it is while the
    // engine waits for a board.
    return systemState != -1 && systemState != kyvWaitingForBoard;
}

// Loads the program and waits for the request; false when the wait ended
// without it.
bool LoadProgram(const QString& board)
{
    // The flag is raised before the engine is called; raised afterwards, it could overwrite the
    // end of a quick load and leave the wait without an end.
    asyncRequestPending = true;
    remakePending = false;
    StartupClient().SetBoardTemplate(board);
    return WaitForAsyncRequest();
}

} // namespace

QString GetBoardTemplate()
{
    TraceScope trace("General::GetBoardTemplate", Procedure::Function);
    return StartupClient().BoardTemplate();
}

void SetBoardTemplate(const QString& board, int level, Form* window)
{
    TraceScope trace("General::SetBoardTemplate", Procedure::Sub, "Entering with parameters (%, %)",
                     board, level);
    // Only level 2 uses the hourglass; for any other level this stays null and restorePointer does
    // nothing.
    Form* engineer = level == 2 ? EngineerWindow() : nullptr;
    if (engineer)
        engineer->SetMousePointer(kHourglass);
    // Each way out after this point has to call it, or the engineer window keeps the hourglass.
    const auto restorePointer = [engineer]
    {
        if (engineer)
            engineer->SetMousePointer(kArrow);
    };

    if (board.isEmpty())
    {
        Dialogs().StandardBox({QStringLiteral("Error SetBoardTemplate: Invalid Board Name:"),
                               box::kExclamation, QStringLiteral("Kyv"), QString(), 0});
    }
    else if (EngineRefusesLoad())
    {
        Dialogs().StandardBox(
            {TextOrEmpty(kNotLoadableText), box::kExclamation, QString(), QString(), 0});
        restorePointer();
        return trace.Exit();
    }
    else
    {
        try
        {
            // A wait that ended without the load leaves the tree, the caption and the conveyor as
            // they were.
            if (!LoadProgram(board))
            {
                restorePointer();
                return trace.Exit();
            }
        }
        catch (const RuntimeError&)
        {
            // Only the pointer is put right here; the error goes on to the caller.
            restorePointer();
            throw;
        }
        // Levels 1 and 2 have a caption text; any other level leaves it empty, and the caption is
        // then not changed.
        QString levelText;
        if (level == 1)
            levelText = TextOrEmpty(161);
        else if (level == 2)
        {
            if (EngineerWindowLink* link = SeamOf<EngineerWindowLink>().Find())
                link->InitialiseTreeView(board);
            levelText = TextOrEmpty(162);
        }
        if (!levelText.isEmpty() && window)
            SetFormCaption(*window, levelText);
    }

    if (awaPlxControlEnabled)
    {
        // The conveyor width is changed only when no board is present; otherwise the user gets a
        // message and the width stays.
        if (IsBoardPresent())
        {
            AskUser(TextOrEmpty(1623) + QStringLiteral("\r\n") + TextOrEmpty(1624),
                    box::kExclamation, TextOrEmpty(1621));
            restorePointer();
            return trace.Exit();
        }
        else
            SetConveyorWidthFromBoard(board);
    }
    restorePointer();
    // Looked up afresh, because engineer is null for levels other than 2 and the window may have
    // come or gone during the wait.
    if (EngineerWindow())
        SeamOf<EngineerWindowLink>().Find()->FindAutoAssignOption();
}

void LoadAndInspectBoard(const QString& board)
{
    TraceScope trace("General::LoadAndInspectBoard", Procedure::Sub, "Entering with parameters (%)",
                     board);
    // A board that is already loaded is not loaded again; the inspection starts at once.
    if (board != GetBoardTemplate())
        SetBoardTemplate(board, 2, EngineerWindow());
    StartManualInspection();
}

void Remake()
{
    TraceScope trace("General::Remake", Procedure::Sub);
    Form* engineer = EngineerWindow();
    if (engineer)
        FormMod::ShowHourglass(*engineer);
    remakePending = false;
    const StartupClient engine;
    // The engine is handed its own current fiducial count. The tree, the training assistant and
    // the device editor are refreshed only afterwards, so that they show the remade program.
    engine.Remake(engine.FiducialCount());
    if (engineer)
        SeamOf<EngineerWindowLink>().Find()->InitialiseTreeView(engine.BoardTemplate());
    if (TrainingAssistantLink* assistant = SeamOf<TrainingAssistantLink>().Find())
        assistant->JogToCurrentLocation(GetCurrentLocation());
    if (DeviceEditorLink* editor = SeamOf<DeviceEditorLink>().Find())
        editor->RefreshProperties();
    if (engineer)
        FormMod::RestoreMousePointer(*engineer);
}

void RotateBoardTemplate(const QString& unused, int orientation)
{
    TraceScope trace("General::RotateBoardTemplate", Procedure::Sub,
                     "Entering with parameters (%, %)", unused, orientation);
    const StartupClient engine;
    const QString loaded = engine.BoardTemplate();
    EngineerWindowLink* engineer = SeamOf<EngineerWindowLink>().Find();
    const QString selected = engineer ? engineer->SelectedProgram() : QString();
    // Rotation works on the program in the engine, so it goes ahead only when that is also the one
    // selected in the engineer window; otherwise a message names the selected one.
    if (loaded != selected)
    {
        Dialogs().StandardBox(
            {TextOrEmpty(1210) + selected + TextOrEmpty(1211), 0, QString(), QString(), 0});
        return trace.Exit();
    }
    const bool half = orientation == kyvDegrees180;
    // The rotated program gets a name of its own: "b1" becomes "b1_180" for kyvDegrees180 and
    // "b1_90" for any other orientation, which is also rotated by 90 degrees.
    const QString rotated = loaded + (half ? QStringLiteral("_180") : QStringLiteral("_90"));
    engine.RotateBoardTemplate(loaded, rotated, half ? kyvDegrees180 : kyvDegrees90);
    // The engine is asked for the rotated copy first; this then loads it like any other program
    // and refreshes the engineer window.
    SetBoardTemplate(rotated, 2, EngineerWindow());
}

void DeleteComponent()
{
    TraceScope trace("General::DeleteComponent", Procedure::Sub);
    const StartupClient engine;
    // Each step goes on past its own failure, with its answer at zero.
    const auto orZero = [](auto call) -> decltype(call())
    {
        try
        {
            return call();
        }
        catch (const RuntimeError&)
        {
            return {};
        }
    };
    const bool oLine = orZero([&] { return engine.IsOLineCad(); });
    QString prompt = TextOrEmpty(1346);
    if (oLine)
        prompt += QStringLiteral("\r\n") + TextOrEmpty(1794);
    if (AskUser(prompt, 4, TextOrEmpty(1347)) != box::kYes)
        return trace.Exit();
    const int panels = orZero([&] { return engine.CountPanels(); });
    // The inner call returns a dummy 0 because orZero needs a result type that it can replace with
    // zero on an error.
    const auto remove = [&](bool allPanels)
    {
        orZero(
            [&]
            {
                engine.DeleteComponent(GetCurrentLocation(), allPanels);
                return 0;
            });
    };
    // With fewer than two panels, which includes a count that failed and became 0, there is no
    // choice to offer. For an O-line CAD the component goes from all panels without a second
    // question.
    if (panels < 2 || oLine)
    {
        remove(oLine);
        return;
    }
    // Yes deletes from all panels, No only from the current one, and any other answer deletes
    // nothing.
    const int answer = AskUser(TextOrEmpty(1348) + QStringLiteral("\r\n") + TextOrEmpty(1772), 3,
                               TextOrEmpty(1347));
    if (answer == box::kYes)
        remove(true);
    else if (answer == box::kNo)
        remove(false);
}

QString GetCurrentLocation()
{
    TraceScope trace("General::GetCurrentLocation", Procedure::Function);
    return StartupClient().CurrentLocationData().name;
}

QString GetCurrentPartNumber()
{
    TraceScope trace("General::GetCurrentPartNumber", Procedure::Function);
    return StartupClient().CurrentLocationData().partNumber;
}

QString GetCurrentType()
{
    TraceScope trace("General::GetCurrentType", Procedure::Function);
    return StartupClient().CurrentLocationData().type;
}

QString GetTypeAssociatedWithComponent(bool assigned, QString& component)
{
    TraceScope trace("General::GetTypeAssociatedWithComponent", Procedure::Function,
                     "Entering with parameters (%, %)", assigned, component);
    const StartupClient engine;
    // An assigned component is looked up under the name as given; otherwise the name is
    // lower-cased in place, so the caller's string changes too.
    if (assigned)
        return engine.AssignedDeviceType(component);
    component = component.toLower();
    return engine.TypeAssociatedWithLocation(component);
}

QString GetAlgorithmFromLocation(const QString& location)
{
    TraceScope trace("General::GetAlgorithmFromLocation", Procedure::Function,
                     "Entering with parameters (%)", location);
    // Gives the type that the engine associates with the location, as
    // GetTypeAssociatedWithComponent does for an unassigned component, but without lower-casing
    // the name.
    return StartupClient().TypeAssociatedWithLocation(location);
}

void GetLocationTypes(const QStringList& locations, QStringList& results, QString& caption,
                      bool typeMode, const QString& deviceTypeName)
{
    TraceScope trace("General::GetLocationTypes", Procedure::Sub, "Entering with parameters (%, %)",
                     typeMode, deviceTypeName);
    results.clear();
    if (locations.isEmpty())
    {
        // One empty row stands in for an empty selection, so results is never left without an
        // entry.
        results.append(QString());
        if (!typeMode)
            caption = TextOrEmpty(1206);
        else
            caption = TextOrEmpty(deviceTypeName.startsWith(QLatin1String("pa_9999_")) &&
                                          !autoAssignToPartNumAlg
                                      ? 580
                                      : 581);
        return trace.Exit();
    }
    const StartupClient engine;
    bool untrained = false;
    bool trained = false;
    for (const QString& location : locations)
    {
        // The type "n0000" marks a location as untrained, any other type as trained. Both flags
        // can end up true, which is the mixed case in the caption below. A row holds the location,
        // a tab and the type.
        const QString type = engine.TypeAssociatedWithLocation(location);
        results.append(location + u'\t' + type);
        (type == QLatin1String("n0000") ? untrained : trained) = true;
    }
    // In type mode the text is always 580. Otherwise a mixed selection gets 1205, an untrained one
    // 569 and a trained one 568.
    if (typeMode)
        caption = TextOrEmpty(580);
    else if (untrained && trained)
        caption = TextOrEmpty(1205);
    else
        caption = TextOrEmpty(untrained ? 569 : 568);
}

// Reads the number behind the untrained prefix, or returns 0 when the name has another form. For
// "pa_9999x9999f999x12" the f is at position 13, the first 16 characters equal the prefix, an x
// follows the f, and the text from index 17 on gives 12. A name without an f yields position 0, so
// only its first three characters are compared and the result is 0.
std::int16_t GetUntrainedTypeNumber(const QString& deviceTypeName)
{
    static const QString kPrefix = QStringLiteral("pa_9999x9999f999");
    // 1-based positions, as the type names are described.
    const qsizetype f = deviceTypeName.indexOf(u'f') + 1;
    if (deviceTypeName.left(f + 3) != kPrefix)
        return 0;
    if (deviceTypeName.indexOf(u'x', f - 1) < 0)
        return 0;
    return CInt(deviceTypeName.mid(f + 4));
}

// Requires a capital P at the start, then an X and, after that X, an F: "P12X34F5" passes and
// "P12F5X34" does not. What stands between the letters is not checked, so "PXF" passes as well.
bool IsPackageStyleName(const QString& name)
{
    if (!name.startsWith(u'P'))
        return false;
    const qsizetype x = name.indexOf(u'X', 1);
    return x >= 0 && name.indexOf(u'F', x + 1) >= 0;
}

// Warns once the database is more than about 85% full. With a maximum of 999, t is 1000 and the
// limit 1000 - 150 = 850, so 850 entries pass silently and 851 bring the message, which then names
// 1000 - 50 = 950 as the number not to exceed.
void CheckDatabaseSize()
{
    const StartupClient::DatabaseSize size = StartupClient().DatabaseSizeInfo();
    // Wide: the sizes come from the engine.
    const long long t = static_cast<long long>(size.maximum) + 1;
    const long long current = size.current;
    // A maximum of -1 or less gives no usable capacity; leaving here also keeps the percentage
    // below from dividing by zero.
    if (t <= 0)
        return;
    // With the default rounding mode nearbyint takes halves to the even neighbour, so 2.5 becomes
    // 2 and 3.5 becomes 4.
    const auto rounded = [](double value) { return static_cast<long long>(std::nearbyint(value)); };
    if (current <= t - rounded(3.0 * static_cast<double>(t) / 20.0))
        return;
    const QString name = StartupClient().CurrentDatabaseName();
    const QString prompt =
        QStringLiteral("WARNING: The database (") + name + QStringLiteral(") is ") +
        QString::number(rounded(static_cast<double>(current) / static_cast<double>(t) * 100.0)) +
        QStringLiteral("% full.\r\nTo prevent data loss, please back up the database and "
                       "associated files ( or use another database ),\r\n and do not exceed 95% "
                       "capacity or ( ") +
        QString::number(t - rounded(static_cast<double>(t) / 20.0)) +
        QStringLiteral(" ) algorithms per database.");
    AskUser(prompt, 16, QString());
}

} // namespace gui::General
