#pragma once
// The board description's part of the older start-up and configuration: the
// default board name, the component library, the odd parts, the start-up
// board load, the route optimiser and its settings, the names file, the type-name file, the
// placement counts and board summary, the placement-file load and location-file modes, the panel
// transform and fiducial model settings and the slope settings.

#include "engine/frame/links/OlderStartupLinks.h"

class BoardStartupForFrame : public OlderBoardStartup
{
public:
    int ReadDefaultBoardName() override;
    int LoadOddParts() override;
    int LoadComponentLibrary(int flag) override;
    int CadInit() override;
    int PutNames() override;
    int LoadBarcodeList() override;
    int SaveFiducialParms() override;
    int ReadUseDualFile(const char* line) override;
    int SetAwaEnabled(int flag) override;
    std::optional<std::string> DefaultTypeNameFile() override;
    std::optional<BoardDeviceCounts> CountPlacementDevices() override;
    int PrintBoardSummary() override;
    int SetPlxLoadMode(int mode) override;
    int CorrRot(int shear, int control, int third) override;
    int SetFidModel(int level, int clean) override;
    int SetLocFileMode(int mode) override;
    int RouteOptAlloc() override;
    int SetRouteYWeight(int weight) override;
    int SetRouteOptimiserMode(int mode) override;
    int ReadSlopeConfig(const char* line) override;
};
