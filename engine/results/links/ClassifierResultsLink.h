#pragma once
// What the older results module asks of the component classifiers: their
// training modes, the first error box, the process-capability records, the
// repair log and joint files, and the chip classifier's false-fail samples.
// Until the classifiers answer, each is the feature off, logged once:
// training off, no error box, nothing recorded or saved, no samples taken.

#include "engine/frame/links/LinkSlot.h"

#include <optional>
#include <string>
#include <utility>

// One location's offsets for the CpK record of its row.
struct CpkSample
{
    int row = 0;
    int x = 0;
    int y = 0;
    bool missing = false;
    bool xFailure = false;
    bool offsetFailure = false;
    bool falseFail = false;
};

struct ClassifierResultsLink
{
    virtual ~ClassifierResultsLink() = default;
    // 0 off, 1 and 2 training, 3 classifying.
    virtual int MvcTrainingMode();
    // Switches the chip classifier's mode (its training data written and
    // the database rebuilt on the way); nothing without the classifier.
    virtual void SetMvcTrainingMode(int mode);
    // 0 off, 1 training, 2 automatic training, 3 inspecting.
    virtual int JointMvcMode();
    virtual bool JointSaving();
    // The centre of the first error box of the last inspection; none.
    virtual std::optional<std::pair<int, int>> ErrorBoxCentre();
    virtual void AddCpkSample(const CpkSample& sample);
    virtual void SaveCpk();
    // Boards between CpK saves.
    virtual int CpkPeriod();
    virtual void CloseRepairLog();
    // A false-fail line of kind "R" repairs its sample.
    virtual void RepairFalseFail(const std::string& line);
    virtual void CloseJointFile();
    virtual void WriteJointRecords();
    // The chip classifier's false-fail samples.
    virtual bool UseColour();
    virtual bool HasFalseFailEntry(const std::string& type);
    virtual void InsertColourFalseFail(const std::string& name);
    virtual void ReinspectForClassifier(const std::string& name, const std::string& type,
                                        bool accept);
};

ClassifierResultsLink& classifier_results_link();
LinkInstallation<ClassifierResultsLink>
install_classifier_results_link(ClassifierResultsLink& link);
