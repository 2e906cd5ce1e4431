#pragma once
// What the older lighting code needs of the board inspection run (the older
// code's subsystem 9): the unified light map reader that fills the tables of
// UnifiedLightMap.h, the copy of an application's entries, the colour planes
// and the colour-classification operations of the lighting module's record.
// Until that subsystem installs its link, every answer is "not available"
// and the older lighting code logs it and goes on without.

#include "engine/frame/links/LinkSlot.h"

#include <optional>
#include <string>
#include <vector>

namespace kyv::lighting
{

// One application of the unified light map, as copy_application_entries
// hands it out.
struct UnifiedApplicationEntries
{
    struct Line
    {
        std::string name; // at most 19 characters
        int ringMask = 0;
        int segmentMask = 0;
        double level = 1.0;
    };
    std::string applicationName; // at most 39 characters
    std::vector<Line> lines;     // at most 10
};

struct InspectionRunLightingLink
{
    virtual ~InspectionRunLightingLink() = default;
    // load_application_lines: the number of light lines read, -1 when the
    // file cannot be opened.
    virtual std::optional<int> LoadApplicationLines(const std::string& /*path*/)
    {
        return std::nullopt;
    }
    // copy_application_entries (application -1: the current one): the number
    // of light lines, -1 when the application has none.
    virtual std::optional<int> CopyApplicationEntries(int /*application*/,
                                                      UnifiedApplicationEntries& /*entries*/)
    {
        return std::nullopt;
    }
    // The current image becomes colour plane `plane`, or the grey image again.
    virtual std::optional<int> SelectColourPlane(int /*plane*/) { return std::nullopt; }
    virtual std::optional<int> RestoreGreyPlane() { return std::nullopt; }
    // The colour-classification operations of the lighting module's record.
    virtual std::optional<int> ZeroColour3dLuts() { return std::nullopt; }
    virtual std::optional<int> ResetColour3dLuts() { return std::nullopt; }
    virtual std::optional<int> RedisplaySavedImage(int /*type*/) { return std::nullopt; }
    virtual std::optional<int> ClearColourLuts() { return std::nullopt; }
    virtual std::optional<int> SaveColour3dLuts(int /*which*/) { return std::nullopt; }
    virtual std::optional<int> SaveColourPresenceTables(int /*mode*/) { return std::nullopt; }
    // The colour-classification variable the record hands out; null while
    // not available.
    virtual int* ColourClassificationVariable() { return nullptr; }
};

} // namespace kyv::lighting

// The older lighting and inspection code names both at global scope.
using kyv::lighting::InspectionRunLightingLink;
using kyv::lighting::UnifiedApplicationEntries;

InspectionRunLightingLink& inspection_run_lighting_link();
LinkInstallation<InspectionRunLightingLink>
install_inspection_run_lighting_link(InspectionRunLightingLink& link);
