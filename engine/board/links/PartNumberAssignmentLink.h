#pragma once
// What a board load needs of the part-number auto-assignment (inspection
// unit): a pass over the board after every load, successful or not, with the
// board's source. Until that subsystem installs its link nothing runs.

#include "engine/frame/links/LinkSlot.h"

class BoardInfo;
class BoardInfoSource;

struct PartNumberAssignmentLink
{
    virtual ~PartNumberAssignmentLink() = default;
    virtual void AfterLoad(BoardInfo& /*board*/, BoardInfoSource& /*source*/) {}
};

PartNumberAssignmentLink& part_number_assignment_link();
LinkInstallation<PartNumberAssignmentLink>
install_part_number_assignment_link(PartNumberAssignmentLink& link);
