#pragma once
// The walk over the locations of the last inspect-all run that a trainer of
// the classifiers steps through: the good ones (no error flags) and the bad
// ones, in the order of the committed records.

// Shows entry `position` of the good (bad) list: the table moves to its
// view, its location becomes the current one. A position outside the list
// is taken as its nearest end. The position reached, or -1 for an empty
// list (nothing moved).
int visit_good_one(int position);
int visit_bad_one(int position);
