#pragma once
// Board-specific part-number names: a component's name joined to its board
// ("U7-QA12"), by which a type can be linked to one placement of one board.

#include <string>

// "%s-%s" of the name (without a numeric panel prefix) and the board file
// name without extension, upper case.
std::string make_board_part_name(const std::string& name, const std::string& boardFile);
// The name without a leading number and the ':' or '-' after it, at most 19
// characters; a name without such a prefix, or made only of it, whole.
std::string strip_panel_prefix(const std::string& name);
// make_board_part_name of the current component and the view file name.
std::string current_board_part_name();
