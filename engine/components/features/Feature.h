#pragma once
// The feature finder: looks at the box of a two-terminal chip in a grey
// image, splits it into its two halves along the chip axis (one per solder
// joint), and in each half finds the bright blob that is the joint,
// separates it from what it touches, measures its shape, finds its axis and
// ends, and finally measures the pad fill beyond each joint. One object per
// component: built, run once with Start, read through the accessors.
//
// The image handed in is changed in place (the box's outline, smoothing,
// both regions binarised and finally masked); the caller saves and restores
// the box. The joint geometry goes to the component context's
// FeatureFinderState (scan thread).
//
// The steps are public so that tests drive them one at a time on the
// current region (MakeRegionCurrent).

#include "engine/components/features/FeatureBlock.h"
#include "engine/components/features/LabelMatrix.h"

#include <array>

struct FeatureFinderState;

// The centre (image pixels) and pixel count of a measured blob.
struct FeatureBlobMeasure
{
    int label = 0;
    int centreX = 0;
    int centreY = 0;
    int area = 0;
};

namespace kyv::components
{
// The slope a slanted cut follows, from the fitted slopes of the blob's two
// sides (top and bottom at 90 and 270 degrees, left and right at 0 and 180)
// and how many of their points lie on the region's border (t for the first
// side, u for the second; u is not counted at 0 and 180).
double ChooseSideSlope(double sT, double sB, int t, int u, bool turned);
} // namespace kyv::components

class CFeature
{
public:
    using LabelMatrix = kyv::components::LabelMatrix;

    struct Settings
    {
        int stretch = 0;          // non-zero: regions contrast-stretched, no smoothing
        int followUp = 0;         // non-zero: no axis, joint geometry or pad fill
        int cutMode = 0;          // above 2: touching joints always cut straight
        int expectedDistance = 0; // between the joints along the axis, pixels
        int trainingMode = 0;     // the chip classifier's (3 classifying)
        int padLengthX = 0;
        int padLengthY = 0;
        int padOffset = 0;
    };

    // The box (x0, y0)-(x1, y1), inclusive image pixels; orientation 0, 90,
    // 180 or 270.
    CFeature(int x0, int y0, int x1, int y1, int orientation, unsigned char* image,
             const Settings& settings);

    // Runs the finder; show 1 copies the regions into the graphics plane.
    void Start(int show);

    void GetFeatureBlock(FeatureBlock& destination) const { destination = block_; }
    // Joint centres, joint extent and span (combined), span 1, span 2,
    // extent 1, extent 2 and the pair-found flag.
    void GetLocationResults(int& joint1X, int& joint1Y, int& joint2X, int& joint2Y,
                            int& jointExtent, int& jointSpan, int& span1, int& span2, int& extent1,
                            int& extent2, int& pairFound) const;
    void GetFillResults(int& fill1, int& fill2) const;

    // ------------------------------------------------ regions and blobs
    // Makes region 1 (pass 1) or region 2 (pass 2) current.
    void MakeRegionCurrent(int pass);
    void SmoothBox();
    void PrepareRegion(int pass);
    int LabelBlobs();
    int GetBiggestBlobLabel(const LabelMatrix& m, int n, int e1, int e2) const;
    void SelectJointBlob(int pass);
    // The label finally measured, or 0 when nothing is left (the
    // destination is then unchanged).
    int MeasureBlob(LabelMatrix& m, int label, FeatureBlobMeasure& destination, int e1, int e2,
                    int noSplit);
    void WriteBlobMask();

    // ------------------------------------------------ cuts and shape values
    int CalculateFeatures(int pass);
    double EstimateSideSlope(int pass, std::array<int, 2>& first, std::array<int, 2>& last);
    void CutStraight(int pass, int lo, int hi);
    void CutSlanted(int pass, double s, std::array<int, 2> first, std::array<int, 2> last);
    int CountBoundaryPoints();
    int CountSpanGaps();

    // The blob positions of the selected label on the labels: a, b, c, d
    // and the squared nearest and farthest distances of its end cells.
    struct BlobPositions
    {
        int a = 0, b = 0, c = 0, d = 0;
        int nearest = 0, farthest = 0;
    };
    BlobPositions FindBlobPositions() const;
    void StoreFeatureValues(int pass, const BlobPositions& p, int edgeCount, int gapCount);

    // ------------------------------------------------ joint axis, pairing, fill
    void FindJointAxis(double g0, int area);
    double FitMidpointLine();
    double FitSlantedMidpointLine(double q);
    void MarkEdgesAndExtents();
    void SlantedExtents(double s);
    void KeepSymmetricPart(LabelMatrix& m, int label);
    void FindJointEnds();
    void CheckBiggestBlob(int regionTwoCount);
    int GetLocationAndJointResults();
    void MeasurePadFill(int xa, int ya, int xb, int yb, double e, double f);

    // ------------------------------------------------ state for tests and callers
    LabelMatrix& Labels() { return labels_; }
    LabelMatrix& SavedLabels() { return savedLabels_; }
    int LabelCount() const { return labelCount_; }
    void SetLabelCount(int count) { labelCount_ = count; }
    void SetRegionOneLabelCount(int count) { regionOneLabelCount_ = count; }
    const FeatureBlobMeasure& Selected() const { return selected_; }
    void SetSelected(const FeatureBlobMeasure& blob) { selected_ = blob; }
    const FeatureBlobMeasure& Other() const { return other_; }
    int Threshold(int pass) const { return threshold_[pass == 2 ? 1 : 0]; }
    void SetThreshold(int pass, int value) { threshold_[pass == 2 ? 1 : 0] = value; }
    int W() const { return w_; }
    int H() const { return h_; }
    int RegionX0() const { return rx0_; }
    int RegionY0() const { return ry0_; }
    int PairFound() const { return pairFound_; }
    const FeatureBlock& Block() const { return block_; }
    bool BoxInsideImage() const;

private:
    bool Turned() const { return orientation_ == 90 || orientation_ == 270; }
    unsigned char& Pixel(int x, int y) const;
    int ReadThresholdRule() const;
    FeatureFinderState& State() const;
    int EndIndex(int pass) const;

    // Erosion separation of MeasureBlob: the new label (may be -1 or
    // unchanged), after which the blob is counted again.
    int SeparateBlob(LabelMatrix& m, int label, int e1, int e2);
    void RelabelPieces(LabelMatrix& m, int label, int e1, int e2, int& pieces);
    void CountBlob(const LabelMatrix& m, int label, int& count, long long& sumX,
                   long long& sumY) const;

    // The cells of a slanted line u = i + s v (the view of LineView.h) that
    // hold the selected label.
    int CountOnSlantedLine(double i, double s);
    // Calls visit(i0, j0, i1, j1) with the first and last cell of the
    // selected label on every row, then every column, that holds it.
    template <class Visit> void ForEachSpan(Visit visit) const;
    void ClearBetweenLines(double s, double p, double q);

    LabelMatrix savedLabels_;
    unsigned char* image_;
    Settings settings_;
    int bx0_, bx1_, r1x1_, r2x0_, by0_, by1_, r1y1_, r2y0_;
    int rx0_ = 0, rx1_ = 0, ry0_ = 0, ry1_ = 0;
    int w_ = 0, h_ = 0;
    FeatureBlobMeasure selected_;
    FeatureBlobMeasure other_;
    int orientation_;
    int labelCount_ = 0;
    int pass_ = 1;
    std::array<int, 2> threshold_{};
    LabelMatrix scratch_, labels_, marks_, copy_;
    int fillThreshold_ = 0;
    int fill1_ = 0, fill2_ = 0, fillSide_ = 0;
    FeatureBlock block_{};
    int regionOneLabelCount_ = 0;
    int pairFound_ = 0;
};
