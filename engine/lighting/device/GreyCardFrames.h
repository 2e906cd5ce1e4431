#pragma once
// What the light calibration takes of a frame over the grey card: the
// central half saved as a diagnostic image, and the 13 x 13 cell statistics
// of a fresh snap.

namespace kyv::lighting
{

// Snaps one frame and saves its central half (columns width/4 up to
// 3*width/4, rows likewise) as a PGM with the comment
// "AutoCalibrationErrorImage"; false when there is no frame or it cannot be
// written.
bool SaveCentralHalfOfSnap(const char* path);

inline constexpr int kGreyCardCells = 13;

// The statistics of the 169 cell means: their exact mean, the mean to the
// nearest integer, the sample standard deviation (truncated) and the spread
// (maximum minus minimum). A grid that cannot be measured (no frame store,
// no intensity code) is all zero with `measured` false.
struct GreyCardCellStatistics
{
    double exactMean = 0.0;
    int mean = 0;
    int sigma = 0;
    int spread = 0;
    bool measured = false;
};
GreyCardCellStatistics MeasureGreyCardCells();

} // namespace kyv::lighting
