#pragma once
// Serialises the drawing on the one engine display: the inspectors' tiles and
// plan overlay, and the paste measures' and calibrations' drawing.

#include <mutex>

std::mutex& InspectorDisplayMutex();
