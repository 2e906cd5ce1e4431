#pragma once
// What the component algorithms ask of owners not built yet, one link per
// owner. Until an owner installs its link each call is the feature off
// (logged once) and the algorithm goes on without it.

#include "engine/frame/links/LinkSlot.h"
#include "engine/inspection/legacy/algorithms/AlgResults.h"

#include <array>
#include <optional>
#include <string>

// The paste measurement: the laser-line crossing check of a pad row's box
// for its side letter (a presence), or none.
struct PasteChecksLink
{
    virtual ~PasteChecksLink() = default;
    virtual std::optional<int> LaserLineCrossing(int x1, int y1, int x2, int y2, char side);
};

// The board inspection run's later 2-D tools: the colour box profiles and
// the segment profiles of a box, the colour-plane recolouring of a box, and
// inspecting one component once more.
struct BoardRunLink
{
    virtual ~BoardRunLink() = default;
    // The colour profile of the box along or across into profile (len
    // values); false when not there.
    virtual bool ColourBoxProfile(int x1, int y1, int x2, int y2, int filter, int falling,
                                  bool horizontal, int* profile, int len);
    virtual void SegmentProfiles(int x1, int y1, int x2, int y2, int filter3, int filter2,
                                 int falling);

    // The colour-plane routine that repaints the cut-back colour of a box in
    // all three planes: the number of pixels repainted, or none.
    virtual std::optional<int> RecolourBox(int x1, int y1, int x2, int y2);
    // Sets the component's lights, snaps and inspects it once more; false
    // when that cannot be done.
    virtual bool InspectComponentAgain(const std::string& name);
    // The SOIC end shift the board's rotation causes over the rows' distance
    // cml (pixels), applied to the two end offsets (rowsHorizontal picks the
    // sign); false, nothing shifted, when not there.
    virtual bool SoicSkewShift(AlgResults& results, int cml, bool rowsHorizontal);

    // The boards inspected since the count was reset (the joint images'
    // names carry it); none while the results are not there.
    virtual std::optional<int> BoardCount();
};

// The type editor: inspects the current device type again after its values
// changed.
struct TypeEditorLink
{
    virtual ~TypeEditorLink() = default;
    virtual void InspectCurDevType();
};

// The board inspection run's colour presence tables: the presence check of
// a box, the learning of its last box, the saving of the tables, and the
// colour training mode and use-colour flag, which the tables' own check and
// the 2-D algorithms read beside them.
struct ColourPresenceLink
{
    virtual ~ColourPresenceLink() = default;
    // The presence score of the box for the device and its type; none
    // while the tables are not there.
    virtual std::optional<int> ColourPresenceCheck(int x1, int y1, int x2, int y2,
                                                   const std::string& name,
                                                   const std::string& type);
    // The box the last check measured.
    virtual std::optional<std::array<int, 4>> LastCheckedBox();
    // Learns the last checked box: kind 1 as presence, 2 as absence; false
    // while the tables are not there.
    virtual bool LearnLastBox(int kind);
    // Writes the tables to their file; false while they are not there.
    virtual bool SaveTables();
    // The colour training mode (0-3), none while the tables are not there.
    virtual std::optional<int> TrainingMode();
    virtual void SetTrainingMode(int mode);
    // Whether the last component's colour measure stands for its presence.
    virtual void SetUseColour(bool use);

    // A fresh chip training set empties every table.
    virtual void ClearTables();
};

// The saved-image runs: their statistics of the measures, and whether a
// training-set run is going on (the display is then kept).
struct SavedImageRunLink
{
    virtual ~SavedImageRunLink() = default;
    // Adds the values (-9999: none) to the run's statistics block.
    virtual void AddStatisticsValues(const int* values, int count);
    virtual bool AutoImageRunActive();
};

PasteChecksLink& paste_checks_link();
LinkInstallation<PasteChecksLink> install_paste_checks_link(PasteChecksLink& link);
BoardRunLink& board_run_link();
LinkInstallation<BoardRunLink> install_board_run_link(BoardRunLink& link);
ColourPresenceLink& colour_presence_link();
LinkInstallation<ColourPresenceLink> install_colour_presence_link(ColourPresenceLink& link);
SavedImageRunLink& saved_image_run_link();
LinkInstallation<SavedImageRunLink> install_saved_image_run_link(SavedImageRunLink& link);
TypeEditorLink& type_editor_link();
LinkInstallation<TypeEditorLink> install_type_editor_link(TypeEditorLink& link);
