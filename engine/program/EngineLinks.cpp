/*
 * Connects the engine's modules by creating the objects that answer their links and installing
 * them for as long as one EngineLinkSet lives. InstallEngineLinks builds that set inside the
 * optional held by TheLinks, then registers the services, interface objects and shell commands
 * that work on top of it. RemoveEngineLinks takes those away first and destroys the set last.
 * Inside the set, the order of declaration decides both the order of installation and, reversed,
 * the order of removal. The board result publisher stands outside the set and outlives it.
 */
#include "engine/program/EngineLinks.h"

#include "engine/acquisition/framestore/DisplayGrabForBoard.h"
#include "engine/acquisition/framestore/FrameStoreForFrame.h"
#include "engine/acquisition/framestore/GlobalFrameStoreLink.h"
#include "engine/board/LegacyTypeLibrary.h"
#include "engine/board/legacy/FrameBridge.h"
#include "engine/board/legacy/cad/CadForBoard.h"
#include "engine/board/links/DisplayGrabLink.h"
#include "engine/board/links/ScaleLink.h"
#include "engine/board/links/TableMoveLink.h"
#include "engine/board/plx/PlacementTable.h"
#include "engine/cominterfaces/InterfaceObjects.h"
#include "engine/cominterfaces/display/BoardMapDisplay.h"
#include "engine/cominterfaces/inspect/SavedImageInspection.h"
#include "engine/cominterfaces/kt4/CIKT4.h"
#include "engine/cominterfaces/kt4/GuiDisplayForOverlay.h"
#include "engine/comobject/EngineVersion.h"
#include "engine/frame/legacy/ZodeShell.h"
#include "engine/frame/links/DeviceFactories.h"
#include "engine/frame/links/OlderCodeLinks.h"
#include "engine/frame/links/OlderStartupLinks.h"
#include "engine/image/display/DisplayForFrame.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/image/links/AcquisitionLink.h"
#include "engine/image/links/AcquisitionStartupForFrame.h"
#include "engine/image/links/ImageCalibrationLink.h"
#include "engine/image/links/ImageStartupForFrame.h"
#include "engine/image/links/OlderImageLinks.h"
#include "engine/inspection/BoardResultsForOverlay.h"
#include "engine/inspection/calibration/LaserCheckForResults.h"
#include "engine/inspection/legacy/algorithms/AlgorithmEntriesForEngine.h"
#include "engine/inspection/legacy/board/ScalesRecordsForScan.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanEngineLinks.h"
#include "engine/inspection/legacy/board/StageServicesForScan.h"
#include "engine/inspection/legacy/colourpick/ColourPickListForEngine.h"
#include "engine/inspection/legacy/correlation/CorrelationForFrame.h"
#include "engine/inspection/legacy/coverage/AreaCoverageForEngine.h"
#include "engine/inspection/legacy/fiducials/FiducialLocation.h"
#include "engine/inspection/legacy/focus/SayceMtf.h"
#include "engine/inspection/legacy/images/ErrorImagesForEngine.h"
#include "engine/inspection/legacy/images/ImageSavingForEngine.h"
#include "engine/inspection/legacy/offsets/OffsetStepsForEngine.h"
#include "engine/inspection/legacy/piv/PivStepsForEngine.h"
#include "engine/inspection/legacy/polarity/PolarityForEngine.h"
#include "engine/inspection/legacy/views/DisplayViewport.h"
#include "engine/inspection/legacy/views/ViewRoadForEngine.h"
#include "engine/inspection/unit/engineunit/UnitForEngine.h"
#include "engine/lighting/device/ControllerForFrame.h"
#include "engine/lighting/wiring/LightingForOlderCode.h"
#include "engine/lighting/wiring/RingLightingForOpto22.h"
#include "engine/lighting/wiring/RingTestForLightingModule.h"
#include "engine/machineio/devices/MachineDevicesForFrame.h"
#include "engine/machineio/legacy/StageStartupForFrame.h"
#include "engine/machineio/legacy/TableMoveForBoard.h"
#include "engine/machineio/legacy/XyTable.h"
#include "engine/machineio/legacy/mei/MeiDriver.h"
#include "engine/machineio/legacy/u500/U500Driver.h"
#include "engine/machineio/links/ControlMachineControlLink.h"
#include "engine/machineio/links/MachineIOForFrame.h"
#include "engine/machineio/links/Opto22Link.h"
#include "engine/machineio/opto22/Opto22Functions.h"
#include "engine/machineio/opto22/Opto22Module.h"
#include "engine/paste/calibration/ScalesForBoard.h"
#include "engine/paste/calibration/pas/PasteTablesForBoard.h"
#include "engine/paste/intensity/IntensityForLighting.h"
#include "engine/program/acquisition/LightingForAcquisition.h"
#include "engine/program/acquisition/LightingForFrameStore.h"
#include "engine/program/acquisition/OlderImageForEngine.h"
#include "engine/program/acquisition/OperatorQuestionsForAcquisition.h"
#include "engine/program/acquisition/U500ForAcquisition.h"
#include "engine/program/board/BoardEditsForOperator.h"
#include "engine/program/board/BoardProgramsForEngine.h"
#include "engine/program/board/CommandServicesForEngine.h"
#include "engine/program/board/CrawlToolsForSavedImages.h"
#include "engine/program/board/InspectRoutinesForEngine.h"
#include "engine/program/board/PolarityNeighboursForEngine.h"
#include "engine/program/board/SavedImageRunsForEngine.h"
#include "engine/program/board/TypeEditorRunForEngine.h"
#include "engine/program/calibration/CalibratedOracleForEngine.h"
#include "engine/program/calibration/CalibrationFilesForReadyControl.h"
#include "engine/program/calibration/CalibrationWindowForFrameStore.h"
#include "engine/program/calibration/HeightCalibrationForAcquisition.h"
#include "engine/program/calibration/ImageCalibrationFromEngine.h"
#include "engine/program/calibration/PasToolForEngine.h"
#include "engine/program/calibration/PlateCalibrationForUnit.h"
#include "engine/program/calibration/RefPlanesForEngine.h"
#include "engine/program/calibration/RepeatabilityForMachine.h"
#include "engine/program/components/AlgorithmCatalogueForEngine.h"
#include "engine/program/components/BoardRunForComponents.h"
#include "engine/program/components/ClassifierModesForMachine.h"
#include "engine/program/components/ColourTablesForComponents.h"
#include "engine/program/components/ComponentsForBoardLoad.h"
#include "engine/program/components/ComponentsForBoardScan.h"
#include "engine/program/components/ComponentsForResults.h"
#include "engine/program/components/JointsForOlderMeasures.h"
#include "engine/program/components/LaserChecksForComponents.h"
#include "engine/program/components/TypeEditorForComponents.h"
#include "engine/program/results/BoardObjectForResults.h"
#include "engine/program/results/ReportLayoutForKt4.h"
#include "engine/program/results/ResultChartsForDisplay.h"
#include "engine/program/results/ResultsForBoardScan.h"
#include "engine/program/results/ResultsForIkt4.h"
#include "engine/program/results/ResultsForMachine.h"
#include "engine/program/results/ResultsForOlderCode.h"
#include "engine/program/startup/BoardStartupForEngine.h"
#include "engine/program/startup/CimForBoard.h"
#include "engine/program/startup/CrashLogSourcesForEngine.h"
#include "engine/program/startup/InspectionStartupForEngine.h"
#include "engine/program/startup/InterfaceServicesForEngine.h"
#include "engine/program/startup/OlderCodeOperationsForEngine.h"
#include "engine/program/startup/PasteStartupForEngine.h"
#include "engine/program/startup/PyramidSettingForEngine.h"
#include "engine/results/ResultsSummary.h"
#include "engine/results/board/BoardResultPublisher.h"
#include "engine/results/gem/GemLink.h"
#include "engine/results/gem/HostLinkForEngine.h"
#include "engine/results/hosts/HostsForResults.h"
#include "engine/results/legacy/ResultsStartup.h"
#include "engine/results/legacy/module/BoardResultForOutputs.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "engine/results/repeatability/RrStudyLink.h"

#include "engine/inspection/legacy/board/XyMenuForInspection.h"

#include <optional>

namespace
{

// The older library answers the placement table's type look-ups while the
// links are installed.
class PlacementLibraryInstallation
{
public:
    // Keeps no copy: the placement table receives the address of the library, which must therefore
    // outlive this object. In EngineLinkSet that holds because placementLibrary is declared before
    // placementLibraryInstalled.
    explicit PlacementLibraryInstallation(ComponentTypeLibrary& library)
    {
        set_placement_type_library(&library);
    }
    // Clears the pointer instead of restoring an earlier one, so two installations must not
    // overlap: the end of either would leave the placement table without a library.
    ~PlacementLibraryInstallation() { set_placement_type_library(nullptr); }
    // A copy would clear the pointer in its own destructor while the first object still counted as
    // installed. Declaring the copy operations deleted also leaves the class without moves, so the
    // link set that contains it has to be built in place.
    PlacementLibraryInstallation(const PlacementLibraryInstallation&) = delete;
    PlacementLibraryInstallation& operator=(const PlacementLibraryInstallation&) = delete;
};

// The links the engine program provides, and their installations (declared
// after them, so that the installations go first).
struct EngineLinkSet
{
    // Members are constructed from top to bottom and destroyed from bottom to top. A new object
    // therefore has to stand above its installation, and above any other member that takes it in
    // an initialiser; otherwise a link could point to an object not yet built or already
    // destroyed.
    kyv::acquisition::FrameStoreForFrame frameStores;
    kyv::display::DisplayForFrame displays;
    kyv::machineio::MachineDevicesForFrame machineDevices;
    kyv::acquisition::GlobalFrameStoreLink frameStoreForDisplay;
    kyv::machineio::ControlMachineControlLink machineControl;
    // older_paste_scales() is called while the set is being built, so it has to work before any of
    // the installations below exist.
    ScalesForBoard scales{older_paste_scales()};
    BoardStartupForEngine boardStartup;
    CadForBoard cad;
    // Reaches its user as a plain pointer through PlacementLibraryInstallation, not through a
    // LinkInstallation.
    LegacyTypeLibrary placementLibrary;
    StageStartupForFrame stageStartup;
    kyv::image::ImageStartupForFrame imageStartup;
    kyv::image::AcquisitionStartupForFrame acquisitionStartup;
    // The correlation, the view road and the component algorithms answer
    // the older start-up through one object.
    InspectionStartupForEngine inspectionStartup;
    CorrelationForFiducials fiducialSearch;
    PasteStartupForEngine pasteStartup;
    PasteTablesForBoard pasteTables;
    kyv::paste::IntensityForLighting intensityCalibration;
    ImageCalibrationFromEngine imageCalibration;
    TableMoveForBoard tableMove;
    kyv::acquisition::DisplayGrabForBoard displayGrab;
    kyv::lighting::ControllerForFrame lightingController;
    kyv::lighting::LightingStartupForFrame lightingStartup;
    kyv::lighting::LightingForBoard lightingForBoard;
    OlderImageForEngine olderImage;
    LightingForFrameStore lightingForFrameStore;
    ResultsServicesForFrame resultsServices;
    // The board results: published at each board's end by the board scan's
    // results (below), read by the older result seams through the last one.
    kyv::results::BoardResultPublisher& boardResults = engine_board_results();
    kyv::results::LatestBoardResult lastBoard;
    // The subscription follows lastBoard, so on destruction it ends before the object that
    // receives the results goes away. It joins the process-wide publisher, which is still there
    // when the set is removed.
    kyv::results::BoardResultSubscription lastBoardSubscribed = boardResults.Subscribe(lastBoard);
    BoardResultsForOverlay overlayResults{lastBoard};
    // The board's result files and GEM report are written from the value
    // handed here.
    kyv::results::BoardResultForOutputs boardOutputs;
    // A second subscriber to the same publisher, apart from lastBoard: the file and report outputs
    // hold their own receiver. The same order rule applies, with boardOutputs declared above its
    // subscription.
    kyv::results::BoardResultSubscription boardOutputsSubscribed =
        boardResults.Subscribe(boardOutputs);
    LightModeForAcquisition lightModeForAcquisition;
    OperatorQuestionsForAcquisition questionsForAcquisition;
    HeightCalibrationForAcquisition heightCalibrationForAcquisition;
    CalibrationFilesForReadyControl calibrationFiles;
    PlateCalibrationForUnit plateCalibration;
    CalibrationWindowForFrameStore calibrationWindow;
    U500ForAcquisition u500ForAcquisition;
    kyv::lighting::RingLightingForOpto22 ringLighting;
    LightingNeighboursForEngine ringTest;
    kyv::machineio::MachineLinkForControl machine;
    kyv::machineio::StageLinkForFrame stage;
    // The inspection unit (its owner installs the unit itself).
    InspectionUnitForEngine inspectionUnit;
    ErrorImagesForEngine errorImages;
    ReadyQueueForEngine unitReadyQueue;
    // The inspectors ask whether saved images are being inspected.
    SavedImagesForInspectors savedImages{engine_interface_services().savedImages};

    // The installations for the objects above start here. Each handle is a member only so that its
    // lifetime matches the set's; the other members do not read it.
    LinkInstallation<FrameStoreFactory> frameStoresInstalled =
        install_frame_store_factory(frameStores);
    LinkInstallation<DisplayFactory> displaysInstalled = install_display_factory(displays);
    LinkInstallation<MachineDeviceFactory> machineDevicesInstalled =
        install_machine_device_factory(machineDevices);
    // The acquisition link is answered by frameStoreForDisplay, whereas frameStores above went to
    // the frame store factory. The two objects serve different links and cannot be exchanged.
    LinkInstallation<AcquisitionLink> acquisitionInstalled =
        install_acquisition_link(frameStoreForDisplay);
    LinkInstallation<MachineControlLink> machineControlInstalled =
        install_machine_control_link(machineControl);
    // The one OPTO22 module answers for the older OPTO22 code.
    LinkInstallation<Opto22Link> opto22Installed = install_opto22_link(opto22_module());
    // Joins the lighting code and the OPTO22 code in the direction opposite to the installation
    // above: there the OPTO22 module gives the answers, here ringLighting does.
    LinkInstallation<RingLightingLink> ringLightingInstalled =
        install_ring_lighting_link(ringLighting);
    LinkInstallation<kyv::lighting::OlderLightingNeighbours> ringTestInstalled =
        install_older_lighting_neighbours(ringTest);
    LinkInstallation<ScaleLink> scalesInstalled = install_scale_link(scales);
    // No object is passed in, unlike in the neighbouring lines; the set holds only the handle of
    // this installation.
    LinkInstallation<OlderBoardAccess> boardAccessInstalled = install_board_access_for_frame();
    LinkInstallation<OlderBoardStartup> boardStartupInstalled =
        install_older_board_startup(boardStartup);
    LinkInstallation<CadLink> cadInstalled = install_cad_link(cad);
    // Has to come after placementLibrary, whose address it hands out, and so clears that address
    // before the library is destroyed.
    PlacementLibraryInstallation placementLibraryInstalled{placementLibrary};
    LinkInstallation<OlderStageStartup> stageStartupInstalled =
        install_older_stage_startup(stageStartup);
    LinkInstallation<OlderImageStartup> imageStartupInstalled =
        install_older_image_startup(imageStartup);
    LinkInstallation<OlderAcquisitionStartup> acquisitionStartupInstalled =
        install_older_acquisition_startup(acquisitionStartup);
    LinkInstallation<OlderInspectionStartup> inspectionStartupInstalled =
        install_older_inspection_startup(inspectionStartup);
    LinkInstallation<FiducialSearchLink> fiducialSearchInstalled =
        install_fiducial_search_link(fiducialSearch);
    LinkInstallation<OlderPasteStartup> pasteStartupInstalled =
        install_older_paste_startup(pasteStartup);
    LinkInstallation<PasteTablesLink> pasteTablesInstalled = install_paste_tables_link(pasteTables);
    LinkInstallation<kyv::lighting::IntensityCalibrationLink> intensityCalibrationInstalled =
        install_intensity_calibration_link(intensityCalibration);
    LinkInstallation<kyv::image::ImageCalibrationLink> imageCalibrationInstalled =
        install_image_calibration_link(imageCalibration);
    LinkInstallation<TableMoveLink> tableMoveInstalled = install_table_move_link(tableMove);
    LinkInstallation<DisplayGrabLink> displayGrabInstalled = install_display_grab_link(displayGrab);
    LinkInstallation<LightingControllerFactory> lightingControllerInstalled =
        install_lighting_controller_factory(lightingController);
    LinkInstallation<OlderLightingStartup> lightingStartupInstalled =
        install_older_lighting_startup(lightingStartup);
    LinkInstallation<LightingLink> lightingForBoardInstalled =
        install_lighting_link(lightingForBoard);
    LinkInstallation<OlderImageServices> olderImageInstalled =
        install_older_image_services(olderImage);
    // In spite of the link's name, the object installed here is the lighting one:
    // lightingForFrameStore answers FrameStoreLink. The frame stores themselves come from the
    // factory installed at the head of this block.
    LinkInstallation<FrameStoreLink> lightingForFrameStoreInstalled =
        install_frame_store_link(lightingForFrameStore);
    LinkInstallation<ResultsServiceFactory> resultsStoreInstalled =
        install_results_service_factory(resultsServices);
    // overlayResults was built on lastBoard, so what the overlay can show follows the latest
    // result that lastBoard received from the publisher.
    LinkInstallation<OverlayResultsLink> overlayResultsInstalled =
        install_overlay_results_link(overlayResults);
    LinkInstallation<LightModeLink> lightModeForAcquisitionInstalled =
        install_light_mode_link(lightModeForAcquisition);
    LinkInstallation<OperatorQuestionLink> questionsForAcquisitionInstalled =
        install_operator_question_link(questionsForAcquisition);
    LinkInstallation<HeightCalibrationLink> heightCalibrationForAcquisitionInstalled =
        install_height_calibration_link(heightCalibrationForAcquisition);
    LinkInstallation<CalibrationFilesLink> calibrationFilesInstalled =
        install_calibration_files_link(calibrationFiles);
    LinkInstallation<UnitPlateCalibrationLink> plateCalibrationInstalled =
        install_unit_plate_calibration_link(plateCalibration);
    LinkInstallation<CalibrationWindowLink> calibrationWindowInstalled =
        install_calibration_window_link(calibrationWindow);
    LinkInstallation<U500Link> u500ForAcquisitionInstalled = install_u500_link(u500ForAcquisition);
    LinkInstallation<MachineLink> machineInstalled = install_machine_link(machine);
    LinkInstallation<StageLink> stageInstalled = install_stage_link(stage);
    // The same inspectionUnit object answers this link and the board link after it. Both
    // installations lie below it and are gone before it is destroyed; state kept in the object is
    // shared by the two links.
    LinkInstallation<InspectionUnitLink> inspectionUnitInstalled =
        install_inspection_unit_link(inspectionUnit);
    LinkInstallation<InspectionBoardLink> inspectionBoardInstalled =
        install_inspection_board_link(inspectionUnit);
    LinkInstallation<ErrorImageServices> errorImagesInstalled =
        install_error_image_services(errorImages);
    // savedImages was built from engine_interface_services(), which InstallEngineLinks also passes
    // to the KT4 implementation and the interface objects. The services must be available before
    // the set is constructed.
    LinkInstallation<StoredImagesLink> savedImagesInstalled =
        install_stored_images_link(savedImages);
    LinkInstallation<ReadyQueueLink> unitReadyQueueInstalled =
        install_ready_queue_link(unitReadyQueue);

    // The older board scan (board entry, view scan, unit bridges).
    BoardScanLinks boardScan;
    // Has no LinkInstallation beside it, and no other member refers to it. Its whole effect rests
    // on being constructed here and living as long as the set, so it must not be removed as an
    // unused member.
    ScanScalesRecords scanScalesRecords;
    // The older road's 2-D algorithm entries, their scales records and
    // colour tables.
    AlgorithmEntriesForEngine olderAlgorithms;
    // The bus's algorithm table: the primary algorithms of the registries.
    kyv::program::AlgorithmCatalogueForEngine algorithmCatalogue;
    // Below this point an object is often followed directly by its own installation instead of
    // standing in a separate block. Reverse destruction still removes the link first, since the
    // handle is declared after the object.
    LinkInstallation<kyv::cominterfaces::AlgorithmCatalogueLink> algorithmCatalogueInstalled =
        kyv::cominterfaces::install_algorithm_catalogue_link(algorithmCatalogue);
    // The older road's orientation and free-floating polarity checks.
    PolarityForEngine polarity;
    // Like polarity above it, this member is only constructed and kept alive by the set; there is
    // no installation handle for it here.
    PolarityNeighboursForEngine polarityNeighbours;
    // The action on failure's omit, turn and type-letter edits.
    BoardEditsForOperator boardEdits;
    // Lets the action on failure reach BoardEditsForOperator, whose methods forward to the older
    // omit and turn routines and to CIStage.
    LinkInstallation<OperatorEditsLink> boardEditsInstalled =
        install_operator_edits_link(boardEdits);
    StageServicesForScan stageServices;
    LinkInstallation<StageServicesLink> stageServicesInstalled =
        install_stage_services_link(stageServices);
    ViewRoadForEngine viewRoad;
    // viewRoad stands directly above its handle, so the link is taken back before the object it
    // leads to is destroyed.
    LinkInstallation<ViewRoadLink> viewRoadInstalled = install_view_road_link(viewRoad);
    // The pyramid line's flags for the options object.
    CrashLogSourcesForEngine crashLogSources;
    LinkInstallation<CrashLogLink> crashLogSourcesInstalled =
        install_crash_log_link(crashLogSources);
    // The calibrated oracle's view, board and laser-line corrections.
    CalibratedOracleForEngine calibratedOracle;
    LinkInstallation<CalibratedOracleLink> calibratedOracleInstalled =
        install_calibrated_oracle_link(calibratedOracle);
    PyramidSettingForEngine pyramidSetting;
    LinkInstallation<PyramidSettingLink> pyramidSettingInstalled =
        install_pyramid_setting_link(pyramidSetting);
    // The type offset and board-rotation steps of the dispatch; the older
    // viewport for the image code.
    OffsetStepsForEngine offsetSteps;
    // The position-in-view correction step of the dispatch.
    PivStepsForEngine pivSteps;
    // The crawl test's samples, plot and step keys for the saved-image
    // inspection.
    CrawlToolsForSavedImages crawlTools;
    // CrawlToolsForSavedImages reads the step key from the console input at the moment it is
    // asked, so the key source may be attached after this installation.
    LinkInstallation<SavedImageToolsLink> crawlToolsInstalled =
        install_saved_image_tools_link(crawlTools);
    // The saved-image runs' statistics fed by the colour measure; the runs'
    // graphs and training modes of the component code.
    SavedImageRunsForComponents savedImageRuns;
    // This installation and the one for componentsForRuns work as a pair with different targets:
    // savedImageRuns answers SavedImageRunLink, while componentsForRuns answers
    // SavedImageRunNeighbours. Installing one does not stand in for the other.
    LinkInstallation<SavedImageRunLink> savedImageRunsInstalled =
        install_saved_image_run_link(savedImageRuns);
    ComponentsForSavedImageRuns componentsForRuns;
    LinkInstallation<SavedImageRunNeighbours> componentsForRunsInstalled =
        install_saved_image_run_neighbours(componentsForRuns);
    // The inspect interface's inspect-all runs and saved-image routines.
    InspectRoutinesForEngine inspectRoutines;
    LinkInstallation<InspectRoutinesLink> inspectRoutinesInstalled =
        install_inspect_routines_link(inspectRoutines);
    // The calibration object's scan calibration runs over the PAS tool.
    ScanCalibrationForEngine scanCalibration;
    LinkInstallation<ScanCalibrationLink> scanCalibrationInstalled =
        install_scan_calibration_link(scanCalibration);
    // The lead-to-pad area coverage step of the dispatch.
    AreaCoverageForEngine areaCoverage;
    // The colour entry's pick list: box colours picked and named.
    ColourPickListForEngine colourPicks;
    LinkInstallation<ColourPickLink> colourPicksInstalled = install_colour_pick_link(colourPicks);
    // The focus measure of a box ('y'): the Sayce-target MTF test.
    FocusStepForEngine focusStep;
    ViewportForImage viewport;
    // Uses the viewport declared just above; focusStep before it is held without an installation
    // of its own.
    LinkInstallation<InspectionViewLink> viewportInstalled = install_inspection_view_link(viewport);
    // Error and component images, result drawing and colour planes of the
    // older road; the inspectors' result header and error image.
    ImageSavingForEngine imageSaving;
    // The component algorithms and classifiers.
    ComponentsForBoardScan componentsForScan;
    // componentsForScan is installed twice, here for the older classifier link and next for
    // ClassifierLink. One object therefore serves both, and it has to outlive both handles.
    LinkInstallation<OlderClassifierLink> componentsForScanInstalled =
        install_older_classifier_link(componentsForScan);
    // ClassifierLink is not the ClassifiersLink installed further down for the board load. The
    // names differ by one letter, but the types, the install functions and the answering objects
    // are different.
    LinkInstallation<ClassifierLink> padRowsForScanInstalled =
        install_classifier_link(componentsForScan);
    // The colour measures of the components reach the colour presence tables.
    ColourTablesForComponents colourTables;
    LinkInstallation<ColourPresenceLink> colourTablesInstalled =
        install_colour_presence_link(colourTables);
    // The pad-row code's colour and segment profiles and the cut-back colour.
    BoardRunForComponents boardRunForComponents;
    LinkInstallation<BoardRunLink> boardRunForComponentsInstalled =
        install_board_run_link(boardRunForComponents);
    // The bright-box algorithm's joints judged by the joint inspection.
    JointsForOlderMeasures jointsForOlderMeasures;
    LinkInstallation<OlderMeasuresLink> jointsForOlderMeasuresInstalled =
        install_older_measures_link(jointsForOlderMeasures);
    ComponentsForResults componentsForResults;
    // Through this link the results side reaches ComponentsForResults, which turns the component
    // code's return codes into optionals and booleans.
    LinkInstallation<ClassifierResultsLink> componentsForResultsInstalled =
        install_classifier_results_link(componentsForResults);
    ClassifierModesForMachine classifierModes;
    LinkInstallation<TrainingModesLink> classifierModesInstalled =
        install_training_modes_link(classifierModes);
    ComponentsForBoardLoad componentsForBoardLoad;
    // While this is installed, the board load's request for the pad table goes to load_pad_table()
    // by way of ComponentsForBoardLoad.
    LinkInstallation<ClassifiersLink> componentsForBoardLoadInstalled =
        install_classifiers_link(componentsForBoardLoad);
    // The CIM serial process's board name at start-up.
    CimForBoard cimForBoard;
    LinkInstallation<CimLink> cimForBoardInstalled = install_cim_link(cimForBoard);
    // Takes the publisher that lastBoard and boardOutputs subscribed to above, so a result
    // published through it can reach both. Handing over a different publisher here would leave
    // those two without results. The summary and the older results module are passed in the same
    // initialiser.
    ResultsForBoardScan resultsForBoardScan{
        {boardResults, theResultsSummary, older_results_module()}};
    LinkInstallation<ScanResultsLink> resultsForBoardScanInstalled =
        install_scan_results_link(resultsForBoardScan);

    // The older results module's answers, and the engine's to it.
    ResultsStartupForFrame resultsStartup;
    // A run of objects comes first here and their installations follow below, as at the head of
    // the set. When one is added, its handle belongs after it, but need not be the next line.
    ResultsLookupForFrame resultsLookup;
    ResultsForBoardPrograms resultsForBoard;
    CadPairForEngine resultsLane;
    ReportNumberForEngine reportNumber;
    FiducialFileForRun fiducialRun;
    BarcodeListForMachine barcodeList;
    PartNumbersForUnit partNumbers;
    ConveyorForBoard conveyor;
    // These three handles, for barcodeList, partNumbers and conveyor, stand ahead of the reference
    // plane objects. They need only the objects declared just above them.
    LinkInstallation<BarcodeListLink> barcodeListInstalled = install_barcode_list_link(barcodeList);
    LinkInstallation<PartNumberAssignmentLink> partNumbersInstalled =
        install_part_number_assignment_link(partNumbers);
    LinkInstallation<ConveyorLink> conveyorInstalled = install_conveyor_link(conveyor);
    // Three separate objects deal with the reference planes, for the frame, the unit and the
    // panel. They are installed below on three different links: PasteServiceFactory,
    // UnitReferencePlanesLink and PasteCalibrationLink.
    RefPlanesForFrame refPlanesForFrame;
    RefPlanesForUnit refPlanesForUnit;
    RefPlanesForPanel refPlanesForPanel;
    ProXmlDefaultsForPlan proXmlDefaults;
    ControlServicesForEngine controlServices;
    BoardResultsForOpto22 resultsForOpto22;
    BoardCountForMachine boardCount;
    // Built on lastBoard, as overlayResults was, so its requests can draw on the latest published
    // board result. It has to stay below lastBoard in this set.
    BoardRequestsForEngine boardRequests{lastBoard};
    MachineForResults machineForResults;
    ViewCountForMachine viewCount;
    BarcodeMachineForReader barcodeMachine;
    ResultsUnitForEngine unitForResults;
    HostsForResults hostsForResults;
    CommandServicesForEngine commandServices;
    LinkInstallation<OlderResultsStartup> resultsStartupInstalled =
        install_older_results_startup(resultsStartup);
    LinkInstallation<ResultsLookupLink> resultsLookupInstalled =
        install_results_lookup_link(resultsLookup);
    LinkInstallation<ResultsLink> resultsForBoardInstalled = install_results_link(resultsForBoard);
    ReportLayoutForKt4 reportLayout;
    // reportLayout is declared directly above, in the middle of installations whose objects stand
    // further up; only the order of object before handle matters.
    LinkInstallation<BoardLayoutWriterLink> reportLayoutInstalled =
        install_board_layout_writer_link(reportLayout);
    // The display object's result charts.
    ResultChartsForDisplay resultCharts;
    LinkInstallation<ResultChartsLink> resultChartsInstalled =
        install_result_charts_link(resultCharts);
    LinkInstallation<CadPairLink> resultsLaneInstalled = install_cad_pair_link(resultsLane);
    LinkInstallation<ReportNumberLink> reportNumberInstalled =
        install_report_number_link(reportNumber);
    LinkInstallation<FiducialRunLink> fiducialRunInstalled = install_fiducial_run_link(fiducialRun);
    // The paste service factory is answered by the frame's reference plane object; the unit's and
    // the panel's objects go to the two links that follow.
    LinkInstallation<PasteServiceFactory> refPlanesForFrameInstalled =
        install_paste_service_factory(refPlanesForFrame);
    LinkInstallation<UnitReferencePlanesLink> refPlanesForUnitInstalled =
        install_unit_reference_planes_link(refPlanesForUnit);
    LinkInstallation<PasteCalibrationLink> refPlanesForPanelInstalled =
        install_paste_calibration_link(refPlanesForPanel);
    // WriteDefaultBoardSettings asks this link for the default board settings file. SetXmlValues
    // falls back on that default when the board's settings file cannot be parsed, so saving
    // preference values for a missing file depends on this installation.
    LinkInstallation<ProXmlDefaultsLink> proXmlDefaultsInstalled =
        install_pro_xml_defaults_link(proXmlDefaults);
    LinkInstallation<ControlServicesLink> controlServicesInstalled =
        install_control_services_link(controlServices);
    LinkInstallation<BoardResultsLink> resultsForOpto22Installed =
        install_board_results_link(resultsForOpto22);
    LinkInstallation<BoardCountLink> boardCountInstalled = install_board_count_link(boardCount);
    // RunRrStudy and RunRrTest of CommandServicesForEngine arrive here: they fetch
    // board_request_links() when called, so their requests go to boardRequests while this handle
    // lives.
    LinkInstallation<BoardRequestLinks> boardRequestsInstalled =
        install_board_request_links(boardRequests);
    LinkInstallation<ResultsMachineLink> machineForResultsInstalled =
        install_results_machine_link(machineForResults);
    LinkInstallation<ViewCountLink> viewCountInstalled = install_view_count_link(viewCount);
    LinkInstallation<BarcodeMachineLink> barcodeMachineInstalled =
        install_barcode_machine_link(barcodeMachine);
    BoardObjectForResults boardObjectForResults;
    // boardObjectForResults is declared just before its handle, although the neighbouring handles
    // use objects from the run further up.
    LinkInstallation<BoardObjectLink> boardObjectInstalled =
        install_board_object_link(boardObjectForResults);
    LinkInstallation<ResultsUnitLink> unitForResultsInstalled =
        install_results_unit_link(unitForResults);
    // The MES link is answered by hostsForResults, while the SECS/GEM side has its own object and
    // its own link, installed below as the host link.
    LinkInstallation<MesLink> hostsForResultsInstalled = install_mes_link(hostsForResults);
    RepeatabilityForEngine repeatability;
    // Repeatability takes two links with two objects: repeatability answers this one,
    // repeatabilityMachine the machine link after it.
    LinkInstallation<RepeatabilityLink> repeatabilityInstalled =
        install_repeatability_link(repeatability);
    RepeatabilityForMachine repeatabilityMachine;
    LinkInstallation<RepeatabilityMachineLink> repeatabilityMachineInstalled =
        install_repeatability_machine_link(repeatabilityMachine);
    // The command file reaches the engine through this object. Its methods find the scan context
    // and the request links at the time of the call, so the position of this line among the other
    // installations does not matter to it.
    LinkInstallation<CommandServices> commandServicesInstalled =
        install_command_services(commandServices);
    // The SECS/GEM link is the engine's host link.
    HostLinkForEngine hostLink;
    LinkInstallation<HostLink> hostLinkInstalled = install_host_link(hostLink);

    // The IKT4 object's links.
    GuiDisplayForOverlay guiDisplay;
    LinkInstallation<GuiDisplayLink> guiDisplayInstalled = install_gui_display_link(guiDisplay);
    // The older board drawings (the wind chart among them) on the shown display.
    BoardMapDisplay boardMapDisplay{&EngineShownDisplay};
    // boardMapDisplay was given the address of EngineShownDisplay, not a display of its own, so
    // what it draws on is decided elsewhere.
    LinkInstallation<DisplayLink> boardMapDisplayInstalled = install_display_link(boardMapDisplay);
    EngineEventsForIkt4 engineEvents;
    // Engine events raised on this link go through EngineEventsForIkt4 straight to
    // send_engine_event(), with the action bits unchanged.
    LinkInstallation<EngineEventLink> engineEventsInstalled =
        install_engine_event_link(engineEvents);
    DualFilesForIkt4 dualFiles;
    LinkInstallation<DualFilesLink> dualFilesInstalled = install_dual_files_link(dualFiles);

    // The laser line array's window checks for the pad rows and the retest
    // of failed locations.
    LaserChecksForComponents laserCrossings;
    // laserCrossings answers the paste checks asked for by the component code; the retest of
    // failed locations has its own object and link after it.
    LinkInstallation<PasteChecksLink> laserCrossingsInstalled =
        install_paste_checks_link(laserCrossings);
    LaserCheckForResults laserRetest;
    LinkInstallation<LaserCheckLink> laserRetestInstalled = install_laser_check_link(laserRetest);
    // The XY-table menu's, limit finder's and ruler teaching's view of the
    // board inspection run.
    XyMenuForInspection xyMenu;
    LinkInstallation<XyMenuLink> xyMenuInstalled = install_xy_menu_link(xyMenu);
    // The component type editor's inspection for the component algorithms,
    // and the board scan's answers to the editor with its colour training
    // step (installed over the board scan's own run link).
    TypeEditorForComponents typeEditor;
    // TypeEditorLink and the InspectionRunLink installed next are the two sides of the editor:
    // typeEditor answers the first and typeEditorRun the second.
    LinkInstallation<TypeEditorLink> typeEditorInstalled = install_type_editor_link(typeEditor);
    TypeEditorRunForEngine typeEditorRun;
    // Has to stay below boardScan, because this installation is meant to replace the run link that
    // the board scan brings with it. As the last member it is also the first to be removed, while
    // boardScan is still complete.
    LinkInstallation<InspectionRunLink> typeEditorRunInstalled =
        install_inspection_run_link(typeEditorRun);
};

// Holds the one link set of the process, empty until InstallEngineLinks fills it and again after
// RemoveEngineLinks. An optional allows the set to be built and destroyed on request, which a
// plain static object could not do.
std::optional<EngineLinkSet>& TheLinks()
{
    // The publisher is constructed first so that it is destroyed last: the
    // links' subscriptions leave it when the process exits.
    engine_board_results();
    static std::optional<EngineLinkSet> links;
    return links;
}

} // namespace

// Returns the one publisher of the process, built at the first call. It does not belong to the
// link set, so its address stays the same when the links are removed and installed again, and
// subscriptions can still be ended while the set is being destroyed.
kyv::results::BoardResultPublisher& engine_board_results()
{
    static kyv::results::BoardResultPublisher publisher;
    return publisher;
}

// Builds the link set first and only then registers what calls into the engine from outside, so
// that a call arriving through those entry points finds the links in place. RemoveEngineLinks goes
// the opposite way.
void InstallEngineLinks()
{
    // Destroys a set left from an earlier call, with its installations, before a new one is built;
    // two sets must not be alive together, since the end of the older would disturb the links of
    // the newer. On an empty optional this does nothing.
    TheLinks().reset();
    // Constructs the set in place, as it can be neither copied nor moved. If a member's
    // constructor throws, the members already built are destroyed in reverse order and the
    // optional stays empty.
    TheLinks().emplace();
    // The functions capture nothing and call scan_context() when they are asked, so they report
    // the fiducials of that moment, not those at installation. The failure code is reduced to 1 or
    // 0: a code of 3, for example, is reported as 1.
    set_gem_link_services(
        {[] { return std::string(kEngineVersionText); }, [] { opto_timed_state_due(); },
         [] { return get_fiducial_failure(scan_context().fiducials) != 0 ? 1 : 0; },
         [] { return fiducial_scores(scan_context().fiducials); }});
    install_older_code_operations();
    // The KT4 implementation and the interface objects get their services from the same call,
    // after the links those services may need are installed.
    InstallKT4Implementation(engine_interface_services());
    InstallInterfaceObjects(engine_interface_services());
    // Registers the shell commands by name. RemoveEngineLinks clears the same four names, so a
    // command added here needs its matching line there.
    install_zode_command("MEI", &mei_command);
    install_zode_command("u500", &u500_command);
    install_zode_command("stage", &stage_command);
    install_zode_command("screen", &screen_command);
}

// Closes the outer entry points before the links behind them: the KT4 implementation, the
// interface objects, the older operations and the shell commands go first, the link set last.
// InstallEngineLinks can be called again afterwards.
void RemoveEngineLinks()
{
    RemoveKT4Implementation();
    RemoveInterfaceObjects();
    remove_older_code_operations();
    // A null function takes the command's entry away; the names must match those used at
    // registration.
    install_zode_command("MEI", nullptr);
    install_zode_command("u500", nullptr);
    install_zode_command("stage", nullptr);
    install_zode_command("screen", nullptr);
    // Runs ahead of the reset below, so the link set is still in place while it works.
    ip_release();
    // Destroys the installations and their objects from the last member to the first. The board
    // result publisher stays, ready for the next set to subscribe.
    TheLinks().reset();
}
