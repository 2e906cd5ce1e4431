#pragma once
// The older code's growable integer vector and its operations. The used
// range is [start, count); the vector owns its data.

struct l_vect
{
    int count = 0;    // one past the last used element
    int start = 0;    // first used element
    int capacity = 0; // ints allocated
    int* data = nullptr;
};

// n + 4 ints, start 0 (the count is the caller's); 0, or -1 when the
// allocation fails.
int alloc_l_vect(l_vect* vector, int n);
// Gives the data back and empties the vector.
void free_l_vect(l_vect* vector);
// Copies count, start and the source's first count elements, growing the
// target first when it is too small; 0, or -1 on a failure.
int lv_copy(l_vect* target, const l_vect* source);

int l_vect_max(const l_vect* vector);
// Absolute index and value of the largest / smallest element of the range.
void l_vect_max_pos(const l_vect* vector, int* position, int* value);
void l_vect_min_pos(const l_vect* vector, int* position, int* value);
// find_max_subpixel over the used range plus 100 x start.
int l_vect_peak_pos(const l_vect* vector, int* out);
// Mode 1 scales the range to a mean of 128, mode 2 to a maximum of 128; 1,
// or 0 for other modes and for a zero mean or maximum (nothing changed).
int normalise_l_vect(l_vect* vector, int mode);
// (n + 1) / 2 rounds of smooth3_twice over elements 0 .. count - 1.
void smooth_l_vect(l_vect* vector, int n);
// The source's range resampled onto the target's range (its length kept),
// linearly interpolated when asked.
void resample_l_vect(const l_vect* source, l_vect* target, int interpolate);
// The vector's used range as a curve into gram (see draw_profile_values).
int draw_profile_curve(const l_vect* vector, int x, int baseRow, int grey, int mode);
