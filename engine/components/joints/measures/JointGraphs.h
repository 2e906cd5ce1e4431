#pragma once
// Histograms of the joint measures (centroid distance d, convexity c,
// fillet score f, bright width w): one set for the current component, one
// for a whole saved-image run, the run also split by joint side (0 left,
// 1 up, 2 right, 3 down). Each joint adds 8 to one bin of each histogram.
// The run graphs are drawn beside the limits in force, so that an engineer
// sees how far good and bad joints lie from them. The scan thread adds
// joints; the console's saved-image commands clear and draw the run set.

#include <array>
#include <span>
#include <string>

inline constexpr int kJointDistanceBins = 201;
inline constexpr int kJointConvexityBins = 101;
inline constexpr int kJointFilletBins = 101;
inline constexpr int kJointWidthBins = 132;
inline constexpr int kJointGraphSides = 4;

struct JointHistograms
{
    std::array<int, kJointDistanceBins> distance{};
    std::array<int, kJointConvexityBins> convexity{};
    std::array<int, kJointFilletBins> fillet{};
    std::array<int, kJointWidthBins> width{};
};

struct JointGraphLimits
{
    int d = 5;
    int c = 40;
    int f = 10;
    int w = 100;
};

struct JointGraphs
{
    JointHistograms component;
    int componentJoints = 0;
    JointHistograms run;
    int runJoints = 0;
    std::array<JointHistograms, kJointGraphSides> side;
    JointGraphLimits limits;
    // The side of the joint the inspection recorded last.
    int currentSide = 0;
};

// Empties the component set.
void clear_joint_graphs();
// Empties the run set and its per-side rows.
void clear_convexity_graphs();
// The limits of the current type, which the run graphs mark, and the side
// of the joint about to be added (the joint inspection sets both).
void set_joint_graph_limits(int d, int c, int f, int w);
void set_joint_graph_side(int ori);
// Adds one joint to the component set, the run set and the run row of the
// current side.
void add_joint_to_graphs(int d, int c, int f, int w);
// A copy of the sets (tests, the type test tool).
JointGraphs joint_graphs_snapshot();

// The text line of a histogram: row and graph name, joints (N / 8), the
// mean bin and the marker, both shifted by 101 - bins (the distance graph
// shows the distance itself).
std::string joint_histogram_caption(std::span<const int> bins, int marker, const char* graphName,
                                    const char* rowName);
// Draws one histogram smoothed twice as 1-pixel bars from row y to
// y + height from column x, its text line below it ("%s %s N=%5d mean=%3d
// Thr=%3d") and a vertical line at x + marker, in colour.
void draw_histogram(std::span<const int> bins, int x, int y, int height, int marker, int colour,
                    const char* graphName, const char* rowName);
// Draws the run's convexity, distance and fillet graphs, whole and by side,
// at the image's right edge from row y (x is not read); the run's joint
// count, 0 and nothing drawn when it is 0.
int draw_convexity_graphs(int x, int y);
