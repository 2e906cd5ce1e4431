#pragma once
// The operator's turns of a component: the polarity pairs of type letters
// ('b' and 'd'; 'c' or 'r' to 'j' and back), a turn by 90 degrees of the
// row (in every panel when the panels are replicated) and of its placement
// device, and a part number's rows retyped.

#include <string>

// With rotate the row turns by 90 degrees; else its type letter changes by
// its pair ('q' and 't' turn). The row's type becomes the current type.
// The result of the change or turn; -1 for a negative row, a letter without
// a pair or 'j' before any 'c' or 'r' was switched.
int rotate_polarity(int row, int rotate);
// The row named `name` and its placement device take `letter` as their
// type's first letter: 1, or -1 when that type is not in the library.
int change_type_letter(const std::string& type, char letter, const std::string& name);
// The row's box turns 90 degrees about its centre and its angle by 90
// (every panel's copy with replicated panels); the placement device turns
// too: the first placement turn that answers, or -1.
int rotate_device(int row);
// Every row of the part number takes the type: the count.
int set_type_of_part_number(const std::string& partNumber, const std::string& type);
// Forgets the letter remembered for the way back from 'j' (tests).
void forget_switched_type_letter();
