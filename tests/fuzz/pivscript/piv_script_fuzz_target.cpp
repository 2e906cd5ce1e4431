// Feeds one input as the position-in-view test script, in both modes, on a
// board without components: every line is read and refused or obeyed, no
// file outside data/ is named, nothing may crash or hang.

#include "engine/inspection/legacy/piv/PivRecords.h"
#include "engine/inspection/legacy/piv/PivTest.h"
#include "fuzz/common/FuzzWorkspace.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    UseFuzzWorkspace();
    const std::string input(reinterpret_cast<const char*>(data), size);
    WriteFuzzFile("data/piv_script.txt", input);
    set_piv_value(0);
    piv_test_run_script("data/piv_script.txt", -1, 0);
    piv_test_run_script("data/piv_script.txt", 0, 0);
    return 0;
}
