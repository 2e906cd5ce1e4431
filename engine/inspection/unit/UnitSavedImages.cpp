// Inspection of images already in memory (saved component images of the
// older code): the stream the acquisition would make (markers round one
// container per image) goes through the ready queue to the inspectors, and
// the call waits for the end of the inspection, so the plan, the markers and
// their pool outlive every inspector's use of them. Each stream ends with one
// acquisition end marker and the null entry, as an acquisition's does, so
// that every inspector leaves its dequeue.

#include "engine/inspection/unit/InspectionUnit.h"

#include "engine/acquisition/ICPool.h"
#include "engine/acquisition/ImageContainer.h"
#include "engine/acquisition/UnitLog.h"
#include "engine/acquisition/queue/ReadyQueue.h"
#include "engine/board/BoardInfo.h"
#include "engine/inspection/control/InspectionControl.h"
#include "engine/inspection/plan/QM72InspPlanGenerator.h"
#include "engine/results/ResultsStore.h"
#include "engine/results/ResultsSummary.h"

#include <cstdlib>

namespace
{

constexpr const char* kSavedImageStem = "InspectionUnit";
constexpr int kMarkerPoolGrowthPercent = 10;

ImageContainer* Marker(ICPool& pool, ImageContainerType type)
{
    ImageContainer* marker = pool.Get();
    if (marker != nullptr)
        marker->type = type;
    return marker;
}

// Gives containers the call will not inspect back to their pools.
void GiveBack(const std::vector<ImageContainer*>& images)
{
    for (ImageContainer* image : images)
        if (image != nullptr && image->Pool != nullptr)
            image->Pool->Return(image);
}

// The board's current panel, restored when the call ends.
class CurrentPanelScope
{
public:
    explicit CurrentPanelScope(BoardInfo& board)
        : board_(board), number_(std::atoi(board.CurrentPanelName.c_str()))
    {
    }
    ~CurrentPanelScope()
    {
        const bool outside = number_ < 0 || number_ > static_cast<int>(board_.Panels.size());
        board_.CurrentPanelName = std::to_string(outside ? 0 : number_);
    }
    CurrentPanelScope(const CurrentPanelScope&) = delete;
    CurrentPanelScope& operator=(const CurrentPanelScope&) = delete;

private:
    BoardInfo& board_;
    int number_;
};

} // namespace

Location* InspectionUnit::FindLocationContaining(const std::string& text)
{
    if (!board_)
        return nullptr;
    for (Location& location : board_->Locations)
        if (location.name.find(text) != std::string::npos)
            return &location;
    return nullptr;
}

void InspectionUnit::MakeLocationPanelCurrent(const Location& location)
{
    const Panel* panel = location.GetContainingPanel();
    int number = panel != nullptr ? std::atoi(panel->Name.c_str()) : 0;
    if (number < 0 || number > static_cast<int>(board_->Panels.size()))
        number = 0;
    board_->CurrentPanelName = std::to_string(number);
}

bool InspectionUnit::RunSavedImageStream(AcquisitionPlan& plan,
                                         const std::vector<ImageContainer*>& stream)
{
    readyQueue_->Reset();
    readyQueue_->SetActive(true);
    if (!inspectionControl_->StartInspection(board_.get(), &plan, 2, false))
    {
        UnitLogError(kSavedImageStem, "The inspectors could not start on the saved images");
        readyQueue_->SetActive(false);
        readyQueue_->Reset();
        return false;
    }
    for (ImageContainer* item : stream)
        readyQueue_->Enqueue(item);
    readyQueue_->Enqueue(nullptr);
    // A closed queue ends the inspectors' run at once: it is closed only
    // once they have ended.
    inspectionControl_->WaitForInspectionEnd(-1);
    readyQueue_->SetActive(false);
    return true;
}

ResultRecord InspectionUnit::SingleLocationRecord() const
{
    return services_.store.CurrentRecord();
}

void InspectionUnit::InspectLocationList(const std::string& name, ImageContainer* image)
{
    InspectSavedImages({name}, {image}, false);
}

void InspectionUnit::InspectLocationList2(std::vector<std::string> names,
                                          std::vector<ImageContainer*> images)
{
    InspectSavedImages(names, images, true);
}

void InspectionUnit::InspectSavedImages(const std::vector<std::string>& names,
                                        std::vector<ImageContainer*> images, bool batch)
{
    const std::unique_lock gate(runGate_, std::try_to_lock);
    if (!gate.owns_lock())
    {
        UnitLogError(kSavedImageStem,
                     "Saved images are not inspected while another inspection is running");
        GiveBack(images);
        return;
    }
    if (!IsReady() || names.size() != images.size())
    {
        UnitLogError(kSavedImageStem, "Saved images cannot be inspected: no board or no unit");
        GiveBack(images);
        return;
    }
    if (batch)
        services_.resultsSummary.Clear();
    const CurrentPanelScope panelScope(*board_);
    std::vector<Location*> list;
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        Location* location = FindLocationContaining(names[i]);
        if (location == nullptr || images[i] == nullptr)
        {
            UnitLogError(kSavedImageStem, "No location of the board is named like " + names[i]);
            GiveBack(images);
            return;
        }
        images[i]->Location = location;
        MakeLocationPanelCurrent(*location);
        list.push_back(location);
    }
    // The panel of the last image is current while the plan is made.
    const std::unique_ptr<AcquisitionPlan> plan(
        planGenerator_->GeneratePlan(board_.get(), list, planAcquisition_.get(), false, ""));
    if (!plan)
    {
        UnitLogError(kSavedImageStem, "No plan for the saved images: they are not inspected");
        GiveBack(images);
        return;
    }
    ICPool markers(batch ? static_cast<int>(images.size()) + 5 : 5, kMarkerPoolGrowthPercent, 1);
    std::vector<ImageContainer*> stream{Marker(markers, AcquisitionStartMarker)};
    for (ImageContainer* image : images)
    {
        stream.push_back(Marker(markers, AcquisitionPointStartMarker));
        stream.push_back(image);
        stream.push_back(Marker(markers, AcquisitionPointEndMarker));
    }
    stream.push_back(Marker(markers, AcquisitionEndMarker));
    if (!RunSavedImageStream(*plan, stream))
        GiveBack(images);
}
