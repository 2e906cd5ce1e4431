#pragma once
// What the operator's action on failure and the display object ask of owners
// that install themselves later: the board edits of the view navigation
// (omit a location in every panel, turn it or switch its type letter), the
// error masks and skip points of the component types, the re-inspection of
// the current component and the table move to a display point. Until an
// owner installs the link each does nothing, logged once: no mask is kept
// (0, both off) and no stage object moves the table.

#include "engine/frame/links/LinkSlot.h"

#include <string>

struct OperatorEditsLink
{
    virtual ~OperatorEditsLink() = default;

    // The board edits. `index` is the location's index in the results of
    // the current board; -1 changes nothing.
    virtual void OmitDeviceInAllPanels(int index, const std::string& comment);
    // `mode` 1 turns the location by 90 degrees, 0 switches its type letter.
    virtual void ChangeComponentType(int index, int mode);
    // The error mask table keyed by the lower-case location name.
    virtual void AddCompErrorMask(const std::string& name, int mode);
    virtual int GetCompErrorMask(const std::string& name);
    // The base name joins the board program's skip list.
    virtual void AddSkipPoint(const std::string& base);
    // The current component lit, snapped and inspected again; `whole` 1
    // for the whole component.
    virtual void ReinspectCurrentComponent(int whole);

    // The stage object's move to a display point and its snap; false when
    // there is no stage object (then nothing moved).
    virtual bool MoveStageToImagePoint(int x, int y);
};

OperatorEditsLink& operator_edits_link();
LinkInstallation<OperatorEditsLink> install_operator_edits_link(OperatorEditsLink& link);
