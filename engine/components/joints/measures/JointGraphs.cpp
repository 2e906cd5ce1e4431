/*
 * Collects joint measures into histograms and draws those of a run with their limits marked. One
 * shared store behind a mutex holds all sets; each joint goes into the component set, the run set
 * and the row of the current side. The side must therefore be set before the joint is added, and
 * the limits before drawing. Drawing works on a copy, so the mutex is not held during the slow
 * screen output.
 */
#include "engine/components/joints/measures/JointGraphs.h"

#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/display/ScreenText.h"
#include "engine/image/legacy/analysis/Graphs.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

namespace
{

// The weight lets a lone joint survive the whole-number smoothing: 8 becomes 2, 2, 2 and then 1,
// 2, 1, whereas a weight of 1 would vanish in the first pass. The caption divides by it to get
// joints again.
constexpr int kJointWeight = 8;
constexpr int kGraphColour = 4;
constexpr int kGraphHeight = 50;
// Indexed by side; the blanks pad the names to one width so that the captions line up.
constexpr const char* kSideNames[kJointGraphSides] = {"Left ", "Up   ", "Right", "Down "};

struct GraphStore
{
    std::mutex lock;
    JointGraphs graphs;
};

GraphStore& Store()
{
    static GraphStore store;
    return store;
}

// Values outside the range count in the end bins, so no joint is lost and the bin total stays 8
// times the joints.
template <std::size_t N> void AddTo(std::array<int, N>& bins, int value)
{
    bins[static_cast<std::size_t>(std::clamp(value, 0, static_cast<int>(N) - 1))] += kJointWeight;
}

// The width graph holds w from 0 to 130; its last bin stays empty.
constexpr int kWidthTop = 130;

// The distance may be negative, so it is shifted by 100: -100..100 fill bins 0..200, and 5 goes to
// bin 105.
void AddJoint(JointHistograms& h, int d, int c, int f, int w)
{
    AddTo(h.distance, d + 100);
    AddTo(h.convexity, c);
    AddTo(h.fillet, f);
    AddTo(h.width, std::min(w, kWidthTop));
}

// One pass of the three-point mean; the end bins keep their value.
void Smooth(std::vector<int>& v)
{
    if (v.size() < 3)
        return;
    // Means are written to a copy so that each one reads its neighbours' values from before this
    // pass.
    std::vector<int> out = v;
    for (std::size_t i = 1; i + 1 < v.size(); ++i)
        out[i] = (v[i - 1] + v[i] + v[i + 1]) / 3;
    v.swap(out);
}

} // namespace

void clear_joint_graphs()
{
    GraphStore& s = Store();
    std::lock_guard lock(s.lock);
    s.graphs.component = {};
    s.graphs.componentJoints = 0;
}

// The component set, the limits and the current side stay as they are.
void clear_convexity_graphs()
{
    GraphStore& s = Store();
    std::lock_guard lock(s.lock);
    s.graphs.run = {};
    s.graphs.runJoints = 0;
    s.graphs.side = {};
}

void set_joint_graph_limits(int d, int c, int f, int w)
{
    GraphStore& s = Store();
    std::lock_guard lock(s.lock);
    s.graphs.limits = {d, c, f, w};
}

void set_joint_graph_side(int ori)
{
    GraphStore& s = Store();
    std::lock_guard lock(s.lock);
    // The mask keeps the index within the four rows: 4 becomes 0 and -1 becomes 3.
    s.graphs.currentSide = ori & 3;
}

// All sets change under one lock, so a snapshot cannot catch a joint that is in only some of them.
void add_joint_to_graphs(int d, int c, int f, int w)
{
    GraphStore& s = Store();
    std::lock_guard lock(s.lock);
    JointGraphs& g = s.graphs;
    AddJoint(g.component, d, c, f, w);
    ++g.componentJoints;
    AddJoint(g.run, d, c, f, w);
    ++g.runJoints;
    AddJoint(g.side[static_cast<std::size_t>(g.currentSide & 3)], d, c, f, w);
}

JointGraphs joint_graphs_snapshot()
{
    GraphStore& s = Store();
    std::lock_guard lock(s.lock);
    return s.graphs;
}

// Works on the unsmoothed bins. The shift of n - 101 undoes the distance offset: with 201 bins,
// bin 105 is shown as 5, while graphs of 101 bins are not shifted. The mean is cut to a whole bin,
// and an empty histogram shows 0.
std::string joint_histogram_caption(std::span<const int> bins, int marker, const char* graphName,
                                    const char* rowName)
{
    const int n = static_cast<int>(bins.size());
    long long total = 0, moment = 0;
    for (int i = 0; i < n; ++i)
    {
        total += bins[static_cast<std::size_t>(i)];
        moment += static_cast<long long>(i) * bins[static_cast<std::size_t>(i)];
    }
    const int mean = total > 0 ? static_cast<int>(moment / total) : 0;
    char text[160];
    std::snprintf(text, sizeof text, "%s %s N=%5d mean=%3d Thr=%3d", rowName, graphName,
                  static_cast<int>(total / kJointWeight), total > 0 ? mean - n + 101 : 0,
                  marker - n + 101);
    return text;
}

// Only the bars use the smoothed copy; the caption gets the raw bins, so its count and mean stay
// exact. marker is a bin index, not a measured value.
void draw_histogram(std::span<const int> bins, int x, int y, int height, int marker, int colour,
                    const char* graphName, const char* rowName)
{
    const int n = static_cast<int>(bins.size());
    std::vector<int> smoothed(bins.begin(), bins.end());
    Smooth(smoothed);
    Smooth(smoothed);
    draw_graph_bars(smoothed.data(), n, x, y, y + height, colour, 0);
    display_set_colour(colour);
    dsp_str(joint_histogram_caption(bins, marker, graphName, rowName).c_str(), x + n - 150,
            y + height + 2);
    display_line(x + marker, y, x + marker, y + height);
}

int draw_convexity_graphs(int x, int y)
{
    (void)x;
    const JointGraphs g = joint_graphs_snapshot();
    if (g.runJoints == 0)
        return 0;
    const JointGraphLimits& l = g.limits;
    // The distance graph starts 100 columns further left because it has 100 more bins; both then
    // end at the same column, and distance 0 stands above the others' bin 0. Its limit needs the
    // same shift of 100 as its bins.
    draw_histogram(g.run.convexity, XS - 220, y, kGraphHeight, l.c, kGraphColour, "Convexity",
                   "All");
    draw_histogram(g.run.distance, XS - 320, y + 70, kGraphHeight, l.d + 100, kGraphColour,
                   "Distance ", "All");
    draw_histogram(g.run.fillet, XS - 220, y + 140, kGraphHeight, l.f, kGraphColour, "Fillet   ",
                   "All");
    // The side graphs stand in three blocks of four rows, 70 pixels apart, at fixed heights that
    // do not follow y.
    for (int r = 0; r < kJointGraphSides; ++r)
    {
        const JointHistograms& h = g.side[static_cast<std::size_t>(r)];
        draw_histogram(h.convexity, XS - 540, 20 + 70 * r, kGraphHeight, l.c, kGraphColour,
                       "Convexity", kSideNames[r]);
        draw_histogram(h.distance, XS - 640, 320 + 70 * r, kGraphHeight, l.d + 100, kGraphColour,
                       "Distance ", kSideNames[r]);
        draw_histogram(h.fillet, XS - 540, 620 + 70 * r, kGraphHeight, l.f, kGraphColour,
                       "Fillet   ", kSideNames[r]);
    }
    return g.runJoints;
}
