#pragma once
// Where an inserted deposit is written on the loaded board: once at the
// point, made relative to its panel on an O-line board; on a board of
// several boards per panel ("k:" names) under the lowest board that holds
// the current panel's first location, and with every panel asked for, once
// more on each following board that holds it, shifted as that board is.

#include <string>
#include <vector>

class BoardInfo;

namespace kyv::cominterfaces
{

struct Deposit
{
    std::string designator;
    int x = 0;
    int y = 0;

    bool operator==(const Deposit&) const = default;
};

struct DepositPlan
{
    std::vector<Deposit> deposits;
    // A copy beyond the first board would leave the first panel: nothing
    // is written and the operator is told.
    bool outsideFirstPanel = false;
};

// The deposits for `refDes` at the CAD point (x, y) on `board`.
DepositPlan PlanDeposits(const BoardInfo& board, const std::string& refDes, int x, int y,
                         bool allPanels);

// True for a text that fits one blank-separated field of a placement line:
// no blank and no control character.
bool IsPlacementField(const std::string& text);

} // namespace kyv::cominterfaces
