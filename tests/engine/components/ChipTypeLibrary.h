#pragma once
// A component type library of one chip type, "c0805", made current with
// its four FILTER values and six GENERAL_p values, and the current type
// forgotten again (so that a later test's library does not resolve to it),
// and the fixture of the chip tests.

#include <gtest/gtest.h>

#include "ComponentsFixture.h"

#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/board/legacy/library/LibraryLookup.h"

#include <array>
#include <fstream>
#include <sstream>

inline void LoadChipType(std::array<int, 4> filter, std::array<int, 6> general = {})
{
    std::ostringstream text;
    text << "DEVICE c0805\nSEARCH 100 200\nBODY 1 2 3 4 5 6\n"
            "THRESH 10 20 30 40 50 60 70 80 90 95 11 12\nFILTER "
         << filter[0] << ' ' << filter[1] << ' ' << filter[2] << ' ' << filter[3] << "\nGENERAL_p";
    for (const int g : general)
        text << ' ' << g;
    text << "\n\n";
    std::ofstream("data/dizovid.dat", std::ios::binary) << text.str();
    forget_current_database();
    ASSERT_EQ(load_library_file("data/dizovid.dat"), 1);
    ASSERT_GE(select_type("c0805"), 0);
}

inline void ForgetChipType()
{
    forget_current_database();
    char none[] = "";
    set_cur_dev_type_name(none);
    cur_dev_addr = -1;
}

// The components' test picture of 200 x 260 pixels, with the chip type
// forgotten afterwards.
class ChipTypeTest : public ComponentsTest
{
protected:
    ChipTypeTest() : ComponentsTest(200, 260) {}
    void TearDown() override
    {
        ForgetChipType();
        ComponentsTest::TearDown();
    }
};
