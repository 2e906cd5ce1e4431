#pragma once
// The chip locator: a two-terminal chip located from the two solder-joint
// blobs the feature finder finds at its ends. The joint centres give the
// chip's offsets and skew; the finder's fills, a bright-centre test and a
// tombstone test (a chip standing on one end) follow as the type asks, and
// the results go into the component's results array. While the chip
// classifier trains good chips (mode 1, FILTER value 3 = 1), the distance
// between the joints of every chip is recorded in the training file.
// One object per component.

#include "engine/components/features/FeatureBlock.h"
#include "engine/inspection/legacy/algorithms/AlgResults.h"

#include <string>
#include <vector>

class CChipComponent
{
public:
    // The box (x1, y1, x2, y2), orientation, a spare value, the stretch
    // flag, the follow-up mode (0 the first call on a component, 1 a later
    // call that only checks), the cut mode, the type name and the chip
    // classifier's training mode.
    CChipComponent(int x1, int y1, int x2, int y2, int orientation, int spare, int stretch,
                   int followUp, int cutMode, std::string typeName, int trainingMode);

    // Runs the feature finder on the box of image (restored afterwards) and
    // locates the chip; the feature block goes to blockOut when given. The
    // result: the finder's pair-found flag, or in follow-up mode the
    // carried-over result.
    int LocateChip(unsigned char* image, FeatureBlock* blockOut, void* spare, int carriedResult,
                   int padLengthX, int padLengthY, int padOffset, int show);
    // Offsets (hundredths of a pixel) and skew of the joint centres about
    // the box centre and the type's body offsets (pixels).
    void ComputeOffsetsAndSkew(int x1j, int y1j, int x2j, int y2j, double bodyOffsetX,
                               double bodyOffsetY, double skewPrecision);
    // True when a fill is below the limit; both are written on the display.
    bool ShowJointFill(int limit) const;
    void CheckBrightCentre();
    void CheckTombstone();
    void CopyResults(AlgResults& results) const;

    int HorizontalOffset() const { return horizontalOffset_; }
    int TopOffset() const { return topOffset_; }
    int BottomOffset() const { return bottomOffset_; }
    int Skew() const { return skew_; }
    int BrightCentre() const { return brightCentre_; }
    int EndContrast() const { return endContrast_; }
    int Tombstone() const { return tombstone_; }
    int Fill1() const { return fill1_; }
    int Fill2() const { return fill2_; }
    const FeatureBlock& Block() const { return block_; }

private:
    bool Turned() const { return orientation_ == 90 || orientation_ == 270; }
    // The mean grey of the axis profile (and its samples) and of a side
    // profile: n pixels from joint 1 along the axis, averaged over `width`
    // lines across it about `across`.
    double ProfileMean(int across, int width, int n, std::vector<int>* samples) const;
    void MarkTombstone();

    int horizontalOffset_ = 0;
    int topOffset_ = 0;
    int bottomOffset_ = 0;
    int skew_ = 0;
    int x1_, x2_, y1_, y2_;
    int orientation_;
    int brightCentre_ = 0;
    int endContrast_ = 0;
    int tombstone_ = 0;
    int stretch_;
    int followUp_;
    int cutMode_;
    int fill1_ = 0, fill2_ = 0;
    int joint1X_ = 0, joint2X_ = 0, joint1Y_ = 0, joint2Y_ = 0;
    int jointExtent_ = 0;
    int jointSpan_ = 0;
    int extent1_ = 0, extent2_ = 0, span1_ = 0, span2_ = 0;
    int result_ = 0;
    std::string typeName_;
    int trainingMode_;
    FeatureBlock block_{};
};
