#pragma once
// The component algorithms and classifiers as the board road asks them:
// the algorithm entries of their letters ('j' location search, 'w' bridge
// check, 'x' four-sided cross parts), the classifier questions of the older 2-D algorithms, the
// per-component resets, the pad table's box widening, the bridge check and
// blob tracer, and the board scan's reset of the pad-row counters. Later
// component issues add their answers here.

#include "engine/inspection/legacy/algorithms/ComponentAlgorithms.h"
#include "engine/inspection/legacy/board/links/ClassifierLink.h"
#include "engine/inspection/links/OlderClassifierLink.h"

class ComponentsForBoardScan final : public OlderClassifierLink, public ClassifierLink
{
public:
    // Registers the algorithm entries; the destructor removes them.
    ComponentsForBoardScan();
    ComponentsForBoardScan(const ComponentsForBoardScan&) = delete;
    ComponentsForBoardScan& operator=(const ComponentsForBoardScan&) = delete;

    int TrainOrClassifyPads(const ClassifierBox& box, const std::string& name,
                            const std::string& type, int ori, bool rotated) override;
    int MvcClassify(const int* features, int n, const std::string& name, const std::string& type,
                    int presence) override;
    int MvcTrainingMode() override;
    bool LastMvcResult(const std::string& name, int* value, int* confidence) override;
    void StartComponent(const ClassifierBox& box) override;
    int ExtendImage(const std::string& type, int ori, const std::string& name,
                    ClassifierBox& box) override;
    int SoicBridgeCheck(const ClassifierBox& box, int threshold, int dsp, int direction,
                        int flag) override;
    int TraceBlobBorder(int x, int y, int threshold, ClassifierBorderTrace* out) override;
    int DrawErrorBoxes(int mode) override;
    int CheckPadRowError(const ClassifierBox& box, int dsp, int ori, const std::string& name,
                         const std::string& type, AlgResults& results) override;
    int JudgeLeadRow(const ClassifierBox& box, int dsp, int ori, const std::string& name,
                     const std::string& type, int padValue6, AlgResults& results) override;
    int StartRowEdgeVectors(int joints) override;
    void FinishRowEdgeVectors() override;
    void ResetRowEdgeState() override;
    void SetPadFlagsFromType() override;
    void MeasureColourBasicStats(const std::string& name, const std::string& partNumber,
                                 const std::string& type, int ori,
                                 const ClassifierBox& box) override;
    std::optional<int> LastColourPresence() override;
    // A saved component image's header: the classifiers' records of the
    // last component.
    int AppendCompHeader(std::string& text) override;
    // The snap settings line's chip classifier switch.
    void SetMvcTrainingMode(int mode) override;

    void SetPadPairValues(int a, int b) override;
    // The joint classifier's end-of-board build.
    void BuildJointModelsLate() override;

    // The box lines vector of the chip classifier.
    int MvcBoxLines(const int* profile, int n, int start, int length, int origin, int from, int to,
                    int alongX, const std::string& name, const std::string& type, int ori) override;
    // The joint measures' profiles of the three planes.
    bool ProfilesOfImages(bool horizontal, int x, int y, int n, int* first, int* second, int* third,
                          int step, int band) override;

    // The joint records of the row joint and bridge checks.
    void PutJointRecord(int x, int y, int orientation, int result, int joint,
                        std::span<const int> values) override;
    void PutBridgeVerdict(char verdict) override;
    // The view ring of the joint records, read and emptied.
    std::optional<std::vector<ClassifierViewJoint>> TakeViewJoints() override;
    // The image-pair maximum over a box.
    void SetIplRoiBox(unsigned char* destination, const unsigned char* a, const unsigned char* b,
                      const ClassifierBox& box) override;
    // The chip joint check after soldering.
    int ChipJointInspectPost(const std::string& type, const ClassifierBox& box, int depth, int ori,
                             int dsp, AlgResults& results) override;

    // The solder joint inspection: the row joint checks' joint images
    // (inspected, saved and counted for the current type) and a saved joint
    // image's header line.
    std::optional<int> SaveJointImage(const ClassifierBox& box, int side, int joint) override;
    std::optional<int> InspectJointFromLine(const std::string& headerLine,
                                            const ClassifierBox& box) override;

    // The chip inspection's contact measuring flag of the last chip.
    bool ChipClassifierFlag() override;

private:
    kyv::inspection::HeldComponentAlgorithms algorithms_;
};
