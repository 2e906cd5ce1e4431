/*
 * Answers the speed question by reading the board scan's flag on each call.
 */
#include "engine/program/OlderImageForEngine.h"

#include "engine/inspection/legacy/board/ViewScan.h"

int OlderImageForEngine::FastFlag()
{
    return get_fast_flag();
}
