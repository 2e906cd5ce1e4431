/*
 * Hands the start-up the type offset count as get_number_of_type_offsets reports it.
 */
#include "engine/program/startup/BoardStartupForEngine.h"

#include "engine/inspection/legacy/offsets/TypeOffsets.h"

std::optional<int> BoardStartupForEngine::TypeOffsetCount()
{
    return get_number_of_type_offsets();
}
