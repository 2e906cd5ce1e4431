#include "engine/inspection/plan/QM72InspPlanGenerator.h"

#include "engine/acquisition/UnitLog.h"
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
    PlanGeneratorSettings& s = m_settings;
    s.ScanSpeed = own->GetIntValue("ScanSpeed", -1);
    if (s.ScanSpeed <= 0)
    {
        s.ScanSpeed = 0;
        return false;
    }
    s.PlanOptimisation = own->GetBoolValue("PlanOptimisation", false);
    s.BiDirectional = own->GetBoolValue("BiDirectional", true);
    s.ScanWidthReductionLeft = PositiveOrZero(own->GetIntValue("ScanWidthReductionLeft", -1));
    s.ScanWidthReductionRight = PositiveOrZero(own->GetIntValue("ScanWidthReductionRight", -1));
    s.CADBorderX = PositiveOrZero(own->GetIntValue("CADBorder", -1));
    s.CADBorderY = PositiveOrZero(own->GetIntValue("CADBorder", -1));
    s.ScanRunIn = own->GetIntValue("ScanRunIn", 20);
    s.ScanRunOut = own->GetIntValue("ScanRunOut", 20);
    s.DynamicOverlap = own->GetBoolValue("DynamicOverlap", true);
    ConfigSectionPtr profiling = own->GetSection("BoardProfiling");
    if (profiling && profiling->IsValid())
    {
        s.BoardProfilingActive = profiling->GetBoolValue("Active", true);
        if (s.ScanSpeed > 200000)
            s.ScanSpeed = 200000;
    }
    else
    {
        s.BoardProfilingActive = false;
    }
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
