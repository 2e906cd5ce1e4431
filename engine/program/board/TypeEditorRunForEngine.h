#pragma once
// The board scan's answers to the type editor, with what the component code
// owns: the colour screen's colour training step and the error boxes.

#include "engine/inspection/legacy/board/ScanEngineLinks.h"

class TypeEditorRunForEngine final : public BoardScanRunLink
{
public:
    std::optional<int> ColourScreenCommand(int code, const std::string& type) override;
    std::optional<int> ClearErrorBoxes() override;
};
