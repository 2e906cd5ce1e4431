#pragma once
// The turn decision of a part whose polarity mark lies outside its body:
// among its children, the free-floating polarity boxes ("<part>_g<letter>"
// where the mark should be, "<part>_r<letter>a", "b", "c" where it would
// be after a half, a quarter or three quarters turn) hold the values the
// board's inspection measured. Their orientation records are asked in turn.

#include <optional>
#include <string>
#include <vector>

struct PolarityBox
{
    std::string name;
    std::string type;
    int value = 0;
};

// Records 0 to 3 in turn (the letters a to d) until one finds the part
// turned or gives no result (no reference box, or the record's own
// answer): the turned part's skew, or none.
std::optional<int> free_floating_turn(const std::vector<PolarityBox>& boxes);
