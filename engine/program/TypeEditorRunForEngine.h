#pragma once
// The board scan's answers to the type editor, with the colour screen's
// colour training step, which the component colour code owns.

#include "engine/inspection/legacy/board/ScanEngineLinks.h"

class TypeEditorRunForEngine final : public BoardScanRunLink
{
public:
    std::optional<int> ColourScreenCommand(int code, const std::string& type) override;
};
