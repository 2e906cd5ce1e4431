#pragma once
// What a board load asks of the component classifiers: the board's pad
// table (cad/<board>.tpp), the joint classifier's models and mode, and the
// process capability parameters and records. Until the classifiers install
// the link the step is "not available" (nothing loaded, logged once).

#include "engine/frame/links/LinkSlot.h"

#include <optional>

struct ClassifiersLink
{
    virtual ~ClassifiersLink() = default;
    // The pads loaded, -1 when the board's table was loaded already.
    virtual std::optional<int> LoadPadTable() { return std::nullopt; }

    // The joint classifier's board start: false when the classifier is not
    // there (the others are then never called).
    virtual bool ResetJointModels() { return false; }
    // Mode n & 3, with what the mode needs loaded.
    virtual void SetJointTrainingMode(int /*n*/) {}
    // The mode counter to training (1) or inspecting (3).
    virtual void SetJointTraining() {}
    virtual void SetJointInspecting() {}
    // Builds the models the board's samples allow.
    virtual void BuildJointModelsLate() {}

    // The CpK parameters (data/cpk_data.prm) at start-up and the board's
    // CpK records (cpk/<board>.cpk) at each load: false when not there.
    virtual bool LoadCpkParameters() { return false; }
    virtual bool LoadCpkRecords() { return false; }
};

ClassifiersLink& classifiers_link();
LinkInstallation<ClassifiersLink> install_classifiers_link(ClassifiersLink& link);
