#pragma once
// Moving the table to a block (panel) of the board.

#include <string>

// Finds the block by name (case-insensitive; an empty name matches none),
// else by number, and moves the table to it (its CAD position made a table
// position, the board line's offset added); its index, or c_block when
// none matched (nothing moves then).
int goto_block(int number, const std::string& name);
