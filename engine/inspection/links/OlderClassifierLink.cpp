/*
 * Gives the older 2-D algorithms one slot for their classifier link and defines most of the base
 * class's fallbacks. Each fallback here reports its feature as off and returns a value the caller
 * can tell from a real result, leaving output arguments unwritten. An installed link that
 * overrides only some methods inherits these fallbacks for the rest. A few further defaults, such
 * as the training modes, are inline in the header and log nothing.
 */
#include "engine/inspection/links/OlderClassifierLink.h"

#include "engine/frame/links/FeatureOff.h"

namespace
{

constinit LinkSlot<OlderClassifierLink> olderClassifierSlot;

// Fixes the first two arguments so that the fallbacks differ only in the feature text. A macro
// ignores the surrounding namespace and stays defined to the end of the translation unit.
#define CLASSIFIER_OFF(what) KYV_FEATURE_OFF("older classifiers", "inspection", what)

} // namespace

OlderClassifierLink& older_classifier_link()
{
    return olderClassifierSlot.Get();
}

LinkInstallation<OlderClassifierLink> install_older_classifier_link(OlderClassifierLink& link)
{
    return olderClassifierSlot.Install(link);
}

int OlderClassifierLink::TrainOrClassifyPads(const ClassifierBox&, const std::string&,
                                             const std::string&, int, bool)
{
    CLASSIFIER_OFF("pad classifier");
    return -1;
}
int OlderClassifierLink::MvcBoxLines(const int*, int, int, int, int, int, int, int,
                                     const std::string&, const std::string&, int)
{
    CLASSIFIER_OFF("chip profile classifier");
    return -1;
}
int OlderClassifierLink::MvcClassify(const int*, int, const std::string&, const std::string&, int)
{
    CLASSIFIER_OFF("chip classifier");
    return -1;
}
// The destination keeps whatever it held before, so without an installed link it must not be read
// as the maximum of the two images.
void OlderClassifierLink::SetIplRoiBox(unsigned char*, const unsigned char*, const unsigned char*,
                                       const ClassifierBox&)
{
    CLASSIFIER_OFF("image pair maximum");
}
int OlderClassifierLink::ChipJointInspectPost(const std::string&, const ClassifierBox&, int, int,
                                              int, AlgResults&)
{
    CLASSIFIER_OFF("joint inspection after placement");
    return -1;
}
// results is not touched, so whatever the algorithm measured itself stands.
int OlderClassifierLink::CheckPadRowError(const ClassifierBox&, int, int, const std::string&,
                                          const std::string&, AlgResults&)
{
    CLASSIFIER_OFF("pad-row judgement");
    return -1;
}
int OlderClassifierLink::JudgeLeadRow(const ClassifierBox&, int, int, const std::string&,
                                      const std::string&, int, AlgResults&)
{
    CLASSIFIER_OFF("lead-row judgement");
    return -1;
}
// None of the three profile buffers is filled; on false the caller must not read them.
bool OlderClassifierLink::ProfilesOfImages(bool, int, int, int, int*, int*, int*, int, int)
{
    CLASSIFIER_OFF("profiles of the three images");
    return false;
}
void OlderClassifierLink::StartComponent(const ClassifierBox&)
{
    CLASSIFIER_OFF("per-component resets of the component algorithms");
}
// Zero has neither the width bit nor the height bit set, which matches the box being left as it
// came in.
int OlderClassifierLink::ExtendImage(const std::string&, int, const std::string&, ClassifierBox&)
{
    CLASSIFIER_OFF("pad table box widening");
    return 0;
}
// Not 0, which would claim that the gap was checked and found free of solder.
int OlderClassifierLink::SoicBridgeCheck(const ClassifierBox&, int, int, int, int)
{
    CLASSIFIER_OFF("bridge check");
    return -1;
}
// The trace record is left as the caller passed it, so test for -1 before using its area or
// bounds.
int OlderClassifierLink::TraceBlobBorder(int, int, int, ClassifierBorderTrace*)
{
    CLASSIFIER_OFF("blob border tracer");
    return -1;
}
int OlderClassifierLink::DrawErrorBoxes(int)
{
    CLASSIFIER_OFF("error boxes");
    return 0;
}
// 0 says that no recording pass runs; an installed link answers 1 when it does. The finish and
// reset fallbacks below change nothing, so calling them anyway is harmless.
int OlderClassifierLink::StartRowEdgeVectors(int)
{
    CLASSIFIER_OFF("row edge vectors");
    return 0;
}
void OlderClassifierLink::FinishRowEdgeVectors()
{
    CLASSIFIER_OFF("row edge vectors");
}
void OlderClassifierLink::ResetRowEdgeState()
{
    CLASSIFIER_OFF("row edge vectors");
}
void OlderClassifierLink::SetPadFlagsFromType()
{
    CLASSIFIER_OFF("pad flags of the type");
}
std::optional<int> OlderClassifierLink::InspectJointFromLine(const std::string&,
                                                             const ClassifierBox&)
{
    CLASSIFIER_OFF("joint inspection of a saved image");
    return std::nullopt;
}
std::optional<int> OlderClassifierLink::SaveJointImage(const ClassifierBox&, int, int)
{
    CLASSIFIER_OFF("joint-image classifier");
    return std::nullopt;
}
void OlderClassifierLink::SetMvcTrainingMode(int)
{
    CLASSIFIER_OFF("chip classifier's training-mode switch");
}

void OlderClassifierLink::MeasureColourBasicStats(const std::string&, const std::string&,
                                                  const std::string&, int, const ClassifierBox&)
{
    CLASSIFIER_OFF("colour measures of the component");
}
// Empty rather than 0, since 0 is the score of installed colour measures whose presence check has
// not run yet.
std::optional<int> OlderClassifierLink::LastColourPresence()
{
    CLASSIFIER_OFF("colour measures of the component");
    return std::nullopt;
}
// The record is dropped, not queued: joints put before a link is installed do not appear in it
// later.
void OlderClassifierLink::PutJointRecord(int, int, int, int, int, std::span<const int>)
{
    CLASSIFIER_OFF("joint records");
}
void OlderClassifierLink::PutBridgeVerdict(char)
{
    CLASSIFIER_OFF("joint records");
}
// An empty optional means that nobody keeps records, whereas an empty vector would mean that no
// joint was recorded since the last take.
std::optional<std::vector<ClassifierViewJoint>> OlderClassifierLink::TakeViewJoints()
{
    CLASSIFIER_OFF("joint records of the type test");
    return std::nullopt;
}
