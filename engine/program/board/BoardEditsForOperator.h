#pragma once
// The action on failure's board edits answered by the older road's: a
// location omitted in every panel, turned by 90 degrees or switched to the
// other type letter of its pair; the error masks of the locations and the
// skip points of the board program; the current location inspected again;
// the display's zoom at a point moves the table there through the stage
// object.

#include "engine/cominterfaces/links/OperatorEditsLink.h"

class BoardEditsForOperator final : public OperatorEditsLink
{
public:
    void OmitDeviceInAllPanels(int index, const std::string& comment) override;
    void ChangeComponentType(int index, int mode) override;
    void AddCompErrorMask(const std::string& name, int mode) override;
    int GetCompErrorMask(const std::string& name) override;
    void AddSkipPoint(const std::string& base) override;
    void ReinspectCurrentComponent(int whole) override;
    bool MoveStageToImagePoint(int x, int y) override;
};
