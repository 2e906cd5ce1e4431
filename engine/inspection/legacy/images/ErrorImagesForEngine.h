#pragma once
// The error-image code's questions as the engine answers them: the unit's
// loaded board, the results' barcode, report number, acceptance criteria and
// host announcement, the component library's database name, the machine's
// colour flag, the saved-component inspection of a shown tile, the board
// scan's current component and the older code's text prompt.

#include "engine/image/links/ErrorImageServices.h"

class ErrorImagesForEngine : public ErrorImageServices
{
public:
    // Empty without a loaded board.
    std::string BoardName() override;
    std::string BoardBarcode() override;
    int ReportFileNumber() override;
    std::string ComponentDatabaseName() override;
    bool IsColourMachine() override;
    std::string AnnounceBoardBarcode() override;
    std::optional<int> CheckLocationAgainstCriteria(const std::string& location) override;
    // The tile's saved image inspected again, loaded where the tile is shown.
    void InspectSavedTile(const std::string& path, int x, int y) override;
    void SetCurrentLocationAndType(const std::string& location, const std::string& type) override;
    // The running request's text, else a typed line, else the answer kept.
    void RequestName(const std::string& prompt, std::string& answer) override;
};
