#pragma once
// The component classifiers' part of a board load: the board's pad table,
// the joint classifier's reset and starting mode, the CpK parameters and
// records.

#include "engine/board/links/ClassifiersLink.h"

class ComponentsForBoardLoad final : public ClassifiersLink
{
public:
    std::optional<int> LoadPadTable() override;
    bool ResetJointModels() override;
    void SetJointTrainingMode(int n) override;
    void SetJointTraining() override;
    void SetJointInspecting() override;
    void BuildJointModelsLate() override;
    bool LoadCpkParameters() override;
    bool LoadCpkRecords() override;
};
