#pragma once
// The board inspection run's colour presence tables as the component colour
// measures ask them: the presence check of a box, the learning of the last
// checked box, the saving of the tables, and the training mode and
// use-colour flag kept with them.

#include "engine/components/links/ComponentLinks.h"

class ColourTablesForComponents final : public ColourPresenceLink
{
public:
    std::optional<int> ColourPresenceCheck(int x1, int y1, int x2, int y2, const std::string& name,
                                           const std::string& type) override;
    std::optional<std::array<int, 4>> LastCheckedBox() override;
    bool LearnLastBox(int kind) override;
    bool SaveTables() override;
    std::optional<int> TrainingMode() override;
    void SetTrainingMode(int mode) override;
    void SetUseColour(bool use) override;

    void ClearTables() override;
};
