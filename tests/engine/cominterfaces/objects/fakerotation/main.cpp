// A stand-in of the outside rotation-table program for the calibration
// object's tests: writes its argument list, one argument a line, to
// "090rep_arguments.txt" in the working folder, prints two lines and exits
// with FAKE_ROTATION_EXIT (default 0).

#include <cstdio>
#include <cstdlib>
#include <fstream>

int main(int argc, char** argv)
{
    std::ofstream arguments("090rep_arguments.txt");
    for (int i = 1; i < argc; ++i)
        arguments << argv[i] << '\n';
    std::printf("rotation tables mode %s\nsecond line\n", argc > 1 ? argv[argc - 1] : "-");
    const char* exitCode = std::getenv("FAKE_ROTATION_EXIT");
    return exitCode != nullptr ? std::atoi(exitCode) : 0;
}
