/*
 * Defines three process-wide atomic marks that start out false.
 */
#include "engine/acquisition/RunMarks.h"

std::atomic<bool> NewRunMark{false};
std::atomic<bool> ReferenceRestartMark{false};
std::atomic<bool> ReferencesTakenMark{false};
