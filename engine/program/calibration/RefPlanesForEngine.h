#pragma once
// The reference planes as the engine's other subsystems reach them: the
// frame's start-up builds the manager for theGlobalInfo, the inspection
// unit prepares it for every loaded board and logs its plane, the panel
// step selects the vendor's plane (or stores the fiducial statistics during
// training), and the board settings writer gets the plan generator's default
// file. Each answer goes to the manager theGlobalInfo holds; without one
// nothing is done.

#include "engine/frame/links/ServiceFactories.h"
#include "engine/inspection/legacy/board/links/PasteCalibrationLink.h"
#include "engine/inspection/links/UnitLinks.h"
#include "engine/paste/links/ProXmlDefaultsLink.h"

class RefPlanesForFrame final : public PasteServiceFactory
{
public:
    bool RefPlanesBuilt() const override { return true; }
    DevicePtr<RefPlaneManager> MakeRefPlaneManager() override;
};

class RefPlanesForUnit final : public UnitReferencePlanesLink
{
public:
    void PrepareForBoard(int locationCount, const std::string& fileName) override;
    std::optional<std::string> PlaneInfoForLog() override;
};

class RefPlanesForPanel final : public PasteCalibrationLink
{
public:
    bool InBareBoardTraining() override;
    bool InspectBareBoardOnce() override;
    void SetInspectBareBoardOnce(bool on) override;
    void StoreFiducialStatistics() override;
    std::optional<int> SelectForPanel(int panel) override;
    void LoadInspectionReportSettings() override;
};

class ProXmlDefaultsForPlan final : public ProXmlDefaultsLink
{
public:
    bool WriteDefaultProXml(const std::string& path) override;
};
