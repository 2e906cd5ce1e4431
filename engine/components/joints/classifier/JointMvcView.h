#pragma once
// The classifier tool's 3-D view of a joint model: the model's samples
// (and a second point set, the bad data or display samples) on three
// chosen features, each mapped to 0..400, turned by two angles and drawn
// as crosses straight into the displayed image, clipped to it.

#include "engine/components/joints/classifier/JointMvcData.h"

#include <array>
#include <memory>

inline constexpr int kJointViewPoints = MAX_NUMBER_OF_GOOD_DATA;
// Coordinate of every point on an axis that shows no feature; the cube's
// centre.
inline constexpr int kJointViewCentre = 200;
inline constexpr int kJointViewSpan = 400;

// The first point set: per point X, Y, Z and a colour (1-6; any other value
// is drawn as 6); the shown features' mask flags and the feature on each
// axis (-1 none).
struct JointViewPoints
{
    int count = 0;
    std::array<int, kJointMvcFeatureRoom> mask{};
    std::array<int, 3> axes{-1, -1, -1};
    std::array<std::array<int, kJointViewPoints>, 4> columns{};
};

// The second point set: per point a flag (drawn in colour 2 when set, else
// 1) and X, Y, Z.
struct JointViewSecondPoints
{
    int count = 0;
    std::array<int, kJointViewPoints> flags{};
    std::array<std::array<int, kJointViewPoints>, 3> columns{};
};

// The view's buffers (made on first use; pruning frees the first when it
// made it) and angles, under the joint store's lock.
struct JointMvcView
{
    std::unique_ptr<JointViewPoints> a;
    std::unique_ptr<JointViewSecondPoints> b;
    int angleA = 20;
    int angleThird = 0;
    int angleB = 20;
};
JointMvcView& joint_mvc_view();

// Fills the view from model slot model_index (and bad-data slot bad_index
// when with_bad; its flags the verdicts with colour_by_verdict, else the
// results) on the features axes (an index beyond the model's features
// shows none). 0.
int prepare_joint_mvc_view(const std::array<int, 3>& axes, int model_index, int bad_index,
                           int with_bad, int colour_by_verdict);
// Draws the view at angles a and b (degrees; the third plays no part):
// order 0 turns (X, Y) by b then (Y, Z) by a, order 1 the other way round;
// the points are centred on the cube unless keep_values. 0.
int draw_joint_mvc_view(int angle_a, int angle_third, int angle_b, int show_b, int order,
                        int keep_values);
// Angles 20, 0, 20; drawn centred.
void reset_joint_mvc_view(int show_b);
// Adds the deltas to the angles (modulo 360) and draws. 0.
int rotate_joint_mvc_view(int show_b, int delta_a, int delta_b, int keep_values);
// Loads up to 2500 points (features 0, 1, 2 on the axes) into the first set
// and draws them when there are any; count.
int plot_joint_mvc_points(const int* x, const int* y, const int* z, const int* colours, int count,
                          int angle_a, int angle_third, int angle_b);
// Turns (x, y), or (y, z), by angle radians; the third value passes.
void rotate_point_xy(int x, int y, int z, double angle, int* out_x, int* out_y, int* out_z);
void rotate_point_yz(int x, int y, int z, double angle, int* out_x, int* out_y, int* out_z);
