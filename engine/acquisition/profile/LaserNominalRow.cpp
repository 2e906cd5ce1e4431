#include "engine/acquisition/profile/LaserNominalRow.h"

std::atomic<double> theLaserNominalY{0.0};
