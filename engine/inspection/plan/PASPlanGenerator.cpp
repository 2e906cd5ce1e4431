// The PAS plan: the checks, the per-board settings PAS reads, the layout
// file's scans after the optional profiling frames, the run-in, numbering
// and the saved plan file.

#include "engine/inspection/plan/PASPlanGenerator.h"

#include "engine/acquisition/Channel.h"
#include "engine/acquisition/UnitLog.h"
#include "engine/acquisition/camera/PerfTimer.h"
#include "engine/acquisition/methods/Sensor.h"
#include "engine/acquisition/plan/AcquisitionPlan.h"
#include "engine/board/BoardInfo.h"
#include "engine/frame/config/InspUnitConfigFile.h"
#include "engine/frame/config/OfflineStation.h"
#include "engine/inspection/PlanFile.h"
#include "engine/inspection/plan/PlanGeneratorInternals.h"
#include "engine/paste/calibration/PasteScales.h"
#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"

#include <cstdio>
#include <memory>

namespace
{

// Handed to the unit log and to the shared planning helpers, so that what they report carries this
// generator's tag.
constexpr const char* kStem = "PASPlanGenerator";
// The per-board scan resolution PAS works with until a board file says
// otherwise, and the range it accepts there.
constexpr int kDefaultScanResolution = 20;
constexpr int kMinScanResolution = 10;
// Both ends are accepted. A value outside them is not clamped but replaced by the default: 30
// stays 30, while 31 becomes 20.
constexpr int kMaxScanResolution = 30;

// The pointer is tested first, so a null section yields false instead of being dereferenced.
bool ValidSection(const ConfigSectionPtr& section)
{
    return section && section->IsValid();
}

} // namespace

// The settings live inside the product generator, so the resolution can only be set in the body,
// once `m_product` has been built.
PASPlanGenerator::PASPlanGenerator(PlanGeneratorServices services)
    : m_services(services), m_product(services)
{
    MutableSettings().ScanResolution = kDefaultScanResolution;
}

bool PASPlanGenerator::Initialise(ConfigSectionPtr section)
{
    return m_product.Initialise(section);
}

// Frees nothing: what the generator holds goes with its destructor.
bool PASPlanGenerator::Release()
{
    UnitLogInfo(kStem, "Releasing InspectionPlanGenerator");
    return true;
}

// The leading `::` selects the free function. Without it the name would find this method again and
// the call would recurse without end.
bool PASPlanGenerator::WritePlanFile(const std::string& fileName, const AcquisitionPlan* plan)
{
    return ::WritePlanFile(fileName, plan);
}

// The result is the very object passed in, not a copy, so a caller that owns the argument must not
// delete both.
AcquisitionPlan* PASPlanGenerator::MakeSingleLocationPlan(AcquisitionPlan* plan,
                                                          const std::vector<Location*>&)
{
    return plan;
}

// This and the five accessors after it keep no value here. The product generator holds the single
// set, which the shared planning steps and this class both work from.
void PASPlanGenerator::GetScanRunInOut(int& runIn, int& runOut)
{
    m_product.GetScanRunInOut(runIn, runOut);
}

void PASPlanGenerator::SetScanRunInOut(int runIn, int runOut)
{
    m_product.SetScanRunInOut(runIn, runOut);
}

void PASPlanGenerator::GetCADBorder(int& border)
{
    m_product.GetCADBorder(border);
}

void PASPlanGenerator::SetCADBorder(int border)
{
    m_product.SetCADBorder(border);
}

void PASPlanGenerator::SetScanWidthReduction(int left, int right)
{
    m_product.SetScanWidthReduction(left, right);
}

void PASPlanGenerator::GetScanWidthReduction(int& left, int& right)
{
    m_product.GetScanWidthReduction(left, right);
}

bool PASPlanGenerator::AddProfilePoints(PlanAcquisitionControl& acquisitionControl,
                                        AcquisitionPlan& plan)
{
    return m_product.AddProfilePoints(acquisitionControl, plan);
}

void PASPlanGenerator::ApplyScanRunIn(AcquisitionPlan& plan, int runIn)
{
    m_product.ApplyScanRunIn(plan, runIn);
}

// An invalid section is refused before anything is changed. Otherwise the values go to two places:
// some into the plan, and the rest into the product generator's settings, which outlast the plan
// and stay until they are next written.
bool PASPlanGenerator::ReadProXml(AcquisitionPlan& plan, ConfigSectionPtr section)
{
    if (!ValidSection(section))
        return false;
    PlanGeneratorSettings& s = MutableSettings();
    plan.ProfilingEnabled = section->GetBoolValue("Active", false);
    // Only a non-default registry root with profiling off forces zero points. In the other cases
    // the file's count is taken, or 3 when the key is absent, even if profiling is off.
    if (IsNonDefaultRegistryRoot() && !plan.ProfilingEnabled)
        s.Points = 0;
    else
        s.Points = section->GetIntValue("Points", 3);
    s.LaserWOIBottomOffset =
        ReadLaserBottomOffset(section, m_services.heightCalibration, s.LaserWOIBottomOffset);
    s.AnchorYStartOffset = section->GetIntValue("AnchorYStartOffset", 0);
    s.AnchorXStartOffset = section->GetIntValue("AnchorXStartOffset", 0);
    // The sense is inverted: a false or absent key means a common scan Y. The key's spelling
    // matches the one in DefaultProXmlText and in the files written from it, so changing it in one
    // place would make the setting read as absent.
    s.CommonScanY = !section->GetBoolValue("VaribleScanY", false);
    ReadProfileAndSpeedValues(section, s, plan);
    s.ScanResolution = section->GetIntValue("ScanResolution", kDefaultScanResolution);
    if (s.ScanResolution < kMinScanResolution || s.ScanResolution > kMaxScanResolution)
        s.ScanResolution = kDefaultScanResolution;
    // Must follow the range check, so that the scales never receive a refused value, and must
    // happen before GeneratePlan asks the same scales for the scan pixel size.
    m_services.scales.SetScanResolution(s.ScanResolution);
    RaiseRunInOut(s);
    ReadXyTableAccelerations(s.PointMoveXAccel, s.PointMoveYAccel);
    m_algThreshold = section->GetIntValue("AlgThreshold", 15);
    // 0 and 255 are both valid; -1 or 256 falls back to 15. The checked value is kept in the
    // member and copied to the plan, so the two agree.
    if (m_algThreshold < 0 || m_algThreshold > 255)
        m_algThreshold = 15;
    plan.AlgThreshold = m_algThreshold;
    ReadScanSampling(section, s);
    return true;
}

// Built once, on the first call, and valid until the program ends. Active, Points, the anchor
// offsets, ScanResolution and AlgThreshold carry the same values ReadProXml falls back to, so a
// fresh file and an absent key behave alike; change them together.
const std::string& PASPlanGenerator::DefaultProXmlText()
{
    static const std::string text =
        "<Config>\n"
        "\t<Active edit=\"true\">false</Active>\n"
        "\t<Points edit=\"true\" min=\"2\">3</Points>\n"
        "\t<AnchorYStartOffset edit=\"true\">0</AnchorYStartOffset>\n"
        "\t<AnchorXStartOffset edit=\"true\">0</AnchorXStartOffset>\n"
        "\t<InspectionSampling visible=\"true\">\n"
        "\t\t<Active edit=\"true\">false</Active>\n"
        "\t\t<SampleEveryN edit=\"true\" min=\"2\">2</SampleEveryN>\n"
        "\t</InspectionSampling>\n"
        "\t<SaveProfilePoints edit=\"true\">false</SaveProfilePoints>\n"
        "\t<SaveProfileImages edit=\"true\">false</SaveProfileImages>\n"
        "\t<VaribleScanY edit=\"true\">false</VaribleScanY>\n"
        "\t<SaveAcquisitionPlan visible=\"false\">false</SaveAcquisitionPlan>\n"
        "\t<ScanResolution visible=\"false\">20</ScanResolution>\n"
        "\t<ScanSpeed visible=\"false\">105000</ScanSpeed>\n"
        "\t<NominalLineMeanModeDiff visible=\"false\">300</NominalLineMeanModeDiff>\n"
        "\t<AlgThreshold visible=\"false\">15</AlgThreshold>\n"
        "\t<RefFromPAD visible=\"false\">false</RefFromPAD>\n"
        "\t<RefPlaneEnabled visible=\"false\">false</RefPlaneEnabled>\n"
        "\t<RefThreshold visible=\"false\">10</RefThreshold>\n"
        "\t<AutoAssignToPartNumAlg edit=\"true\">true</AutoAssignToPartNumAlg>\n"
        "\t<ScanSampling visible=\"true\">\n"
        "\t\t<Active edit=\"true\">false</Active>\n"
        "\t\t<SwapEveryN edit=\"true\" min=\"1\">1</SwapEveryN>\n"
        "\t\t<NumScansToOmit edit=\"true\" min=\"1\">1</NumScansToOmit>\n"
        "\t\t<AutoAdjustProfilePointsInX edit=\"true\">true</AutoAdjustProfilePointsInX>\n"
        "\t</ScanSampling>\n"
        "</Config>\n";
    return text;
}

bool PASPlanGenerator::WriteDefaultProXml(const std::string& path)
{
    std::error_code error;
    return kyv::files::WriteFileAtomic(kyv::paths::ToNative(path), DefaultProXmlText(), error);
}

// Returns true on every path: a board without a usable file is still planned, only without
// profiling frames. The defaults written here are not read back in this run, so the shared
// settings keep the values they had before the call.
bool PASPlanGenerator::ReadPerBoardSettings(BoardInfo& board, AcquisitionPlan& plan)
{
    const std::string path = QM72InspPlanGenerator::ProXmlPathFor(board.Name);
    if (!ReadProXml(plan, XMLConfig::Load(path)))
    {
        UnitLogError(kStem, "Could not open board profiling file " + path);
        UnitLogInfo(kStem, "Creating " + path + " with default values and profiling disabled");
        WriteDefaultProXml(path);
        plan.ProfilingEnabled = false;
    }
    // The board's own inspection sampling is the product runs' matter.
    board.SamplingPending = false;
    return true;
}

// Has two results: the method is returned, and the sensor width is left in `m_sensorWidth` for the
// scan building. Null means that either the channel or a positive width was missing, and
// GeneratePlan then gives up.
const AcquisitionMethod*
PASPlanGenerator::FindScanMethod(PlanAcquisitionControl& acquisitionControl)
{
    const AcquisitionMethod* method = nullptr;
    const Channel* channel = FindScanChannel(acquisitionControl, m_methodName, kStem, method);
    if (channel == nullptr)
        return nullptr;
    m_sensorWidth = CheckedSensorWidth(*channel, channel->GetSensor(), kStem);
    if (m_sensorWidth <= 0)
        return nullptr;
    return method;
}

// Runs as a chain of checks, each returning null on failure. The plan sits in a unique_ptr, so an
// early return frees it, but changes already made to the board or the shared settings are not
// undone.
AcquisitionPlan* PASPlanGenerator::GeneratePlan(BoardInfo* board,
                                                const std::vector<Location*>& requestedLocations,
                                                PlanAcquisitionControl* acquisitionControl, bool,
                                                const std::string&)
{
    if (acquisitionControl == nullptr)
        return nullptr;
    if (board == nullptr)
    {
        UnitLogError(kStem, "No board to plan");
        return nullptr;
    }
    // The name becomes part of file paths, and reading the per-board settings may even create a
    // file, so this check has to come before both.
    if (!kyv::paths::IsSafeName(board->Name))
    {
        UnitLogError(kStem, "Board name \"" + board->Name +
                                "\" cannot name a layout file: no PAS plan is made");
        return nullptr;
    }
    UnitLogInfo(kStem, "Generating InspectionPlan");
    PerfTimer timer;
    timer.Start();
    // Only the number of requested locations matters here: exactly one turns the profiling frames
    // off, while none or several leave the choice to the settings.
    const bool singleLocation = requestedLocations.size() == 1;
    auto plan = std::make_unique<AcquisitionPlan>();
    plan->Board = board;
    plan->SingleLocationPlan = singleLocation;
    // A reference, not a copy: what ReadPerBoardSettings changes below is seen through `s` in the
    // later steps.
    const PlanGeneratorSettings& s = Settings();
    // Profiling needs two switches: the machine's BoardProfiling/Active and the board file's own
    // Active. The board file is read only when the first is on.
    if (ProfilingActive() && !singleLocation)
        ReadPerBoardSettings(*board, *plan);
    else
        plan->ProfilingEnabled = false;

    const AcquisitionMethod* method = FindScanMethod(*acquisitionControl);
    if (method == nullptr)
        return nullptr;
    m_scanPixelSize = CheckedScanPixelSize(m_services.scales, kStem);
    if (m_scanPixelSize <= 0)
        return nullptr;

    if (FindNamedElement(board->Panels, board->CurrentPanelName) == nullptr)
    {
        UnitLogError(kStem, "Board has no panel " + board->CurrentPanelName);
        return nullptr;
    }
    const std::vector<Location*> panelList = m_product.PanelList(*board);
    if (panelList.empty())
    {
        UnitLogError(kStem, "Board has no Location");
        return nullptr;
    }
    UnitLogInfo(kStem, "Board Location count is " + std::to_string(panelList.size()));
    // Fills the scan templates and adds their copies to the board. BuildTemplateScans depends on
    // both, so this must stay ahead of the loop below.
    if (!ReadLayoutFile(*board))
        return nullptr;

    QM72InspPlanGenerator::Extent e;
    if (!board->GetCurrentPanelRect(&e.x1, &e.y1, &e.x2, &e.y2, s.CADBorderX, s.CADBorderY, true))
    {
        UnitLogError(kStem, "Could not place the current panel's locations on the table");
        return nullptr;
    }
    // The product generator receives the extent before its profiling and run-in steps are called.
    SetCadExtent(e);
    UnitLogInfo(kStem, "CAD extent " + ExtentText(e.x1, e.y1, e.x2, e.y2));
    // The cast widens the product before it is formed. Sides of 300000 and 200000 give
    // 60000000000, far above the 2147483647 a 32-bit int can hold.
    UnitLogInfo(kStem, "CAD extent Area=" +
                           std::to_string(static_cast<long long>(e.x2 - e.x1) * (e.y2 - e.y1)));
    plan->ExtentX1 = e.x1;
    plan->ExtentY1 = e.y1;
    plan->ExtentX2 = e.x2;
    plan->ExtentY2 = e.y2;

    const std::optional<PlanAcquisitionControl::ScanSave> save = acquisitionControl->GetScanSave();
    // Save type 0 counts only while saving is on. An absent save record is tested before its
    // fields are read and simply gives false.
    m_useExtendedRoi = IsNonDefaultRegistryRoot() || (save && save->saving && save->saveType == 0);
    m_product.SetUseExtendedRoi(m_useExtendedRoi);

    // AddProfilePoints is reached only when the three conditions before it hold. Its failure
    // abandons the whole plan rather than continuing without frames. It runs ahead of the scan
    // loop because the frames come first in the plan.
    if (ProfilingActive() && !singleLocation && plan->ProfilingEnabled &&
        !AddProfilePoints(*acquisitionControl, *plan))
    {
        plan->ProfilingEnabled = false;
        return nullptr;
    }

    // Reset for each plan, so a second call on the same generator does not carry over the earlier
    // total.
    m_scanCount = 0;
    int covered = 0;
    for (const ScanTemplate& scanTemplate : m_scanTemplates)
        covered += BuildTemplateScans(*board, scanTemplate, method, *plan);
    plan->SetLocationCount(covered);
    // The order matters from here: run-in and numbering need all frames and scans in place, and
    // the saved file must show the plan after both.
    ApplyScanRunIn(*plan, s.ScanRunIn);
    NumberPlanPoints(*plan);
    // Reached only once the plan is complete, so a failed attempt leaves the panel's out-of-date
    // flag as it was.
    if (Panel* current = FindNamedElement(board->Panels, CurrentPanelNumberText(*board)))
        current->SetPlanOutOfDate(false);
    // The outcome of the write does not affect the plan that is returned.
    if (s.SaveAcquisitionPlan)
        WritePlanFile(SavedPlanFileName(*board), plan.get());

    UnitLogInfo(kStem, "Have " + std::to_string(m_scanCount) + " scans");
    UnitLogInfo(kStem, "Covered " + std::to_string(panelList.size()) + " Locs");
    char elapsed[64];
    // `%g` keeps six significant digits, so 1234.5678 is logged as 1234.57.
    std::snprintf(elapsed, sizeof elapsed, "%g", timer.ElapsedMs());
    UnitLogInfo(kStem, std::string("Scan Generation took ") + elapsed + "ms");
    // Gives up the unique_ptr's ownership; from here the caller must delete the plan.
    return plan.release();
}
