#pragma once
// Rows taken out of inspection: a row is omitted by giving it the type
// "n0000"; a split component's children and a component's copies in every
// panel are omitted together. The omit list keeps the rows the operator
// omitted whose placement type is not an omitted one, with that type.

#include <string>
#include <vector>

struct OmittedRow
{
    int row = 0;
    std::string type; // at most 79 characters
};

// Appends the row with its type.
void omit_device(int row);
// After a board load: the list rebuilt from the rows of type letter 'n'
// whose placement type is not an omitted one, and every such row omitted
// again (rows omitted in the placement data stay omitted, unlisted).
void clear_omit_list();
// Omits the row: a split child with all its siblings, else with all_panels
// the component in every panel, else the row alone. A row at or beyond the
// board's rows must be a committed result (else nothing is omitted).
void omit_device_in_all_panels(int row, const std::string& text, int allPanels);
// Rows of type letter 'n': a whole component counts one, split children one
// sixth each (their number divided by 6).
int count_omitted_components();
// The list as it stands.
std::vector<OmittedRow> omit_list();
