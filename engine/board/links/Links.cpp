// The slots of the board code's links to its neighbours, and the defaults
// that need more than an inline body.

#include "engine/board/links/BoardCameraGeometry.h"
#include "engine/board/links/CadLink.h"
#include "engine/board/links/CimLink.h"
#include "engine/board/links/ClassifiersLink.h"
#include "engine/board/links/ConveyorLink.h"
#include "engine/board/links/DisplayGrabLink.h"
#include "engine/board/links/DisplayLink.h"
#include "engine/board/links/InspectionRunLink.h"
#include "engine/board/links/LightingLink.h"
#include "engine/board/links/OlderConsole.h"
#include "engine/board/links/PartNumberAssignmentLink.h"
#include "engine/board/links/PasteTablesLink.h"
#include "engine/board/links/ResultsLink.h"
#include "engine/board/links/ScaleLink.h"
#include "engine/board/links/TableMoveLink.h"

#include "engine/frame/log/Console.h"
#include "engine/frame/log/ConsoleInput.h"

#include "engine/frame/legacy/OlderLog.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace
{

// Joins the board code to its neighbouring subsystems through one slot per link. An installer puts
// a subsystem's object into its slot, and the matching getter is how board code reaches it, so
// callers depend on the interface alone. The bodies defined here serve when a subclass does not
// override them: those of InspectionRunLink and ResultsLink log once and give no answer, except
// SleepSeconds, which really waits, and those of OlderConsole use the real console. The slots and
// the once-only flags are shared by the whole process.
constinit LinkSlot<const BoardCameraGeometry> cameraGeometrySlot;
// constinit makes the compiler reject a slot that needs run-time initialisation, so a getter or
// installer called while other globals are being constructed finds its slot already set up.
constinit LinkSlot<CadLink> cadSlot;
constinit LinkSlot<CimLink> cimSlot;
constinit LinkSlot<DisplayGrabLink> displayGrabSlot;
constinit LinkSlot<DisplayLink> displaySlot;
constinit LinkSlot<InspectionRunLink> runSlot;
constinit LinkSlot<LightingLink> lightingSlot;
constinit LinkSlot<OlderConsole> consoleSlot;
constinit LinkSlot<PartNumberAssignmentLink> partNumberSlot;
constinit LinkSlot<ResultsLink> resultsSlot;
constinit LinkSlot<ScaleLink> scaleSlot;
constinit LinkSlot<PasteTablesLink> pasteTablesSlot;
constinit LinkSlot<ClassifiersLink> classifiersSlot;
constinit LinkSlot<TableMoveLink> tableMoveSlot;
constinit LinkSlot<ConveyorLink> conveyorSlot;

} // namespace

// Uses console_getch and passes no key back; a caller that needs the key calls ReadKey, which goes
// through console_input() like the two functions after it.
void OlderConsole::WaitKey()
{
    console_getch();
}

int OlderConsole::ReadKey()
{
    return console_input().ReadKey();
}

bool OlderConsole::AskYesNo(const std::string& question)
{
    return console_input().AskYesNo(question);
}

// When the console yields no line the result is an empty string, so a caller cannot tell that case
// from an empty line typed by the operator.
std::string OlderConsole::PromptLine(const std::string& prompt)
{
    return console_input().ReadLine(prompt).value_or(std::string());
}

namespace
{

// A default that no subsystem answers yet: said once per operation.
void NotAvailableOnce(std::atomic<bool>& said, const char* operation)
{
    // exchange sets the flag and returns its old value in one atomic step, so if two threads
    // arrive together only one sees false and logs. A separate test and store could print the line
    // twice.
    if (!said.exchange(true))
        log_printf("%s: not available", operation);
}

// Must stay a macro: each expansion gets its own static flag, so each operation is reported once
// by itself, where a shared function would hold a single flag for them all. The flag belongs to
// the place in the code, not to a link object, and is not reset. The do/while makes the expansion
// one statement that takes a semicolon.
#define KYV_NOT_AVAILABLE(operation)                                                               \
    do                                                                                             \
    {                                                                                              \
        static std::atomic<bool> said{false};                                                      \
        NotAvailableOnce(said, operation);                                                         \
    } while (false)

} // namespace

// The pattern of the defaults that follow: the first call logs "find_skip_entry: not available"
// and returns nullopt, later calls return nullopt silently. An empty answer is not false; false
// would claim that the name is known to be absent from the list.
std::optional<bool> InspectionRunLink::FindSkipEntry(const std::string& /*name*/)
{
    KYV_NOT_AVAILABLE("find_skip_entry");
    return std::nullopt;
}
std::optional<int> InspectionRunLink::ReloadSkipFile()
{
    KYV_NOT_AVAILABLE("load_skip_file");
    return std::nullopt;
}
// Empty here means that nobody answered, which a caller must keep apart from a present but empty
// name.
std::optional<std::string> InspectionRunLink::GetNextComponentName()
{
    KYV_NOT_AVAILABLE("get_next_component_name");
    return std::nullopt;
}
std::optional<std::string> InspectionRunLink::CurrentComponentName()
{
    KYV_NOT_AVAILABLE("current component name");
    return std::nullopt;
}
// Nothing moves and nothing is inspected, so a caller must not go on as if the named component
// were now the current one.
std::optional<int> InspectionRunLink::GotoDevice(const std::string& /*name*/, int /*inspect*/)
{
    KYV_NOT_AVAILABLE("goto_device");
    return std::nullopt;
}
std::optional<int> InspectionRunLink::ReshiftRow(const std::string& /*name*/, int /*x*/, int /*y*/,
                                                 int /*dx*/, int /*dy*/)
{
    KYV_NOT_AVAILABLE("reshift_row");
    return std::nullopt;
}
std::optional<int> InspectionRunLink::SetupFreeFloatingPolarity(const std::string& /*name*/)
{
    KYV_NOT_AVAILABLE("setup_free_floating_polarity");
    return std::nullopt;
}
std::optional<int> InspectionRunLink::SetEllipseParms(const std::array<int, 12>& /*values*/)
{
    KYV_NOT_AVAILABLE("set_ellipse_parms");
    return std::nullopt;
}
std::optional<int> InspectionRunLink::TestNewPartType(const std::string& /*type*/, int /*show*/,
                                                      int /*retryErrors*/)
{
    KYV_NOT_AVAILABLE("test_new_part_type");
    return std::nullopt;
}
// Returns nullopt rather than the -1 that stands for no match: no search took place.
std::optional<int> InspectionRunLink::GotoDeviceOrType(const std::string& /*text*/, int /*kind*/,
                                                       int /*useGotoView*/)
{
    KYV_NOT_AVAILABLE("goto_device_or_type");
    return std::nullopt;
}
std::optional<int> InspectionRunLink::InspectComponentNow(const std::string& /*component*/)
{
    KYV_NOT_AVAILABLE("inspect_component_now");
    return std::nullopt;
}
// Returns no facts instead of a default TypeEditorFacts, whose zeros would look like real measures
// and settings.
std::optional<TypeEditorFacts> InspectionRunLink::EditorFacts()
{
    KYV_NOT_AVAILABLE("type editor facts");
    return std::nullopt;
}
std::optional<int> InspectionRunLink::InspectCurrentComponent()
{
    KYV_NOT_AVAILABLE("inspection of the current component");
    return std::nullopt;
}
std::optional<int> InspectionRunLink::ShowSavedComponentImage()
{
    KYV_NOT_AVAILABLE("saved component image");
    return std::nullopt;
}
std::optional<int> InspectionRunLink::ClearErrorBoxes()
{
    KYV_NOT_AVAILABLE("clear_error_boxes");
    return std::nullopt;
}
std::optional<int> InspectionRunLink::RedrawDisplay()
{
    KYV_NOT_AVAILABLE("display redraw");
    return std::nullopt;
}
std::optional<int> InspectionRunLink::GotoPreviousOfType(const std::string& /*type*/)
{
    KYV_NOT_AVAILABLE("goto_previous_type");
    return std::nullopt;
}
std::optional<int> InspectionRunLink::NextAlternativeType()
{
    KYV_NOT_AVAILABLE("next_alternative_type");
    return std::nullopt;
}
// The logged text can differ from the method's name, as here, so look for the text when tracing a
// log line back to its default.
std::optional<int> InspectionRunLink::NextPartialRow()
{
    KYV_NOT_AVAILABLE("newgotopartialrow");
    return std::nullopt;
}
std::optional<int> InspectionRunLink::InspectLargeComponent(int /*moveFlag*/)
{
    KYV_NOT_AVAILABLE("inspect_large_component");
    return std::nullopt;
}
// Kept apart from 0, which would state that the component has no polarity box.
std::optional<int> InspectionRunLink::PrepareFfpBoxes(const std::string& /*component*/)
{
    KYV_NOT_AVAILABLE("free-floating polarity preparation");
    return std::nullopt;
}
std::optional<int> InspectionRunLink::WriteSkipFile()
{
    KYV_NOT_AVAILABLE("write_skip_file");
    return std::nullopt;
}
std::optional<int> InspectionRunLink::MarkAlternativesWithOffsets()
{
    KYV_NOT_AVAILABLE("mark_alternatives_with_offsets");
    return std::nullopt;
}
// An empty plan differs from a plan of 0 steps, which would be a valid answer meaning no zoom.
std::optional<ComponentZoomPlan> InspectionRunLink::ZoomPlanForComponent()
{
    KYV_NOT_AVAILABLE("component zoom");
    return std::nullopt;
}
std::optional<int> InspectionRunLink::ZoomDisplay(int /*steps*/, int /*x*/, int /*y*/)
{
    KYV_NOT_AVAILABLE("display zoom");
    return std::nullopt;
}
std::optional<int> InspectionRunLink::SaveComponentImage()
{
    KYV_NOT_AVAILABLE("save_component_image");
    return std::nullopt;
}
std::optional<int> InspectionRunLink::ColourScreenCommand(int /*code*/, const std::string& /*type*/)
{
    KYV_NOT_AVAILABLE("colour screen command");
    return std::nullopt;
}
// With no previous mode returned, a caller that switches modes for a while has nothing to restore
// and must test the result first.
std::optional<int> InspectionRunLink::SetInspectionMode(int /*mode*/)
{
    KYV_NOT_AVAILABLE("inspection mode");
    return std::nullopt;
}
std::optional<int> InspectionRunLink::SetBoardViewOfs(int /*x*/, int /*y*/)
{
    KYV_NOT_AVAILABLE("set_board_view_ofs");
    return std::nullopt;
}
std::optional<int> InspectionRunLink::RefreshViewCount()
{
    KYV_NOT_AVAILABLE("refresh_view_count");
    return std::nullopt;
}
std::optional<int> InspectionRunLink::SaveFiducialPositions()
{
    KYV_NOT_AVAILABLE("save_fiducial_positions");
    return std::nullopt;
}
std::optional<int> InspectionRunLink::LoadTypeOffsets()
{
    KYV_NOT_AVAILABLE("check_and_load_x_y_offsets");
    return std::nullopt;
}
std::optional<int> InspectionRunLink::ClearOmitList()
{
    KYV_NOT_AVAILABLE("clear_omit_list");
    return std::nullopt;
}
std::optional<int> InspectionRunLink::GotoFiducialOfPanel(int /*n*/, int /*panel*/)
{
    KYV_NOT_AVAILABLE("goto_fid_of_panel");
    return std::nullopt;
}
std::optional<int> InspectionRunLink::SetMaximumViews(int /*views*/)
{
    KYV_NOT_AVAILABLE("set_maximum_views");
    return std::nullopt;
}
// The value is dropped, not stored: FidCorrVal below still answers nullopt after this call.
std::optional<int> InspectionRunLink::SetFidCorrVal(int /*value*/)
{
    KYV_NOT_AVAILABLE("set_fid_corr_val");
    return std::nullopt;
}
std::optional<int> InspectionRunLink::FidCorrVal()
{
    KYV_NOT_AVAILABLE("get_fid_corr_val");
    return std::nullopt;
}
// Empty means that no gain lines could be obtained, so a writer of the fiducial file must check
// before using the text.
std::optional<std::string> InspectionRunLink::InspectionGainLines()
{
    KYV_NOT_AVAILABLE("save_inspection_gains");
    return std::nullopt;
}
std::optional<int> InspectionRunLink::ParseGainLine(const std::string& /*line*/)
{
    KYV_NOT_AVAILABLE("parse_gain_line");
    return std::nullopt;
}
std::optional<int> InspectionRunLink::ReloadInspectionGains()
{
    KYV_NOT_AVAILABLE("reload_inspection_gains");
    return std::nullopt;
}
std::optional<int> InspectionRunLink::PrepareFiducialCorrelation()
{
    KYV_NOT_AVAILABLE("corr_2d_init");
    return std::nullopt;
}
std::optional<int> InspectionRunLink::GotoFid(int /*fiducial*/)
{
    KYV_NOT_AVAILABLE("goto_fid");
    return std::nullopt;
}
std::optional<int> InspectionRunLink::SaveFiducialImage(int /*fiducial*/, int /*score*/)
{
    KYV_NOT_AVAILABLE("save_fiducial_image");
    return std::nullopt;
}
std::optional<int> InspectionRunLink::GotoView(int /*view*/)
{
    KYV_NOT_AVAILABLE("goto_view");
    return std::nullopt;
}
std::optional<int> InspectionRunLink::LoadDefaultBoard()
{
    KYV_NOT_AVAILABLE("LoadDefaultBoard");
    return std::nullopt;
}
// The ResultsLink defaults use the same macro, each with its own flag. An empty answer leaves it
// open whether the writer is active.
std::optional<bool> ResultsLink::IsBoardLayoutWriterActive()
{
    KYV_NOT_AVAILABLE("IsBoardLayoutWriterActive");
    return std::nullopt;
}
std::optional<int> ResultsLink::FindBoardCadFile()
{
    KYV_NOT_AVAILABLE("find_board_cad_file");
    return std::nullopt;
}
std::optional<int> ResultsLink::SetXMLCadFile(const std::string& /*boardFileName*/)
{
    KYV_NOT_AVAILABLE("SetXMLCadFile");
    return std::nullopt;
}
// With a void result the caller gets no sign that nothing was done; the single log line is the
// only trace.
void ResultsLink::SetBarcodeLineMap(int /*forceBarcode*/)
{
    KYV_NOT_AVAILABLE("set_barcode_line_map");
}
void ResultsLink::SetReportBoardLayout(const std::string& /*cadName*/)
{
    KYV_NOT_AVAILABLE("report_set_board_layout");
}
void ResultsLink::LoadBoardDescriptionForOlderCode(const std::string& /*placementFile*/)
{
    KYV_NOT_AVAILABLE("board description for the older code");
}

// Unlike its neighbours this default does its job and logs nothing. It blocks the calling thread:
// 3 waits at least three seconds, while 0 or a negative count returns at once.
void InspectionRunLink::SleepSeconds(int seconds)
{
    if (seconds > 0)
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
}

// Uses Find and returns a pointer, where the other getters return a reference from Get.
// BoardCameraGeometry has pure virtual functions, so no default object of it can exist to answer
// calls; callers must test for null.
const BoardCameraGeometry* board_camera_geometry()
{
    return cameraGeometrySlot.Find();
}
LinkInstallation<const BoardCameraGeometry>
install_board_camera_geometry(const BoardCameraGeometry& geometry)
{
    return cameraGeometrySlot.Install(geometry);
}
// Returns a reference, so callers test the optional each operation returns and not the link
// itself.
CadLink& cad_link()
{
    return cadSlot.Get();
}
LinkInstallation<CadLink> install_cad_link(CadLink& link)
{
    return cadSlot.Install(link);
}
CimLink& cim_link()
{
    return cimSlot.Get();
}
LinkInstallation<CimLink> install_cim_link(CimLink& link)
{
    return cimSlot.Install(link);
}
DisplayGrabLink& display_grab_link()
{
    return displayGrabSlot.Get();
}
LinkInstallation<DisplayGrabLink> install_display_grab_link(DisplayGrabLink& link)
{
    return displayGrabSlot.Install(link);
}
// The default reports width and height 0 and its drawing calls do nothing, so check Available()
// before scaling anything by the display size.
DisplayLink& display_link()
{
    return displaySlot.Get();
}
LinkInstallation<DisplayLink> install_display_link(DisplayLink& link)
{
    return displaySlot.Install(link);
}
// Calls made through this reference reach the logging defaults above for whatever operation the
// object in the slot does not override.
InspectionRunLink& inspection_run_link()
{
    return runSlot.Get();
}
LinkInstallation<InspectionRunLink> install_inspection_run_link(InspectionRunLink& link)
{
    return runSlot.Install(link);
}
LightingLink& lighting_link()
{
    return lightingSlot.Get();
}
LinkInstallation<LightingLink> install_lighting_link(LightingLink& link)
{
    return lightingSlot.Install(link);
}
// The default object here is usable as it stands, because its functions above read the real
// console; installing another one redirects the prompts.
OlderConsole& older_console()
{
    return consoleSlot.Get();
}
LinkInstallation<OlderConsole> install_older_console(OlderConsole& console)
{
    return consoleSlot.Install(console);
}
PartNumberAssignmentLink& part_number_assignment_link()
{
    return partNumberSlot.Get();
}
LinkInstallation<PartNumberAssignmentLink>
install_part_number_assignment_link(PartNumberAssignmentLink& link)
{
    return partNumberSlot.Install(link);
}
ResultsLink& results_link()
{
    return resultsSlot.Get();
}
LinkInstallation<ResultsLink> install_results_link(ResultsLink& link)
{
    return resultsSlot.Install(link);
}
// spot_radius_scaled depends on this link: when PixelsToMicronsX gives an empty result, it returns
// the radius in pixels.
ScaleLink& scale_link()
{
    return scaleSlot.Get();
}
LinkInstallation<ScaleLink> install_scale_link(ScaleLink& link)
{
    return scaleSlot.Install(link);
}
PasteTablesLink& paste_tables_link()
{
    return pasteTablesSlot.Get();
}
LinkInstallation<PasteTablesLink> install_paste_tables_link(PasteTablesLink& link)
{
    return pasteTablesSlot.Install(link);
}
// The defaults are inline in the header and log nothing themselves. ResetJointModels answers false
// there, which tells the caller to leave out the other joint model calls.
ClassifiersLink& classifiers_link()
{
    return classifiersSlot.Get();
}
LinkInstallation<ClassifiersLink> install_classifiers_link(ClassifiersLink& link)
{
    return classifiersSlot.Install(link);
}
TableMoveLink& table_move_link()
{
    return tableMoveSlot.Get();
}
LinkInstallation<TableMoveLink> install_table_move_link(TableMoveLink& link)
{
    return tableMoveSlot.Install(link);
}
// The default SetConveyorWidth returns a non-zero code, so a width request without machine I/O
// reads as a failure and not as a width that was set.
ConveyorLink& conveyor_link()
{
    return conveyorSlot.Get();
}
LinkInstallation<ConveyorLink> install_conveyor_link(ConveyorLink& link)
{
    return conveyorSlot.Install(link);
}
