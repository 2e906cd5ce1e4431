// The results library's seams: their slots and the answers of each owner
// that is not installed (the feature off, logged once).

#include "engine/results/ResultsLog.h"
#include "engine/results/links/BarcodeMachineLink.h"
#include "engine/results/links/BoardObjectLink.h"
#include "engine/results/links/ClassifierResultsLink.h"
#include "engine/results/links/LaserCheckLink.h"
#include "engine/results/links/MesLink.h"
#include "engine/results/links/OlderInspectionLink.h"
#include "engine/results/links/RepeatabilityLink.h"
#include "engine/results/links/ResultsMachineLink.h"
#include "engine/results/links/ResultsUnitLink.h"

#include <atomic>
#include <cstdio>

namespace
{

// constinit makes the compiler refuse a slot that needs run-time initialisation, so a link asked
// for during another file's static initialisation never meets an unconstructed slot.
constinit LinkSlot<ResultsUnitLink> theUnitSlot;
constinit LinkSlot<OlderInspectionLink> theOlderInspectionSlot;
constinit LinkSlot<ClassifierResultsLink> theClassifierSlot;
constinit LinkSlot<LaserCheckLink> theLaserSlot;
constinit LinkSlot<MesLink> theMesSlot;
constinit LinkSlot<RepeatabilityLink> theRepeatabilitySlot;
constinit LinkSlot<ResultsMachineLink> theMachineSlot;
constinit LinkSlot<BarcodeMachineLink> theBarcodeMachineSlot;
constinit LinkSlot<BoardObjectLink> theBoardObjectSlot;

} // namespace

// The inspection unit and reference planes.
bool ResultsUnitLink::DeveloperCopyActive()
{
    // The text ends in its verb, "is" or "are" to suit the feature, so a new entry must be worded
    // the same way.
    KYV_RESULTS_OFF_ONCE("the report's developer copy is");
    return false;
}
bool ResultsUnitLink::DefectPriorityApplied()
{
    KYV_RESULTS_OFF_ONCE("defect priority is");
    return false;
}
bool ResultsUnitLink::DrawBoardWithErrors()
{
    KYV_RESULTS_OFF_ONCE("the board drawing with errors is");
    return false;
}
bool ResultsUnitLink::ReferencePlaneMode()
{
    return false; // no reference planes: not in their mode
}
std::string ResultsUnitLink::ReferencePlaneFileName()
{
    KYV_RESULTS_OFF_ONCE("the reference-plane file is");
    return {};
}
std::shared_ptr<const BoardInfo> ResultsUnitLink::LoadBoardDescription(const std::string&)
{
    KYV_RESULTS_OFF_ONCE("the older code's board description is");
    // Null stands for no description, so a caller has to test the pointer before reading through
    // it.
    return nullptr;
}
void ResultsUnitLink::ReportOffset(const std::string&, const std::string&, int, int)
{
    KYV_RESULTS_OFF_ONCE("the reference planes' report offset is");
}

// The older inspection.
std::string OlderInspectionLink::BoardDateTimeText(int kind)
{
    KYV_RESULTS_OFF_ONCE("the board date and time is");
    // Each kind shows the same fixed moment, so separate requests agree: kind 3, a blank and kind
    // 2 together give the default text.
    switch (kind)
    {
    case 1:
        return "31-Dec-1999_23:59:59";
    case 2:
        return "23:59:59";
    case 3:
        return "31-Dec-1999";
    default:
        return "31-Dec-1999 23:59:59";
    }
}
void OlderInspectionLink::SetBoardDateTimeNow()
{
    // Nothing is stored here, so BoardDateTimeText goes on giving its fixed moment after this
    // call.
    KYV_RESULTS_OFF_ONCE("the board date and time is");
}
int OlderInspectionLink::CycleTime()
{
    return 0; // no board scan: no cycle
}
int OlderInspectionLink::AbortState()
{
    // 0 is the running state, so a missing board scan is not taken for an aborted board.
    return 0;
}
int OlderInspectionLink::InspectionMode()
{
    // 1 reads as "2D ONLY", so no 3-D results are expected from an absent inspection.
    return 1;
}
bool OlderInspectionLink::FiducialFailContinued()
{
    return false;
}
bool OlderInspectionLink::PasteReport2D()
{
    return false;
}
int OlderInspectionLink::PagePeriod()
{
    // The lowest period allowed; 0 would break a caller that divides by it.
    return 1;
}
std::string OlderInspectionLink::ErrorName(int, const std::string&)
{
    KYV_RESULTS_OFF_ONCE("the older error names are");
    // Empty is not the same as "OK": it says that no names are available, even when `flags` has
    // error bits set.
    return {};
}
std::string OlderInspectionLink::ErrorMaskText(int, const std::string&)
{
    KYV_RESULTS_OFF_ONCE("the older error names are");
    return {};
}
int OlderInspectionLink::ClassifyCombined(const std::string&, const std::string&, const int*)
{
    KYV_RESULTS_OFF_ONCE("the classification of combined components is");
    // 0 has no error bit set, so an unclassified component looks the same as one classified
    // without error.
    return 0;
}
void OlderInspectionLink::PutNameAndTypeToRow(int, const std::string&, const std::string&, int)
{
    KYV_RESULTS_OFF_ONCE("the older CAD rows are");
}
bool OlderInspectionLink::IsRowEnabled(int)
{
    return true; // no CAD rows of the older code: every row inspected
}
bool OlderInspectionLink::RowIsReportedComponent(int)
{
    // True like IsRowEnabled, so a filter on these two answers drops no row.
    return true;
}
std::optional<std::string> OlderInspectionLink::CadRowName(int)
{
    KYV_RESULTS_OFF_ONCE("the older CAD rows are");
    // None keeps the absence of CAD rows apart from a row whose name is empty.
    return std::nullopt;
}
void OlderInspectionLink::AddPyramidRecord(const PyramidRecord&)
{
    KYV_RESULTS_OFF_ONCE("the placement (pyramid) statistics are");
}
void OlderInspectionLink::AccumulatePyramidData(double, double, double)
{
    KYV_RESULTS_OFF_ONCE("the placement (pyramid) statistics are");
}
void OlderInspectionLink::SavePyramidReport(int)
{
    // The two functions above keep no data, so there would be nothing to report for any board
    // count.
    KYV_RESULTS_OFF_ONCE("the placement (pyramid) report is");
}
void OlderInspectionLink::ShowFailure(int, int, int)
{
    KYV_RESULTS_OFF_ONCE("the older view moves are");
}
void OlderInspectionLink::ReturnToStart()
{
    KYV_RESULTS_OFF_ONCE("the older view moves are");
}
std::optional<std::pair<int, int>> OlderInspectionLink::FiducialPairCentre()
{
    KYV_RESULTS_OFF_ONCE("the fiducial pair's centre is");
    // None rather than 0, 0, which could be taken for a real position.
    return std::nullopt;
}
int OlderInspectionLink::RepeatabilityTestMode()
{
    return 0;
}
std::string OlderInspectionLink::CurrentComponentName()
{
    return {};
}
void OlderInspectionLink::SetLightsAndSnapCurrent()
{
    // reinspect_current_component runs through this and the following defaults without stopping,
    // and still puts the message level back at its end.
    KYV_RESULTS_OFF_ONCE("lights and snap of the current location are");
}
void OlderInspectionLink::InspectCurrentComponent()
{
    KYV_RESULTS_OFF_ONCE("inspecting the current component again is");
}
void OlderInspectionLink::InspectCurrentBox()
{
    KYV_RESULTS_OFF_ONCE("inspecting the current box again is");
}
void OlderInspectionLink::CentreDisplayOn(int, int)
{
    KYV_RESULTS_OFF_ONCE("centring the display is");
}
// Silent, unlike its neighbours: the default snap sets no lights, so there is nothing to clear.
void OlderInspectionLink::ClearSecondaryLighting() {}
void OlderInspectionLink::OmitRowInAllPanels(int)
{
    // omit_current moves on to the next failure even when no row was omitted here.
    KYV_RESULTS_OFF_ONCE("omitting a row in all panels is");
}
char OlderInspectionLink::CurrentModeLetter()
{
    // The character with value zero, not the digit '0'; it compares unequal to 'p', so paste is
    // not assumed.
    return 0;
}
int OlderInspectionLink::RowAspect(int)
{
    return 3; // no CAD row shapes: both offsets of every row count
}
bool OlderInspectionLink::PasteAspectOption()
{
    return false;
}
bool OlderInspectionLink::MixedLightingViews()
{
    return false;
}
std::string OlderInspectionLink::CurrentDeviceTypeName()
{
    return {};
}
int OlderInspectionLink::LocateTwoFiducials()
{
    KYV_RESULTS_OFF_ONCE("locating two fiducials is");
    // Has to stay below the default threshold of 0: -1 < 0 ends rr_inspection_pass before
    // ScanViews, whereas 0 < 0 would let it scan.
    return -1;
}
int OlderInspectionLink::FiducialCorrelationThreshold()
{
    return 0;
}
int OlderInspectionLink::ScanViews()
{
    KYV_RESULTS_OFF_ONCE("scanning the views is");
    // The same value as rr_inspection_pass gives for fiducials not found, so its callers meet one
    // failure value for both.
    return -1;
}
int OlderInspectionLink::SkewAngle(int, int)
{
    KYV_RESULTS_OFF_ONCE("the older skew angle is");
    return 0;
}
int OlderInspectionLink::EvaluateFfpPolarity(int, int, int, int, const std::string&, int, int*)
{
    KYV_RESULTS_OFF_ONCE("the free-floating polarity decision is");
    // *skew is left untouched, so a caller may read it only after a result above 0.
    return 0;
}

// The classifiers.
int ClassifierResultsLink::MvcTrainingMode()
{
    return 0; // no classifier: off
}
void ClassifierResultsLink::SetMvcTrainingMode(int)
{
    // The mode asked for is not remembered: MvcTrainingMode still answers 0 afterwards.
    KYV_RESULTS_OFF_ONCE("the chip classifier's training-mode switch is");
}
int ClassifierResultsLink::JointMvcMode()
{
    return 0;
}
bool ClassifierResultsLink::JointSaving()
{
    return false;
}
std::optional<std::pair<int, int>> ClassifierResultsLink::ErrorBoxCentre()
{
    // None sends centre_on_first_error to its "no first error box" message and leaves the display
    // where it is.
    return std::nullopt;
}
void ClassifierResultsLink::AddCpkSample(const CpkSample&)
{
    // The sample is dropped, not queued, so a classifier installed later does not receive it.
    KYV_RESULTS_OFF_ONCE("the CpK records are");
}
void ClassifierResultsLink::SaveCpk()
{
    KYV_RESULTS_OFF_ONCE("the CpK records are");
}
int ClassifierResultsLink::CpkPeriod()
{
    // A usable non-zero period even with no classifier: a caller that counts boards against it
    // reaches SaveCpk, which then only logs.
    return 8;
}
void ClassifierResultsLink::CloseRepairLog() {}
void ClassifierResultsLink::RepairFalseFail(const std::string&)
{
    KYV_RESULTS_OFF_ONCE("the chip classifier's repair is");
}
void ClassifierResultsLink::CloseJointFile()
{
    KYV_RESULTS_OFF_ONCE("the joint classifier's file is");
}
void ClassifierResultsLink::WriteJointRecords()
{
    KYV_RESULTS_OFF_ONCE("the joint classifier's records are");
}
bool ClassifierResultsLink::UseColour()
{
    return false;
}
bool ClassifierResultsLink::HasFalseFailEntry(const std::string&)
{
    KYV_RESULTS_OFF_ONCE("the chip classifier's false-fail list is");
    // The same answer as for a type that has no entry, so a caller cannot tell an empty list from
    // an absent classifier.
    return false;
}
void ClassifierResultsLink::InsertColourFalseFail(const std::string&)
{
    KYV_RESULTS_OFF_ONCE("the colour false-fail tables are");
}
void ClassifierResultsLink::ReinspectForClassifier(const std::string&, const std::string&, bool)
{
    KYV_RESULTS_OFF_ONCE("the classifier's re-inspection is");
}

// The laser-line check.
int LaserCheckLink::CalibratedLaserLines()
{
    KYV_RESULTS_OFF_ONCE("the laser-line check is");
    return 0;
}
LaserRecheck LaserCheckLink::RecheckLocation(const std::string&, const std::string&)
{
    KYV_RESULTS_OFF_ONCE("the laser-line check is");
    // Both flags take their default false: the recheck neither stops for a refused move nor
    // reports a problem with the location.
    return {};
}
void LaserCheckLink::PushEventText(const std::string&)
{
    KYV_RESULTS_OFF_ONCE("the event texts are");
}

// The MES program and host.
std::optional<int> MesLink::CheckBarcode(const std::string&)
{
    KYV_RESULTS_OFF_ONCE("the MES barcode check is");
    // None must be kept apart from 0, which refuses the barcode; a caller that turned it into 0
    // would refuse each board while no MES link is installed.
    return std::nullopt;
}
void MesLink::ReportBoard(const std::string&, int, bool)
{
    KYV_RESULTS_OFF_ONCE("the MES board report is");
}
void MesLink::CircuitMap(const std::string&, int)
{
    KYV_RESULTS_OFF_ONCE("the host's circuit map is");
}

// The repeatability study.
void RepeatabilityLink::AppendRrResults()
{
    KYV_RESULTS_OFF_ONCE("the repeatability study is");
}

ResultsUnitLink& results_unit_link()
{
    // A reference cannot be rebound: one kept while another link is installed still names the
    // earlier object, so it is better asked for again than stored.
    return theUnitSlot.Get();
}
LinkInstallation<ResultsUnitLink> install_results_unit_link(ResultsUnitLink& link)
{
    // The link comes in by reference and the LinkInstallation goes back to the caller, who has to
    // look after the lifetime of both. The other install functions follow the same pattern.
    return theUnitSlot.Install(link);
}
OlderInspectionLink& older_inspection_link()
{
    return theOlderInspectionSlot.Get();
}
LinkInstallation<OlderInspectionLink> install_older_inspection_link(OlderInspectionLink& link)
{
    return theOlderInspectionSlot.Install(link);
}
ClassifierResultsLink& classifier_results_link()
{
    return theClassifierSlot.Get();
}
LinkInstallation<ClassifierResultsLink> install_classifier_results_link(ClassifierResultsLink& link)
{
    return theClassifierSlot.Install(link);
}
LaserCheckLink& laser_check_link()
{
    return theLaserSlot.Get();
}
LinkInstallation<LaserCheckLink> install_laser_check_link(LaserCheckLink& link)
{
    return theLaserSlot.Install(link);
}
MesLink& mes_link()
{
    return theMesSlot.Get();
}
LinkInstallation<MesLink> install_mes_link(MesLink& link)
{
    return theMesSlot.Install(link);
}
RepeatabilityLink& repeatability_link()
{
    return theRepeatabilitySlot.Get();
}
LinkInstallation<RepeatabilityLink> install_repeatability_link(RepeatabilityLink& link)
{
    return theRepeatabilitySlot.Install(link);
}
ResultsMachineLink& results_machine_link()
{
    return theMachineSlot.Get();
}
LinkInstallation<ResultsMachineLink> install_results_machine_link(ResultsMachineLink& link)
{
    return theMachineSlot.Install(link);
}

BarcodeMachineLink& barcode_machine_link()
{
    // The defaults behind this slot stand inline in the link's header and log nothing: the output
    // state is none, and pulse, move and initialisation answer false.
    return theBarcodeMachineSlot.Get();
}
LinkInstallation<BarcodeMachineLink> install_barcode_machine_link(BarcodeMachineLink& link)
{
    return theBarcodeMachineSlot.Install(link);
}

BoardObjectLink& board_object_link()
{
    // Its defaults are inline and silent too. Both texts are empty without a board object, so a
    // message built from them still forms, only without those parts.
    return theBoardObjectSlot.Get();
}
LinkInstallation<BoardObjectLink> install_board_object_link(BoardObjectLink& link)
{
    return theBoardObjectSlot.Install(link);
}
