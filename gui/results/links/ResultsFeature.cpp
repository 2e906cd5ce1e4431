#include "gui/results/links/ResultsFeature.h"

#include "gui/results/window/frmInspectAllResults.h"
#include "gui/startup/links/InspectAllReport.h"

namespace gui
{

namespace
{

class InspectAllReports final : public InspectAllReportLink
{
public:
    void ReportSingleInspect(const InspectAllLists& lists) override
    {
        frmInspectAllResults::ReportSingleInspect(lists);
    }
    void ReportMultiInspect(const InspectAllLists& lists, int runs,
                            const ProcessWidths& widths) override
    {
        frmInspectAllResults::ReportMultiInspect(lists, runs, widths);
    }
};

} // namespace

std::vector<SeamInstallation> InstallResultsFeature()
{
    static InspectAllReports reports;
    std::vector<SeamInstallation> seams;
    seams.push_back(SeamOf<InspectAllReportLink>().Install(reports));
    return seams;
}

} // namespace gui
