#include "gui/results/links/ResultsFeature.h"

#include "gui/engineer/links/LinkedFilesLink.h"
#include "gui/results/linkedfiles/LinkedFiles.h"
#include "gui/results/repnumber/frmRepNumberSelect.h"
#include "gui/results/window/frmInspectAllResults.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/startup/links/InspectAllReport.h"
#include "gui/startup/links/LaterWindows.h"

#include <QPointer>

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

// The engine's list questions: the operator's row, -1 when none was chosen
// (also when the window was closed by its close box, which unloads it).
class RepNumberSelection final : public ReportSelectionLink
{
public:
    std::optional<int> RepNumberSelect(const QStringList& items) override
    {
        QPointer<frmRepNumberSelect> window(&FormInstance<frmRepNumberSelect>());
        window->Fill(items);
        window->nSelected = -1;
        // No owner: the window stays loaded for the next question whatever
        // window was active for this one.
        window->ShowModal(nullptr);
        if (!window || !window->IsLoaded())
            return -1;
        return window->nSelected;
    }
};

class BoardLinkedFiles final : public LinkedFilesLink
{
public:
    void View_Linked_Files(frmEngineer& window) override { LinkedFiles::View_Linked_Files(window); }
};

} // namespace

std::vector<SeamInstallation> InstallResultsFeature()
{
    static InspectAllReports reports;
    static RepNumberSelection repNumbers;
    static BoardLinkedFiles linkedFiles;
    std::vector<SeamInstallation> seams;
    seams.push_back(SeamOf<InspectAllReportLink>().Install(reports));
    seams.push_back(SeamOf<ReportSelectionLink>().Install(repNumbers));
    seams.push_back(SeamOf<LinkedFilesLink>().Install(linkedFiles));
    return seams;
}

} // namespace gui
