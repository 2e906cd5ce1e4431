#pragma once
// The binary command frames of the two line-scan camera models: the
// program's own command numbers translated to the A501k's command
// identifiers (camera type 1) or the A402k's register addresses (type 2).

#include <cstdint>
#include <vector>

enum CameraType : int
{
    CameraTypeA501k = 1,
    CameraTypeA402k = 2,
};

// The whole frame of `command` with `value` for the camera type; empty when
// the command is not sent to that model (or the type is unknown).
std::vector<std::uint8_t> BuildCameraCommandFrame(int cameraType, int command, int value);
