// The view road's camera gains, view offsets and host-aware waits.

#include "engine/inspection/legacy/board/HostAwareWaits.h"
#include "engine/inspection/legacy/gains/CameraGains.h"
#include "engine/inspection/legacy/views/ViewRoadForEngine.h"

void ViewRoadForEngine::SetNormalGain()
{
    set_normal_gain();
}

void ViewRoadForEngine::ViewOffsets(int* cameraX, int* cameraY, int* boardX, int* boardY)
{
    // Fills two separate pairs: the camera's offsets go to the first two pointers, the board's
    // view offsets to the last two. None is tested for null here, so pass four valid addresses.
    get_camera_offsets(cameraX, cameraY);
    get_board_view_ofs(boardX, boardY);
}

void ViewRoadForEngine::SleepSeconds(int seconds)
{
    gem_aware_sleep_seconds(seconds);
}

void ViewRoadForEngine::SleepMicroseconds(long long microseconds)
{
    gem_aware_sleep_microseconds(microseconds);
}
