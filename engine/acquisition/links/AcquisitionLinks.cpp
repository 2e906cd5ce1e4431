#include "engine/acquisition/links/AcquisitionLinks.h"

#include "engine/acquisition/UnitLog.h"

#include <atomic>

namespace
{

constexpr char kStem[] = "AcquisitionLinks";

// Logs the first use of a default that stands for a missing subsystem.
void NotAvailable(std::atomic<bool>& logged, const char* what)
{
    if (!logged.exchange(true))
        UnitLogInfo(kStem, std::string(what) + " not available");
}

template <typename Link> struct Slot
{
    Link fallback;
    std::atomic<Link*> installed{nullptr};
    Link& Get()
    {
        Link* link = installed.load();
        return link ? *link : fallback;
    }
};

Slot<HeightCalibrationLink>& CalibrationSlot()
{
    static Slot<HeightCalibrationLink> slot;
    return slot;
}
Slot<InspectionUnitView>& UnitSlot()
{
    static Slot<InspectionUnitView> slot;
    return slot;
}
Slot<LightModeLink>& LightSlot()
{
    static Slot<LightModeLink> slot;
    return slot;
}
Slot<OperatorQuestionLink>& QuestionSlot()
{
    static Slot<OperatorQuestionLink> slot;
    return slot;
}

} // namespace

bool HeightCalibrationLink::Valid()
{
    static std::atomic<bool> logged{false};
    NotAvailable(logged, "3-D height calibration");
    return false;
}

double HeightCalibrationLink::SubPixelFactor()
{
    return 4.0;
}

bool InspectionUnitView::Initialised()
{
    static std::atomic<bool> logged{false};
    NotAvailable(logged, "Inspection unit");
    return false;
}

int LightModeLink::CurrentLightMode()
{
    static std::atomic<bool> logged{false};
    NotAvailable(logged, "Current light mode");
    return -1;
}

bool OperatorQuestionLink::AskCritical(const std::string&)
{
    static std::atomic<bool> logged{false};
    NotAvailable(logged, "Operator message pipe");
    return false;
}

void OperatorQuestionLink::Post(const std::string&)
{
    static std::atomic<bool> logged{false};
    NotAvailable(logged, "Operator message post");
}

HeightCalibrationLink& height_calibration_link()
{
    return CalibrationSlot().Get();
}
InspectionUnitView& inspection_unit_view()
{
    return UnitSlot().Get();
}
LightModeLink& light_mode_link()
{
    return LightSlot().Get();
}
OperatorQuestionLink& operator_question_link()
{
    return QuestionSlot().Get();
}
void install_height_calibration_link(HeightCalibrationLink* link)
{
    CalibrationSlot().installed.store(link);
}
void install_inspection_unit_view(InspectionUnitView* link)
{
    UnitSlot().installed.store(link);
}
void install_light_mode_link(LightModeLink* link)
{
    LightSlot().installed.store(link);
}
void install_operator_question_link(OperatorQuestionLink* link)
{
    QuestionSlot().installed.store(link);
}
