#pragma once
// The inspection of three-lead transistor packages (two leads on one side of
// the body, one centred on the other): the leads located for placement
// checks, or the solder joints judged after reflow and wave soldering. One
// CTransistorInspector does the work of one component and is gone after
// it; it reads the current device type once when built.

#include "engine/components/transistor/TransistorImageOps.h"
#include "engine/inspection/legacy/algorithms/AlgResults.h"

#include <array>
#include <span>
#include <vector>

// Six ints: x of lead 1, x of lead 2, y of lead 1, y of lead 2, x of lead 3,
// y of lead 3. Leads 1 and 2 are the pair on one side, lead 3 the single
// lead.
using LeadSet = std::array<int, 6>;

// Lead i's (0, 1, 2) coordinates within a LeadSet.
inline int& LeadX(LeadSet& s, int lead)
{
    return s[static_cast<std::size_t>(lead < 2 ? lead : 4)];
}
inline int& LeadY(LeadSet& s, int lead)
{
    return s[static_cast<std::size_t>(lead < 2 ? 2 + lead : 5)];
}
inline int LeadX(const LeadSet& s, int lead)
{
    return s[static_cast<std::size_t>(lead < 2 ? lead : 4)];
}
inline int LeadY(const LeadSet& s, int lead)
{
    return s[static_cast<std::size_t>(lead < 2 ? 2 + lead : 5)];
}

// The current device type's values the transistor inspection reads, in
// image pixels for the part's orientation.
struct TransistorType
{
    double bodyLenX = 0, bodyLenY = 0;
    int bodyOfsX = 0, bodyOfsY = 0;
    int brightLevel = 0;
    int bodyMode = 0;
    int leadLenX = 0, leadLenY = 0, leadOfsX = 0, leadOfsY = 0;
    int leadPitch = 0; // microns
    int padLenX = 0, padLenY = 0, padOfsX = 0, padOfsY = 0, padPitch = 0, padSpan = 0;
    int sideNorth = 0, sideSouth = 0, sideEast = 0, sideWest = 0;
    std::array<int, 4> proc{};   // Proc1 .. Proc4
    std::array<int, 4> filter{}; // Filter0 .. Filter3
    int toeLevel = 0, ballLevel = 0, lowLevel = 0;
    int presenceLimit = 0, skewLimit = 0;

    int BX() const { return static_cast<int>(bodyLenX); }
    int BY() const { return static_cast<int>(bodyLenY); }
};

// The current type's values (scan context geometry, thresholds 97 to 99,
// skew limit).
TransistorType current_transistor_type();

// The window search's two estimates of a window's place in a profile
// (hundredths of a sample) and its strength.
struct WindowEstimates
{
    int forward = 0;
    int backward = 0;
    int mean = 0;
    bool apart = false; // the two estimates more than two samples apart
    int strength = 0;
};

class CTransistorInspector
{
public:
    CTransistorInspector(const std::array<int, 4>& shiftedBox, int angle, int displayFlag,
                         AlgResults& componentResults, const TransistorType& type);

    // Geometry and nominal places.
    void SetGeometry();
    void SetNominalLeads();
    void SetNominalPads();
    void StoreOffsetsAndSkew(int fromEdges);
    void ClearOffsets();
    void DrawLeads() const;
    void DrawPads() const;
    void DrawBodyOutline() const;
    int InspectLeads();

    // Window and edge searches on profiles of measureImage (hundredths or
    // samples).
    int FindWindow(int n, int w, int selector);
    WindowEstimates FindWindowEstimates(int n, int w);
    int FindWindowIndex(int n, int w);
    int FindRisingEdge(int x1, int y1, int x2, int y2, int direction, const unsigned char* image,
                       int dx, int dy, int t);
    int FindFallingEdge(int x1, int y1, int x2, int y2, int direction, const unsigned char* image,
                        int dx, int dy, int t);

    // Lead location.
    void LocateSingleLeadRows(int x1, int y1, int x2, int y2, int ex, int ey);
    void LocateSingleLeadColumns(int x1, int y1, int x2, int y2, int ex, int ey);
    void LocateInQuadrants();
    void LocateByTemplateScan();
    int LocateByEdges();
    void RefineTemplateAcross(int f, const LeadSet& in, LeadSet& out);
    void RefineLeadsAlong(int f, bool common, const LeadSet& in, LeadSet& out, int hx, int hy,
                          const unsigned char* image, bool draw);
    void RefineLeadsAcross(int f, bool common, const LeadSet& in, LeadSet& out, int hx, int hy,
                           const unsigned char* image, bool draw);
    void RefineOneLeadAlong(int lead, int f, const LeadSet& in, LeadSet& out, int hx, int hy,
                            const unsigned char* image);
    void RefineOneLeadAcross(int lead, int f, const LeadSet& in, LeadSet& out, int hx, int hy,
                             const unsigned char* image);

    // Presence scores of a LeadSet in measureImage.
    int PresenceScore(const LeadSet& s);
    int LeadContrastScore(const LeadSet& s);
    int FrameContrastScore(const LeadSet& s);
    int TriangleOverlapScore(int x1, int y1);

    // Joint inspection.
    int InspectJoints();
    int RetryLeadLocation();
    void CheckJoints();
    int CheckLowPads(int t);
    int CheckToes(int t);
    int CheckBalls(int t);
    int FindBallsInPad(int x1, int y1, int x2, int y2, int t);
    void CheckPadBlobs(int t);
    void CheckBridges();
    void LocateByBrightSpots();
    int MeasureBodyEdges();
    int PadMean() const;
    int BodyMean() const;
    // The mean-limit decision after the joint checks: offsets stored or
    // cleared.
    void DecideOffsets(int padMean, int edgesResult);

    // Members, all set at construction so a fresh object measures nothing
    // it was not given.
    TransistorType type;
    std::array<int, 4> box{};
    int width = 0, height = 0;
    int centreX = 0, centreY = 0;
    int orientation = 0;
    int placementAngle = 0;
    int foundX = 0, foundY = 0;
    int foundX100 = 0, foundY100 = 0;
    int rowHalfX = 0, rowHalfY = 0;
    int windowStrength = 0;
    int edgeThreshold = 0;
    SavedArea savedArea; // the box area of the current image, put back later
    int edgesValid = 0;
    int display = 0;
    int application = 0;
    AlgResults* results = nullptr;
    std::vector<int> workA, workB;
    int bodyEdge1 = 0, bodyEdge2 = 0;
    const unsigned char* measureImage = nullptr;
    std::vector<unsigned char> privateImage; // full size, made by the joint inspection
    std::vector<unsigned char> ballImage;    // local-threshold pictures of the ball search
    std::array<int, 3> leadSigma{}, leadMean{}, frameMean{}, frameSigma{};
    std::array<int, 3> leadScore{};
    int overallScore = 0;
    LeadSet pads{};
    LeadSet leads{};
    LeadSet leads100{};
    std::array<int, 6> toeBoxes{};

private:
    AlgResults& R() { return *results; }
    bool Drawing() const;
    // A profile of the box into work at index (one value per row when
    // alongY, else per column); false when refused.
    bool Profile(std::vector<int>& work, const unsigned char* image, int x1, int y1, int x2, int y2,
                 int index, bool alongY);
    // Mean and sigma of a box of measureImage.
    void BoxMeanSigma(int x1, int y1, int x2, int y2, int* mean, int* sigma) const;
    void LeadStatistics(const LeadSet& s, int lead, int left, int right, int up, int down);
    int OverallScore(bool withSigmas) const;
    void SaveBoxArea();
    void RestoreBoxArea();
    // The pad classification's presence.
    int PadClassPresence();
    // The pin and pad statistics of the places (relative to the box's
    // corner, or absolute with the second plane) into results[0] when the
    // body mode asks for them; false when it does not.
    bool PinPadPresence(const LeadSet& s, bool relative);
    void RefineLeads(bool alongLength, int f, bool common, const LeadSet& in, LeadSet& out, int hx,
                     int hy, const unsigned char* image, bool draw, int onlyLead);
    int CheckPadBlob(int px, int py, int toe, int t);
    int ShownBridgeCheck(int cx, int cy, int w, int h);
};

// Whether overlays are drawn (the inspection is not running fast).
bool transistor_drawing();
// 90 or 270 degrees: the pair of leads stands in a column.
bool transistor_orientation_across(int orientation);
bool transistor_orientation_handled(int orientation);
// The body box between the leads (the outline drawn and the body mean
// measured); false for an orientation not a right angle.
bool transistor_body_box(const LeadSet& leads, int lX, int lY, int orientation,
                         std::array<int, 4>& out);

// The entry of the type letter 't': the component box, the display flag,
// the orientation in degrees and the component's results. 1 after an
// inspection (and after the body offsets turn the box over), 0 when the
// type's sizes are unusable.
int inspect_transistor(int x1, int y1, int x2, int y2, int display, int angle, AlgResults& results);

// The window search over a profile v (n samples) with work space for two
// arrays of n: the two estimates, their mean and the strength.
WindowEstimates find_window_estimates(std::span<const int> v, int w, std::span<int> work);
