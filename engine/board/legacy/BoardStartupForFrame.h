#pragma once
// The board description's part of the older start-up and configuration: the
// default board name, the component library, the start-up board load, the
// names file, the type-name file, the placement-file load mode and the slope
// settings.

#include "engine/frame/links/OlderStartupLinks.h"

class BoardStartupForFrame : public OlderBoardStartup
{
public:
    int ReadDefaultBoardName() override;
    int LoadComponentLibrary(int flag) override;
    int CadInit() override;
    int PutNames() override;
    std::optional<std::string> DefaultTypeNameFile() override;
    int SetPlxLoadMode(int mode) override;
    int ReadSlopeConfig(const char* line) override;
};
