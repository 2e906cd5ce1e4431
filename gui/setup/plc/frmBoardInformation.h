#pragma once
// The PLC's board counters: five counters of two four-character words
// each, shown side by side as the PLC words arrive.

#include "gui/runtime/forms/Form.h"

#include <QLabel>

#include <array>

namespace gui
{

class frmBoardInformation final : public Form
{
public:
    frmBoardInformation();

    QLabel* lblBoardsThroughMachine;
    QLabel* lblFailedBoards;
    QLabel* lblGoodBoards;
    QLabel* lblBoardsInspected;
    QLabel* lblBoardsThroughInPassthru;
    std::array<QLabel*, 2> lblNumberBoards;
    std::array<QLabel*, 2> lblNumberFailedBoards;
    std::array<QLabel*, 2> lblNumberGoodBoards;
    std::array<QLabel*, 2> lblNumberBoardsInspected;
    std::array<QLabel*, 2> lblBoardsinPassthru;

protected:
    void Form_Load() override;
};

} // namespace gui
