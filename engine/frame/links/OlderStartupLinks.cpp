/*
 * Gives the older start-up code an answer for each operation of a subsystem that has installed no
 * link: one log line naming the operation, then a "not available" status or an empty optional. The
 * operations are grouped by subsystem, and each group has its own slot, so one library can install
 * its link while the other groups still answer from here. A start-up step asks through the group's
 * accessor, which picks the installed link or the shared base object at that moment. The base
 * answers keep no state, so a value set through them is not there for a link installed later.
 */
#include "engine/frame/links/OlderStartupLinks.h"

#include "engine/frame/legacy/OlderLog.h"

// Logs and returns the status in one call, so that a default answer with an int result is a single
// return statement; "cad_init" gives the log line "cad_init: not available". There is no once-only
// guard as in LogFeatureOff, so a caller that retries or polls logs a line per call.
int older_link_not_available(const char* operation)
{
    // The name goes in as an argument and not as the format, so a percent sign in it would be
    // printed as it stands.
    log_printf("%s: not available", operation);
    return kOlderLinkNotAvailable;
}

// The status means that nothing was read and no default name was chosen; a caller has to test it
// before it relies on a board name.
int OlderBoardStartup::ReadDefaultBoardName()
{
    return older_link_not_available("read_default_board_name");
}
int OlderBoardStartup::LoadOddParts()
{
    return older_link_not_available("load_odd_parts");
}
int OlderBoardStartup::RouteOptAlloc()
{
    return older_link_not_available("route_opt_alloc");
}
// The log uses the name load_comp_data, which differs from the method's, so search the log for
// that text. The flag is not logged either.
int OlderBoardStartup::LoadComponentLibrary(int /*flag*/)
{
    return older_link_not_available("load_comp_data");
}
int OlderBoardStartup::CadInit()
{
    return older_link_not_available("cad_init");
}
int OlderBoardStartup::LoadBarcodeList()
{
    return older_link_not_available("load_barcode_list");
}
int OlderBoardStartup::PutNames()
{
    return older_link_not_available("put_names");
}
int OlderBoardStartup::SaveFiducialParms()
{
    return older_link_not_available("save_fiducial_parms");
}
// The helper's status is dropped on purpose: the empty optional already says that there are no
// counts. The caller must test it before reading any count.
std::optional<BoardDeviceCounts> OlderBoardStartup::CountPlacementDevices()
{
    older_link_not_available("count_plx_devices");
    return std::nullopt;
}
// Returning the helper's result directly would compile, since an int converts to
// std::optional<int>, but the status code would then pass for a real count. That is why the call
// and the return are separate here and in the other optional answers.
std::optional<int> OlderBoardStartup::TypeOffsetCount()
{
    older_link_not_available("get_number_of_type_offsets");
    return std::nullopt;
}
int OlderBoardStartup::PrintBoardSummary()
{
    return older_link_not_available("print_board_summary");
}
std::optional<std::string> OlderBoardStartup::DefaultTypeNameFile()
{
    older_link_not_available("get_typename_file");
    return std::nullopt;
}
// The mode is neither kept nor logged. A link installed after this call does not learn of it, so
// the caller has to set it again.
int OlderBoardStartup::SetPlxLoadMode(int /*mode*/)
{
    return older_link_not_available("set_plx_load_mode");
}
int OlderBoardStartup::CorrRot(int /*shear*/, int /*control*/, int /*third*/)
{
    return older_link_not_available("corr_rot");
}
int OlderBoardStartup::SetFidModel(int /*level*/, int /*clean*/)
{
    return older_link_not_available("set_fid_model");
}
int OlderBoardStartup::SetRouteYWeight(int /*weight*/)
{
    return older_link_not_available("set_route_y_weight");
}
int OlderBoardStartup::SetRouteOptimiserMode(int /*mode*/)
{
    return older_link_not_available("set_route_optimiser_mode");
}
int OlderBoardStartup::SetLocFileMode(int /*mode*/)
{
    return older_link_not_available("set_loc_file_mode");
}
// The configuration line is not parsed and the pointer is not read, so a malformed line gets the
// same answer as a good one.
int OlderBoardStartup::ReadSlopeConfig(const char* /*line*/)
{
    return older_link_not_available("read_slope_config");
}
int OlderBoardStartup::ReadUseDualFile(const char* /*line*/)
{
    return older_link_not_available("read_use_dual_file");
}
int OlderBoardStartup::SetAwaEnabled(int /*flag*/)
{
    return older_link_not_available("set_awa_enabled");
}

// Nothing is stored, so HomeStatus() stays empty after this call whatever status was passed.
int OlderStageStartup::SetHomeStatus(int /*status*/)
{
    return older_link_not_available("set_xy_home_status");
}
// The text names a thing and not an operation, so the log line reads "the homed marker: not
// available". No marker is touched, and one left by an earlier run stays.
int OlderStageStartup::DeleteHomedMarker()
{
    return older_link_not_available("the homed marker");
}
std::optional<int> OlderStageStartup::HomeStatus()
{
    older_link_not_available("get_xy_home_status");
    return std::nullopt;
}
// The table is not initialised and the flag has no effect; the status is the caller's only sign of
// this, so ignoring it would let later steps run as if the table were ready.
int OlderStageStartup::InitialiseTable(int /*flag*/)
{
    return older_link_not_available("xy_init_table");
}
int OlderStageStartup::LoadParameters()
{
    return older_link_not_available("load_xy_parms");
}
int OlderStageStartup::SaveParameters()
{
    return older_link_not_available("save_xy_parms");
}
// The path is neither opened nor logged, so the log line does not tell which calibration was asked
// for.
int OlderStageStartup::Load2dCalibration(const char* /*path*/)
{
    return older_link_not_available("load_2d_calibration");
}
int OlderStageStartup::TableMenu()
{
    return older_link_not_available("xytable_menu");
}
int OlderStageStartup::DisableTable()
{
    return older_link_not_available("xy_disable_table");
}
int OlderStageStartup::LoadStatusBits()
{
    return older_link_not_available("load_status_bits");
}
int OlderStageStartup::OptoInit()
{
    return older_link_not_available("opto_init");
}
int OlderStageStartup::OptoAllOff()
{
    return older_link_not_available("opto_all_off");
}
int OlderStageStartup::SetLightingControllerPresent(int /*flag*/)
{
    return older_link_not_available("set_lighting_controller_present");
}
// The event's text is lost: the log receives only "log_event: not available", not the event
// itself.
int OlderStageStartup::LogEvent(const char* /*text*/)
{
    return older_link_not_available("log_event");
}
std::optional<std::string> OlderStageStartup::StageParameterFile()
{
    older_link_not_available("u500_get_param_file");
    return std::nullopt;
}
// Empty means not known, which differs from a stored false for no table. Testing the optional
// itself in a condition asks only whether there is an answer; the caller must then read the value.
std::optional<bool> OlderStageStartup::TablePresent()
{
    older_link_not_available("get_xy_table_present");
    return std::nullopt;
}
// The bits are dropped, so a stop check asked for here is not in force; the returned status says
// so.
int OlderStageStartup::SetXyStopCheck(int /*bits*/)
{
    return older_link_not_available("set_xy_stop_check");
}
int OlderStageStartup::SetStateOutputsEnabled(int /*flag*/)
{
    return older_link_not_available("set_state_outputs_enabled");
}
int OlderStageStartup::SetOptoPresent(int /*flag*/)
{
    return older_link_not_available("set_opto_present");
}

int OlderImageStartup::SetTextSize(int /*sx*/, int /*sy*/)
{
    return older_link_not_available("display_set_text_size");
}
int OlderImageStartup::InitTheta()
{
    return older_link_not_available("init_theta");
}
int OlderImageStartup::CorrInit()
{
    return older_link_not_available("corr_init");
}
int OlderImageStartup::CorrResetMode()
{
    return older_link_not_available("corr_reset_mode");
}
int OlderImageStartup::RefreshScreen(int /*mode*/)
{
    return older_link_not_available("refresh_screen");
}
// No image is removed, so the files of earlier runs keep their disk space until a link does the
// work.
int OlderImageStartup::DeleteOldErrorImages()
{
    return older_link_not_available("delete_old_error_images");
}
// No buffer is allocated, so a caller must not go on to use image memory after this status.
int OlderImageStartup::AllocImage()
{
    return older_link_not_available("alloc_image");
}
// The log line reads "XS: not available". The width is empty and not 0, so that a caller cannot
// take a made-up size into its arithmetic.
std::optional<int> OlderImageStartup::ImageWidth()
{
    older_link_not_available("XS");
    return std::nullopt;
}
std::optional<int> OlderImageStartup::ViewportWidth()
{
    older_link_not_available("viewport_width");
    return std::nullopt;
}
std::optional<int> OlderImageStartup::ViewportHeight()
{
    older_link_not_available("viewport_height");
    return std::nullopt;
}

int OlderPasteStartup::ReadScales()
{
    return older_link_not_available("read_scales");
}
// The file name is not looked at, so a missing scale file and a good one give the same status; the
// caller cannot use this answer to check that the file exists.
int OlderPasteStartup::LoadMachineScales(const char* /*scaleFile*/)
{
    return older_link_not_available("load_machine_scales");
}
int OlderPasteStartup::LoadLaserLines(const char* /*path*/)
{
    return older_link_not_available("load_laser_lines");
}
// Nothing is written, so scales saved earlier stay as they were on disk.
int OlderPasteStartup::SaveScales()
{
    return older_link_not_available("save_scales");
}
int OlderPasteStartup::LoadPasteGreyMap()
{
    return older_link_not_available("load_paste_grey_map");
}
int OlderPasteStartup::ReadThresholdFile(const char* /*board*/)
{
    return older_link_not_available("read_threshold_file");
}
// Without a value there is no scale to convert with; a caller that substitutes a number of its own
// has to do so knowingly, for instance with value_or.
std::optional<int> OlderPasteStartup::ViewWidthMicrons()
{
    older_link_not_available("get_view_width_microns");
    return std::nullopt;
}
int OlderPasteStartup::SetScaleUnitsMicrons(int /*flag*/)
{
    return older_link_not_available("set_scale_units_microns");
}
int OlderPasteStartup::SetPasCalibration(int /*flag*/)
{
    return older_link_not_available("set_pas_calibration");
}
int OlderPasteStartup::Parse090LimitsLine(const char* /*line*/)
{
    return older_link_not_available("parse_090_limits_line");
}
int OlderPasteStartup::SetIntensitySetting(int /*value*/)
{
    return older_link_not_available("set_intensity_setting");
}
int OlderPasteStartup::ResetLaserLineMeasures()
{
    return older_link_not_available("reset_laser_line_measures");
}

int OlderAcquisitionStartup::IpInit(int /*colour*/)
{
    return older_link_not_available("ip_init");
}
// One request gives one log line and one status whatever the count: asking for 4 snaps logs once
// and takes none.
int OlderAcquisitionStartup::IpMultiSnap(int /*count*/)
{
    return older_link_not_available("ip_multi_snap");
}

// An empty optional says that no name could be asked for, which a caller can tell apart from a
// name that is an empty string.
std::optional<std::string> OlderLightingStartup::ApplicationName()
{
    older_link_not_available("get_application_name");
    return std::nullopt;
}
int OlderLightingStartup::LoadLightMap()
{
    return older_link_not_available("load_light_map");
}

int OlderInspectionStartup::LoadColour3dLuts()
{
    return older_link_not_available("load_colour_3d_luts");
}
int OlderInspectionStartup::CimCheckSerialProcess()
{
    return older_link_not_available("cim_check_serial_process");
}
int OlderInspectionStartup::LoadCorrSearchParms()
{
    return older_link_not_available("load_corr_search_parms");
}
int OlderInspectionStartup::SaveCorrSearchParms()
{
    return older_link_not_available("save_corr_search_parms");
}
int OlderInspectionStartup::LoadErrorNames()
{
    return older_link_not_available("load_error_names");
}
int OlderInspectionStartup::LoadPivRecords(const char* /*path*/)
{
    return older_link_not_available("load_piv_records");
}
int OlderInspectionStartup::LoadInspectionGains(int /*flag*/)
{
    return older_link_not_available("load_inspection_gains");
}
int OlderInspectionStartup::SetNormalGain()
{
    return older_link_not_available("set_normal_gain");
}
int OlderInspectionStartup::LoadCriticalTypes()
{
    return older_link_not_available("load_critical_types");
}
// As with the image allocation, no memory stands behind this answer; row profiles must not be used
// until a link has answered with its own status.
int OlderInspectionStartup::AllocRowProfileBuffers()
{
    return older_link_not_available("alloc_row_profile_buffers");
}
int OlderInspectionStartup::SnapTestImage()
{
    return older_link_not_available("snap_test_image");
}
int OlderInspectionStartup::LoadAlternativeTypes()
{
    return older_link_not_available("load_alternative_types");
}
int OlderInspectionStartup::SetColourImagePointers()
{
    return older_link_not_available("set_colour_image_pointers");
}
int OlderInspectionStartup::SaveCpkParameters()
{
    return older_link_not_available("save_cpk_parameters");
}
// Not answered as 1 or 0: either would be a plausible number of snaps, and a loop over it would
// hide that no link is there.
std::optional<int> OlderInspectionStartup::SnapsPerView()
{
    older_link_not_available("get_number_of_snaps");
    return std::nullopt;
}
int OlderInspectionStartup::SetCameraOffsets(int /*a*/, int /*b*/)
{
    return older_link_not_available("set_camera_offsets");
}
int OlderInspectionStartup::SetGlobalTheta(int /*theta*/)
{
    return older_link_not_available("set_global_theta");
}
int OlderInspectionStartup::ParsePyramidConfigLine(const char* /*line*/)
{
    return older_link_not_available("parse_pyramid_config_line");
}
int OlderInspectionStartup::SetSkewPrecision(int /*precision*/, int /*correct*/)
{
    return older_link_not_available("set_skew_precision");
}
int OlderInspectionStartup::SetCopperLevel(const char* /*line*/)
{
    return older_link_not_available("set_copper_level");
}
int OlderInspectionStartup::SetupBlobAnalysis(const char* /*line*/)
{
    return older_link_not_available("setup_blob_analysis");
}
int OlderInspectionStartup::SetPadWindowSizes(int /*a*/, int /*b*/)
{
    return older_link_not_available("set_pad_window_sizes");
}

int OlderResultsStartup::InitHostLink()
{
    return older_link_not_available("init_host_link");
}
int OlderResultsStartup::InitGemLink()
{
    return older_link_not_available("init_gem_link");
}
// Opening and closing are refused alike. A close after a refused InitGemLink() has nothing to
// undo, but it still logs its own line.
int OlderResultsStartup::CloseGemLink()
{
    return older_link_not_available("close_gem_link");
}
int OlderResultsStartup::SendBoardTypeToGem(const char* /*board*/)
{
    return older_link_not_available("send_board_type_to_gem");
}
int OlderResultsStartup::InitResultsBuffers()
{
    return older_link_not_available("init_results_buffers");
}
int OlderResultsStartup::SetBarcodeTriggersAwa(bool /*on*/)
{
    return older_link_not_available("get_barcode_history");
}
// The six values are refused together, so there is no half-applied set to clean up. They belong to
// one call and must all be passed again once a link is installed.
int OlderResultsStartup::SetMultiBarcodeParameters(int /*mode*/, int /*loadInReverse*/,
                                                   int /*countIncrement*/, int /*countOffset*/,
                                                   const char* /*countMask*/, int /*blockSkip*/)
{
    return older_link_not_available("set_multi_barcode_parameters");
}
int OlderResultsStartup::SetResultOptionFlag(int /*value*/)
{
    return older_link_not_available("set_result_option_flag");
}
int OlderResultsStartup::SetBarcodeOptionFlag(int /*flags*/)
{
    return older_link_not_available("set_barcode_option_flag");
}
int OlderResultsStartup::SetMachineEntryValue(int /*value*/)
{
    return older_link_not_available("set_machine_entry_value");
}
int OlderResultsStartup::SetRecurringErrorInterval(int /*boards*/)
{
    return older_link_not_available("set_recurring_error_interval");
}

namespace
{

// These hold only null pointers at start-up. The base objects with the answers above are built
// inside LinkSlot::Get(), each on the first call that finds its slot empty, so a group that is
// installed before it is asked may never need one.
constinit LinkSlot<OlderBoardStartup> theOlderBoardStartup;
constinit LinkSlot<OlderStageStartup> theOlderStageStartup;
constinit LinkSlot<OlderImageStartup> theOlderImageStartup;
constinit LinkSlot<OlderPasteStartup> theOlderPasteStartup;
constinit LinkSlot<OlderAcquisitionStartup> theOlderAcquisitionStartup;
constinit LinkSlot<OlderLightingStartup> theOlderLightingStartup;
constinit LinkSlot<OlderInspectionStartup> theOlderInspectionStartup;
constinit LinkSlot<OlderResultsStartup> theOlderResultsStartup;

} // namespace

// Ask again for each step instead of keeping the reference: a board link installed between two
// steps is then used from the second one on.
OlderBoardStartup& older_board_startup()
{
    return theOlderBoardStartup.Get();
}
// Handles must go in reverse order. With A installed and then B, dropping B brings A back and
// dropping A then empties the slot; dropping A first would empty the slot while B's handle still
// lives, and dropping B would then bring A back.
LinkInstallation<OlderBoardStartup> install_older_board_startup(OlderBoardStartup& link)
{
    return theOlderBoardStartup.Install(link);
}

OlderStageStartup& older_stage_startup()
{
    return theOlderStageStartup.Get();
}
LinkInstallation<OlderStageStartup> install_older_stage_startup(OlderStageStartup& link)
{
    return theOlderStageStartup.Install(link);
}

OlderImageStartup& older_image_startup()
{
    return theOlderImageStartup.Get();
}
LinkInstallation<OlderImageStartup> install_older_image_startup(OlderImageStartup& link)
{
    return theOlderImageStartup.Install(link);
}

OlderPasteStartup& older_paste_startup()
{
    return theOlderPasteStartup.Get();
}
LinkInstallation<OlderPasteStartup> install_older_paste_startup(OlderPasteStartup& link)
{
    return theOlderPasteStartup.Install(link);
}

OlderAcquisitionStartup& older_acquisition_startup()
{
    return theOlderAcquisitionStartup.Get();
}
// The slot keeps only the address, so the acquisition link must outlive its handle, and the handle
// must not go while a snap through the link is still running.
LinkInstallation<OlderAcquisitionStartup>
install_older_acquisition_startup(OlderAcquisitionStartup& link)
{
    return theOlderAcquisitionStartup.Install(link);
}

OlderLightingStartup& older_lighting_startup()
{
    return theOlderLightingStartup.Get();
}
LinkInstallation<OlderLightingStartup> install_older_lighting_startup(OlderLightingStartup& link)
{
    return theOlderLightingStartup.Install(link);
}

OlderInspectionStartup& older_inspection_startup()
{
    return theOlderInspectionStartup.Get();
}
LinkInstallation<OlderInspectionStartup>
install_older_inspection_startup(OlderInspectionStartup& link)
{
    return theOlderInspectionStartup.Install(link);
}

OlderResultsStartup& older_results_startup()
{
    return theOlderResultsStartup.Get();
}
// Installing does not replay calls that the base object has already refused; install before the
// start-up sets the barcode and host options, or those settings do not reach this link.
LinkInstallation<OlderResultsStartup> install_older_results_startup(OlderResultsStartup& link)
{
    return theOlderResultsStartup.Install(link);
}
