#pragma once
// Smoothing of a measured height profile before the stage follows it: a
// penalised least-squares fit of the heights (second differences penalised
// by lambda), with weights that let points near the plan's Y extent count
// less.

#include "engine/acquisition/profile/ComputedProfile.h"

#include <vector>

// The guard settings of a plan that the weights depend on.
struct ProfileGuard
{
    int distance = 0; // ProfileGuardDistance, microns
    int bias = 0;     // ProfileGuardBias, tenths
    int extentY1 = 0; // the plan's Y extent, microns
    int extentY2 = 0;
};

// The points with their heights replaced by the solution s of
// (W + lambda D'D) s = W z (W the diagonal of the weights, D the second
// difference). x and y are copied unchanged. Below 4 points, or with fewer
// weights than points, the points are returned as they are (no smoothing).
std::vector<Point3> SmoothPointSequence(const std::vector<double>& weights,
                                        const std::vector<Point3>& points, double lambda);

// n weights for a profile from firstY to lastY: 1.0, lowered towards the
// ends that lie within the guard distance of the extent. All 1.0 when
// n <= 4, the guard distance is not positive, or the points lie closer
// together than 1 micron in whole-micron steps.
std::vector<double> DeriveWeightsVector(const ProfileGuard& guard, int firstY, int lastY, int n);
