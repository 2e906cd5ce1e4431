#pragma once
// What the older 2-D algorithms ask of the component classifiers and lead-row
// judgements (the pad classifier, the chip profile measure, the joint check
// after placement, the pad-row and lead-row judgements), and of the
// component algorithms' shared tools (the per-component resets, the box
// widening by the pad table, the bridge check, the blob border tracer, the
// error boxes). The component issues install it; until one is there every
// question answers -1 (or changes nothing), which leaves the algorithm's own
// measure in place (logged once).

#include "engine/inspection/legacy/algorithms/AlgResults.h"

#include "engine/frame/links/LinkSlot.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct ClassifierBox
{
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// One traced blob border: enclosed area, perimeter and bounding box.
struct ClassifierBorderTrace
{
    int area = 0, perimeter = 0, minX = 0, maxX = 0, minY = 0, maxY = 0;
};

// One joint recorded outside a board run: its parameter values with their
// letters ('d', 'c', 'f' for a lead joint, 'p' for a chip joint) and the
// type's limits of the first three.
struct ClassifierViewJoint
{
    int parameters = 0;
    std::array<int, 8> values{};
    std::array<char, 8> letters{};
    std::array<int, 3> limits{};
};

struct OlderClassifierLink
{
    virtual ~OlderClassifierLink() = default;
    virtual int TrainOrClassifyPads(const ClassifierBox& box, const std::string& name,
                                    const std::string& type, int ori, bool rotated);
    // The chip profile measure over a profile of n samples.
    virtual int MvcBoxLines(const int* profile, int n, int start, int length, int origin, int from,
                            int to, int alongX, const std::string& name, const std::string& type,
                            int ori);
    // The chip classifier on an end-box feature vector: a presence or -1.
    virtual int MvcClassify(const int* features, int n, const std::string& name,
                            const std::string& type, int presence);
    // The chip classifier's and the colour classifier's training modes (0
    // while none trains).
    virtual int MvcTrainingMode() { return 0; }
    virtual int ColourTrainingMode() { return 0; }
    // The chip classifier's last result for the component: false when it
    // has none.
    virtual bool LastMvcResult(const std::string& /*name*/, int* /*value*/, int* /*confidence*/)
    {
        return false;
    }
    // destination = max(a, b) over the box, the shared image region left set
    // to it (the joint check after placement reads the destination);
    // nothing while the component algorithms are not there.
    virtual void SetIplRoiBox(unsigned char* destination, const unsigned char* a,
                              const unsigned char* b, const ClassifierBox& box);
    virtual int ChipJointInspectPost(const std::string& type, const ClassifierBox& box, int depth,
                                     int ori, int dsp, AlgResults& results);
    virtual int CheckPadRowError(const ClassifierBox& box, int dsp, int ori,
                                 const std::string& name, const std::string& type,
                                 AlgResults& results);
    // The same profile of n samples, averaged over band lines step apart,
    // from the current, the second and the third image (along a row when
    // horizontal, else down a column); false while the joint measures are
    // not there.
    virtual bool ProfilesOfImages(bool horizontal, int x, int y, int n, int* first, int* second,
                                  int* third, int step, int band);
    virtual int JudgeLeadRow(const ClassifierBox& box, int dsp, int ori, const std::string& name,
                             const std::string& type, int padValue6, AlgResults& results);
    // Before a component's algorithm: the component box stored, the joint
    // graphs and the error boxes cleared, the type's pad flags copied, the row registers set to the
    // box and the pads-classified flag cleared.
    virtual void StartComponent(const ClassifierBox& box);
    // Widens the last box to the type's pad extent; bit 1 width, bit 2 height.
    virtual int ExtendImage(const std::string& type, int ori, const std::string& name,
                            ClassifierBox& box);
    // 1 when solder bridges the gap box, 0 not, -1 without the check.
    virtual int SoicBridgeCheck(const ClassifierBox& box, int threshold, int dsp, int direction,
                                int flag);
    // The blob's enclosed area from its border traced from (x, y) in 'u';
    // -1 without the tracer.
    virtual int TraceBlobBorder(int x, int y, int threshold, ClassifierBorderTrace* out);
    // Draws the component's error boxes (with labels unless mode 5); their number.
    virtual int DrawErrorBoxes(int mode);
    // The row edge vectors of a joint row: the recording pass starts (1 when
    // it runs), is finished into fitted vectors, and the state is cleared.
    virtual int StartRowEdgeVectors(int joints);
    virtual void FinishRowEdgeVectors();
    virtual void ResetRowEdgeState();
    // Copies the current type's pad flags into the row state.
    virtual void SetPadFlagsFromType();
    // The joint-image classifier's count for a joint's box (side as the
    // record takes it); none while it is not there.
    virtual std::optional<int> SaveJointImage(const ClassifierBox& box, int side, int joint);

    // Before the algorithm of a component: the colour measures of its box
    // (channel statistics, the colour presence check, copper recolouring).
    virtual void MeasureColourBasicStats(const std::string& name, const std::string& partNumber,
                                         const std::string& type, int ori,
                                         const ClassifierBox& box);
    // The last colour measure's presence score (0 until the colour presence
    // check ran); none while the colour measures are not there.
    virtual std::optional<int> LastColourPresence();
    // Saved component images: appends the joint header record of the last
    // component (program, version, its joint data) to a header; the count of
    // records appended, 0 (text unchanged) while the classifiers keep none.
    virtual int AppendCompHeader(std::string& /*text*/) { return 0; }

    // The joint records of post-reflow and wave boards: a checked joint of
    // the current component (its values, result and joint number), and a
    // bridge verdict ('P', 'F') for the next gap between its joints. Nothing
    // is recorded until the joint records answer.
    virtual void PutJointRecord(int x, int y, int orientation, int result, int joint,
                                std::span<const int> values);
    virtual void PutBridgeVerdict(char verdict);
    // The joints recorded outside a board run since the last take (the
    // single-component inspections of the type test), the record emptied on
    // the way; none (logged once) while the joint records are not there.
    virtual std::optional<std::vector<ClassifierViewJoint>> TakeViewJoints();
    // A saved joint image ("j_" type) inspected from its header line and
    // its box: the joint inspection's result; none (logged once) while the
    // joint inspection is not there.
    virtual std::optional<int> InspectJointFromLine(const std::string& headerLine,
                                                    const ClassifierBox& box);
    // Whether the last chip inspected measures its contacts for the chip
    // classifier (its box is then read larger); false while the chip
    // inspection is not there.
    virtual bool ChipClassifierFlag() { return false; }
    // The snap settings line's training mode: switches the chip classifier
    // (writing its training data and rebuilding its database on the way).
    virtual void SetMvcTrainingMode(int mode);
};

OlderClassifierLink& older_classifier_link();
LinkInstallation<OlderClassifierLink> install_older_classifier_link(OlderClassifierLink& link);
