#pragma once
// What the machine status and the conveyor-width adjustment ask of
// subsystems above machine I/O: the board inspection run's cycle time, the
// classifiers' training modes, the results' board count and writing mode,
// and the board description's barcode list. Each owner installs its link;
// until then the answers are "not available" (empty) and commands do nothing.

#include "engine/frame/links/LinkSlot.h"

#include <optional>
#include <string>

// The board inspection run.
struct InspectionTimesLink
{
    virtual ~InspectionTimesLink() = default;
    // The last board's inspection time in seconds.
    virtual std::optional<int> InspectionCycleTime() { return std::nullopt; }
};

// The classifiers' training modes.
struct TrainingModesLink
{
    virtual ~TrainingModesLink() = default;
    // 0 off, 1 training good boards, 2 bad boards, other: inspecting.
    virtual std::optional<int> MvcTrainingMode() { return std::nullopt; }
    virtual std::optional<int> ColourTrainingMode() { return std::nullopt; }
};

// The results: board count and results-writing mode.
struct BoardCountLink
{
    virtual ~BoardCountLink() = default;
    virtual std::optional<int> BoardCount() { return std::nullopt; }
    virtual void SetResultsWritingMode(int /*mode*/) {}
};

// The barcode list ("data/barcode_list.txt"): barcodes to placement files.
struct BarcodeListLink
{
    virtual ~BarcodeListLink() = default;
    // No list: no entries.
    virtual int EntryCount() { return 0; }
    // The index of the entry matching `barcode` with its placement file name
    // in `name`, or -1.
    virtual int Search(const std::string& /*barcode*/, std::string& name)
    {
        name.clear();
        return -1;
    }
};

InspectionTimesLink& inspection_times_link();
LinkInstallation<InspectionTimesLink> install_inspection_times_link(InspectionTimesLink& link);
TrainingModesLink& training_modes_link();
LinkInstallation<TrainingModesLink> install_training_modes_link(TrainingModesLink& link);
BoardCountLink& board_count_link();
LinkInstallation<BoardCountLink> install_board_count_link(BoardCountLink& link);
BarcodeListLink& barcode_list_link();
LinkInstallation<BarcodeListLink> install_barcode_list_link(BarcodeListLink& link);

// The older code's names for them. 0 while the run is not available.
int get_inspection_cycle_time();
// The barcode list's entry count and lookup (`name` gets at most 511
// characters).
int barcode_list_entry_count();
int search_barcode_list(const std::string& barcode, std::string& name);
