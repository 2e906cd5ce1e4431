/*
 * Turns the InspectionPlanGenerator configuration section into the m_settings that planning works
 * from, and gives callers access to the scan run-in and run-out, border and width-reduction values
 * held there. Initialise fills the settings and fails on a missing section or a speed that is not
 * positive. The setters then store values as given, without the lower limit of 0 that Initialise
 * puts on border and reductions. Writing a plan is handed on to a free function.
 */
#include "engine/inspection/plan/QM72InspPlanGenerator.h"

#include "engine/acquisition/UnitLog.h"
#include "engine/frame/config/InspUnitConfigSettings.h"
#include "engine/inspection/PlanFile.h"
#include "engine/inspection/plan/PlanGeneratorInternals.h"
#include "engine/machineio/legacy/XyTable.h"

#include <cstdlib>

namespace
{

constexpr const char* kStem = kPlanGeneratorStem;

// A value of 0 or less is none.
int PositiveOrZero(int value)
{
    return value <= 0 ? 0 : value;
}

} // namespace

QM72InspPlanGenerator::QM72InspPlanGenerator(PlanGeneratorServices services) : m_services(services)
{
}

void ReadXyTableAccelerations(double& x, double& y)
{
    // atof gives 0 for text that does not start with a number, so an unreadable setting yields 0
    // and no error.
    const XyTableSettings& table = xy_table_settings();
    x = std::atof(table.acceleration_x);
    y = std::atof(table.acceleration_y);
}

bool QM72InspPlanGenerator::Initialise(ConfigSectionPtr section)
{
    UnitLogInfo(kStem, "Initialising InspectionPlanGenertaor");
    ConfigSectionPtr own = section ? section->GetSection("InspectionPlanGenerator") : nullptr;
    if (!own || !own->IsValid())
        return false;
    UnitLogInfo(kStem, "AcquisitionMethod=" + m_methodName);
    const InspectionPlanGeneratorSettings read = ReadInspectionPlanGeneratorSettings(own);
    PlanGeneratorSettings& s = m_settings;
    s.ScanSpeed = read.scanSpeed;
    // Leaving here sets only the speed; the settings below keep the values they had before the
    // call.
    if (s.ScanSpeed <= 0)
    {
        s.ScanSpeed = 0;
        return false;
    }
    s.PlanOptimisation = read.planOptimisation;
    s.BiDirectional = read.biDirectional;
    s.ScanWidthReductionLeft = PositiveOrZero(read.scanWidthReductionLeft);
    s.ScanWidthReductionRight = PositiveOrZero(read.scanWidthReductionRight);
    s.CADBorderX = PositiveOrZero(read.cadBorder);
    s.CADBorderY = PositiveOrZero(read.cadBorder);
    s.ScanRunIn = read.scanRunIn;
    s.ScanRunOut = read.scanRunOut;
    s.DynamicOverlap = read.dynamicOverlap;
    s.BoardProfilingActive = read.boardProfilingSection && read.boardProfilingActive;
    // The cap depends on the section being present, even with profiling switched off: 250000
    // becomes 200000, but stays 250000 without the section.
    if (read.boardProfilingSection && s.ScanSpeed > 200000)
        s.ScanSpeed = 200000;
    ReadXyTableAccelerations(s.PointMoveXAccel, s.PointMoveYAccel);
    return true;
}

bool QM72InspPlanGenerator::Release()
{
    UnitLogInfo(kStem, "Releasing InspectionPlanGenerator");
    return true;
}

bool QM72InspPlanGenerator::WritePlanFile(const std::string& fileName, const AcquisitionPlan* plan)
{
    // The leading :: is needed: without it the call would find this method again and recurse
    // without end.
    return ::WritePlanFile(fileName, plan);
}

void QM72InspPlanGenerator::GetScanRunInOut(int& runIn, int& runOut)
{
    runIn = m_settings.ScanRunIn;
    runOut = m_settings.ScanRunOut;
}

void QM72InspPlanGenerator::SetScanRunInOut(int runIn, int runOut)
{
    m_settings.ScanRunIn = runIn;
    m_settings.ScanRunOut = runOut;
}

void QM72InspPlanGenerator::SetCADBorder(int border)
{
    m_settings.CADBorderX = border;
    m_settings.CADBorderY = border;
}

void QM72InspPlanGenerator::SetScanWidthReduction(int left, int right)
{
    m_settings.ScanWidthReductionLeft = left;
    m_settings.ScanWidthReductionRight = right;
}

void QM72InspPlanGenerator::GetScanWidthReduction(int& left, int& right)
{
    left = m_settings.ScanWidthReductionLeft;
    right = m_settings.ScanWidthReductionRight;
}
