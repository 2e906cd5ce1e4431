#pragma once
// A split component inspected child by child, possibly over several views:
// each child's result is stored in the result rows kept for children below
// the location limit, then the children combine into the parent's result,
// which becomes the current component's. The engineering screens also step
// from child to child around the component.

// The child result rows: `max_locations` - 28 + i for child i. Children
// beyond them are inspected and their failures counted, but they have no
// record and are not combined.
inline constexpr int kChildResultRows = 28;

// Inspects the current component: a name without "_" as one box; a child of
// a split component as all its parent's children (move_flag: go to the first
// child's view even when it is the current one). 1, or -1 when the
// component has no children or a move to a child's view failed.
int inspect_large_component(int moveFlag);
// Goes to the next child clockwise around the current component; a name
// without "_" switches to its next alternative type instead.
void newgotopartialrow();
