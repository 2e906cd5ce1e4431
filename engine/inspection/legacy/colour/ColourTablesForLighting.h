#pragma once
// The lighting module's record hands its colour-table operations to the
// colour classification (clearing the tables and saving them to the .pacl
// file, the three-dimensional colour tables with their plane views), its
// light plane switch to the colour planes of the road, and its unified light
// map to the reader of the map's applications. The engine program holds one
// for its life.

#include "engine/lighting/links/InspectionRunLightingLink.h"

class ColourTablesForLighting final : public InspectionRunLightingLink
{
public:
    std::optional<int> ClearColourLuts() override;
    std::optional<int> SaveColourPresenceTables(int mode) override;
    std::optional<int> ZeroColour3dLuts() override;
    std::optional<int> ResetColour3dLuts() override;
    std::optional<int> RedisplaySavedImage(int type) override;
    std::optional<int> SaveColour3dLuts(int which) override;
    // The current image becomes the colour plane, or the grey image again.
    std::optional<int> SelectColourPlane(int plane) override;
    std::optional<int> RestoreGreyPlane() override;
    std::optional<int> LoadApplicationLines(const std::string& path) override;
    std::optional<int> CopyApplicationEntries(int application,
                                              UnifiedApplicationEntries& entries) override;
};

struct ColourTablesLinks
{
    ColourTablesForLighting lighting;
    LinkInstallation<InspectionRunLightingLink> lightingInstalled =
        install_inspection_run_lighting_link(lighting);
};
