/*
 * Answers a client's options calls by reading and writing settings that live elsewhere: globals of
 * the older code, the inspection unit's control and settings files. No copy is kept here, so a
 * getter reports what the engine holds at that moment. A file that could not be written is only
 * logged and the call still answers 0; some refused arguments answer E_INVALIDARG. The GetSet
 * methods store the caller's value first when their flag is set, and in either case hand back the
 * value now in force.
 */
#include "engine/cominterfaces/options/CIOptions.h"

#include "engine/board/BoardInfo.h"
#include "engine/board/legacy/cad/FiducialTypes.h"
#include "engine/board/legacy/program/ViewOffsets.h"
#include "engine/board/plx/AutoBridgeDefaults.h"
#include "engine/cominterfaces/SetterRanges.h"
#include "engine/cominterfaces/links/PyramidSettingLink.h"
#include "engine/frame/control/RequestGates.h"
#include "engine/frame/legacy/DebugLogToggle.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/frame/legacy/config/OlderCodeServices.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/utilities/ClientPaths.h"
#include "engine/image/legacy/files/SystemSnapshot.h"
#include "engine/inspection/control/InspectionControl.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/unit/InspectionUnit.h"
#include "engine/paste/settings/AutoBridgeValues.h"
#include "engine/paste/settings/XmlValueLists.h"
#include "engine/paste/settings/XmlValueWriter.h"
#include "engine/results/legacy/endofboard/BoardCounters.h"
#include "engine/results/legacy/verdict/BoardLimits.h"
#include "platform/com/Conversions.h"
#include "platform/com/HResult.h"

#include <algorithm>
#include <cstdlib>

namespace
{

// The action-on-failure setting without immediate action.
constexpr int kNoImmediateAction = 2;

// Forwards a printf-style message to the log under the given function name. The attribute lets the
// compiler check the arguments against the format; its 2 and 3 are parameter positions counted
// from one.
[[gnu::format(printf, 2, 3)]] void LogOptions(const char* function, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    LogMessageV(function, "general", LOG_LEVEL_GENERAL, LOG_NEITHER, format, arguments);
    va_end(arguments);
}

// The panel's own elements: a whole-board plan appends the other panels'
// locations to the current panel's list.
int OwnElementCount(const Panel& panel)
{
    // A location belongs to the panel when its containing panel has this very address. With 40 own
    // locations and 60 appended from other panels the count is 40.
    return static_cast<int>(std::count_if(panel.Elements.begin(), panel.Elements.end(),
                                          [&panel](const Location* location)
                                          { return location->GetContainingPanel() == &panel; }));
}

// The element count of the loaded board's current panel; 0 without a board.
int CurrentPanelElementCount(const kyv::cominterfaces::InspectionUnitAccess& units)
{
    InspectionUnit* unit = units.Unit();
    BoardInfo* board = unit != nullptr ? unit->GetBoardInfo() : nullptr;
    if (board == nullptr || board->Panels.empty())
        return 0;
    // Bound by reference because OwnElementCount compares addresses: a copy of the panel would
    // match no location.
    for (const Panel& panel : board->Panels)
        if (panel.Name == board->CurrentPanelName)
            return OwnElementCount(panel);
    // No panel carries the current name, so the first one stands in; the test for an empty list
    // above makes front() valid.
    return OwnElementCount(board->Panels.front());
}

kyv::paste::XmlValueLists ListsOf(const kyv::com::Variant& tags, const kyv::com::Variant& values)
{
    // Tags and values are converted separately and pair up by index; nothing here makes the two
    // lists equally long.
    kyv::paste::XmlValueLists lists;
    StringVectorFromVariant(tags, lists.tags);
    StringVectorFromVariant(values, lists.values);
    return lists;
}

// Each number of the automatic bridging file lies within the range the board
// load takes it in; other tags are not checked here.
bool AutoBridgeNumbersWithinRange(const kyv::paste::XmlValueLists& lists)
{
    // Stops at the end of the shorter list, so neither is read past its end. The range test runs
    // only for a tag that equals a limit's tag, and the first number out of range ends the check.
    for (std::size_t i = 0; i < lists.tags.size() && i < lists.values.size(); ++i)
        for (const AutoBridgeLimit& limit : kAutoBridgeLimits)
            if (lists.tags[i] == limit.tag && !kyv::cominterfaces::TextWithinSetterRange(
                                                  "IOptions::SetAutoBridgeXMLValues", limit.tag,
                                                  lists.values[i], {limit.lowest, limit.highest}))
                return false;
    return true;
}

bool HasControlCharacter(const std::string& text)
{
    // The cast matters: where char is signed, a byte of 0x80 or above would be negative and count
    // as below 0x20. Tab (0x09) and newline (0x0a) are caught; 0x7f needs its own test because it
    // lies above that range.
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

} // namespace

int CIOptions::GetInspGraphicsMode(int* mode)
{
    *mode = insp_graphics_mode().load();
    return 0;
}

int CIOptions::SetInspGraphicsMode(int mode)
{
    insp_graphics_mode() = mode;
    return 0;
}

int CIOptions::GetMaxAllowedErrors(int* maxAllowedErrors)
{
    InspectionUnit* unit = Services().units.Unit();
    // Without an initialised unit the output keeps whatever the caller put there, and the answer
    // is still 0; the same holds below when the unit has no control.
    if (unit == nullptr || !unit->IsInitialised())
        return 0;
    if (const InspectionControl* control = unit->GetInspectionControl())
        *maxAllowedErrors = control->GetMaxAllowedErrors();
    return 0;
}

int CIOptions::GetMaxSavedErrorImages(int* maxSavedErrorImages)
{
    *maxSavedErrorImages = *older_code_services().maximumSavedErrorImages;
    return 0;
}

int CIOptions::SetMaxSavedErrorImages(int maxSavedErrorImages)
{
    *older_code_services().maximumSavedErrorImages = maxSavedErrorImages;
    return 0;
}

int CIOptions::GetSetAOFEnabled(bool* aofEnabled, bool set)
{
    // A reference into the older code's setting, so the assignment below takes effect there. True
    // stores 2 and false stores 0; a setting of 1 would read back as false.
    int& setting = *older_code_services().noImmediateActionOnFailure;
    if (set)
        setting = *aofEnabled ? kNoImmediateAction : 0;
    *aofEnabled = setting == kNoImmediateAction;
    return 0;
}

int CIOptions::GeneralLog(const std::string& functionName, int indentIncrement,
                          const std::string& userString)
{
    // The client's text is passed as an argument to "%s" and not as the format, so a percent sign
    // in it is printed and not interpreted.
    LogMessage(functionName.c_str(), "vb", LOG_LEVEL_GUI, indentIncrement, "%s",
               userString.c_str());
    return 0;
}

int CIOptions::GetGeneralLogLevel(int* logLevel)
{
    *logLevel = get_log_mask();
    return 0;
}

int CIOptions::SetGeneralLogLevel(int logLevel)
{
    set_log_mask(logLevel, true);
    return 0;
}

int CIOptions::GetProXMLValues(std::vector<std::string>* tags, std::vector<std::string>* values)
{
    // Not const, so that both lists can be moved out to the caller instead of copied.
    kyv::paste::XmlValueLists lists = kyv::paste::ReadProXmlValues();
    *tags = std::move(lists.tags);
    *values = std::move(lists.values);
    return 0;
}

int CIOptions::IsPyramidFileEnabled(bool* pyramidEnabled)
{
    *pyramidEnabled = pyramid_setting_link().PyramidSetting() == kPyramidFileSetting;
    return 0;
}

int CIOptions::IsLogEnabled(bool* logEnabled)
{
    // Just the value 1 counts as enabled; another non-zero value reads as off.
    int resultsLogging = 0;
    get_board_options(nullptr, &resultsLogging, nullptr);
    *logEnabled = resultsLogging == 1;
    return 0;
}

int CIOptions::SetLogEnabled(bool logEnabled)
{
    set_results_logging(logEnabled ? 1 : 0);
    return 0;
}

int CIOptions::SetMaxAllowedErrors(int maxAllowedErrors)
{
    // The limit goes to two places: the inspection control receives the number as the client gave
    // it, 0 included, while the board options receive the resolved limit.
    InspectionUnit* unit = Services().units.Unit();
    if (unit != nullptr && unit->IsInitialised())
        if (InspectionControl* control = unit->GetInspectionControl())
            control->SetMaxAllowedErrors(maxAllowedErrors);
    // 0 means no limit: one more error than the panel can have.
    const int limit =
        maxAllowedErrors == 0 ? CurrentPanelElementCount(Services().units) + 1 : maxAllowedErrors;
    // The message level and results logging are read first and written back unchanged, because
    // set_board_options takes all three together. A request of 0 on a panel with 120 own locations
    // stores 121; without a board it stores 1.
    int messageLevel = 0;
    int resultsLogging = 0;
    get_board_options(&messageLevel, &resultsLogging, nullptr);
    set_board_options(messageLevel, resultsLogging, limit);
    return 0;
}

int CIOptions::ResetBoardCounter()
{
    reset_board_counters();
    return 0;
}

int CIOptions::GetSetReverseLogicMode(bool* reverseLogic, bool set)
{
    // The older code's flag is an int: setting it stores 1 or 0, while any non-zero value reads
    // back as true.
    int& mode = scan_context().road.reverseLogic;
    if (set)
        mode = *reverseLogic ? 1 : 0;
    *reverseLogic = mode != 0;
    return 0;
}

int CIOptions::GetSetCadRemakeType(int* remakeType, bool set)
{
    kyv::cad::FiducialParms& parms = kyv::cad::fiducial_parms();
    if (set)
    {
        // The value changes in memory before the save, so it stays in force even when the file
        // cannot be written.
        parms.view_optimiser = *remakeType;
        if (save_fiducial_parms() != 0)
            LogOptions("IOptions::GetSetCadRemakeType", "the fiducial file was not saved");
    }
    *remakeType = parms.view_optimiser;
    return 0;
}

int CIOptions::GetSetViewReducers(int* reducerX, int* reducerY, int* borderX, int* borderY,
                                  bool set)
{
    // On a plain read the && skips the setter. The getter below runs either way and overwrites all
    // four arguments, so the caller gets the offsets in force and not an echo of its own.
    if (set && set_view_offsets(*reducerX, *reducerY, *borderX, *borderY) < 0)
        LogOptions("IOptions::GetSetViewReducers", "the scales file was not saved");
    get_view_offsets(reducerX, reducerY, borderX, borderY);
    return 0;
}

int CIOptions::SetProXMLValues(const kyv::com::Variant& tags, const kyv::com::Variant& values)
{
    // A failed write does not end the call: the plan is still made again below if a board is
    // loaded.
    if (!kyv::paste::WriteProXmlValues(ListsOf(tags, values)))
        LogOptions("IOptions::SetProXMLValues", "the board settings file was not written");
    InspectionUnit* unit = Services().units.Unit();
    if (unit == nullptr || unit->GetBoardInfo() == nullptr)
        return 0;
    // The plan reads the settings just written, but never beside an inspection.
    CBoardChangeGate gate(Control());
    // The gate object lives until the method returns, so it is still held while the plan is
    // generated. When it refuses, the settings written above stay and the current plan is left as
    // it was.
    if (!gate.Admitted())
    {
        LogOptions("IOptions::SetProXMLValues", "the plan is not made again: the board is in use");
        return 0;
    }
    if (!unit->GenerateCurrentPanelPlan())
        LogOptions("IOptions::SetProXMLValues", "no plan was made from the new settings");
    return 0;
}

int CIOptions::GetAutoBridgeXMLValues(kyv::com::Variant* tags, kyv::com::Variant* values)
{
    const kyv::paste::XmlValueLists lists = kyv::paste::ReadAutoBridgeConfig();
    VariantFromStringVector(lists.tags, tags);
    VariantFromStringVector(lists.values, values);
    return 0;
}

int CIOptions::SetAutoBridgeXMLValues(const kyv::com::Variant& tags,
                                      const kyv::com::Variant& values)
{
    const kyv::paste::XmlValueLists lists = ListsOf(tags, values);
    // Checked before anything is written, so a single number out of range leaves the whole file as
    // it was.
    if (!AutoBridgeNumbersWithinRange(lists))
        return E_INVALIDARG;
    if (!kyv::paste::WriteAutoBridgeConfig(lists))
        LogOptions("IOptions::SetAutoBridgeXMLValues",
                   "the automatic bridging file was not written");
    return 0;
}

int CIOptions::SaveSystemSnapshot()
{
    snapshot_system();
    return 0;
}

int CIOptions::TurnLoggingOn(bool on)
{
    if (on)
        log_open(kDebugLogPath);
    else
        log_close();
    return 0;
}

// Asks log_open with a null path, where TurnLoggingOn passes the debug log's path, and takes a
// non-zero answer as on.
int CIOptions::GetLoggingStatus(bool* on)
{
    *on = log_open(nullptr) != 0;
    return 0;
}

int CIOptions::CreateTimestampFile(const std::string& timestampFile)
{
    // The two refusals answer differently: an empty name or one with a control character is logged
    // and answers 0, while a path that ConfineClientPath does not accept answers E_INVALIDARG.
    if (timestampFile.empty() || HasControlCharacter(timestampFile))
    {
        LogOptions("IOptions::CreateTimestampFile",
                   "refused: a file name with a control character");
        return 0;
    }
    const std::optional<std::string> file =
        ConfineClientPath("IOptions::CreateTimestampFile", timestampFile);
    if (!file)
        return E_INVALIDARG;
    // Uses the path that ConfineClientPath returned, not the client's own text.
    write_timestamps(file->c_str());
    return 0;
}
