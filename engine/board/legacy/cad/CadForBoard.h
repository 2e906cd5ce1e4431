#pragma once
// The CAD pipeline's answers to the older board code's CadLink: board part
// names, odd types, the CAD remake hook, the view file made from the
// placement file, the route order of the views and its drawing.

#include "engine/board/links/CadLink.h"

class CadForBoard : public CadLink
{
public:
    std::optional<std::string> MakePartKey(const std::string& name,
                                           const std::string& viewFile) override;
    std::optional<int> DeleteOddType(const std::string& type) override;
    std::optional<int> FindOddType(const std::string& type) override;
    std::optional<int> UpdateCadRemakeFile() override;
    std::optional<std::string> MapBoardDatabase(const std::string& board) override;
    std::optional<std::vector<std::string>> ListDatabaseFiles() override;
    std::optional<std::string> SelectTypeFromList() override;
    std::optional<int> MakeViewFromPlacement(const std::string& name) override;
    std::optional<std::vector<int>> RouteOrder() override;
    std::optional<int> DrawCurrentRoute() override;
};
