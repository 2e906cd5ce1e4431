#pragma once
// The board description of the older code: the placement file read again as
// a board description whenever the older road reads it, published for the
// older code's CAD views, and the link from each committed result to its
// location there (its name, type, part number and feeder).

#include <memory>
#include <string>

class BoardInfo;

// Loads `cad\` + name (its extension dropped: the description reads the
// `.plx` file) as a new board description; when it loads it replaces the one
// published, otherwise the published one stays.
void load_board_description_for_older_code(const std::string& name);
// The description published last; none before the first load.
std::shared_ptr<const BoardInfo> older_code_board_description();
// Links each committed record to the location of the published description
// named as the record's CAD row, else to the first whose name holds the row's
// name; a piece of a split component (its row named "<component>_...", which
// the description names by its component) to a location of its own: the
// component's location nearest the record's place, under the piece's name.
// A row the description does not know is linked to none.
void link_results_to_locations();
