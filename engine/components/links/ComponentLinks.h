#pragma once
// What the component algorithms ask of owners not built yet, one link per
// owner. Until an owner installs its link each call is the feature off
// (logged once) and the algorithm goes on without it.

#include "engine/frame/links/LinkSlot.h"

#include <optional>

// The paste measurement: the laser-line crossing check of a pad row's box
// for its side letter (a presence), or none.
struct PasteChecksLink
{
    virtual ~PasteChecksLink() = default;
    virtual std::optional<int> LaserLineCrossing(int x1, int y1, int x2, int y2, char side);
};

// The board inspection run's later 2-D tools: the colour box profiles and
// the segment profiles of a box.
struct BoardRunLink
{
    virtual ~BoardRunLink() = default;
    // The colour profile of the box along or across into profile (len
    // values); false when not there.
    virtual bool ColourBoxProfile(int x1, int y1, int x2, int y2, int filter, int falling,
                                  bool horizontal, int* profile, int len);
    virtual void SegmentProfiles(int x1, int y1, int x2, int y2, int filter3, int filter2,
                                 int falling);
};

// The type editor: inspects the current device type again after its values
// changed.
struct TypeEditorLink
{
    virtual ~TypeEditorLink() = default;
    virtual void InspectCurDevType();
};

PasteChecksLink& paste_checks_link();
LinkInstallation<PasteChecksLink> install_paste_checks_link(PasteChecksLink& link);
BoardRunLink& board_run_link();
LinkInstallation<BoardRunLink> install_board_run_link(BoardRunLink& link);
TypeEditorLink& type_editor_link();
LinkInstallation<TypeEditorLink> install_type_editor_link(TypeEditorLink& link);
