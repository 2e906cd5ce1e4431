#pragma once
// The older results module's numbers: a record's offsets in microns, and the
// edge-slot model that combines the pieces of a split component.

#include <array>
#include <string>

int get_result_x_microns(int index);
int get_result_y_microns(int index);

struct EdgeSlot
{
    int x = 0;
    int y = 0;
    int presence = 0;
    int used = 0;
};
// North-west 0, north-east 1, south-west 2, south-east 3, east-north 4,
// east-south 5, west-north 6, west-south 7.
using EdgeSlots = std::array<EdgeSlot, 8>;

void clear_edge_slots(EdgeSlots& slots);
// Fills slots a and b (each only when 0 .. 7); 0.
int set_edge_slot(EdgeSlots& slots, int a, int b, int x, int y, int presence);
// The component's X and Y offsets and skew from the used slots; the
// presence. The spans of the skew and the presence limit are those of the
// device type.
int combine_child_offsets(const EdgeSlots& slots, const std::string& name, int& x, int& y,
                          int& skew, bool edges, int& presence, const std::string& type);
bool name_has_f_after_underscore(const std::string& name);

class ResultRecord;

namespace kyv::results
{

// The offsets of a record in microns by the compressed-results rounding
// (+49.5, or +49 for scan lines), a turned component's put on the board's
// axes by BoardAxisOffsetsOf; the 2-D road's Y keeps the picture's sign.
int ResultXMicrons(const ::ResultRecord& record);
int ResultYMicrons(const ::ResultRecord& record);

} // namespace kyv::results
