#pragma once
// What the older board code needs of the CAD pipeline of its own subsystem
// (database map, placement files, view generator, route, odd parts, key
// table, type selection list). Until that pipeline installs its link every
// operation reports that it is not available.

#include "engine/frame/links/LinkSlot.h"

#include <optional>
#include <string>
#include <vector>

struct CadLink
{
    virtual ~CadLink() = default;
    // The database file that "data/database_map.txt" maps the board to.
    virtual std::optional<std::string> MapBoardDatabase(const std::string& /*board*/)
    {
        return std::nullopt;
    }
    // Candidate database files in the data and CAD folders (at most 500).
    virtual std::optional<std::vector<std::string>> ListDatabaseFiles() { return std::nullopt; }
    // "%s-%s" of component name and view file name, extension removed, upper case, mapped.
    virtual std::optional<std::string> MakePartKey(const std::string& /*name*/,
                                                   const std::string& /*viewFile*/)
    {
        return std::nullopt;
    }
    virtual std::optional<int> DeleteOddType(const std::string& /*type*/) { return std::nullopt; }
    // The type's entry among the odd-component types, -1 when it is not one.
    virtual std::optional<int> FindOddType(const std::string& /*type*/) { return std::nullopt; }
    // A type picked from the selection list; nullopt when cancelled or unavailable.
    virtual std::optional<std::string> SelectTypeFromList() { return std::nullopt; }
    // Builds the view file from the placement file (the view generator).
    virtual std::optional<int> MakeViewFromPlacement(const std::string& /*name*/)
    {
        return std::nullopt;
    }
    // 1-based view numbers in route order (entries 1 .. real_c_view).
    virtual std::optional<std::vector<int>> RouteOrder() { return std::nullopt; }
    // Draws the views' current route on the display (the route optimiser's
    // drawing); 0 when drawn.
    virtual std::optional<int> DrawCurrentRoute() { return std::nullopt; }
    virtual std::optional<bool> ViewOutlinesOn() { return std::nullopt; }
    virtual std::optional<int> UpdateCadRemakeFile() { return std::nullopt; }
};

CadLink& cad_link();
LinkInstallation<CadLink> install_cad_link(CadLink& link);
