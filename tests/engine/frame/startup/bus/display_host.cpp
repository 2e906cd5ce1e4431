// The GUI side of the display surface for the bus tests: binds a window of
// the simulated machine's frame size, says "ready" on its output and holds
// the surface until it is told to end (SIGTERM or SIGINT).

#include "platform/display/DisplayHost.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const int width = argc > 1 ? std::atoi(argv[1]) : 64;
    const int height = argc > 2 ? std::atoi(argv[2]) : 48;
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);
    if (!kyv::display::AttachWindow(1, 0, width, height, 1))
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    int received = 0;
    sigwait(&ending, &received);
    kyv::display::TheDisplayHost().Release();
    return 0;
}
