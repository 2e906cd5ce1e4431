#pragma once
// What the older 2-D algorithms ask of the component classifiers and lead-row
// judgements (the pad classifier, the chip profile measure, the joint check
// after placement, the pad-row and lead-row judgements). The classifier
// issues install it; until one is there every question answers -1, which
// leaves the algorithm's own measure in place (logged once).

#include "engine/inspection/legacy/algorithms/AlgResults.h"

#include "engine/frame/links/LinkSlot.h"

#include <string>

struct ClassifierBox
{
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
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
};

OlderClassifierLink& older_classifier_link();
LinkInstallation<OlderClassifierLink> install_older_classifier_link(OlderClassifierLink& link);
