#pragma once
// The orientation records (Orient0 to Orient3) of a device type as the
// polarity inspection reads them: turned for the board angle, in microns or
// converted to camera pixels. Every output may be null.

struct OrientOutputs
{
    int* x1 = nullptr;
    int* y1 = nullptr;
    int* w = nullptr;
    int* h = nullptr;
    int* v5 = nullptr;
    int* v6 = nullptr;
    int* v7 = nullptr;
    int* v8 = nullptr;
    int* v9 = nullptr;
    int* x2 = nullptr;
    int* y2 = nullptr;
    int* v13 = nullptr;
};

int get_orient_check_mode(const char* typeName, int n);
int get_dev_type_orient_pixels(const char* typeName, const OrientOutputs& out, int angle, int n);
int get_dev_type_orient(const char* typeName, const OrientOutputs& out, int angle, int n);
int check_orientation_index(int n);

// The current type's four orientation present flags (orientations 0, 90, 180
// and 270 degrees, value 8 of each record); the current type's index, or -1
// (all flags 0) when no type is current.
int get_cur_dev_orientation_flags(int flags[4]);
