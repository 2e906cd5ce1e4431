#pragma once
// What the fiducial object's bodies share: their hold of the older fiducial
// code, and its steps as the bodies use them. The older code keeps the
// fiducial types and the scan's fiducial state in module-wide records
// without a lock, for the thread of the board scan; several clients may call
// at once, so a body works on them only inside FiducialWork: one body at a
// time, on the scan context as its scan thread.

#include "engine/cominterfaces/display/DisplaySnap.h"
#include "engine/frame/log/Log.h"
#include "engine/inspection/legacy/board/ScanContext.h"

#include <mutex>

class CControl;

namespace kyv::cominterfaces
{

class FiducialWork
{
public:
    FiducialWork();
    FiducialWork(const FiducialWork&) = delete;
    FiducialWork& operator=(const FiducialWork&) = delete;

    FiducialScanState& Scan() { return scan_context().fiducials; }

private:
    std::unique_lock<std::mutex> lock_;
    ScanThreadClaim claim_;
};

// A general-log line of the fiducial object.
void LogFiducial(const char* function, const char* format, auto... arguments)
{
    LogMessage(function, "general", LOG_LEVEL_GENERAL, LOG_NEITHER, format, arguments...);
}

// The numbers the interface moves to, teaches and inspects: 1 to 3.
bool IsFiducialNumber(int n);
// The fiducials of the loaded board program (the view file's "F:" lines,
// the empty entries after the last one left out).
int BoardFiducialCount();
// n is one of the interface's numbers and a fiducial of the loaded board.
bool BoardHasFiducial(int n);

// The table to fiducial n (the move waited for), n made the current
// fiducial, and a new picture: the move's result (n, or -1 refused).
int MoveToFiducialAndShow(FiducialWork& work, CControl* control, int n);
// The current alternative scored in a fresh picture (its lighting set
// first) about the image point (x, y) for fiducial n: the correlation
// score, -1 when nothing could be measured.
int ScoreInFreshPicture(FiducialWork& work, CControl* control, int n, int x, int y);

} // namespace kyv::cominterfaces
