#pragma once
// Queries of the board's results for statistics and examples: a property's
// values with their mean and spread, off-centre locations, the board's
// stencils and the best example of a device type.

#include <string>
#include <vector>

// The values of property `property` (0 area, 4 skew, 5 area, 6 height,
// 7 volume, 8 and 9 X and Y in microns; the offsets 1 to 3 give 0) of the
// board's whole, measured, passed locations (of one stencil when given); the
// number of values, or -1 with fewer than 2.
int collect_property_values(int property, double& mean, double& spread, double& sigma,
                            const std::string& stencil);
// The record's inspection box lies further from the image centre than the
// off-centre limit allows.
bool is_off_centre(int index);
// The empty name and then each distinct stencil of the records (at most 100
// names of at most 16 characters); the number of names.
int list_stencils(std::vector<std::string>& list);
// The best-scoring passed location of a device type (prefix) and orientation;
// the score, or -99999 (outputs unchanged) when none qualifies.
int find_best_example(const std::string& type, int orientation, std::string& name, int values[3],
                      std::string& outType);
