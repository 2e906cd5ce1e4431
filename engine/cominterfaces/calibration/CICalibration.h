#pragma once
// The ICalibration implementation object (interface place 11): so far only
// the GUI's start-up call. Further ICalibration methods add their bodies here.

#include "Veskor/ICalibrationOperations.h"

class CICalibration : public kyv::comobject::ICalibrationOperations
{
public:
    using ICalibrationOperations::ICalibrationOperations;

    // Logs the PLC's version block beside the engine's version. No rule
    // makes a PLC program invalid, so nothing is posted to the GUI; without
    // machine I/O nothing is done.
    int CheckPLCProgramIsValid() override;
};
