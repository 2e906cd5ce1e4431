#pragma once
// The component classifiers as the older results module asks them: the chip
// classifier's training mode, the first error box of the last component, and
// the colour measure's false-fail learning, the CpK records.
// Later classifier issues add their answers here.

#include "engine/results/links/ClassifierResultsLink.h"

class ComponentsForResults final : public ClassifierResultsLink
{
public:
    int MvcTrainingMode() override;
    void SetMvcTrainingMode(int mode) override;
    std::optional<std::pair<int, int>> ErrorBoxCentre() override;
    bool UseColour() override;
    void InsertColourFalseFail(const std::string& name) override;

    // The chip classifier's false fails.
    void CloseRepairLog() override;
    void RepairFalseFail(const std::string& line) override;
    bool HasFalseFailEntry(const std::string& type) override;
    void ReinspectForClassifier(const std::string& name, const std::string& type,
                                bool accept) override;

    // The joint records file at the end of a board.
    void WriteJointRecords() override;
    // The joint classifier's mode and sample saving, and the board's joint
    // result file, closed at the end of the board.
    int JointMvcMode() override;
    bool JointSaving() override;
    void CloseJointFile() override;

    // One location's CpK sample, the records saved every CpK cycle.
    void AddCpkSample(const CpkSample& sample) override;
    void SaveCpk() override;
    int CpkPeriod() override;
};
