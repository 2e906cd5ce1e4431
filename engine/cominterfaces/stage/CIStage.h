#pragma once
// The IStage implementation object (interface place 7): jogging the table or
// panning the display, panning until stopped, homing, the table's speeds,
// position, limits and enable, the centre cross-hair and moves to a table
// point, the location nearest a point of the board graphic, the software
// limits found by driving into the travel edges, and the move to a point of
// the display image. Over the older XY-table layer (XyTable.h, XyHoming.h).

#include "Veskor/IStageOperations.h"
#include "engine/cominterfaces/InterfaceServices.h"

#include <string>

class CIStage : public kyv::cominterfaces::ServicedInterface<kyv::comobject::IStageOperations>
{
public:
    using ServicedInterface::ServicedInterface;

    // One step of 1000, 100, 10 or 1 display pixels in the direction: the
    // display pans, or the table moves by those pixels in microns; the step
    // in display pixels comes back (0, 0 when nothing moved). While the
    // display object runs a CAD verification the step shifts the CAD overlay
    // instead, and the table stays.
    int Move(int direction, int moveSize, int moveOption, int* xMove, int* yMove) override;
    // Large table steps until the request is stopped, a move is refused or
    // the engine is killed.
    int StartPan(int direction, CRequestGuard& admission) override;
    // Homes the table, at most the setting's number of tries; the home
    // status is -1 while it runs and stays so when the tries or a stop end it.
    int Home(CRequestGuard& admission) override;
    int ReInitialise() override;
    int GetAccelerations(double* xAcceleration, double* yAcceleration) override;
    // Values that are not finite and above 0 are refused (logged): the old
    // ones stay.
    int SetAccelerations(double xAcceleration, double yAcceleration) override;
    int AreLimitsEnabled(bool* limitsEnabled) override;
    // Physical: the table's position; logical: the last scan target.
    int GetXYCoordinates(int* physicalX, int* physicalY, int* logicalX, int* logicalY) override;
    int GetXYTableHome(bool* homed) override;
    int EnableXYTable(bool enable) override;
    int SetCrosshairState(bool state) override;
    int HomeZAxis() override;
    // Moves the table to (x, y) table microns, only while the hardware may
    // be used outside an inspection. A point outside the table's travel (its
    // software limits) answers E_INVALIDARG, a move the driver refuses E_FAIL.
    int MoveToRealPoint(int x, int y) override;
    // The CAD location whose centre is nearest the board-graphic point. With
    // "LocationOnly" only looked up; with any other text the table also goes
    // to its view (only when the hardware may be used), snaps and outlines it.
    int GetLocationOnBoardGraphic(int x, int y, std::string* location) override;
    // The limit finder as an asynchronous request.
    int StartSettingSoftwareLimits(int* requestId, CRequestGuard& admission) override;

    // The display's point (x, y) brought to the image centre: the table
    // moves by its offset from the centre (within the software limits), the
    // move is waited for and the display object snaps. False when the table
    // did not move.
    static bool MoveStageToImagePoint(int x, int y);

    // The request bodies, run on a worker thread.
    static void PanRequest(CAsynchRequest& request);
    static void HomeRequest(CAsynchRequest& request);
    static void SoftwareLimitsRequest(CAsynchRequest& request);
};
