#pragma once
// Hands the older board model's current board (the view file of cad\) to the
// engine's inspection unit when it is active. Called after the older code
// loaded a board: at start-up, and wherever the board changes.

#include <string>

// The rooted path of the view file's board, without its extension
// ("<root>cad\<view file stem>").
std::string DefaultBoardPath();

// The unit loads DefaultBoardPath() when it is active; otherwise the older
// model keeps its board alone (logged).
void LoadDefaultBoard();
