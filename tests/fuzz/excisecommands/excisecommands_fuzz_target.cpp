// Feeds one input as an excise command file: its a, g and i lines set the
// speeds and the cutting pattern and run it on the dummy stage. No file may
// crash or hang the run.

#include "fuzz/common/StageFuzzWorld.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    UseStageFuzzWorld();
    WriteFuzzFile("excise_cmds.txt", std::string(reinterpret_cast<const char*>(data), size));
    if (excise_run("excise_cmds.txt") != 0)
        std::abort(); // the file is inside the installation: it must run
    return 0;
}
