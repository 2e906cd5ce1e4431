// The methods not built, on the real engine process over the bus: after the
// start-up every method of the interfaces beside IKT4 that has no body
// answers "not implemented" (E_NOTIMPL), whatever it is given, and the
// engine serves on.

#include "Kt4BusWorld.h"

#include <map>
#include <set>
#include <sstream>

namespace
{

using namespace kt4_bus;

// Asks the running engine for its own introspection text, turns it into a table of methods with
// the types of their inputs, and checks that a method not named in kBuilt answers E_NOTIMPL.
// MethodsToCall builds the table line by line with the help of Attribute; Answer then sends one
// call with neutral inputs and turns the outcome, good or bad, into text that can be compared. The
// table and kBuilt must spell a method the same way, as interface, dot, method name, since the two
// are matched by plain string equality. The engine has to be started before it is introspected,
// and a last call on IKT4 shows that it still answers after the loop.
constexpr std::int32_t kNotImplemented = static_cast<std::int32_t>(0x80004001);

// The methods whose bodies are built (the options, stage, calibration,
// colour, lighting-controller, start-up, action-on-failure, display,
// algorithm, board, CAD, fiducial and inspect objects; by now every one):
// their own tests cover them.
const std::set<std::string> kBuilt = {
    "Veskor.IActionOnFailure.GetInspectionResults",
    "Veskor.IActionOnFailure.ReleaseBoard",
    "Veskor.IActionOnFailure.SendBoardToRework",
    "Veskor.IActionOnFailure.InspectCurrent",
    "Veskor.IActionOnFailure.GotoNextError",
    "Veskor.IActionOnFailure.GotoPreviousError",
    "Veskor.IActionOnFailure.OmitCurrent",
    "Veskor.IActionOnFailure.RotateCurrent90",
    "Veskor.IActionOnFailure.SwitchCurrentDarkLight",
    "Veskor.IActionOnFailure.RetryInspection",
    "Veskor.IActionOnFailure.GetCurrentResults",
    "Veskor.IActionOnFailure.GetInspectedList",
    "Veskor.IActionOnFailure.SetBridgingMode",
    "Veskor.IActionOnFailure.GetBridgingMode",
    "Veskor.IActionOnFailure.DeleteCurrentPermanently",
    "Veskor.IActionOnFailure.GetErrorString",
    "Veskor.IActionOnFailure.GetMaxErrorsForDisplay",
    "Veskor.IActionOnFailure.SetSystemAlarm",
    "Veskor.IDisplay.SetListBox",
    "Veskor.IDisplay.Snap",
    "Veskor.IDisplay.ThreeColourSnap",
    "Veskor.IDisplay.Clear",
    "Veskor.IDisplay.DrawBoardLayout",
    "Veskor.IDisplay.StartPsuedoLive",
    "Veskor.IDisplay.Zoom",
    "Veskor.IDisplay.ZoomCurrentLocation",
    "Veskor.IDisplay.ZoomAtPoint",
    "Veskor.IDisplay.DisplayAllOfFrame",
    "Veskor.IDisplay.DrawInspectionResults",
    "Veskor.IDisplay.DrawErrorImages",
    "Veskor.IDisplay.DrawWindChart",
    "Veskor.IDisplay.StartAnimatedWindChart",
    "Veskor.IDisplay.DrawBullsEyeCharts",
    "Veskor.IDisplay.CADVerification2D",
    "Veskor.IDisplay.GetErrorStrings",
    "Veskor.IDisplay.DrawCompHistory",
    "Veskor.IDisplay.DrawStencilSkew",
    "Veskor.IDisplay.DrawPartNumHistory",
    "Veskor.IInspect.IsOffline",
    "Veskor.IInspect.SetDeveloperMode",
    "Veskor.IInspect.GetPolarityValues",
    "Veskor.IInspect.VisitGoodOne",
    "Veskor.IInspect.VisitBadOne",
    "Veskor.IInspect.ResetInspectionResults",
    "Veskor.IInspect.GetBarcode",
    "Veskor.IInspect.GetRepFileNumber",
    "Veskor.IInspect.GetFailCount",
    "Veskor.IInspect.SetLightTree",
    "Veskor.IInspect.GetCycleTime",
    "Veskor.IInspect.SetModeForKnownBadPanels",
    "Veskor.IInspect.LoadEPCPanelsFromHost",
    "Veskor.IInspect.UpdateEPCFile",
    "Veskor.IInspect.GetInspectionStatus",
    "Veskor.IInspect.HasInspectedFids",
    "Veskor.IInspect.InBareBoardTraining",
    "Veskor.IInspect.GetInspectDefectPriority",
    "Veskor.IInspect.StartInspectAllBoard1AsGood",
    "Veskor.IInspect.StartInspectAllBoard2AsBad",
    "Veskor.IInspect.GetSetTrainingMode",
    "Veskor.IInspect.GetParamsForMVC",
    "Veskor.IInspect.GetInspectionResultsForDisplay",
    "Veskor.IInspect.GetBarcodeList",
    "Veskor.IInspect.SetGoodBarcode",
    "Veskor.IInspect.SetScanSave",
    "Veskor.IInspect.IsScanSave",
    "Veskor.IInspect.SetInspectFidsOnceOnly",
    "Veskor.IInspect.GetInspectFidsOnceOnly",
    "Veskor.IInspect.SetInspectDefectPriority",
    "Veskor.IInspect.GetAllDefectPriority",
    "Veskor.IInspect.SetAllDefectPriority",
    "Veskor.IInspect.InspectImage",
    "Veskor.IInspect.InspectImages",
    "Veskor.IInspect.InspectMultipleDirectories",
    "Veskor.IInspect.LoadNamedImage",
    "Veskor.IInspect.DoCrawlTest",
    "Veskor.IInspect.SetImageDirectory",
    "Veskor.IInspect.GetImageDirectory",
    "Veskor.IInspect.ToggleInspectionDisplayType",
    "Veskor.IInspect.DisplayImage",
    "Veskor.IInspect.DisplayImageInPsuedoColour",
    "Veskor.IInspect.TileImages",
    "Veskor.IInspect.DisplayAllImages",
    "Veskor.IInspect.AnimateComponentImages",
    "Veskor.IInspect.DisplayHistogram",
    "Veskor.IInspect.SaveImageFrame",
    "Veskor.IInspect.GetThreshold",
    "Veskor.IImages.SaveImage",
    "Veskor.IImages.SaveView",
    "Veskor.IImages.SaveImageTree",
    "Veskor.IImages.GetImageFileName",
    "Veskor.IDatabase.LoadAlternativeTypes",
    "Veskor.IDatabase.Find",
    "Veskor.IDatabase.AdvancedFind",
    "Veskor.IDatabase.GetLocations",
    "Veskor.IDatabase.GetViews",
    "Veskor.IDatabase.GetShapes",
    "Veskor.IDatabase.GetPartNumbers",
    "Veskor.IDatabase.GetAssociatedLocations",
    "Veskor.IDatabase.FindLocationsGivenData",
    "Veskor.IDatabase.FindPartNumsGivenShape",
    "Veskor.IDatabase.GetTypeAssociatedWithLocation",
    "Veskor.IDatabase.GetPartNumberAssociatedWithLocation",
    "Veskor.IDatabase.GetAssignedDeviceType",
    "Veskor.IDatabase.GetDeviceTypes",
    "Veskor.IDatabase.GetCurrentDatabaseName",
    "Veskor.IDatabase.QueryDatabaseSizeInfo",
    "Veskor.IDatabase.GetDeviceTypeParameters",
    "Veskor.IDatabase.SetDeviceTypeParameters",
    "Veskor.IDatabase.AddSimilarDeviceType",
    "Veskor.IDatabase.CommitChangesToDatabase",
    "Veskor.IDatabase.CreateGlobalTypes",
    "Veskor.IDatabase.GetMinMaxBridgeBoxAdjustments",
    "Veskor.IDatabase.GetMinMaxSearchAreas",
    "Veskor.IDatabase.FindSearchAreaXInRange",
    "Veskor.IDatabase.FindSearchAreaYInRange",
    "Veskor.IDatabase.IsMvcEnabled",
    "Veskor.IDatabase.ConvertToColourDB",
    "Veskor.IDatabase.SetAutoAssignOfDeposits",
    "Veskor.IDatabase.GetStencilThicknessGlobals",
    "Veskor.IDatabase.GetTypesWithStencilThickness",
    "Veskor.IDatabase.GetPackageAlgorithms",
    "Veskor.IDatabase.GetPackagePartNumAlgs",
    "Veskor.IDatabase.GetAlgsGivenPackage",
    "Veskor.IDatabase.Set2DGlobalThresholds",
    "Veskor.IDatabase.GetPastePadThresholds",
    "Veskor.IDatabase.Get2DPassFailGlobalThresholds",
    "Veskor.IDatabase.GetPasteModeFlagAndGlobalBridging",
    "Veskor.IDatabase.SetPasteModeFlag",
    "Veskor.IDatabase.GetWantDelta",
    "Veskor.IDatabase.SetWantDelta",
    "Veskor.IDatabase.RecalculateResults",
    "Veskor.IDatabase.GetRealPoint",
    // The database object's assignments, alternative types, database files,
    // backup and odd components.
    "Veskor.IDatabase.AddAndedType",
    "Veskor.IDatabase.AddBoxForOddComponent",
    "Veskor.IDatabase.Assign",
    "Veskor.IDatabase.CommitOddComponentChanges",
    "Veskor.IDatabase.CreateOddComponent",
    "Veskor.IDatabase.CreateSingleTemplateDatabase",
    "Veskor.IDatabase.DeleteAlternativeType",
    "Veskor.IDatabase.DeleteAssignment",
    "Veskor.IDatabase.DeleteDeviceType",
    "Veskor.IDatabase.DeletePrimaryAlternativeType",
    "Veskor.IDatabase.DelteteOddComponentBox",
    "Veskor.IDatabase.DisplayOddComponentBoxes",
    "Veskor.IDatabase.ExportDeviceTypes",
    "Veskor.IDatabase.GetBackupStatus",
    "Veskor.IDatabase.GetListOfPossibleDatabases",
    "Veskor.IDatabase.GetListOfPrimaryTypes",
    "Veskor.IDatabase.GetMappedDatabaseFromFile",
    "Veskor.IDatabase.GetOddComponentParams",
    "Veskor.IDatabase.GetOddComponentRuler",
    "Veskor.IDatabase.GetPackagePartNumAlg",
    "Veskor.IDatabase.GetPercentageUntrained",
    "Veskor.IDatabase.GetSecondaryTypes",
    "Veskor.IDatabase.HowWasLocationAssigned",
    "Veskor.IDatabase.InsertAlternativeType",
    "Veskor.IDatabase.InsertPrimaryAlternativeType",
    "Veskor.IDatabase.MapCurrentTemplateToDatabase",
    "Veskor.IDatabase.Remake",
    "Veskor.IDatabase.RenameDeviceType",
    "Veskor.IDatabase.SaveAlternativeTypes",
    "Veskor.IDatabase.SetAndedRefDes",
    "Veskor.IDatabase.SetOddComponentParams",
    "Veskor.IDatabase.SetOddComponentRuler",
    "Veskor.IDatabase.StartAutomaticBackup",
    "Veskor.IDatabase.StopAddingBoxesForOddComponent",
    "Veskor.IDatabase.SetCurrentComponent",
    "Veskor.IDatabase.GetCurrentData",
    "Veskor.IDatabase.GetComponentResults",
    "Veskor.IDatabase.JogToComponent",
    "Veskor.IDatabase.JogToComponentInCameraView",
    "Veskor.IDatabase.GotoNextLocationOfThisType",
    "Veskor.IDatabase.JogToUnknownPartNumber",
    "Veskor.IDatabase.GetSearchBoxCoordinates",
    "Veskor.IDatabase.GetLocationAtPoint",
    "Veskor.IDatabase.JogToNextRow",
    "Veskor.IDatabase.InpectAllRowsForLargeSoic",
    "Veskor.IDatabase.ToggleLightDarkDev",
    "Veskor.IDatabase.SaveChangesToAOF",
    "Veskor.IDatabase.InspectCurDevType",
    "Veskor.IDatabase.InspectLocation",
    "Veskor.IDatabase.TestAssignment",
    "Veskor.IDatabase.GetResultsFromInspection",
    "Veskor.IDatabase.MarkCurrentLocationAsFalseFail",
    "Veskor.IDatabase.GetSummaryDataOnInspections",
    "Veskor.IDatabase.WriteBlankRepFile",
    "Veskor.IDatabase.IsUsingColor",
    "Veskor.IDatabase.InsertIntoColorFalseFailTable",
    "Veskor.IDatabase.IsMvcForCurrentTypeEnabled",
    "Veskor.IDatabase.ConfirmMvcResult",
    "Veskor.ICalibration.CheckPLCProgramIsValid",
    "Veskor.ICalibration.GetMachineIONames",
    "Veskor.ICalibration.GetMachineIOValues",
    "Veskor.ICalibration.ToggleMachineOutput",
    "Veskor.ICalibration.GetSetMachineIOOutput",
    "Veskor.ICalibration.PulseMachineIOOutput",
    "Veskor.ICalibration.GetMachineIOInputStatus",
    "Veskor.ICalibration.GetMachineIOInput",
    "Veskor.ICalibration.GetMachineIOOutputStatus",
    "Veskor.ICalibration.GetPLCQueryResponse",
    "Veskor.ICalibration.SetAWAWidth",
    "Veskor.ICalibration.GetAWAMinMaxWidth",
    "Veskor.ICalibration.GetCurrentAWAConveyorWidth",
    "Veskor.ICalibration.ResetPLCAfterError",
    "Veskor.ICalibration.ToggleRail1Stop",
    "Veskor.ICalibration.ToggleRail2Stop",
    "Veskor.ICalibration.ToggleRail1Clamp",
    "Veskor.ICalibration.ToggleRail2Clamp",
    "Veskor.ICalibration.GetMaintanenceStatus",
    "Veskor.ICalibration.GetDigitalIONames",
    "Veskor.ICalibration.GetDigitalIOValues",
    "Veskor.ICalibration.ToggleDigitalOutput",
    "Veskor.ICalibration.StartMonitorDigitalIO",
    "Veskor.ICalibration.GetLightingStatus",
    "Veskor.ICalibration.ToggleApplicationMode",
    "Veskor.ICalibration.ToggleSubMode",
    "Veskor.ICalibration.ReloadDigitalConfig",
    "Veskor.ICalibration.EditLightMap",
    "Veskor.ICalibration.GetDisplayByPartNumberStatus",
    "Veskor.ICalibration.SetDisplayByPartNumberStatus",
    "Veskor.ICalibration.GetCurrent2dCalibrationFilename",
    "Veskor.ICalibration.ReloadCalibrationFile",
    "Veskor.ICalibration.LoadConfigurationFile",
    "Veskor.ICalibration.GetIntegrationTime",
    "Veskor.ICalibration.GetWOIHeight",
    "Veskor.ICalibration.IsHeightCalibrationActive",
    "Veskor.ICalibration.GetAlwaysPromptForRefPlaneStatus",
    "Veskor.ICalibration.SetAlwaysPromptForRefPlaneStatus",
    "Veskor.IAlgorithm.GetPrimaryAlgorithms",
    "Veskor.IAlgorithm.GetAlgorithms",
    "Veskor.IAlgorithm.GetAlgorithmProperties",
    "Veskor.IAlgorithm.GetAlgorithmValues",
    "Veskor.IAlgorithm.SetAlgorithmValues",
    "Veskor.IAlgorithm.GetMostLikelyPrimaryAlgorithm",
    "Veskor.IAlgorithm.GetKeyLettersForAlgorithm",
    "Veskor.IAlgorithm.IsValidAlgorithmName",
    "Veskor.IAlgorithm.GetSearchComponentArea",
    "Veskor.IAlgorithm.ParameterHelper",
    "Veskor.IAlgorithm.PolarityHelper",
    "Veskor.IAlgorithm.AlgorithmHelper",
    "Veskor.IAlgorithm.GetAlgorithmName",
    "Veskor.IBoard.GetBoardTemplate",
    "Veskor.IBoard.GetBlockSkipMode",
    "Veskor.IBoard.SetBlockSkipMode",
    "Veskor.IBoard.InspectBlockSkips",
    "Veskor.IBoard.GetPanels",
    "Veskor.IBoard.ReloadBoard",
    "Veskor.IBoard.ResetImageCoordinates",
    "Veskor.IBoard.GetLastBoardInspectedName",
    "Veskor.IBoard.WasThereBadFids",
    "Veskor.IBoard.EjectBoardForReview",
    "Veskor.IBoard.BlockBoardsFromLoading",
    "Veskor.IBoard.IsBoardReadyForInspection",
    "Veskor.IBoard.SkipPanel",
    "Veskor.IBoard.IsPanelSkipped",
    "Veskor.IBoard.GetSetViewsPerInspection",
    "Veskor.IBoard.IsDualFilesEnabled",
    "Veskor.IBoard.GetPanelResults",
    "Veskor.IBoard.SetPanelResults",
    "Veskor.IBoard.ForceBoardFailure",
    "Veskor.IBoard.ForceBoardPass",
    "Veskor.IBoard.OverWriteBarcode",
    "Veskor.IBoard.GetLastRepFilePath",
    "Veskor.IBoard.SetBoardTemplate",
    "Veskor.IBoard.SetBoardTemplateSynch",
    "Veskor.IBoard.RotateBoardTemplate",
    "Veskor.IBoard.RunViewAllocator",
    "Veskor.IBoard.StartSetDualFilesStatus",
    "Veskor.IBoard.GetDualFilesStatus",
    "Veskor.IBoard.StartPackage",
    "Veskor.IBoard.StartReloadPackage",
    "Veskor.ICad.CountPanels",
    "Veskor.ICad.UpdateCAD",
    "Veskor.ICad.UpdatePLXWidth",
    "Veskor.ICad.MarkInsertLocation",
    "Veskor.ICad.IsOLineCad",
    "Veskor.ICad.InsertRefDes",
    "Veskor.ICad.DeleteComponent",
    "Veskor.ILightingController.InitialiseLQC410MinimumAndMaximumCurrents",
    "Veskor.ILightingController.GetLightingControllerValues",
    "Veskor.ILightingController.SetLightingValues",
    "Veskor.ILightingController.ResetLightingValues",
    "Veskor.ILightingController.SaveLightingChanges",
    "Veskor.ILightingController.GetLightingControllerFileAndRingNames",
    "Veskor.ILightingController.ToggleThroughSubModesForCurrentApplicationMode",
    "Veskor.ILightingController.GetSubModesForCurrentApplicationMode",
    "Veskor.ILightingController.GetLQCQueryResponse",
    "Veskor.ILightingController.SetLightingBackToPrimary",
    "Veskor.ILightingController.SetLightingRingsForQM",
    "Veskor.ICalibration.AutoScale",
    "Veskor.ICalibration.ManualScale",
    "Veskor.ICalibration.CalibrateLaserArray",
    "Veskor.ICalibration.GetLaserLineProperties",
    "Veskor.ICalibration.SetMaxLaserRetest",
    "Veskor.ICalibration.SaveHighAndLowLevelIntensityMaps",
    "Veskor.ICalibration.Regional2DIntensityMeasure",
    "Veskor.ICalibration.RegionalImageIntensityDisplay",
    "Veskor.ICalibration.RegionalImageContrastDisplay",
    "Veskor.ICalibration.MultiRegionHist",
    "Veskor.ICalibration.MeasureAndSaveIntensityOfAllImages",
    "Veskor.ICalibration.StartBuildCalibrationFile",
    "Veskor.ICalibration.StartGettingAperatureMean",
    "Veskor.ICalibration.SetLedRing",
    "Veskor.ICalibration.GetLightIntensityValues",
    "Veskor.ICalibration.BallbearingTest",
    "Veskor.ICalibration.DisplayAlignLaser",
    "Veskor.ICalibration.CalibrateRotation",
    "Veskor.ICalibration.ValidateRotationCalibration",
    "Veskor.ICalibration.IsRotationCalibrationAvailable",
    "Veskor.ICalibration.UseRotationCalibration",
    "Veskor.ICalibration.SaveRotationCalibrationData",
    "Veskor.ICalibration.CalibrateScan",
    "Veskor.ICalibration.ValidateScanCalibration",
    "Veskor.ICalibration.IsScanCalibrationAvailable",
    "Veskor.ICalibration.UseScanCalibration",
    "Veskor.ICalibration.CreateNewVendorForBareBoardScan",
    "Veskor.ICalibration.GetBareBoardVendorList",
    "Veskor.ICalibration.ExitBareBoardTrainingMode",
    "Veskor.ICalibration.SetRefPlaneStatus",
    "Veskor.ICalibration.GetRefPlaneStatus",
    "Veskor.ICalibration.SetRefPlaneVendor",
    "Veskor.ICalibration.DeleteRefPlaneVendor",
    "Veskor.ICalibration.GetClosestRefPlaneVendor",
    "Veskor.ICalibration.GetRefPlaneVendorName",
    "Veskor.ICalibration.GetRefPlaneVendor",
    "Veskor.ICalibration.GetInspectBareBoardOnce",
    "Veskor.ICalibration.PartMover",
    "Veskor.ICalibration.IncreaseDecreaseShiftAmount",
    "Veskor.ICalibration.SetLinePosition",
    "Veskor.ICalibration.TestLinePositions",
    "Veskor.ICalibration.CreatePositionInViewFile",
    "Veskor.ICalibration.StartPositionInViewTest",
    "Veskor.ICalibration.SavePositionInViewRecords",
    "Veskor.ICalibration.MultiInspectBox",
    "Veskor.ICalibration.CopyOffsetFile",
    "Veskor.IColour.IsColourEnabled",
    "Veskor.IColour.GetCategories",
    "Veskor.IColour.ColourPicker",
    "Veskor.IColour.ClearColour",
    "Veskor.IColour.SaveColour",
    "Veskor.IColour.LocalSaveColour",
    "Veskor.IColour.RefreshColourMode",
    "Veskor.IColour.RefreshImage",
    "Veskor.IColour.GetColourForCategory",
    "Veskor.IColour.RedisplayColours",
    "Veskor.IColour.SetRGBOrHSIMode",
    "Veskor.IColour.GetTrainingStatus",
    "Veskor.ILightingController.SetGrayCardLocation",
    "Veskor.ILightingController.AutoCalibrate",
    "Veskor.ILightingController.CalibrateOnLocation",
    "Veskor.ILightingController.GetRingImagesOverBallbearing",
    "Veskor.ILightingController.LogLightingRingStatsToFileForLQC410",
    "Veskor.IOptions.GetInspGraphicsMode",
    "Veskor.IOptions.SetInspGraphicsMode",
    "Veskor.IOptions.GetMaxAllowedErrors",
    "Veskor.IOptions.GetMaxSavedErrorImages",
    "Veskor.IOptions.SetMaxSavedErrorImages",
    "Veskor.IOptions.GetSetAOFEnabled",
    "Veskor.IOptions.GeneralLog",
    "Veskor.IOptions.GetGeneralLogLevel",
    "Veskor.IOptions.SetGeneralLogLevel",
    "Veskor.IOptions.GetProXMLValues",
    "Veskor.IOptions.IsPyramidFileEnabled",
    "Veskor.IStage.Move",
    "Veskor.IStage.StartPan",
    "Veskor.IStage.Home",
    "Veskor.IStage.ReInitialise",
    "Veskor.IStage.GetAccelerations",
    "Veskor.IStage.SetAccelerations",
    "Veskor.IStage.AreLimitsEnabled",
    "Veskor.IStage.GetXYCoordinates",
    "Veskor.IStage.GetXYTableHome",
    "Veskor.IStage.EnableXYTable",
    "Veskor.IStage.SetCrosshairState",
    "Veskor.IStage.HomeZAxis",
    "Veskor.IStage.MoveToRealPoint",
    "Veskor.IOptions.CreateTimestampFile",
    "Veskor.IOptions.GetAutoBridgeXMLValues",
    "Veskor.IOptions.GetLoggingStatus",
    "Veskor.IOptions.GetSetCadRemakeType",
    "Veskor.IOptions.GetSetReverseLogicMode",
    "Veskor.IOptions.GetSetViewReducers",
    "Veskor.IOptions.IsLogEnabled",
    "Veskor.IOptions.ResetBoardCounter",
    "Veskor.IOptions.SaveSystemSnapshot",
    "Veskor.IOptions.SetAutoBridgeXMLValues",
    "Veskor.IOptions.SetLogEnabled",
    "Veskor.IOptions.SetMaxAllowedErrors",
    "Veskor.IOptions.SetProXMLValues",
    "Veskor.IOptions.TurnLoggingOn",
    "Veskor.IStage.GetLocationOnBoardGraphic",
    "Veskor.IStage.StartSettingSoftwareLimits",
    "Veskor.IView.GetCurrentView",
    "Veskor.IView.GetViewCount",
    "Veskor.IView.GotoNextView",
    "Veskor.IView.GotoPreviousView",
    "Veskor.IView.GotoView",
    "Veskor.IView.GotoViewOfDeposits",
    "Veskor.IView.Has2dViewInformation",
    "Veskor.IView.InspectCurrentView",
    "Veskor.IView.SaveTiledImagesOfPcb",
    "Veskor.IView.SetMaxNumberOfViews",
    "Veskor.IView.StartSaveTiledImagesOfPcb",
    "Veskor.IFiducial.GetFiducialCount",
    "Veskor.IFiducial.GetAlternativeFiducialCount",
    "Veskor.IFiducial.GotoFiducial",
    "Veskor.IFiducial.InspectFiducial",
    "Veskor.IFiducial.AutoTrain",
    "Veskor.IFiducial.GetFiducialParameters",
    "Veskor.IFiducial.SetFiducialParameters",
    "Veskor.IFiducial.SetFiducialPosition",
    "Veskor.IFiducial.SetFiducialAtPoint",
    "Veskor.IFiducial.GetFiducialAtPoint",
    "Veskor.IFiducial.StartVisitingBothFiducials",
    "Veskor.IFiducial.GetCurrentFiducial",
    "Veskor.IFiducial.GetCurrentAlternativeFiducial",
    "Veskor.IFiducial.SetCurrentAlternativeFiducial",
    "Veskor.IFiducial.AddAlternativeFiducial",
    "Veskor.IFiducial.DeleteAlternativeFiducial",
    "Veskor.IFiducial.GetStretchValues",
    "Veskor.IFiducial.GetNoFidFailForOperators",
};

// The value of attribute `name` in the element text `element`.
std::string Attribute(const std::string& element, const std::string& name)
{
    // The leading space ties the match to the start of an attribute, so that asking for "name"
    // cannot hit the tail of a longer attribute name. The opening quote is part of the key, which
    // puts the value directly behind it.
    const std::string key = " " + name + "=\"";
    // For the line "  <arg type="s" direction="in"/>" and the name "type" the key is 7 characters
    // long and is found at 6; the value then starts at 13, its closing quote stands at 14, and the
    // substring of length 1 is "s".
    const std::size_t start = element.find(key);
    // A missing attribute and an attribute with an empty value both come back as an empty string,
    // so a caller cannot tell them apart.
    if (start == std::string::npos)
        return {};
    // Skips the whole key, opening quote included. Without this the search for the closing quote
    // below would stop at the opening one.
    const std::size_t from = start + key.size();
    // The second argument of substr is a length, hence the subtraction. If no closing quote
    // follows, find gives npos, the difference is still larger than what is left of the element,
    // and substr cuts it down to the rest of the text.
    return element.substr(from, element.find('"', from) - from);
}

// Each method of the engine's interfaces but IKT4 and the session's, with
// the signature letters of its inputs, from the engine's own introspection
// (one element a line).
std::map<std::string, std::string> MethodsToCall(const std::string& xml)
{
    // The keys have the form "Veskor.IStage.Home", as in kBuilt. The map sorts them, so the test
    // goes through the methods in the same order on each run, whatever order the engine lists them
    // in.
    std::map<std::string, std::string> methods;
    // This is a scan by lines and not an XML parser: it relies on an opening tag and its
    // attributes standing on one line, and on no two of the elements it looks for sharing a line.
    std::istringstream lines(xml);
    // The interface and method last seen are kept from line to line, because an argument's line
    // names neither. Closing tags do not reset them; the next opening tag simply replaces the
    // value.
    std::string line, interface, method;
    // Empty text gives an empty map and no error here; the test's check of the table's size is
    // what notices it.
    while (std::getline(lines, line))
    {
        // The space after the tag name keeps closing tags such as "</interface>" from matching,
        // and the same holds for the method and argument tags below. The three tests exclude one
        // another, so a line is handled as one kind of element at most.
        if (line.find("<interface ") != std::string::npos)
            interface = Attribute(line, "name");
        else if (line.find("<method ") != std::string::npos)
        {
            // Set for methods of the left-out interfaces too, and before the filter. Their
            // arguments then find no entry under this name and are dropped; if the name were set
            // only for kept methods, those arguments would be added to the signature of the last
            // kept one.
            method = interface + "." + Attribute(line, "name");
            // With start position 0, rfind only tries the front of the string, so this is a prefix
            // test, which leaves out the standard org.freedesktop interfaces. The bare
            // methods[method] in the body creates an entry with empty letters, so that a method
            // without inputs is listed as well. Later argument lines add to that entry only if
            // their direction is "in", which passes over outputs and the arguments of signals,
            // whose lines do not change the current method.
            if (interface.rfind("Veskor.I", 0) == 0 && interface != "Veskor.IKT4" &&
                interface != "Veskor.ISession")
                methods[method];
        }
        else if (line.find("<arg ") != std::string::npos && methods.count(method) &&
                 Attribute(line, "direction") == "in")
            methods[method] += Attribute(line, "type");
    }
    // GotoNextError of IActionOnFailure, which takes four strings and a variant, ends up with the
    // letters "ssssv". An argument adds its whole type text, so an array of strings would add the
    // two letters "as".
    return methods;
}

// The method called with a neutral value for each input (0, "", an empty
// variant); its HRESULT, or a text naming what went wrong.
std::string Answer(sdbus::IProxy& proxy, const std::string& method, const std::string& letters)
{
    // The interface name has a dot of its own, so the last dot is the one to split at:
    // "Veskor.IStage.Home" is cut at 13 into "Veskor.IStage" and "Home". A D-Bus method name
    // cannot contain a dot, which makes the split unambiguous.
    const std::size_t dot = method.rfind('.');
    // The message is built by hand, since the number and types of the inputs are known only at run
    // time. The caller must pass a name that contains a dot, as the keys from MethodsToCall do.
    auto call = proxy.createMethodCall(method.substr(0, dot), method.substr(dot + 1));
    // The values go into the message in the order of the letters, and their C++ types make up the
    // signature that is sent. Order and type must both agree with the introspection, or the engine
    // would be sent a call that its method does not declare.
    for (const char letter : letters)
    {
        // The cases create their values with an explicit type on purpose. A bare 0 for 'n' would
        // be written as a 32-bit integer and would turn an "n" input into an "i".
        switch (letter)
        {
        case 'i':
            call << std::int32_t{0};
            break;
        case 'n':
            call << std::int16_t{0};
            break;
        case 'd':
            call << 0.0;
            break;
        case 's':
            call << std::string();
            break;
        case 'v':
            call << sdbus::Variant(sdbus::Signature(""));
            break;
        default:
            // Leaves before anything is sent. The text is not a number, so the comparison in the
            // test fails and shows the letter; a method with an input of a new type needs a case
            // of its own above. An array type ends here with its first letter, 'a'.
            return std::string("no neutral value of type ") + letter;
        }
    }
    // Covers the sending and the reading of the answer. An exception thrown while the message is
    // being filled above is not turned into text but leaves the function.
    try
    {
        // The call blocks until the answer comes or the timeout passes. sdbus-c++ takes the
        // timeout in microseconds, so 60'000'000 is one minute. An error answer and a timeout both
        // arrive as an sdbus::Error.
        auto reply = proxy.callMethod(call, 60'000'000);
        // The variable's type decides what is read: the engine's HRESULT is a signed 32-bit
        // integer, and extracting a first value of another type raises an sdbus::Error, which the
        // handler below turns into text.
        std::int32_t hresult = 0;
        // Only the first value of the answer is read, which is the HRESULT. Outputs that follow it
        // are left unread, so one function serves methods with any list of outputs.
        reply >> hresult;
        // Signed decimal, to match the text the test makes from kNotImplemented: 0x80004001 is
        // 2147500033 unsigned, less 4294967296 gives "-2147467263". A method that succeeds gives
        // "0".
        return std::to_string(hresult);
    }
    catch (const sdbus::Error& error)
    {
        // An error name such as org.freedesktop.DBus.Error.UnknownMethod can never equal a number,
        // so a failed call cannot pass for E_NOTIMPL, and the failure message shows the reason.
        // Since nothing is thrown on, the test can go on to the next method.
        return error.getName() + ": " + error.getMessage();
    }
}

} // namespace

// Holds the introspected table and kBuilt against each other in both directions. A method added to
// one of these interfaces changes the table's size, so the number 421 must be changed in both
// places below, and the method must either answer E_NOTIMPL or be entered in kBuilt.
TEST_F(Kt4OnTheBus, EveryMethodOfAnInterfaceWithoutItsObjectIsNotImplemented)
{
    // The installation is written before the engine is started, the order that the other tests on
    // this fixture keep too.
    WriteInstallation();
    // An ASSERT and not an EXPECT: without a running engine the introspection below would have
    // nobody to answer it.
    ASSERT_TRUE(Start());
    // The test uses a session bus connection of its own. It is declared before the proxy, which
    // only refers to it, and so is destroyed after it; the connection must outlive the proxy.
    auto connection = sdbus::createSessionBusConnection();
    auto proxy = sdbus::createProxy(*connection, "Veskor.KT4", "/KT4");
    std::string xml;
    // Introspect belongs to a standard D-Bus interface and not to one of the engine's own. The
    // call is synchronous, so the text is complete when the statement ends. Because the engine
    // itself supplies the list, a new method turns up here without an edit to the parser.
    proxy->callMethod("Introspect")
        .onInterface("org.freedesktop.DBus.Introspectable")
        .storeResultsTo(xml);

    // The comparison of the size with 421 just below guards the rest. A change in the layout of
    // the introspection text that made the line scan miss methods would otherwise only shorten the
    // loop.
    const std::map<std::string, std::string> methods = MethodsToCall(xml);
    // The fifteen interfaces beside IKT4: 444 methods in all, 23 of them IKT4's.
    EXPECT_EQ(methods.size(), 421u);
    // Counts the methods the loop really deals with, for the cross-check with kBuilt after it.
    std::size_t notBuilt = 0;
    for (const auto& [method, letters] : methods)
    {
        // Listed methods are skipped and not called at all, so neutral inputs never reach a method
        // with a body. If kBuilt names the whole table, the loop sends no call and only the
        // comparisons around it remain.
        if (kBuilt.count(method) != 0)
            continue;
        // Counted before the call, so the total does not depend on how the method answers.
        ++notBuilt;
        // An EXPECT, so that one wrong answer does not hide the ones after it; the method's name
        // is added to the message because the answer alone does not tell which call it came from.
        EXPECT_EQ(Answer(*proxy, method, letters), std::to_string(kNotImplemented)) << method;
    }
    // Finds entries of kBuilt that match no method. Suppose it has 421 entries and one is
    // misspelt: 0 is expected, but the real method was not skipped and notBuilt is 1. Were kBuilt
    // larger than the table, the unsigned subtraction would wrap to a huge number, and the
    // comparison would fail as well.
    EXPECT_EQ(notBuilt, 421u - kBuilt.size());

    // Sent after the loop on purpose: an engine that had stopped serving because of one of the
    // calls could not give its version here. Only a part of the answer is compared, so what
    // surrounds the version text does not matter.
    EXPECT_NE(Call("GetVersion").find("3.1.6.02.KRV"), std::string::npos);
}
