/*
 * Holds one process-wide row value, 0.0 until something stores another.
 */
#include "engine/acquisition/LaserNominalRow.h"

std::atomic<double> theLaserNominalY{0.0};
