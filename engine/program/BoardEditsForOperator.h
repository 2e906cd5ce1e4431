#pragma once
// The action on failure's board edits answered by the older road's: a
// location omitted in every panel, turned by 90 degrees or switched to the
// other type letter of its pair; the display's zoom at a point moves the
// table there through the stage object. The link's other questions keep
// their answers until their owners join.

#include "engine/cominterfaces/links/OperatorEditsLink.h"

class BoardEditsForOperator final : public OperatorEditsLink
{
public:
    void OmitDeviceInAllPanels(int index, const std::string& comment) override;
    void ChangeComponentType(int index, int mode) override;
    bool MoveStageToImagePoint(int x, int y) override;
};
