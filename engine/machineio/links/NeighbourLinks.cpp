/*
 * Keeps one slot for each neighbouring subsystem, with a getter and an installer around it. The
 * older functions at the end go through the getters on every call and turn the answers into plain
 * values.
 */
#include "engine/machineio/links/NeighbourLinks.h"

namespace
{

constinit LinkSlot<InspectionTimesLink> inspectionTimesSlot;
constinit LinkSlot<TrainingModesLink> trainingModesSlot;
constinit LinkSlot<BoardCountLink> boardCountSlot;
constinit LinkSlot<BarcodeListLink> barcodeListSlot;

constexpr std::size_t kNameLimit = 511;

} // namespace

InspectionTimesLink& inspection_times_link()
{
    return inspectionTimesSlot.Get();
}
LinkInstallation<InspectionTimesLink> install_inspection_times_link(InspectionTimesLink& link)
{
    return inspectionTimesSlot.Install(link);
}
TrainingModesLink& training_modes_link()
{
    return trainingModesSlot.Get();
}
LinkInstallation<TrainingModesLink> install_training_modes_link(TrainingModesLink& link)
{
    return trainingModesSlot.Install(link);
}
BoardCountLink& board_count_link()
{
    return boardCountSlot.Get();
}
LinkInstallation<BoardCountLink> install_board_count_link(BoardCountLink& link)
{
    return boardCountSlot.Install(link);
}
BarcodeListLink& barcode_list_link()
{
    return barcodeListSlot.Get();
}
LinkInstallation<BarcodeListLink> install_barcode_list_link(BarcodeListLink& link)
{
    return barcodeListSlot.Install(link);
}

int get_inspection_cycle_time()
{
    // A missing time and a real time of 0 seconds both give 0.
    return inspection_times_link().InspectionCycleTime().value_or(0);
}

int barcode_list_entry_count()
{
    return barcode_list_link().EntryCount();
}

int search_barcode_list(const std::string& barcode, std::string& name)
{
    // Cleared first, so a Search that leaves the name alone cannot hand back the caller's old
    // text.
    name.clear();
    const int index = barcode_list_link().Search(barcode, name);
    // A name of 600 characters keeps its first 511, and the index does not show that it was cut.
    if (name.size() > kNameLimit)
        name.resize(kNameLimit);
    return index;
}
